// The IBM serial library over the simulator core: the port functions, the busy polls and the exchange of
// ESC 'f' frames, with the faults and answers each test sets per command, all calls journalled.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ibmsim.h"

namespace {

// The one printer record. The core reaches it through simnucleo::estado as its base part, and
// tests reach it through IBMSIM_estado.
IBMSIM_ESTADO g_estado;

// A per-command fault: how many more exchanges it answers, the result it answers with, and whether
// the command still acts first.
struct Falha {
  int vezes;
  int resultado;
  bool executa;
};

// Faults, preset answers and cuts are keyed by chave and are cleared by IBMSIM_reinicia and
// IBMSIM_sem_falhas.
std::map<int, Falha> &falhas() {
  static std::map<int, Falha> mapa;
  return mapa;
}
std::map<int, std::vector<uint8_t>> &respostas() {
  static std::map<int, std::vector<uint8_t>> mapa;
  return mapa;
}
std::map<int, int> &cortes() {
  static std::map<int, int> mapa;
  return mapa;
}

// The command in the high byte, the modifier in the low byte. 219 / 10 gives 219 × 256 + 10 =
// 56074.
int chave(int comando, int modificador) { return (comando & 0xFF) << 8 | (modificador & 0xFF); }

// The hooks handed to the core do nothing, and no function counts as a status query.
void nada() {}
void nada_com_status(const unsigned char *) {}
bool nenhuma_consulta(const char *) { return false; }

// Copies at most n bytes without a terminator. "IBM" in a 20-byte field writes 3 bytes and leaves
// the other 17 as they were in r.
void texto(uint8_t *r, int offset, const char *t, int n) {
  const size_t k = std::strlen(t);
  std::memcpy(r + offset, t, k < static_cast<size_t>(n) ? k : static_cast<size_t>(n));
}

// A value of 0 or more set by a test wins. Otherwise -1 derives the state from the open document
// and, for a receipt, from its phase.
int estado_da_transacao() {
  if (g_estado.estado_transacao >= 0) return g_estado.estado_transacao;
  switch (g_estado.documento) {
    case SIMECF_DOC_CUPOM: return g_estado.fase == SIMECF_FASE_ITENS ? 16 : 17;
    case SIMECF_DOC_CNF: return 32;
    case SIMECF_DOC_VINCULADO: return 48;
    case SIMECF_DOC_RELATORIO: return 50;
    default: return 0;
  }
}

// Status, 219 / 0: faults, date DDMMCCYY, time, summer time, the day's date, sale and transaction states.
std::vector<uint8_t> status() {
  std::vector<uint8_t> r(80, 0);
  r[0] = g_estado.falhas_status[0];
  r[4] = g_estado.falhas_status[1];
  const char *d = g_estado.data;
  char data[9];
  // A six-character date such as "150324" becomes "15032024": the first four characters, then
  // "20", then the last two.
  std::snprintf(data, sizeof data, "%.4s20%.2s", d, d + 4);
  texto(r.data(), 15, data, 8);
  texto(r.data(), 23, g_estado.hora, 6);
  r[29] = g_estado.horario_verao != 0 ? 'V' : ' ';
  texto(r.data(), 30, data, 8);
  // Only the low byte of the sale state is sent.
  r[38] = static_cast<uint8_t>(g_estado.estado_venda);
  r[51] = static_cast<uint8_t>(estado_da_transacao());
  return r;
}

// Identity, 219 / 10.
std::vector<uint8_t> identidade() {
  // 195 zero bytes with texts at fixed offsets. An empty cnpj_usuario falls back to the default
  // text, and the three firmware bytes are copied raw to offsets 173..175.
  std::vector<uint8_t> r(195, 0);
  texto(r.data(), 15, "IBM", 20);
  texto(r.data(), 35, g_estado.modelo, 20);
  texto(r.data(), 62, g_estado.numero_serie, 20);
  r[82] = g_estado.memoria_adicional;
  texto(r.data(), 83, "001", 3);
  texto(r.data(), 86, "MF0123456789", 20);
  r[106] = 1;
  texto(r.data(), 107, g_estado.cnpj_usuario[0] != '\0' ? g_estado.cnpj_usuario : " 12.345.678/0001-95", 20);
  texto(r.data(), 127, "111222333444", 20);
  texto(r.data(), 147, "998877", 20);
  texto(r.data(), 167, "0102", 4);
  std::memcpy(r.data() + 173, g_estado.firmware_bcd, 3);
  texto(r.data(), 176, "0102030405", 10);
  return r;
}

// The library's results for the core's refusals.
int resultado(simnucleo::Recusa r) {
  using simnucleo::Recusa;
  // The library results for the core's refusals. Any refusal not listed, including the state
  // refusal, gives 31.
  switch (r) {
    case Recusa::nenhuma: return 0;
    case Recusa::argumento: return 30;
    case Recusa::dia_encerrado: return 62;
    case Recusa::reducao_feita: return 53;
    case Recusa::documento_aberto: return 35;
    case Recusa::pago: return 119;
    case Recusa::sem_documento: return 108;
    default: return 31;
  }
}

// A field of the argument without its padding blanks.
std::string campo(const uint8_t *a, int n, int offset, int largura) {
  // An offset past the argument gives an empty field, and a field running past the end is cut at
  // n.
  if (offset >= n) return "";
  const int fim = offset + largura < n ? offset + largura : n;
  std::string t(reinterpret_cast<const char *>(a) + offset, static_cast<size_t>(fim - offset));
  // A NUL ends the field early, then leading and trailing blanks are trimmed. "  ABC  " gives
  // "ABC", and all blanks give "".
  const size_t nul = t.find('\0');
  if (nul != std::string::npos) t.resize(nul);
  const size_t primeiro = t.find_first_not_of(' ');
  if (primeiro == std::string::npos) return "";
  return t.substr(primeiro, t.find_last_not_of(' ') - primeiro + 1);
}

// The trimmed field is read by simnucleo::decimal with no decimal places, and valido is passed on
// so that call can report a bad number.
int64_t numero(const uint8_t *a, int n, int offset, int largura, bool *valido = nullptr) {
  return simnucleo::decimal(campo(a, n, offset, largura).c_str(), 0, valido);
}

// Writes the low largura bytes of valor big-endian. be(r, 15, 0x01020304, 4) sets r[15..18] to 01
// 02 03 04.
void be(std::vector<uint8_t> &r, int offset, uint64_t valor, int largura) {
  for (int i = largura - 1; i >= 0; --i, valor >>= 8) r[static_cast<size_t>(offset + i)] = valor & 0xFF;
}

// An empty field is passed to the core as null rather than "".
const char *ou_nulo(const std::string &t) { return t.empty() ? nullptr : t.c_str(); }

// The lines loaded with 3 / 1, printed by the next document command.
std::string &carregadas() {
  // Lines loaded with 3 / 1, each with a line feed. The next 210 prints them before its item,
  // while 6 and 166 pass them as the closing message.
  static std::string linhas;
  return linhas;
}

// Takes the loaded lines and empties the store, so each line goes to one document only.
std::string descarrega() {
  std::string t = carregadas();
  carregadas().clear();
  return t;
}

// The methods of the payments of the last receipt, by their sequence (from 1).
std::vector<int> &sequencias() {
  // Cleared when a receipt opens and appended by each accepted payment. Sequence s maps to entry s
  // - 1.
  static std::vector<int> v;
  return v;
}

// Counters, 219 / 1.
std::vector<uint8_t> contadores() {
  // 57 bytes of big-endian counters. Values wider than their field keep only the low bytes.
  std::vector<uint8_t> r(57, 0);
  be(r, 15, static_cast<uint32_t>(g_estado.coo), 4);
  be(r, 19, static_cast<uint32_t>(g_estado.gnf), 3);
  r[22] = static_cast<uint8_t>(g_estado.cro);
  be(r, 23, static_cast<uint32_t>(g_estado.crz), 2);
  be(r, 25, static_cast<uint32_t>(g_estado.ccf), 3);
  be(r, 28, static_cast<uint32_t>(g_estado.cdc), 2);
  be(r, 30, static_cast<uint32_t>(g_estado.grg), 3);
  r[33] = static_cast<uint8_t>(g_estado.leituras.leituras_x);
  be(r, 35, static_cast<uint32_t>(g_estado.comprovantes.reimpressoes), 2);
  be(r, 39, static_cast<uint32_t>(g_estado.cupons_livres), 2);
  // Reports 0 at offset 41 when the memory-full flag is set, and 1500 otherwise.
  be(r, 41, g_estado.leituras.flags_extras & SIMECF_FLAG_MEMORIA_CHEIA ? 0 : 1500, 2);
  be(r, 45, static_cast<uint32_t>(g_estado.leituras.coo_inicial), 4);
  be(r, 49, static_cast<uint64_t>(g_estado.grande_total), 8);
  return r;
}

// Totals, 219 / 4.
std::vector<uint8_t> totais() {
  std::vector<uint8_t> r(83, 0);
  be(r, 15, static_cast<uint64_t>(g_estado.grande_total), 8);
  const int64_t *f = g_estado.leituras.fixos;
  // Six fixed totals and the cancellations, written as 6-byte fields at 41, 47, 53 and so on up to
  // 77.
  const int64_t valores[7] = {f[SIMECF_F], f[SIMECF_FS], f[SIMECF_I], f[SIMECF_IS], f[SIMECF_N], f[SIMECF_NS],
                              g_estado.cancelamentos};
  for (int i = 0; i < 7; ++i) be(r, 41 + 6 * i, static_cast<uint64_t>(valores[i]), 6);
  return r;
}

// The open receipt, 219 / 5: its subtotal and its item count.
std::vector<uint8_t> cupom() {
  // Subtotal at offset 15 and item count at offset 63 of a 65-byte answer.
  std::vector<uint8_t> r(65, 0);
  be(r, 15, static_cast<uint64_t>(g_estado.subtotal), 6);
  be(r, 63, static_cast<uint32_t>(g_estado.n_itens), 2);
  return r;
}

// Day's adjustments, 219 / 7.
std::vector<uint8_t> ajustes() {
  std::vector<uint8_t> r(87, 0);
  be(r, 15, static_cast<uint64_t>(g_estado.descontos), 6);
  be(r, 27, static_cast<uint64_t>(g_estado.acrescimos), 6);
  be(r, 39, static_cast<uint64_t>(g_estado.cancelamentos), 6);
  return r;
}

// Header lines, 219 / 9.
std::vector<uint8_t> cabecalho() {
  // Filled with blanks, so each header text is blank-padded in its 48-byte field.
  std::vector<uint8_t> r(303, ' ');
  texto(r.data(), 15, "   MERCADO MODELO LTDA", 48);
  texto(r.data(), 63, "RUA DAS FLORES, 100", 48);
  texto(r.data(), 111, "CENTRO - SAO PAULO - SP", 48);
  return r;
}

// The first two argument characters as a number: "07…" gives 7. Fewer than two bytes give 0, which
// every indexed answer below treats as out of range.
int indice(const uint8_t *a, int n) { return n >= 2 ? static_cast<int>(numero(a, n, 0, 2)) : 0; }

// A CNF entry, 219 / 3 + two digits.
std::vector<uint8_t> nao_fiscal(int i) {
  std::vector<uint8_t> r(63, 0);
  // An index outside 1..n_nao_fiscais leaves the 63 bytes zero, and byte 38 stays 0.
  if (i >= 1 && i <= g_estado.n_nao_fiscais) {
    be(r, 17, static_cast<uint64_t>(g_estado.nao_fiscais[i - 1].total), 6);
    // The name field is blanked first, so the name is space-padded rather than zero-padded.
    std::memset(r.data() + 23, ' ', 15);
    texto(r.data(), 23, g_estado.nao_fiscais[i - 1].nome, 15);
    r[38] = 1;
  }
  return r;
}

// A tax rate, 219 / 6 + two digits.
std::vector<uint8_t> aliquota(int i) {
  std::vector<uint8_t> r(30, 0);
  if (i >= 1 && i <= g_estado.n_aliquotas) {
    const SIMECF_ALIQUOTA &a = g_estado.aliquotas[i - 1];
    // 'S' for an ISSQN rate, 'T' for any other.
    r[15] = a.issqn != 0 ? 'S' : 'T';
    be(r, 16, static_cast<uint32_t>(a.percentual), 2);
    be(r, 18, static_cast<uint64_t>(a.total), 6);
  }
  return r;
}

// A payment method, 219 / 8 + two digits.
std::vector<uint8_t> forma(int i) {
  std::vector<uint8_t> r(46, 0);
  if (i >= 1 && i <= g_estado.n_formas) {
    const SIMECF_FORMA &f = g_estado.formas[i - 1];
    be(r, 15, static_cast<uint64_t>(f.total), 6);
    std::memset(r.data() + 21, ' ', 15);
    texto(r.data(), 21, f.nome, 15);
    r[36] = f.vincula != 0 ? 1 : 0;
    r[37] = 1;
    // Change given is indexed like the methods, from 1, so entry i reads trocos[i - 1].
    be(r, 38, static_cast<uint64_t>(g_estado.trocos[i - 1]), 6);
  }
  return r;
}

// A day total record, 219 / 24 + two digits: defined for the first methods.
std::vector<uint8_t> registro_24(int i) {
  // Carries only the method total, byte 37 and the change. Indexes past n_formas give zeros.
  std::vector<uint8_t> r(55, 0);
  if (i >= 1 && i <= g_estado.n_formas) {
    be(r, 15, static_cast<uint64_t>(g_estado.formas[i - 1].total), 6);
    r[37] = 1;
    be(r, 38, static_cast<uint64_t>(g_estado.trocos[i - 1]), 6);
  }
  return r;
}

// Sensors, 205 / 1 and 249 / 1.
std::vector<uint8_t> sensores(bool gaveta) {
  // 205 / 1 reports faults, paper and drawer. 249 / 1 reports only the cover flag, at byte 15.
  std::vector<uint8_t> r(20, 0);
  if (gaveta) {
    r[0] = g_estado.falhas_status[0];
    // Low paper sets 0x02, end of paper 0x04, and any other paper state 0.
    r[1] = g_estado.papel == SIMECF_PAPEL_POUCO ? 0x02 : g_estado.papel == SIMECF_PAPEL_FIM ? 0x04 : 0;
    r[4] = g_estado.falhas_status[1];
    r[15] = static_cast<uint8_t>(g_estado.gaveta);
  } else {
    r[15] = g_estado.tampa_aberta != 0 ? 1 : 0;
  }
  return r;
}

// A consulting command, 219 / modifier.
std::vector<uint8_t> consulta(int modificador, const uint8_t *a, int n) {
  // Modifiers 3, 6, 8 and 24 read a two-digit index from the argument. An unknown modifier answers
  // no bytes.
  switch (modificador) {
    case 0: return status();
    case 1: return contadores();
    case 3: return nao_fiscal(indice(a, n));
    case 4: return totais();
    case 5: return cupom();
    case 6: return aliquota(indice(a, n));
    case 7: return ajustes();
    case 8: return forma(indice(a, n));
    case 9: return cabecalho();
    case 10: return identidade();
    case 24: return registro_24(indice(a, n));
    default: return {};
  }
}

// A command acting on the printer: its library result.
int age(int comando, int modificador, const uint8_t *a, int n) {
  using simnucleo::Recusa;
  // Each case either returns a library result directly (30, 31 or 300) or sets r to the core's
  // refusal, which resultado maps at the end.
  IBMSIM_ESTADO &e = g_estado;
  Recusa r = Recusa::nenhuma;
  switch (comando) {
    case 1:
      // The argument holds fields of 20, 30 and 79 characters at offsets 0, 20 and 50. An empty
      // field becomes null.
      r = simnucleo::abre_cupom(ou_nulo(campo(a, n, 0, 20)), ou_nulo(campo(a, n, 20, 30)),
                                ou_nulo(campo(a, n, 50, 79)));
      // A new receipt starts a fresh list of payment sequences, but only when the core accepts it.
      if (r == Recusa::nenhuma) sequencias().clear();
      break;
    case 3:
      // Only modifier 1 loads a line, and it is the 48 characters after the first byte.
      if (modificador != 1) return 30;
      carregadas() += campo(a, n, 1, 48) + "\n";
      break;
    case 210: {
      // Loaded lines are printed before the argument is checked, so they are used up even when the
      // sale is then refused with 30.
      simnucleo::imprime(descarrega().c_str());
      bool valido = true;
      const int64_t quantidade = numero(a, n, 4, 7, &valido);
      // Quantity comes from 7 characters at offset 4 and price from 8 at offset 14, scaled by ten.
      // Any bad number or an argument other than 65 bytes returns 30.
      const int64_t preco = numero(a, n, 14, 8, &valido) * 10;
      if (!valido || n != 65) return 30;
      r = simnucleo::vende(campo(a, n, 23, 14).c_str(), campo(a, n, 37, 28).c_str(), campo(a, n, 0, 4).c_str(),
                           quantidade, preco, campo(a, n, 11, 3).c_str());
      break;
    }
    case 211: {
      bool valido = true;
      const int item = static_cast<int>(numero(a, n, 0, 3, &valido));
      // Modifier 1 cancels, 2 and 3 adjust (3 passes true to ajusta_item), and any other modifier
      // returns 30. The adjustment needs an 11-byte argument.
      if (modificador == 1) {
        r = simnucleo::cancela_item(item);
      } else if (modificador == 2 || modificador == 3) {
        r = simnucleo::ajusta_item(item, modificador == 3, numero(a, n, 3, 8, &valido), valido && n == 11);
      } else {
        return 30;
      }
      break;
    }
    case 217: {
      // Valid only with a 13-byte argument. Modifier 3 passes 'D' and 2 passes 'A'.
      bool valido = n == 13;
      if (modificador != 2 && modificador != 3) return 30;
      r = simnucleo::ajusta_subtotal(modificador == 3 ? 'D' : 'A', numero(a, n, 0, 13, &valido), valido,
                                     SIMECF_FASE_TOTALIZADO);
      break;
    }
    // 212 totals a receipt and 164 a non-fiscal document, both with true as the second argument.
    case 212: r = simnucleo::totaliza(SIMECF_DOC_CUPOM, true); break;
    case 164: r = simnucleo::totaliza(SIMECF_DOC_CNF, true); break;
    case 213:
    case 165: {
      // 213 is accepted only with a receipt open, and 165 only with any other document state. A
      // mismatch returns 31 before the argument is read.
      if ((comando == 213) != (e.documento == SIMECF_DOC_CUPOM)) return 31;
      bool valido = n == 97;
      // The method is the two-digit index, and the amount is 13 characters at offset 2. Only a
      // 97-byte argument is valid.
      const int metodo = indice(a, n);
      const int64_t quantia = numero(a, n, 2, 13, &valido);
      r = simnucleo::paga(metodo, quantia, valido, campo(a, n, 2, 13).c_str());
      // Records the method of each accepted payment, in order, for a later 13 / 0.
      if (r == Recusa::nenhuma) sequencias().push_back(metodo);
      break;
    }
    case 6:
    case 166: {
      // Loaded lines become the closing message, and the store is emptied whatever the core
      // answers.
      const std::string mensagem = descarrega();
      r = comando == 6 ? simnucleo::fecha_cupom(mensagem.c_str()) : simnucleo::fecha_recebimento(mensagem.c_str());
      break;
    }
    // Cancels a receipt with the arguments true, true, -1.
    case 7: r = simnucleo::cancela_cupom(true, true, -1); break;
    case 167: r = simnucleo::cancela_recebimento(); break;
    case 161:
      r = simnucleo::abre_recebimento(ou_nulo(campo(a, n, 0, 20)), ou_nulo(campo(a, n, 20, 30)),
                                      ou_nulo(campo(a, n, 50, 79)));
      break;
    case 162: {
      bool valido = n == 13;
      r = simnucleo::recebe_nao_fiscal(indice(a, n), numero(a, n, 2, 11, &valido), valido);
      break;
    }
    case 13:
      if (modificador == 0) {
        // s counts payments from 1. If the receipt's payments used methods 3 then 1, s = 2 picks
        // method 1 and opens with 0. An s outside the list gives method 0, so -1 is passed.
        const int s = indice(a, n);
        const int metodo = s >= 1 && s <= static_cast<int>(sequencias().size()) ? sequencias()[s - 1] : 0;
        r = simnucleo::abre_vinculado(metodo - 1, nullptr, nullptr, nullptr);
      } else if (modificador == 2) {
        r = simnucleo::copia_vinculado(false);
      } else {
        return 30;
      }
      break;
    case 14: r = simnucleo::fecha_vinculado(); break;
    case 221: r = simnucleo::abre_relatorio(indice(a, n)); break;
    case 222:
      // 222 closes a linked document when one is open, and a report otherwise.
      r = e.documento == SIMECF_DOC_VINCULADO ? simnucleo::fecha_vinculado() : simnucleo::fecha_relatorio();
      break;
    case 234: {
      const std::string linha = campo(a, n, 1, 48);
      // A line goes to the linked document when one is open, and to the report otherwise.
      r = e.documento == SIMECF_DOC_VINCULADO ? simnucleo::linha_de_vinculado(linha.c_str())
                                               : simnucleo::linha_de_relatorio(linha.c_str(), false);
      break;
    }
    case 20: r = simnucleo::leitura_x(); break;
    case 19:
      if (modificador == 1 || modificador == 2) {
        // Modifier 1 stores the six-digit seconds as positive and 2 as negative. Other modifiers
        // leave the last adjustment in place, and the reduction runs either way.
        e.ajuste_relogio = static_cast<int32_t>(numero(a, n, 0, 6)) * (modificador == 2 ? -1 : 1);
      }
      r = simnucleo::reducao(nullptr, nullptr);
      break;
    // These commands change only this record and never refuse, so they end with result 0.
    case 21: e.leituras_mf += 1; break;
    case 22: e.horario_verao = modificador == 1 ? 1 : 0; break;
    case 23: std::snprintf(e.id_aplicativo, sizeof e.id_aplicativo, "%s", campo(a, n, 0, 84).c_str()); break;
    case 205:
      if (modificador == 0) e.gaveta = 1;
      break;
    case 236: e.avancos += modificador; break;
    case 238: e.documentos.cortes += 1; break;
    // An unknown command returns 300 without touching the state.
    default: return 300;
  }
  return resultado(r);
}

// Only query commands produce bytes. An acting command answers nothing unless a test set an answer
// with IBMSIM_resposta.
std::vector<uint8_t> responde(int comando, int modificador, const uint8_t *a, int n) {
  if (comando == 219) return consulta(modificador, a, n);
  if (comando == 205 && modificador == 1) return sensores(true);
  if (comando == 249 && modificador == 1) return sensores(false);
  return {};
}

// Queries skip age, so a fault set to act first still does nothing for them.
bool e_consulta(int comando, int modificador) {
  return comando == 219 || (comando == 205 && modificador == 1) || (comando == 249 && modificador == 1);
}

// Two uppercase hexadecimal digits per byte for the journal: bytes 0x1B 0x66 give "1B66".
std::string hexa(const uint8_t *b, int n) {
  static const char kDigitos[] = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += kDigitos[b[i] >> 4];
    s += kDigitos[b[i] & 0x0F];
  }
  return s;
}

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

const Camada &camada() {
  static const Camada c = {&IBMSIM_reinicia, &nada, &nada_com_status, &nenhuma_consulta};
  return c;
}

}  // namespace simnucleo

extern "C" {

// A blocked call leaves the stored speed unchanged.
int iSetFiscalPrinterComPortBaudRate(long velocidade) {
  simnucleo::Chamada c("iSetFiscalPrinterComPortBaudRate");
  c.numero(velocidade);
  int r = 0;
  if (!c.bloqueada(&r)) g_estado.velocidade = velocidade;
  return c.fim(r);
}

int iOpenFiscalPrinterComPort(int porta) {
  simnucleo::Chamada c("iOpenFiscalPrinterComPort");
  c.numero(porta);
  int r = 0;
  if (!c.bloqueada(&r)) {
    g_estado.porta = porta;
    g_estado.porta_aberta = 1;
  }
  return c.fim(r);
}

// Two output markers are journalled. Each unblocked call spends one busy count and answers 6 while
// any remain, and it always zeroes the status words it is given.
int iReadStatus(int *status1, int *status2) {
  simnucleo::Chamada c("iReadStatus");
  c.saida_marcada().saida_marcada();
  int r = 0;
  if (!c.bloqueada(&r)) {
    if (g_estado.ocupado > 0) {
      --g_estado.ocupado;
      r = 6;
    }
    if (status1 != nullptr) *status1 = 0;
    if (status2 != nullptr) *status2 = 0;
  }
  return c.fim(r);
}

int iCloseFiscalPrinterComPort(void) {
  simnucleo::Chamada c("iCloseFiscalPrinterComPort");
  int r = 0;
  if (!c.bloqueada(&r)) g_estado.porta_aberta = 0;
  return c.fim(r);
}

// The order is: journal the arguments, check library-level faults, validate the frame, apply a
// per-command fault, act, then answer with a preset or built reply that may be cut. Each step can
// end the call.
int iWriteReadFiscalPrinter(const unsigned char *quadro, int tamanho,
                                                                   unsigned char *resposta, int *tamanho_resposta) {
  simnucleo::Chamada c("iWriteReadFiscalPrinter");
  // A frame must start with ESC 'f' and carry the command and modifier, so it is at least 4 bytes
  // long. An invalid frame is journalled as -1 / -1 with empty hex.
  const bool valido = quadro != nullptr && tamanho >= 4 && quadro[0] == 27 && quadro[1] == 'f';
  const int comando = valido ? quadro[2] : -1;
  const int modificador = valido ? quadro[3] : -1;
  c.numero(comando).numero(modificador);
  c.texto(valido ? hexa(quadro + 4, tamanho - 4).c_str() : "").numero(tamanho);
  int r = 0;
  if (c.bloqueada(&r)) return c.fim(r);
  // An invalid frame, more than 133 argument bytes, or a missing answer buffer or length returns
  // 30.
  if (!valido || tamanho > 4 + 133 || resposta == nullptr || tamanho_resposta == nullptr) return c.fim(30);
  const int k = chave(comando, modificador);
  auto f = falhas().find(k);
  if (f != falhas().end()) {
    // The fault is copied before the count is spent, because erase frees the entry. With vezes 2,
    // the first exchange leaves 1 and the second erases it.
    const Falha falha = f->second;
    if (--f->second.vezes <= 0) falhas().erase(f);
    // An acting fault runs the command but ignores its result and answers the fault's result with
    // no reply bytes.
    if (falha.executa && !e_consulta(comando, modificador)) age(comando, modificador, quadro + 4, tamanho - 4);
    return c.fim(falha.resultado);
  }
  std::vector<uint8_t> a;
  if (!e_consulta(comando, modificador)) {
    r = age(comando, modificador, quadro + 4, tamanho - 4);
    // A refused command returns its result and consumes no preset answer or cut.
    if (r != 0) return c.fim(r);
  }
  // A preset answer is used once and replaces the built one.
  auto dada = respostas().find(k);
  if (dada != respostas().end()) {
    a = dada->second;
    respostas().erase(dada);
  } else {
    a = responde(comando, modificador, quadro + 4, tamanho - 4);
  }
  auto corte = cortes().find(k);
  if (corte != cortes().end()) {
    // A cut is used once. It only shortens: an answer already shorter than n is left whole.
    if (static_cast<int>(a.size()) > corte->second) a.resize(static_cast<size_t>(corte->second));
    cortes().erase(corte);
  }
  // *tamanho_resposta is the buffer capacity on entry and the bytes written on exit. A 195-byte
  // identity into a 100-byte buffer copies 100.
  const int n = static_cast<int>(a.size()) < *tamanho_resposta ? static_cast<int>(a.size()) : *tamanho_resposta;
  if (n > 0) std::memcpy(resposta, a.data(), static_cast<size_t>(n));
  *tamanho_resposta = n;
  return c.fim(0);
}

void IBMSIM_reinicia(void) {
  // Wipes the record, then the model, the core and its journal, and every per-command table and
  // store. The defaults below come after simnucleo::reinicia, so they replace whatever that reset
  // leaves.
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
  IBMSIM_modelo("4610-KJ4");
  simnucleo::reinicia();
  simnucleo::limpa_diario();
  falhas().clear();
  respostas().clear();
  cortes().clear();
  carregadas().clear();
  sequencias().clear();
  g_estado.comprovantes.tipos_relatorio = 3;
  std::strcpy(g_estado.numero_serie, "IB000000000012345678");
  const uint8_t firmware[3] = {0x01, 0x00, 0x02};
  std::memcpy(g_estado.firmware_bcd, firmware, 3);
  // -1 makes the transaction state follow the open document until a test sets a value.
  g_estado.estado_transacao = -1;
}

// Copied as given, without padding, and cut to the buffer size. A null model gives an empty name.
void IBMSIM_modelo(const char *modelo) {
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", modelo != nullptr ? modelo : "");
}

IBMSIM_ESTADO *IBMSIM_estado(void) { return &g_estado; }

void IBMSIM_falha(const char *funcao, int vezes, int resultado) {
  SIMECF_FALHA f{};
  f.resultado = resultado;
  simnucleo::falha(funcao, vezes, f);
}

// A count of zero or less removes any fault on that command. Otherwise the fault replaces the one
// already set there.
void IBMSIM_falha_comando(int comando, int modificador, int vezes,
                                                                int resultado) {
  if (vezes <= 0) {
    falhas().erase(chave(comando, modificador));
    return;
  }
  falhas()[chave(comando, modificador)] = Falha{vezes, resultado, false};
}

// Always a one-time fault. It replaces any fault on the same command.
void IBMSIM_falha_executando(int comando, int modificador, int resultado) {
  falhas()[chave(comando, modificador)] = Falha{1, resultado, true};
}

// A negative n stores an empty answer, so the exchange then returns no bytes.
void IBMSIM_resposta(int comando, int modificador, const void *bytes, int n) {
  const auto *b = static_cast<const uint8_t *>(bytes);
  respostas()[chave(comando, modificador)] = std::vector<uint8_t>(b, b + (n > 0 ? n : 0));
}

void IBMSIM_corta(int comando, int modificador, int n) {
  cortes()[chave(comando, modificador)] = n;
}

// Clears library faults in the core and every per-command fault, answer and cut. Loaded lines and
// payment sequences are left as they are.
void IBMSIM_sem_falhas(void) {
  simnucleo::sem_falhas();
  falhas().clear();
  respostas().clear();
  cortes().clear();
}

const char *IBMSIM_diario(void) { return simnucleo::diario(); }

int IBMSIM_chamadas(const char *funcao) {
  return simnucleo::chamadas(funcao);
}

void IBMSIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"

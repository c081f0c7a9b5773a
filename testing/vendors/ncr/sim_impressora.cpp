// The simulated NCR printer: its commands (a number and backslash-ended fields) run on the core's state and
// answered at the character positions the NCR drivers read, the core's refusals as NCR status words, the faults
// for the n-th call of a command or library function, and the control interface.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ncrsim.h"

namespace {

// The simulated NCR printer runs commands here. ncrsim::executa names each command as three digits
// and journals it through simnucleo::Chamada. It then consults the fault table, splits the
// argument text into fields and runs executa_comando. That function either formats a
// fixed-position answer from the state or hands the action to a simnucleo function and turns the
// resulting Recusa into an NCR status word through status_de. g_estado is the one state shared by
// the core (simnucleo::estado), the NCR libraries (ncrsim::estado) and the tests (NCRSIM_estado).
// Faults and padded answers sit in two maps that the control functions fill and the calls consume.
NCRSIM_ESTADO g_estado;

using simnucleo::Recusa;
using Campos = std::vector<std::string>;

// Status words of the printer's refusals, each one a row of the drivers' table.
constexpr uint16_t kFeito = 0x0000;
constexpr uint16_t kEstado = 0x0CFC;        // not in this state (1)
constexpr uint16_t kArgumento = 0x0101;     // a bad field (2)
constexpr uint16_t kDiaEncerrado = 0x09FD;  // the day's reduction is done (16)
constexpr uint16_t kReduzido = 0x0901;      // the reduction asked again (18)
constexpr uint16_t kPago = 0x0CE4;          // paid in full (4)
constexpr uint16_t kForaDaTabela = 0x1103;  // no such entry (19)
constexpr uint16_t kDesconhecido = 0x0A00;  // no such command (15)

// Any refusal without a case of its own, including any added to Recusa later, falls to kEstado and
// so reads to the drivers as "not in this state".
uint16_t status_de(Recusa r) {
  switch (r) {
    case Recusa::nenhuma: return kFeito;
    case Recusa::argumento: return kArgumento;
    case Recusa::dia_encerrado: return kDiaEncerrado;
    case Recusa::reducao_feita: return kReduzido;
    case Recusa::pago: return kPago;
    case Recusa::sem_documento: return 0x0CFD;
    case Recusa::documento_aberto: return 0x0C04;
    case Recusa::dia_aberto: return 0x0C07;
    default: return kEstado;
  }
}

// A pending fault: apos calls still pass untouched, then the next vezes calls answer status; a
// nonzero executa lets a command still change the state before its status is replaced.
struct Falha {
  int apos;
  int vezes;
  int status;
  int executa;
};

// Keyed by a library function name or a command's three digits, so a name holds at most one fault
// at a time.
std::map<std::string, Falha> &falhas() {
  static std::map<std::string, Falha> mapa;
  return mapa;
}

// Command number to the length its next answer must have; the entry is used once and then erased
// by executa.
std::map<int, int> &respostas_longas() {
  static std::map<int, int> mapa;
  return mapa;
}

// The fault of nome due at this call, if any.
bool falha_devida(const std::string &nome, Falha *f) {
  auto &mapa = falhas();
  auto it = mapa.find(nome);
  if (it == mapa.end()) return false;
  // The countdown of apos comes first. Example with apos 2 and vezes 1: calls one and two pass,
  // call three takes the fault and erases the entry, and call four passes again.
  if (it->second.apos > 0) {
    --it->second.apos;
    return false;
  }
  *f = it->second;
  // The caller gets the values from before the decrement; the entry leaves the map on its last use
  // so no stale fault remains.
  if (--it->second.vezes <= 0) mapa.erase(it);
  return true;
}

// ---- Texts at fixed positions -------------------------------------------------------------------------------

std::string num(int64_t v, int largura) {
  char t[32];
  // The sign is dropped and the number is zero-padded; when it has more digits than largura only
  // the rightmost are kept: num(1234567, 4) gives "4567" and num(-5, 3) gives "005".
  std::snprintf(t, sizeof t, "%0*" PRId64, largura, v < 0 ? -v : v);
  std::string s = t;
  return s.size() > static_cast<size_t>(largura) ? s.substr(s.size() - largura) : s;
}

// Cut or blank-padded to exactly largura characters, so txt("ab", 4) gives "ab  " and each answer
// field keeps its position.
std::string txt(const std::string &s, int largura) {
  std::string r = s.substr(0, static_cast<size_t>(largura));
  r.resize(static_cast<size_t>(largura), ' ');
  return r;
}

// Only blanks are trimmed; tabs and line feeds stay.
std::string aparado(const std::string &s) {
  size_t i = 0, f = s.size();
  while (i < f && s[i] == ' ') ++i;
  while (f > i && s[f - 1] == ' ') --f;
  return s.substr(i, f - i);
}

// An unsigned decimal read after trimming. Empty text or any non-digit makes valido false and
// returns the digits read so far: "12a" gives 12, "-5" gives 0, and both are invalid.
int64_t inteiro(const std::string &s, bool *valido = nullptr) {
  const std::string t = aparado(s);
  bool ok = !t.empty();
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') {
      ok = false;
      break;
    }
    v = v * 10 + (c - '0');
  }
  if (valido != nullptr) *valido = ok;
  return v;
}

// A missing field reads as an empty string, which inteiro turns into 0. Commands sent with too few
// fields therefore see zeros rather than errors.
std::string campo(const Campos &c, size_t i) { return i < c.size() ? c[i] : std::string(); }

// Each backslash closes a field, so two backslashes in a row give an empty field between them. A
// final piece without a closing backslash is kept only when it is not empty, and a null text gives
// no fields.
Campos separa(const char *argumentos) {
  Campos c;
  if (argumentos == nullptr) return c;
  std::string atual;
  for (const char *p = argumentos; *p != '\0'; ++p) {
    if (*p == '\\') {
      c.push_back(atual);
      atual.clear();
    } else {
      atual += *p;
    }
  }
  if (!atual.empty()) c.push_back(atual);
  return c;
}

// ---- The printer's records --------------------------------------------------------------------------------------

const SIMECF_REDUCAO *reducao_numero(int64_t n) {
  // A linear search by CRZ. It gives nullptr for a number never reduced or already pushed out of
  // the kept list, and commands 60 to 62 answer that with kArgumento.
  for (int i = 0; i < g_estado.n_reducoes; ++i) {
    if (g_estado.reducoes[i].crz == n) return &g_estado.reducoes[i];
  }
  return nullptr;
}

void guarda_reducao(const SIMECF_REDUCAO &r) {
  // When the list is full, the oldest reduction is dropped by shifting the rest one slot down.
  // This keeps the order oldest first, and the new one goes at the end.
  if (g_estado.n_reducoes == NCRSIM_MAX_REDUCOES) {
    std::memmove(&g_estado.reducoes[0], &g_estado.reducoes[1], sizeof(SIMECF_REDUCAO) * (NCRSIM_MAX_REDUCOES - 1));
    --g_estado.n_reducoes;
  }
  g_estado.reducoes[g_estado.n_reducoes++] = r;
}

// The day's grand total at its start: that of the last reduction.
int64_t gt_inicial() { return g_estado.leituras.ultima.grande_total; }

// Command 1's answer, 100 characters: serial 20, additional-memory letter 1 (a blank when zero),
// brand 20, type 7, model 20 (characters 49 to 68), tape-memory serial 19 and cashier number 13.
std::string identificacao() {
  const NCRSIM_ESTADO &e = g_estado;
  std::string s = txt(e.numero_serie, 20);
  s += e.mf_adicional != 0 ? e.mf_adicional : ' ';
  s += txt(e.documentos.marca, 20);
  s += txt(e.documentos.tipo, 7);
  s += txt(e.nome_modelo, 20);
  s += txt(e.documentos.serie_mfd, 19);
  s += txt(e.numero_caixa, 13);
  return s;
}

// Command 3's answer, 98 characters: "001", then CNPJ, IE and IM at 20 each, then the fixed
// counter, total, date and time, and a blank.
std::string usuario() {
  const NCRSIM_ESTADO &e = g_estado;
  std::string s = "001";
  s += txt(e.leituras.cnpj, 20);
  s += txt(e.leituras.ie, 20);
  s += txt(e.leituras.im, 20);
  s += "0009";                  // the reduction counter when the user was registered
  s += num(0, 18);              // the grand total then
  s += "020126" "080000";       // registration date and time
  s += ' ';
  return s;
}

std::string data_do_dia() {
  // A movement date of "000000" counts as none, and then the current date is used.
  return std::strcmp(g_estado.data_movimento, "000000") == 0 ? g_estado.data : g_estado.data_movimento;
}

// Numbers 1 to 6 and 11 to 13 come from the day's readings, while 7 to 10 and 17 come from the
// running state. Any other number reads 0.
int64_t registro(int n) {
  const NCRSIM_ESTADO &e = g_estado;
  const SIMECF_LEITURAS &l = e.leituras;
  switch (n) {
    case 1: return l.fixos[SIMECF_I];
    case 2: return l.fixos[SIMECF_F];
    case 3: return l.fixos[SIMECF_N];
    case 4: return l.descontos_iss;
    case 5: return l.acrescimos_iss;
    case 6: return l.cancelamentos_iss;
    case 7: return e.descontos;
    case 8: return e.acrescimos;
    case 9: return e.cancelamentos;
    case 10: return e.grande_total;
    case 11: return l.fixos[SIMECF_IS];
    case 12: return l.fixos[SIMECF_FS];
    case 13: return l.fixos[SIMECF_NS];
    case 17: return e.documentos.troco;
    default: return 0;
  }
}

// The reduction's totaliser of command 61 (the selectors the drivers ask).
int64_t totalizador_da_reducao(const SIMECF_REDUCAO &r, int seletor) {
  // Unlike registro, selectors 7 to 9 here read the ICMS slots of the reduction's discounts,
  // surcharges and cancellations.
  switch (seletor) {
    case 1: return r.fixos[SIMECF_I];
    case 2: return r.fixos[SIMECF_F];
    case 3: return r.fixos[SIMECF_N];
    case 4: return r.descontos[SIMECF_ISS];
    case 5: return r.acrescimos[SIMECF_ISS];
    case 6: return r.cancelamentos[SIMECF_ISS];
    case 7: return r.descontos[SIMECF_ICMS];
    case 8: return r.acrescimos[SIMECF_ICMS];
    case 9: return r.cancelamentos[SIMECF_ICMS];
    case 10: return r.grande_total;
    case 11: return r.fixos[SIMECF_IS];
    case 12: return r.fixos[SIMECF_FS];
    case 13: return r.fixos[SIMECF_NS];
    default: return 0;
  }
}

// The counter numbers of command 220; 4, 10, 11 and any number past 12 read 0.
int64_t contador(int n) {
  const NCRSIM_ESTADO &e = g_estado;
  switch (n) {
    case 1: return e.cro;
    case 2: return e.coo;
    case 3: return e.crz;
    case 5: return e.ccf;
    case 6: return e.gnf;
    case 7: return e.grg;
    case 8: return e.cdc;
    case 9: return e.cfd;
    case 12: return e.venda.cupons_cancelados;
    default: return 0;
  }
}

// The n-th payment of the last receipt whose form takes a linked document (from 1): its form index, or -1.
int forma_vinculavel(int n) {
  const NCRSIM_ESTADO &e = g_estado;
  int achados = 0;
  // For each payment in order, it counts the forms that have its name and take a linked document.
  // Example: with payments cash, card and card, and only card linkable, n 2 gives the card form
  // for the second card payment. An n of 0 or less never matches.
  for (int i = 0; i < e.n_pagamentos; ++i) {
    for (int f = 0; f < e.n_formas; ++f) {
      if (std::strcmp(e.formas[f].nome, e.pagamentos[i].forma) == 0 && e.formas[f].vincula != 0 && ++achados == n) {
        return f;
      }
    }
  }
  return -1;
}

void passa_estacao() {
  NCRSIM_ESTADO &e = g_estado;
  // Each call to command 66 moves one step. With no document, polls_ate_documento counts down and
  // the document shows when it reaches 0; then polls_ate_retirada counts down to its removal. A
  // counter at 0 or -1 never moves. Example: with polls_ate_documento 2, the first poll shows the
  // station empty and the second shows the document.
  if (e.documento_na_estacao == 0 && e.polls_ate_documento > 0 && --e.polls_ate_documento == 0) {
    e.documento_na_estacao = 1;
    e.polls_ate_documento = -1;
  } else if (e.documento_na_estacao != 0 && e.polls_ate_retirada > 0 && --e.polls_ate_retirada == 0) {
    e.documento_na_estacao = 0;
    e.polls_ate_retirada = -1;
  }
}

// The clock moved by minutos (a reduction's correction): back with -, forward with +.
void move_relogio(int minutos) {
  NCRSIM_ESTADO &e = g_estado;
  const int h = static_cast<int>(inteiro(std::string(e.hora, 2)));
  const int m = static_cast<int>(inteiro(std::string(e.hora + 2, 2)));
  int total = h * 60 + m + minutos;
  // The C++ % keeps the sign of a negative total, so 1440 is added before the second %. Example:
  // 00:10 minus 20 minutes gives -10, then 1430, written as "2350" with the old seconds after it.
  total = ((total % 1440) + 1440) % 1440;
  const std::string segundos(e.hora + 4, 2);
  std::snprintf(e.hora, sizeof e.hora, "%02d%02d%s", total / 60, total % 60, segundos.c_str());
}

// ---- The commands ----------------------------------------------------------------------------------------------

uint16_t executa_comando(int comando, const Campos &c, std::string &r) {
  NCRSIM_ESTADO &e = g_estado;
  bool ok = true;
  switch (comando) {
    case 1: r = identificacao(); return kFeito;
    case 3: r = usuario(); return kFeito;
    case 5: {
      // Field "1" gives the cliché's first line padded to 40 characters. Any other value gives the
      // second line, padded to 56.
      std::string cliche = e.leituras.cliche;
      const size_t lf = cliche.find('\n');
      r = txt(campo(c, 0) == "1" ? cliche.substr(0, lf) : cliche.substr(lf + 1, cliche.find('\n', lf + 1) - lf - 1),
              campo(c, 0) == "1" ? 40 : 56);
      return kFeito;
    }
    case 7: r = "118"; return kFeito;
    case 9: r = "1"; return kFeito;
    case 11: e.horario_verao = campo(c, 0) == "1" ? 1 : 0; return kFeito;
    case 12:
      // The date, the time and the summer-time flag, joined with no separators.
      r = std::string(e.data) + e.hora + (e.horario_verao != 0 ? "1" : "0");
      return kFeito;
    case 17: {
      // A reduction is refused when the core already made one. Field 0 set to "1" moves the clock
      // back by the minutes in field 1, "2" moves it forward, and any other value leaves it. Only
      // a reduction that succeeds is copied into the kept list that commands 60 to 62 read.
      if (e.z_feita != 0) return kReduzido;
      std::snprintf(e.ultima_rz, sizeof e.ultima_rz, "%s\\%s\\", campo(c, 0).c_str(), campo(c, 1).c_str());
      const int minutos = static_cast<int>(inteiro(campo(c, 1)));
      if (campo(c, 0) == "1") move_relogio(-minutos);
      if (campo(c, 0) == "2") move_relogio(minutos);
      const uint16_t s = status_de(simnucleo::reducao("", ""));
      if (s == kFeito) guarda_reducao(e.leituras.ultima);
      return s;
    }
    case 18: return status_de(simnucleo::abre_dia());
    case 19: return status_de(simnucleo::leitura_x());
    case 20:
      // The action depends on the open document: receipts and non-fiscal receipts are cancelled,
      // and linked documents and reports are closed.
      switch (e.documento) {
        case SIMECF_DOC_CUPOM: return status_de(simnucleo::cancela_cupom(true, false, -1));
        case SIMECF_DOC_CNF: return status_de(simnucleo::cancela_recebimento());
        case SIMECF_DOC_VINCULADO: return status_de(simnucleo::fecha_vinculado());
        case SIMECF_DOC_RELATORIO: return status_de(simnucleo::fecha_relatorio());
        default: return kEstado;
      }
    case 21:
      // Only "4" (receipt) and "7" (non-fiscal receipt) open a document, and both drop the closing
      // lines of any earlier document.
      if (campo(c, 0) == "4") {
        e.linhas_fechamento[0] = '\0';
        return status_de(simnucleo::abre_cupom(nullptr, nullptr, nullptr));
      }
      if (campo(c, 0) == "7") {
        e.registros_cnf = 0;
        e.linhas_fechamento[0] = '\0';
        return status_de(simnucleo::abre_recebimento(nullptr, nullptr, nullptr));
      }
      return kArgumento;
    case 22: {
      Recusa rr;
      switch (e.documento) {
        case SIMECF_DOC_CUPOM: rr = simnucleo::fecha_cupom(e.linhas_fechamento); break;
        case SIMECF_DOC_CNF: rr = simnucleo::fecha_recebimento(e.linhas_fechamento); break;
        case SIMECF_DOC_VINCULADO: rr = simnucleo::fecha_vinculado(); break;
        case SIMECF_DOC_RELATORIO: rr = simnucleo::fecha_relatorio(); break;
        default: rr = Recusa::sem_documento;
      }
      // The closing lines are cleared only on success. A refused closing can therefore be sent
      // again without repeating command 204.
      if (rr == Recusa::nenhuma) e.linhas_fechamento[0] = '\0';
      return status_de(rr);
    }
    case 23: case 24: case 25: case 26: {
      bool a = false, b = false;
      inteiro(campo(c, 0), &a);
      inteiro(campo(c, 1), &b);
      // Non-digit fields give kArgumento before any open document gives kEstado; the reading only
      // prints a heading.
      if (!a || !b || e.documento != SIMECF_DOC_NENHUM) return a && b ? kEstado : kArgumento;
      simnucleo::imprime("LEITURA DA MEMORIA FISCAL\n");
      return kFeito;
    }
    case 28: return status_de(simnucleo::abre_relatorio(static_cast<int>(inteiro(campo(c, 0)))));
    case 30: {
      bool vq = true, vp = true;
      // The quantity is read from field 2 with three decimals and the price from field 4 with two;
      // the price is multiplied by ten before it goes to vende. Fields 3 and 6 are trimmed and
      // passed as they are.
      const int64_t quantidade = simnucleo::decimal(campo(c, 2).c_str(), 3, &vq);
      const int64_t preco = simnucleo::decimal(campo(c, 4).c_str(), 2, &vp);
      if (!vq || !vp) return kArgumento;
      const std::string descricao = aparado(campo(c, 1));
      return status_de(simnucleo::vende(campo(c, 0).c_str(), descricao.c_str(), aparado(campo(c, 6)).c_str(),
                                        quantidade, preco * 10, aparado(campo(c, 3)).c_str()));
    }
    case 31: case 33: {
      const std::string posicao = campo(c, 0);
      // An empty position field means the last item sold. Command 31 passes true to ajusta_item
      // and command 33 passes false.
      const int n = posicao.empty() ? e.n_itens : static_cast<int>(inteiro(posicao));
      const int64_t v = simnucleo::decimal(campo(c, 1).c_str(), 2, &ok);
      return status_de(simnucleo::ajusta_item(n, comando == 31, v, ok));
    }
    case 35: return status_de(simnucleo::cancela_item(static_cast<int>(inteiro(campo(c, 0)))));
    case 36:
      return status_de(simnucleo::totaliza(e.documento == SIMECF_DOC_CNF ? SIMECF_DOC_CNF : SIMECF_DOC_CUPOM, true));
    case 37: return status_de(simnucleo::cancela_cupom(true, true, -1));
    case 38: case 40: {
      const int64_t v = simnucleo::decimal(campo(c, 0).c_str(), 2, &ok);
      // Command 38 adjusts the subtotal with 'D' and command 40 with 'A'.
      return status_de(simnucleo::ajusta_subtotal(comando == 38 ? 'D' : 'A', v, ok, SIMECF_FASE_TOTALIZADO));
    }
    case 42: {
      const int indice = static_cast<int>(inteiro(campo(c, 0)));
      const int64_t v = simnucleo::decimal(campo(c, 2).c_str(), 2, &ok);
      // A receipt still before its payment phase is totalled first, so a payment can follow the
      // sales directly. A payment index below 1 is taken as 1.
      if ((e.documento == SIMECF_DOC_CUPOM || e.documento == SIMECF_DOC_CNF) && e.fase < SIMECF_FASE_PAGAMENTO) {
        simnucleo::totaliza(e.documento, true);
      }
      return status_de(simnucleo::paga(indice < 1 ? 1 : indice, v, ok, campo(c, 2).c_str()));
    }
    case 60: {
      const SIMECF_REDUCAO *z = reducao_numero(inteiro(campo(c, 0)));
      if (z == nullptr) return kArgumento;
      // CRZ 4, date, 13 zeros, CRO 4, COO 6, 21 zeros and first COO 6.
      r = num(z->crz, 4) + z->data + std::string(13, '0') + num(z->cro, 4) + num(z->coo, 6) + std::string(21, '0') +
          num(z->coo_inicial, 6);
      return kFeito;
    }
    case 61: {
      const SIMECF_REDUCAO *z = reducao_numero(inteiro(campo(c, 0)));
      if (z == nullptr) return kArgumento;
      const int seletor = static_cast<int>(inteiro(campo(c, 1)));
      r = num(seletor, 4) + num(totalizador_da_reducao(*z, seletor), 18);
      return kFeito;
    }
    case 62: {
      const SIMECF_REDUCAO *z = reducao_numero(inteiro(campo(c, 0)));
      if (z == nullptr) return kArgumento;
      const int i = static_cast<int>(inteiro(campo(c, 1)));
      // Both branches give 27 characters. A rate in range gives '0' for ISSQN and '1' otherwise;
      // an index out of range gives '9' and 22 zeros.
      if (i >= 1 && i <= z->n_aliquotas) {
        const SIMECF_TOTAL_ALIQUOTA &a = z->aliquotas[i - 1];
        r = num(i, 4) + (a.issqn != 0 ? "0" : "1") + num(a.percentual, 4) + num(a.total, 18);
      } else {
        r = num(i, 4) + "9" + num(0, 22);
      }
      return kFeito;
    }
    case 63: r = e.papel == SIMECF_PAPEL_POUCO ? "1" : "0"; return kFeito;
    case 64: {
      // The answer is two digits of document state, '0', a sub-state character and six zeros. "99"
      // is given first for as many polls as estado_fora_da_tabela still holds. With no document
      // open the state is "15".
      std::string d = "15";
      char sub = '0';
      if (e.estado_fora_da_tabela > 0) {
        --e.estado_fora_da_tabela;
        d = "99";
      } else if (e.documento == SIMECF_DOC_CUPOM) {
        d = "04";
        static const char kFases[] = {'0', '4', '5', '6'};
        // The receipt phase is masked to two bits, so phases 0 to 3 give '0', '4', '5' and '6',
        // and any higher phase wraps around.
        sub = kFases[e.fase & 3];
      } else if (e.documento == SIMECF_DOC_CNF) {
        d = "07";
      } else if (e.documento == SIMECF_DOC_VINCULADO) {
        d = "09";
      } else if (e.documento == SIMECF_DOC_RELATORIO) {
        d = "14";
      }
      r = d + "0" + sub + "000000";
      return kFeito;
    }
    case 65: {
      char dia = '1';
      // The checks are made in order: '2' when a reduction is pending, then '0' while rz_em_curso
      // counts down, then '0' for an open or dated day with no reduction done, and '1' otherwise.
      if (e.z_pendente != 0) {
        dia = '2';
      } else if (e.rz_em_curso > 0) {
        --e.rz_em_curso;
        dia = '0';
      } else if (e.z_feita == 0 && (e.dia_aberto != 0 || std::strcmp(e.data_movimento, "000000") != 0)) {
        dia = '0';
      }
      r = std::string(1, dia) + data_do_dia();
      return kFeito;
    }
    case 66:
      // The station moves before the answer is built, so this poll already sees the change. The
      // three characters give the cover, the paper end and the document.
      passa_estacao();
      r = std::string(e.tampa_aberta != 0 ? "2" : "0") + (e.papel == SIMECF_PAPEL_FIM ? "1" : "0") +
          (e.documento_na_estacao != 0 ? "2" : "0");
      return kFeito;
    case 67: r = e.gaveta != 0 ? "1" : "0"; return kFeito;
    case 69: r = num(registro(static_cast<int>(inteiro(campo(c, 0)))), 18); return kFeito;
    // Only field "95" gives the running grand total; any other field gives the day's total at its
    // start.
    case 70: r = num(campo(c, 0) == "95" ? e.grande_total : gt_inicial(), 18); return kFeito;
    case 71: r = num(gt_inicial(), 18); return kFeito;
    case 72: {
      const int64_t percentual = simnucleo::decimal(campo(c, 1).c_str(), 2, &ok);
      int64_t total = 0;
      for (int i = 0; i < e.n_aliquotas; ++i) {
        // The percentage must match exactly, and the last matching rate wins. Example: a total of
        // 12345 answers "000000000000123,45", and no match answers zeros.
        if (e.aliquotas[i].percentual == percentual) total = e.aliquotas[i].total;
      }
      r = num(total / 100, 15) + "," + num(total % 100, 2);
      return kFeito;
    }
    case 74: {
      const int i = static_cast<int>(inteiro(campo(c, 0)));
      if (i < 1 || i > e.n_formas) return kForaDaTabela;
      r = num(e.formas[i - 1].total, 18);
      return kFeito;
    }
    case 76: {
      const int i = static_cast<int>(inteiro(campo(c, 0)));
      if (i < 1 || i > e.n_nao_fiscais) return kForaDaTabela;
      r = num(i, 2) + num(1, 9) + num(e.nao_fiscais[i - 1].total, 13);
      return kFeito;
    }
    // A non-digit field reads 0, which passes whenever at least one registration was made.
    case 90: return inteiro(campo(c, 0)) <= e.registros_cnf && e.registros_cnf > 0 ? kFeito : kEstado;
    case 122: r = "0001" "051226" "080000"; return kFeito;
    case 124: r = "0102030405" "051226" "081500"; return kFeito;
    case 160: r = num(e.n_aliquotas, 2); return kFeito;
    case 161: {
      const int i = static_cast<int>(inteiro(campo(c, 1)));
      if (i < 1 || i > e.n_aliquotas) return kForaDaTabela;
      r = num(e.aliquotas[i - 1].percentual, 4);
      return kFeito;
    }
    case 162: {
      const int i = static_cast<int>(inteiro(campo(c, 0)));
      if (i < 1 || i > e.n_nao_fiscais) return kForaDaTabela;
      r = txt(e.nao_fiscais[i - 1].nome, 15);
      return kFeito;
    }
    case 166: {
      const int i = static_cast<int>(inteiro(campo(c, 0)));
      if (i < 1 || i > e.n_formas) return kForaDaTabela;
      // Only the last digit of the index is sent, so form 12 answers '2'.
      r = num(i % 10, 1) + txt(e.formas[i - 1].nome, 15);
      return kFeito;
    }
    case 187: r = std::string("0000000") + (e.com_cmc7 != 0 ? "1" : "0") + "0000"; return kFeito;
    case 189: r = std::string(e.firmware) + "010126" "080000" "0"; return kFeito;
    case 190: r = "010" "0" "020126" "080000"; return kFeito;
    case 200:
      return status_de(simnucleo::codigo_de_barras(campo(c, 0).c_str(), campo(c, 3).c_str()));
    case 201: {
      const int indice = static_cast<int>(inteiro(campo(c, 0)));
      const int64_t v = simnucleo::decimal(campo(c, 2).c_str(), 2, &ok);
      // The fields are read before the document check. The registrations counted for command 90
      // grow only on success.
      if (e.documento != SIMECF_DOC_CNF) return kEstado;
      const uint16_t s = status_de(simnucleo::recebe_nao_fiscal(indice < 1 ? 1 : indice, v, ok));
      if (s == kFeito) ++e.registros_cnf;
      return s;
    }
    case 204: {
      const std::string linhas = campo(c, 0) + "\n";
      // In a receipt the lines are only collected, during the closing phase, and the buffer
      // silently stops taking text when full. Linked documents and reports print each line at
      // once.
      if (e.documento == SIMECF_DOC_CUPOM || e.documento == SIMECF_DOC_CNF) {
        if (e.fase != SIMECF_FASE_FECHAMENTO) return kEstado;
        std::strncat(e.linhas_fechamento, linhas.c_str(), sizeof e.linhas_fechamento - std::strlen(e.linhas_fechamento) - 1);
        return kFeito;
      }
      if (e.documento == SIMECF_DOC_VINCULADO) return status_de(simnucleo::linha_de_vinculado(linhas.c_str()));
      if (e.documento == SIMECF_DOC_RELATORIO) return status_de(simnucleo::linha_de_relatorio(linhas.c_str(), false));
      return kEstado;
    }
    case 206: e.gaveta = 1; return kFeito;
    case 207: {
      if (e.documento != SIMECF_DOC_CUPOM && e.documento != SIMECF_DOC_CNF) return kEstado;
      // Fields 0 and 1 are kept with '|' between them and fields 2 and 3 joined; consumer slots 0
      // and 1 are trimmed, but slot 2 is not.
      std::snprintf(e.consumidor_impresso, sizeof e.consumidor_impresso, "%s|%s|%s%s", campo(c, 0).c_str(),
                    campo(c, 1).c_str(), campo(c, 2).c_str(), campo(c, 3).c_str());
      for (int i = 0; i < 2; ++i) std::snprintf(e.consumidor[i], sizeof e.consumidor[i], "%s", aparado(campo(c, i)).c_str());
      std::snprintf(e.consumidor[2], sizeof e.consumidor[2], "%s%s", campo(c, 2).c_str(), campo(c, 3).c_str());
      return kFeito;
    }
    case 208:
      if (campo(c, 0) == "0") simnucleo::corta_papel();
      return kFeito;
    case 210: {
      const int n = static_cast<int>(inteiro(campo(c, 0)));
      // Field 0 picks the n-th linkable payment of the last receipt. When there is none, the
      // answer is kEstado.
      const int forma = forma_vinculavel(n);
      if (forma < 0) return kEstado;
      return status_de(simnucleo::abre_vinculado(forma, nullptr, nullptr, nullptr));
    }
    case 212: return status_de(simnucleo::copia_vinculado(false));
    case 214: return status_de(simnucleo::copia_vinculado(true));
    case 213:
      // Commands 213, 216 and 232 need a document in the station and answer 0x0CE3 without one.
      if (e.documento_na_estacao == 0) return 0x0CE3;
      ++e.documentos.autenticacoes;
      simnucleo::imprime(("AUTENTICACAO " + aparado(campo(c, 0)) + "\n").c_str());
      return kFeito;
    case 216:
      if (e.documento_na_estacao == 0) return 0x0CE3;
      r = e.documentos.cmc7;
      return kFeito;
    case 232:
      if (e.documento_na_estacao == 0) return 0x0CE3;
      ++e.documentos.cheques;
      simnucleo::imprime(("CHEQUE " + campo(c, 0) + " " + aparado(campo(c, 1)) + "\n").c_str());
      return kFeito;
    case 220: r = num(contador(static_cast<int>(inteiro(campo(c, 0)))), 6); return kFeito;
    case 221: r = num(e.coo, 6); return kFeito;
    case 222: r = num(e.mfd_total, 6) + num(e.mfd_usada, 6); return kFeito;
    case 233:
      std::snprintf(e.id_aplicativo, sizeof e.id_aplicativo, "%s%s", campo(c, 0).c_str(), campo(c, 1).c_str());
      return kFeito;
    case 238:
      // Command 238 takes its range from fields 1 and 2, and command 239 from fields 0 and 1.
      ncrsim::grava_arquivo("MFD_COO.TXT", ncrsim::registros_mfd("COO", campo(c, 1).c_str(), campo(c, 2).c_str()));
      return kFeito;
    case 239:
      ncrsim::grava_arquivo("MFD_DATE.TXT", ncrsim::registros_mfd("DATA", campo(c, 0).c_str(), campo(c, 1).c_str()));
      return kFeito;
    default: return kDesconhecido;
  }
}

// The layer's answers of the core's hooks: this printer keeps its status in the answer of each command.
void nada() {}
// None of these hooks does anything, and every query is answered false.
void nada_status(const unsigned char *) {}
bool nenhuma_consulta(const char *) { return false; }

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

const Camada &camada() {
  // Built once, on first use; the core's reset hook is NCRSIM_reinicia.
  static const Camada c = {&NCRSIM_reinicia, &nada, &nada_status, &nenhuma_consulta};
  return c;
}

}  // namespace simnucleo

namespace ncrsim {

NCRSIM_ESTADO &estado() { return g_estado; }

uint16_t executa(int comando, const char *argumentos, std::string *resposta) {
  char nome[8];
  std::snprintf(nome, sizeof nome, "%03d", comando);
  // The journal entry opens before the fault check, so faulted commands are journalled too.
  simnucleo::Chamada chamada(nome);
  chamada.texto(argumentos);
  resposta->clear();
  Falha f{};
  // Checking the fault also uses up its count, whether or not the command then runs.
  const bool com_falha = falha_devida(nome, &f);
  uint16_t status = kFeito;
  if (!com_falha || f.executa != 0) status = executa_comando(comando, separa(argumentos), *resposta);
  // A fault replaces the status and clears the answer, even when executa let the command change
  // the state.
  if (com_falha) {
    status = static_cast<uint16_t>(f.status);
    resposta->clear();
  }
  auto longa = respostas_longas().find(comando);
  if (longa != respostas_longas().end()) {
    // The padding applies after any fault, so a faulted command can still answer blanks. A length
    // shorter than the answer cuts it.
    resposta->resize(static_cast<size_t>(longa->second), ' ');
    respostas_longas().erase(longa);
  }
  return static_cast<uint16_t>(chamada.fim(status));
}

bool falha_da_funcao(const char *nome, int *status) {
  // Faults of library functions count down exactly as those of commands do, keyed by the
  // function's name.
  Falha f{};
  if (!falha_devida(nome, &f)) return false;
  *status = f.status;
  return true;
}

void grava_arquivo(const char *nome, const std::string &texto) {
  if (std::FILE *f = std::fopen(nome, "wb")) {
    std::fwrite(texto.data(), 1, texto.size(), f);
    std::fclose(f);
  }
}

std::string registros_mfd(const char *titulo, const char *inicio, const char *fim) {
  char linha[160];
  // Two lines: a heading with the range and the serial, then "E01" and the model; snprintf cuts
  // them at 159 characters.
  std::snprintf(linha, sizeof linha, "MFD %s %s-%s %s\nE01%s\n", titulo, inicio, fim, g_estado.numero_serie,
                g_estado.nome_modelo);
  return linha;
}

}  // namespace ncrsim

extern "C" {

void NCRSIM_reinicia(void) {
  // The state is zeroed, then the model is set, before the core's reset. The seeding loop below
  // reads the crz that the reset left.
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
  NCRSIM_modelo("7167");
  simnucleo::reinicia();
  NCRSIM_ESTADO &e = g_estado;
  falhas().clear();
  respostas_longas().clear();
  std::strcpy(e.numero_serie, "NC716700001234567890");
  std::strcpy(e.firmware, "010213");
  std::strcpy(e.documentos.marca, "NCR BRASIL");
  std::strcpy(e.documentos.tipo, "ECF-IF");
  std::strcpy(e.documentos.serie_mfd, "MD00000000000054321");
  std::strcpy(e.documentos.cmc7, "=23712345= 0180001234^ 123456789012/");
  e.mf_adicional = 'A';
  e.com_cmc7 = 1;
  e.sequencia_sync = -1;
  e.polls_ate_documento = -1;
  e.polls_ate_retirada = -1;
  e.mfd_total = 200000;
  e.mfd_usada = 50000;
  e.comprovantes.tipos_relatorio = 20;
  // The reductions before this day: one a day from the 1st of the month, a hundred documents each.
  for (int k = 1; k <= e.crz; ++k) {
    // Reduction k is dated day k of "1226", covers COO 100k to 100k+99 and has a grand total of
    // 100000k; k 3 gives "031226", COO 300 to 399 and 300000. The memcpy also copies the
    // terminator.
    SIMECF_REDUCAO z{};
    z.data[0] = static_cast<char>('0' + k / 10 % 10);
    z.data[1] = static_cast<char>('0' + k % 10);
    std::memcpy(z.data + 2, "1226", 5);
    z.crz = k;
    z.cro = 1;
    z.coo_inicial = 100 * k;
    z.coo = 100 * k + 99;
    z.grande_total = 100000LL * k;
    guarda_reducao(z);
  }
  // The day's starting totals are those of the newest seeded reduction.
  e.leituras.ultima = e.reducoes[e.n_reducoes - 1];
}

void NCRSIM_modelo(const char *nome) {
  // The NCR name keeps an empty text, and null counts as empty; the core's model turns null or
  // empty into "?".
  std::snprintf(g_estado.nome_modelo, sizeof g_estado.nome_modelo, "%s", nome != nullptr ? nome : "");
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", nome != nullptr && nome[0] != '\0' ? nome : "?");
}

NCRSIM_ESTADO *NCRSIM_estado(void) { return &g_estado; }

void NCRSIM_falha(const char *nome, int apos, int vezes, int status, int executa) {
  // A vezes of 0 or less removes that name's fault; otherwise any earlier fault of the same name
  // is replaced.
  if (vezes <= 0) {
    falhas().erase(nome);
    return;
  }
  falhas()[nome] = Falha{apos, vezes, status, executa};
}

void NCRSIM_sem_falhas(void) { falhas().clear(); }

// A later call for the same command replaces the earlier length.
void NCRSIM_resposta_longa(int comando, int tamanho) { respostas_longas()[comando] = tamanho; }

const char *NCRSIM_diario(void) { return simnucleo::diario(); }

int NCRSIM_chamadas(const char *nome) { return simnucleo::chamadas(nome); }

void NCRSIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"

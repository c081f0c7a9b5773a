// The codec "mecaf" of the serial simulator: the Mecaf link as a printer speaks it (quadro_mecaf.h) and its commands
// over the shared state. An answer is '+' (done), 'S' (a status: five hexadecimal pairs) or '-' with the error
// number; while printing, the printer sends status frames with bit 7 of its third byte set and holds CTS off.
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "pvsimmecaf.h"
#include "quadro_mecaf.h"
#include "simecf_codec.h"

namespace simmecaf {

namespace {

struct Config {
  bool lx = false;
  std::string versao = "100M";
  std::map<int, std::string> parametros;
};
Config &config() {
  static Config c;
  return c;
}

std::string hexa(int v) {
  char t[3];
  std::snprintf(t, sizeof t, "%02X", v & 0xFF);
  return t;
}

std::string digitos(int64_t v, int n) {
  char t[24];
  std::snprintf(t, sizeof t, "%0*lld", n, static_cast<long long>(v));
  return std::string(t).substr(std::strlen(t) - static_cast<size_t>(n));
}

int64_t numero(const std::string &t, bool *valido = nullptr) {
  int64_t v = 0;
  bool ok = !t.empty();
  for (char c : t) {
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    else ok = false;
  }
  if (valido != nullptr) *valido = ok;
  return v;
}

// The open document's amount with its adjustments (parameter 96), and what is left to pay of it (97).
int64_t devido_total(const simecf::Estado &e) {
  const int d = e.ecf.documento;
  if (d != SIMECF_DOC_CUPOM && d != SIMECF_DOC_CNF) return 0;
  return e.ecf.subtotal - e.ecf.desconto_subtotal + e.ecf.acrescimo_subtotal;
}

// The parameters that tell the printer's state: the rates of its tax positions and their kind, the COO (six
// digits), the CRZ and the CRO (four), the day's surcharges and gross sales, the open document's amount and what is
// left to pay of it.
bool parametro_do_estado(int n, const simecf::Estado &e, std::string *valor) {
  const SIMECF_ESTADO &m = e.ecf;
  if (n >= 16 && n < 32) {
    const int p = n - 16;
    *valor = digitos(p < m.n_aliquotas ? m.aliquotas[p].percentual : 0, 4);
    return true;
  }
  switch (n) {
    case 86: {  // the service-tax positions: a hexadecimal digit for each four, from the last character back
      int bits[4] = {0, 0, 0, 0};
      for (int p = 0; p < m.n_aliquotas && p < 16; ++p) {
        if (m.aliquotas[p].issqn != 0) bits[p / 4] |= 1 << (p % 4);
      }
      *valor = "00" + hexa(bits[3] * 16 + bits[2]) + hexa(bits[1] * 16 + bits[0]);
      return true;
    }
    case 37: *valor = digitos(m.acrescimos + m.leituras.acrescimos_iss, 15); return true;
    case 40: *valor = digitos(m.venda_bruta, 19); return true;
    case 41: *valor = digitos(m.coo, 6); return true;
    case 42: *valor = digitos(m.crz, 4); return true;
    case 43: *valor = digitos(m.cro, 4); return true;
    case 96: *valor = digitos(devido_total(e), 15); return true;
    case 97: {
      const int64_t falta = devido_total(e) - m.pago;
      *valor = digitos(falta > 0 ? falta : 0, 15);
      return true;
    }
    default: return false;
  }
}

// The query record: terminal number, COO, grand total, the day's total of each tax position, of the substitution,
// exemption and non-incidence totalizers, the day's discounts and cancellations, then the counters of cancelled
// receipts, interventions and reductions.
std::string consulta(const simecf::Estado &e) {
  const SIMECF_ESTADO &m = e.ecf;
  const SIMECF_LEITURAS &l = m.leituras;
  std::string t = digitos(numero(m.numero_caixa), 6) + digitos(m.coo, 6) + digitos(m.grande_total, 19);
  for (int p = 0; p < 16; ++p) t += digitos(p < m.n_aliquotas ? m.aliquotas[p].total : 0, 15);
  t += digitos(l.fixos[SIMECF_F] + l.fixos[SIMECF_FS], 15);
  t += digitos(l.fixos[SIMECF_I] + l.fixos[SIMECF_IS], 15);
  t += digitos(l.fixos[SIMECF_N] + l.fixos[SIMECF_NS], 15);
  t += digitos(m.descontos + l.descontos_iss, 15);
  t += digitos(m.cancelamentos + l.cancelamentos_iss, 15);
  t += "0000";  // not a field this printer fills
  t += digitos(m.venda.cupons_cancelados, 4) + digitos(m.cro, 4) + digitos(m.crz, 4);
  return t;
}

// The printer's error number for a refusal of the state model.
int erro_de(simnucleo::Recusa r) {
  switch (r) {
    case simnucleo::Recusa::nenhuma: return 0;
    case simnucleo::Recusa::argumento: return 3;
    case simnucleo::Recusa::sem_documento: return 6;
    default: return 5;
  }
}

// The printer's other parameters as switched on.
std::string parametro_padrao(int n) {
  if (n >= 50 && n < 65) return n == 50 ? "DINHEIRO        " : "FORMA " + std::to_string(n - 50) + "          ";
  if (n >= 66 && n < 81) return "DOCUMENTO " + std::to_string(n - 66) + "      ";
  switch (n) {
    case 83: return "010203";
    case 46: return "02";
    case 47: return "FCP-500";
    case 48: return "001234";
    case 49: return "0012345678";
    case 85: return "   MECAF FCP-500";
    default: return "0";
  }
}

std::string erro(int numero) {
  const int n = ((numero % 100) + 100) % 100;
  return resposta('-', std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)});
}

class CodecMecaf : public simecf::Codec {
 public:
  const char *nome() const override { return "mecaf"; }
  int linha_ocupado() const override { return TIOCM_CTS; }
  void padrao(simecf::Estado &e) override {
    e.ecf.documento = SIMECF_DOC_NENHUM;
    cheque_ = false;
    relatorio_da_leitura_ = false;
  }

  // "mecaf arredonda 0|1": the printer programmed to round its items' amounts instead of truncating them.
  std::string controle(const std::string &linha, simecf::Estado &e) override {
    const std::string verbo = "mecaf arredonda ";
    if (linha.compare(0, verbo.size(), verbo) != 0) return "";
    const std::string v = linha.substr(verbo.size());
    if (v != "0" && v != "1") return "erro " + linha;
    e.registros["mecaf.arredonda"] = v;
    return "ok";
  }

  simecf::Decodificado recebe(uint8_t b, simecf::Quadro *q) override {
    const Decodificador::Resultado r = dec_.recebe(b);
    if (r == Decodificador::NADA) return simecf::Decodificado::nada;
    if (r == Decodificador::INVALIDO) return simecf::Decodificado::invalido;
    const int c = dec_.comando();
    const char nome[3] = {static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), '\0'};
    q->bruto = dec_.bruto();
    q->comando = nome;
    q->argumentos = simecf::legivel(dec_.argumento());
    return simecf::Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  simecf::Resposta executa(const simecf::Quadro &q, simecf::Estado &e) override {
    simecf::antes_do_comando(e);
    const int comando = (q.bruto[3] - '0') * 10 + (q.bruto[4] - '0');
    const std::string arg = q.bruto.substr(5, q.bruto.size() - 6);
    simecf::Resposta r;
    r.ocupado_antes_ms = simecf::tempo_de_impressao(e, q.comando);
    if (r.ocupado_antes_ms > 0) {
      r.mantem = resposta('S', status(e, 0x80));
      r.intervalo_ms = 1000;
    }
    const int numero = age(comando, arg, e, &r.bytes);
    if (e.ecf.documento != SIMECF_DOC_RELATORIO) relatorio_da_leitura_ = false;
    if (numero != 0) {
      r.bytes = erro(numero);
      r.resultado = "-" + std::to_string(numero);
      return r;
    }
    r.resultado = "+";
    simecf::depois_do_comando(e);
    return r;
  }

  simecf::Resposta recusa(const simecf::Quadro &, int codigo) override {
    simecf::Resposta r;
    r.bytes = erro(codigo);
    r.resultado = "-" + std::to_string(codigo);
    return r;
  }

  std::string nak() override { return ""; }
  // Without a check byte, a damaged answer has its first header character changed.
  void estraga(simecf::Resposta &r) override {
    if (r.bytes.size() > 1) r.bytes[1] = '?';
  }
  void incha(simecf::Resposta &r, int n) override {
    if (r.bytes.size() < 2) return;
    r.bytes.insert(r.bytes.size() - 1, std::string(static_cast<size_t>(n), 'Z'));
  }
  std::string confere(const simecf::Quadro &) override { return ""; }

 private:
  // The five status bytes, from the printer's state. Byte 1: a document open (bit 0), a non-fiscal receipt open
  // (bit 1), the day's Z reduction done (bit 2, until the next date), technical intervention (bit 3), a day opened
  // on an earlier date and due for its reduction (bit 5), summer time (bit 6). Byte 2: nothing this printer
  // reports. Byte 3: paper near its end (bit 0; it stays on once the paper is out), the drawer closed (bit 1), paper
  // out (bit 6), printing (bit 7). Byte 4: a cheque taken for printing (bit 2), a document in the station (bit 6).
  // Byte 5: items' amounts rounded, not truncated (bit 2, a setting); then the open document's phase: its total
  // given (bit 3), payments begun (bit 5), a document other than a sale receipt (bit 6), paid in full (bit 7).
  std::string status(const simecf::Estado &e, int ocupado) const {
    const SIMECF_ESTADO &m = e.ecf;
    const int doc = m.documento;
    const int b1 = (doc != SIMECF_DOC_NENHUM ? 0x01 : 0) | (doc == SIMECF_DOC_CNF ? 0x02 : 0) |
                   (m.z_feita != 0 ? 0x04 : 0) | (e.sensores.intervencao != 0 ? 0x08 : 0) |
                   (simecf::reducao_pendente(e) ? 0x20 : 0) | (m.horario_verao ? 0x40 : 0);
    const bool pouco_papel = m.papel != SIMECF_PAPEL_OK || e.sensores.pouco_papel != 0;
    const int b3 = ocupado | (pouco_papel ? 0x01 : 0) | (m.gaveta == 0 ? 0x02 : 0) |
                   (m.papel == SIMECF_PAPEL_FIM ? 0x40 : 0);
    const int b4 = (cheque_ ? 0x04 : 0) | (e.sensores.documento_inserido != 0 ? 0x40 : 0);
    int b5 = arredonda(e) ? 0x04 : 0;
    if (doc != SIMECF_DOC_NENHUM) {
      const bool pagando = m.n_pagamentos > 0;
      b5 |= (m.fase >= SIMECF_FASE_PAGAMENTO ? 0x08 : 0) | (pagando ? 0x20 : 0) |
            (doc != SIMECF_DOC_CUPOM ? 0x40 : 0) | (pagando && m.pago >= devido_total(e) ? 0x80 : 0);
    }
    return hexa(b1) + "00" + hexa(b3) + hexa(b4) + hexa(b5);
  }

  // Parameter 84, the state flags: a linked receipt open (bit 0), a management report open (bit 2) and that report
  // opened by a reading, the X reading or the Z reduction with report (bit 3).
  int flags(const simecf::Estado &e) const {
    const int doc = e.ecf.documento;
    return (doc == SIMECF_DOC_VINCULADO ? 0x01 : 0) | (doc == SIMECF_DOC_RELATORIO ? 0x04 : 0) |
           (doc == SIMECF_DOC_RELATORIO && relatorio_da_leitura_ ? 0x08 : 0);
  }

  static bool arredonda(const simecf::Estado &e) {
    const auto r = e.registros.find("mecaf.arredonda");
    return r != e.registros.end() && r->second == "1";
  }

  void relatorio_da_leitura(simecf::Estado &e) {
    abre(e, SIMECF_DOC_RELATORIO);
    relatorio_da_leitura_ = true;
  }

  void abre(simecf::Estado &e, int documento) {
    simnucleo::novo_documento();
    e.ecf.documento = documento;
    e.ecf.fase = SIMECF_FASE_ITENS;
    e.ecf.n_itens = 0;
    e.ecf.n_pagamentos = 0;
    e.ecf.subtotal = e.ecf.desconto_subtotal = e.ecf.acrescimo_subtotal = e.ecf.pago = 0;
  }

  // An item: [form], quantity in thousandths (seven digits on version 1.00, six on 0.8), unit price in cents (11),
  // tax code (3: "T" and the position, or F00, I00, N00), "%0000", unit (2), code (13), the count of text lines and
  // the lines of 38 characters, the first being the description.
  int vende(const std::string &arg, simecf::Estado &e) {
    size_t i = !arg.empty() && (arg[0] == 'E' || arg[0] == 'G' || arg[0] == '-') ? 1 : 0;
    const size_t q = config().versao.compare(0, 3, "100") == 0 ? 7 : 6;
    if (arg.size() < i + q + 35 + 38) return 3;
    bool ok_q, ok_p;
    const int64_t quantidade = numero(arg.substr(i, q), &ok_q);
    const int64_t preco = numero(arg.substr(i + q, 11), &ok_p);
    const std::string tributo = arg.substr(i + q + 11, 3);
    if (!ok_q || !ok_p) return 3;
    std::string aliquota = tributo.substr(0, 1);  // the fixed totalizers by their letter
    if (tributo[0] == 'T') aliquota = std::to_string(numero(tributo.substr(1)) + 1);
    const std::string codigo = arg.substr(i + q + 21, 13);
    std::string descricao = arg.substr(i + q + 35, 38);
    descricao.erase(descricao.find_last_not_of(' ') + 1);
    const int r = erro_de(simnucleo::vende(codigo.c_str(), descricao.c_str(), aliquota.c_str(), quantidade,
                                           preco * 10, nullptr, arredonda(e)));
    if (r != 0) return r;
    // The grand total grows with every item sold, as the day's gross sales do: their difference is the grand total
    // at the start of the day.
    e.ecf.grande_total += e.ecf.itens[e.ecf.n_itens - 1].total;
    return 0;
  }

  // The closing of a receipt: its items into the totals of their tax positions.
  void fecha_cupom(simecf::Estado &e) {
    simecf::apura_cupom(e);
    e.ecf.venda.coo_ultimo_cupom = e.ecf.coo;
  }

  // The command acted upon: 0, or the printer's error number; the answer in *bytes.
  int age(int comando, const std::string &arg, simecf::Estado &e, std::string *bytes) {
    if (config().lx && comando != 15 && comando != 32) return 48;
    switch (comando) {
      case 15:  // the X reading, a document of its own; with "1" a management report follows it
        if (arg != "0" && arg != "1") return 3;
        config().lx = false;
        simnucleo::novo_documento();
        if (arg == "1") relatorio_da_leitura(e);
        break;
      case 16:  // the Z reduction, a document of its own: the day's totals go to the fiscal memory; the same
                // with "1", and a management report after it
        if (e.ecf.z_feita != 0) return 28;
        simnucleo::reduz_o_dia();
        if (arg == "1") relatorio_da_leitura(e);
        break;
      case 31:
        *bytes = resposta('+', consulta(e));
        return 0;
      case 32:
        *bytes = resposta('S', status(e, 0));
        return 0;
      case 33: {  // the clock, "dd/mm/yy hh:mm:ss"
        int dia, mes, ano, hora, minuto, segundo;
        simecf::relogio(e, &dia, &mes, &ano, &hora, &minuto, &segundo);
        char t[24];
        std::snprintf(t, sizeof t, "%02d/%02d/%02d %02d:%02d:%02d", dia % 100, mes % 100, ano % 100, hora % 100,
                      minuto % 100, segundo % 100);
        *bytes = resposta('+', t);
        return 0;
      }
      case 34: {
        if (arg.size() != 3 || arg[0] != 'M') return 3;
        const int n = std::atoi(arg.c_str() + 1);
        const auto p = config().parametros.find(n);
        std::string valor;
        if (p != config().parametros.end()) valor = p->second;
        else if (n == 84) valor = hexa(flags(e));
        else if (!parametro_do_estado(n, e, &valor)) valor = parametro_padrao(n);
        *bytes = resposta('+', valor);
        return 0;
      }
      case 39:
        *bytes = resposta('+', config().versao);
        return 0;
      case 5:  // the total: no more items
        if (e.ecf.documento != SIMECF_DOC_CUPOM) return 22;
        simnucleo::totaliza(SIMECF_DOC_CUPOM, true);
        break;
      case 10:
        if (e.ecf.documento != SIMECF_DOC_NENHUM) return 4;
        abre(e, SIMECF_DOC_CUPOM);
        break;
      case 11: case 9: case 6: case 12: {
        if (e.ecf.documento != SIMECF_DOC_CUPOM) return 5;
        if (comando == 11) {
          const int r = vende(arg, e);
          if (r != 0) return r;
          break;
        }
        bool valido = false;
        if (comando == 12) {  // the item's number in three digits
          const int64_t n = numero(arg, &valido);
          const int r = erro_de(simnucleo::cancela_item(valido ? static_cast<int>(n) : 0));
          if (r != 0) return r;
          break;
        }
        // A discount: '&', 15 digits in cents, then '#' and its text when it has one; on the last item (9) or on
        // the subtotal (6).
        const int64_t valor = arg.size() >= 16 && arg[0] == '&' ? numero(arg.substr(1, 15), &valido) : 0;
        const int r = erro_de(comando == 9 ? simnucleo::ajusta_item(e.ecf.n_itens, true, valor, valido)
                                           : simnucleo::ajusta_subtotal('D', valor, valido, SIMECF_FASE_TOTALIZADO));
        if (r != 0) return r;
        break;
      }
      case 7: {  // a payment: the form less one (2 digits), the amount in cents (15), then its messages
        if (e.ecf.documento != SIMECF_DOC_CUPOM && e.ecf.documento != SIMECF_DOC_CNF) return 5;
        bool valido = false;
        const int64_t valor = arg.size() >= 17 ? numero(arg.substr(2, 15), &valido) : 0;
        if (!valido) return 3;
        ++e.ecf.n_pagamentos;
        e.ecf.pago += valor;
        break;
      }
      case 8: {  // the closing: 'S', the count of what follows in three digits, the text
        if (e.ecf.documento == SIMECF_DOC_NENHUM) return 6;
        const int seguem = static_cast<int>(arg.size()) - 4;
        if (arg.size() < 4 || arg[0] != 'S' || std::atoi(arg.substr(1, 3).c_str()) != seguem) return 3;
        if (e.ecf.documento == SIMECF_DOC_CUPOM) fecha_cupom(e);
        e.ecf.documento = SIMECF_DOC_NENHUM;
        break;
      }
      case 14:  // the open receipt, or the last one while no document followed it; any other document ends
        if (e.ecf.documento == SIMECF_DOC_CUPOM || e.ecf.documento == SIMECF_DOC_NENHUM) {
          const int r = erro_de(simnucleo::cancela_cupom(true, true, -1));
          if (r != 0) return r;
        }
        e.ecf.documento = SIMECF_DOC_NENHUM;
        break;
      case 20:
        abre(e, SIMECF_DOC_VINCULADO);
        break;
      case 22:
        if (e.ecf.documento != SIMECF_DOC_NENHUM) return 4;
        abre(e, SIMECF_DOC_CNF);
        break;
      case 23: {  // an entry of the non-fiscal receipt: the totalizer (2 digits), the amount in cents (15), "%0000"
        if (e.ecf.documento != SIMECF_DOC_CNF) return 5;
        bool valido = false;
        const int64_t valor = arg.size() >= 17 ? numero(arg.substr(2, 15), &valido) : 0;
        if (valido) e.ecf.subtotal += valor;
        break;
      }
      case 21:
        if (e.ecf.documento == SIMECF_DOC_NENHUM) return 6;
        e.ecf.documento = SIMECF_DOC_NENHUM;
        break;
      case 26:
        if (arg.empty() || (arg[0] != '0' && arg[0] != '1')) return 3;
        break;
      case 27:
        e.ecf.horario_verao = arg == "+" ? 1 : 0;
        break;
      // The document station. Command 1 takes the document standing in it: "0" for an authentication, "1" a
      // cheque to print; 3 prints the authentication on it; 4 gives it back. Without a document they are refused
      // as any command out of its state.
      case 1:
        if (arg != "0" && arg != "1") return 3;
        if (e.sensores.documento_inserido == 0) return 5;
        cheque_ = arg == "1";
        break;
      case 3:
        if (e.sensores.documento_inserido == 0) return 5;
        ++e.ecf.documentos.autenticacoes;
        break;
      case 4:
        if (e.sensores.documento_inserido != 0) ++e.ecf.documentos.liberacoes;
        e.sensores.documento_inserido = 0;
        cheque_ = false;
        break;
      case 2:  // the cheque taken with command 1, its 293 characters; once printed it is no longer held
        if (arg.size() != 293) return 3;
        if (!cheque_) return 5;
        ++e.ecf.documentos.cheques;
        cheque_ = false;
        break;
      case 24:  // the drawer
        e.ecf.gaveta = 1;
        break;
      case 49:  // the currency words
        if (arg.empty() || arg[0] != 'S') return 3;
        break;
      case 17: case 18:
        break;
      default:
        return 2;
    }
    *bytes = resposta('+', "");
    return 0;
  }

  Decodificador dec_;
  bool cheque_ = false;  // a cheque taken for printing
  bool relatorio_da_leitura_ = false;  // the management report open came with a reading
};

// A printer switched on for the first time: none of a former test's settings.
std::unique_ptr<simecf::Codec> cria() {
  config() = Config();
  return std::unique_ptr<simecf::Codec>(new CodecMecaf());
}

}  // namespace

void registra_codec() { simecf::registra_codec("mecaf", &cria); }
void exige_leitura_x(bool sim) { config().lx = sim; }
void define_versao(const std::string &versao) { config().versao = versao; }
void define_parametro(int numero, const std::string &valor) { config().parametros[numero] = valor; }

}  // namespace simmecaf

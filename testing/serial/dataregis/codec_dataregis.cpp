// The codec "dataregis" of the serial simulator: the Dataregis link as a printer speaks it, and its commands over the
// shared state. A command frame (quadro_dataregis.h) is answered with 04 0D (done), 06 0D (refused: the host then
// asks the status with 'R', whose position 5 tells the error letter) or data frames; DSR is the busy line.
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "pvsimdataregis.h"
#include "quadro_dataregis.h"
#include "simecf_codec.h"

namespace simdataregis {

namespace {

const std::string kFeito = "\x04\r";
const std::string kExcecao = "\x06\r";
constexpr int kMaxDados = 250;  // data bytes per frame

struct Config {
  int modelo = 2;
  int versao = 5;
  std::vector<std::string> linhas_mf = {"MEMORIA FISCAL", "REDUCAO 0001 011226", "REDUCAO 0002 021226"};
  bool mf_calado = false;  // the dump ends by falling silent after its last line, without the 0x1A frame
  std::string cmc7 = "<00100017<0180000045>123456789012:";
  int polls = 1;
};
Config &config() {
  static Config c;
  return c;
}

class CodecDataregis;
CodecDataregis *g_codec = nullptr;

int64_t numero(const std::string &t) {
  int64_t v = 0;
  for (char c : t) {
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  }
  return v;
}

std::string dois(int v) {
  const char t[3] = {static_cast<char>('0' + (v / 10) % 10), static_cast<char>('0' + v % 10), '\0'};
  return t;
}

// The last n digits of a counter.
std::string digitos(int64_t v, int n) {
  std::string t(static_cast<size_t>(n), '0');
  for (int i = n - 1; i >= 0 && v > 0; --i, v /= 10) t[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
  return t;
}

constexpr int kReducoesDaMemoria = 2280;  // reductions the fiscal memory holds

std::string dados_em_quadros(char letra, const std::string &dados) {
  std::string r;
  size_t i = 0;
  do {
    const size_t n = dados.size() - i > kMaxDados ? kMaxDados : dados.size() - i;
    r += quadro_de_dados(letra, dados.substr(i, n), i + n >= dados.size());
    i += n;
  } while (i < dados.size());
  return r;
}

class CodecDataregis : public simecf::Codec {
 public:
  // Each printer starts from its switched-on settings, so that one test's model or dump ending does not reach
  // the next.
  CodecDataregis() {
    config() = Config();
    g_codec = this;
  }
  ~CodecDataregis() override {
    if (g_codec == this) g_codec = nullptr;
  }

  const char *nome() const override { return "dataregis"; }
  int linha_ocupado() const override { return TIOCM_DSR; }

  void padrao(simecf::Estado &e) override {
    erro_ = 'K';
    cmc7_aberto_ = false;
    polls_ = 0;
    e.ecf.documento = SIMECF_DOC_NENHUM;
    // The printer's own serial number and programmed rates: 18% and 7% of ICMS, 5% of ISS and an ICMS rate of 0.
    std::strcpy(e.ecf.numero_serie, "1234567");
    e.ecf.n_aliquotas = 4;
    const SIMECF_ALIQUOTA aliquotas[4] = {{"01", 1800, 0, 0}, {"02", 700, 0, 0}, {"03", 500, 1, 0}, {"04", 0, 0, 0}};
    std::memcpy(e.ecf.aliquotas, aliquotas, sizeof aliquotas);
  }

  simecf::Decodificado recebe(uint8_t b, simecf::Quadro *q) override {
    const Decodificador::Resultado r = dec_.recebe(b);
    if (r == Decodificador::NADA) return simecf::Decodificado::nada;
    if (r == Decodificador::INVALIDO) return simecf::Decodificado::invalido;
    q->bruto = dec_.bruto();
    q->comando = std::string(1, dec_.letra());
    q->argumentos = simecf::legivel(dec_.argumento());
    return simecf::Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  simecf::Resposta executa(const simecf::Quadro &q, simecf::Estado &e) override {
    simecf::antes_do_comando(e);
    const char letra = q.bruto[2];
    const std::string arg = q.bruto.substr(4, q.bruto.size() - 5);
    simecf::Resposta r;
    const char falha = age(letra, arg, e, &r.bytes);
    if (falha != 0) {
      erro_ = falha;
      r.bytes = kExcecao;
      r.resultado = std::string("erro ") + falha;
      return r;
    }
    if (letra != 'R') erro_ = 'K';
    if (r.bytes.empty()) r.bytes = kFeito;
    r.ocupado_antes_ms = simecf::tempo_de_impressao(e, q.comando);
    r.resultado = "0";
    simecf::depois_do_comando(e);
    return r;
  }

  // The printer's error letter codigo: the exception answer, the letter at status position 5.
  simecf::Resposta recusa(const simecf::Quadro &, int codigo) override {
    simecf::Resposta r;
    erro_ = static_cast<char>(codigo);
    r.bytes = kExcecao;
    r.resultado = std::string("erro ") + static_cast<char>(codigo);
    return r;
  }

  std::string nak() override { return ""; }

  void estraga(simecf::Resposta &r) override {
    if (r.bytes.size() >= 6 && static_cast<uint8_t>(r.bytes[0]) == 0xFE) {
      const size_t l = static_cast<uint8_t>(r.bytes[3]);
      r.bytes[4 + l] = static_cast<char>(r.bytes[4 + l] + 1);
    } else if (r.bytes.size() >= 2) {
      r.bytes[1] = 'X';
    }
  }

  // The data of every frame of the answer, grown by n bytes and framed again.
  void incha(simecf::Resposta &r, int n) override {
    if (r.bytes.size() < 6 || static_cast<uint8_t>(r.bytes[0]) != 0xFE) return;
    std::string dados;
    for (size_t i = 0; i + 4 <= r.bytes.size() && static_cast<uint8_t>(r.bytes[i]) == 0xFE;) {
      const size_t l = static_cast<uint8_t>(r.bytes[i + 3]);
      dados += r.bytes.substr(i + 4, l);
      i += 4 + l + 1;  // data and check byte
      if (i < r.bytes.size() && r.bytes[i] == '\x1A') ++i;
      ++i;  // the carriage return
    }
    r.bytes = dados_em_quadros(r.bytes[2], dados + std::string(static_cast<size_t>(n), 'Z'));
  }

  std::string confere(const simecf::Quadro &q) override { return q.bruto[1] != 0 ? "byte 1 is not 0x00" : ""; }

  void define_erro(char c) { erro_ = c; }

 private:
  // Status character 0, the document and the day: 'V' a sale taking items, 'F' a sale taking its payments, 'I' a
  // non-fiscal receipt, 'R' a linked document or a report; with none open 'A' the day reduced, 'O' an earlier
  // day still to reduce, 'L' free.
  std::string status(const simecf::Estado &e) const {
    std::string s(10, '0');
    switch (e.ecf.documento) {
      case SIMECF_DOC_CUPOM: s[0] = e.ecf.n_pagamentos > 0 ? 'F' : 'V'; break;
      case SIMECF_DOC_CNF: s[0] = 'I'; break;
      case SIMECF_DOC_VINCULADO:
      case SIMECF_DOC_RELATORIO: s[0] = 'R'; break;
      default: s[0] = e.ecf.z_feita ? 'A' : e.ecf.z_pendente ? 'O' : 'L';
    }
    s[1] = e.ecf.papel == SIMECF_PAPEL_FIM ? 'N' : 'S';
    s[2] = e.ecf.tampa_aberta ? 'S' : 'N';
    s[3] = e.ecf.gaveta ? 'S' : 'N';
    s[4] = e.ecf.horario_verao ? 'V' : 'N';
    s[5] = erro_;
    return s;
  }

  // The tax table: entries of 33 bytes (type letter, rate in four digits, the day's accumulated value in 14
  // digits): the programmed rates, then the fixed totalizers of substitution and exemption of ICMS and the
  // exemption of ISS.
  static std::string aliquotas(const simecf::Estado &e) {
    std::string t;
    auto entrada = [&t](char letra, int percentual, int64_t total) {
      std::string r = std::string(1, letra) + digitos(percentual, 4) + digitos(total, 14);
      r.resize(33, ' ');
      t += r;
    };
    for (int i = 0; i < e.ecf.n_aliquotas && i < SIMECF_MAX_ALIQUOTAS; ++i) {
      const SIMECF_ALIQUOTA &a = e.ecf.aliquotas[i];
      entrada(a.issqn != 0 ? 'S' : 'T', a.percentual, a.total);
    }
    entrada('F', 0, e.ecf.leituras.fixos[SIMECF_F]);
    entrada('I', 0, e.ecf.leituras.fixos[SIMECF_I]);
    entrada('i', 0, e.ecf.leituras.fixos[SIMECF_IS]);
    return t;
  }

  // Where an item's amount accumulates for its tax code: a programmed rate by its number, a fixed totalizer by its
  // letter; null for none.
  static int64_t *acumulador(simecf::Estado &e, const char *tributo) {
    for (int i = 0; i < e.ecf.n_aliquotas && i < SIMECF_MAX_ALIQUOTAS; ++i) {
      if (std::strncmp(e.ecf.aliquotas[i].codigo, tributo, 2) == 0) return &e.ecf.aliquotas[i].total;
    }
    switch (tributo[0]) {
      case 'F': return &e.ecf.leituras.fixos[SIMECF_F];
      case 'I': return &e.ecf.leituras.fixos[SIMECF_I];
      case 'N': return &e.ecf.leituras.fixos[SIMECF_N];
      default: return nullptr;
    }
  }

  // The items of the receipt (the open one, or the last one closed) go into the day's tax totals, or come out of
  // them again when the closed receipt is cancelled.
  static void lanca_itens(simecf::Estado &e, int sinal) {
    for (int i = 0; i < e.ecf.n_itens && i < SIMECF_MAX_ITENS; ++i) {
      const SIMECF_ITEM &it = e.ecf.itens[i];
      int64_t *total = acumulador(e, it.aliquota);
      if (total != nullptr) *total += sinal * (it.total - it.desconto);
    }
  }

  // The receipt's amount after its discounts.
  static int64_t liquido(const simecf::Estado &e) { return e.ecf.subtotal - e.ecf.desconto_subtotal; }

  // The totalizers record: the grand total at the start of the day (the one of the last reduction) and now, 16
  // digits each; the day's cancellations, surcharges and discounts, 14 digits each, from offset inicio on.
  static void totalizadores(const simecf::Estado &e, std::string *t, size_t gt, size_t inicio) {
    const SIMECF_LEITURAS &l = e.ecf.leituras;
    t->replace(gt, 16, digitos(l.ultima.grande_total, 16));
    t->replace(gt + 16, 16, digitos(e.ecf.grande_total, 16));
    t->replace(inicio, 14, digitos(e.ecf.cancelamentos + l.cancelamentos_iss, 14));
    t->replace(inicio + 14, 14, digitos(e.ecf.acrescimos + l.acrescimos_iss, 14));
    t->replace(inicio + 28, 14, digitos(e.ecf.descontos + l.descontos_iss, 14));
  }

  // The store data: terminal number, serial number, firmware, the owner's header lines, CNPJ and IE, at the
  // offsets of each record family.
  struct Loja {
    size_t tamanho, versao, caixa, serie, cabecalho, cnpj;
  };
  static std::string loja(const simecf::Estado &e, const Loja &o) {
    std::string v(o.tamanho, ' ');
    auto poe = [&v](size_t pos, const std::string &texto, size_t largura) {
      std::string c = texto.substr(0, largura);
      c.resize(largura, ' ');
      v.replace(pos, largura, c);
    };
    poe(o.versao, dois(config().modelo) + "." + dois(config().versao), 5);
    const std::string caixa = e.ecf.numero_caixa;
    poe(o.caixa, caixa.size() > 3 ? caixa.substr(caixa.size() - 3) : caixa, 3);
    poe(o.serie, e.ecf.numero_serie, 7);
    // The first line of the header, then the next two, 40 characters each.
    std::string cliche = e.ecf.leituras.cliche;
    for (size_t linha = 0; linha < 3; ++linha) {
      const size_t fim = cliche.find('\n');
      poe(o.cabecalho + 40 * linha, cliche.substr(0, fim), 40);
      cliche = fim == std::string::npos ? "" : cliche.substr(fim + 1);
    }
    poe(o.cnpj, e.ecf.leituras.cnpj, 20);
    poe(o.cnpj + 20, e.ecf.leituras.ie, 20);
    return v;
  }

  void abre(simecf::Estado &e, int documento) {
    e.ecf.documento = documento;
    e.ecf.n_itens = 0;
    e.ecf.subtotal = 0;
    e.ecf.desconto_subtotal = 0;
    e.ecf.pago = 0;
    e.ecf.n_pagamentos = 0;
    simnucleo::novo_documento();  // the day's first document dates the day
  }

  // The command acted on the state: 0, or the error letter it is refused with; data answers go to *bytes.
  char age(char letra, const std::string &arg, simecf::Estado &e, std::string *bytes) {
    const bool aberto = e.ecf.documento != SIMECF_DOC_NENHUM;
    const bool v05 = config().versao != 3;
    if (e.ecf.papel == SIMECF_PAPEL_FIM && letra != 'R') return 'P';
    switch (letra) {
      case 'R':
        *bytes = quadro_de_dados('R', status(e), true);
        return 0;
      case 'A': case 'a': {
        // code, description, tax code, quantity (6), price (9), discount (4), ['A'|'T'], [unit (2)]
        size_t fim = arg.size() - (v05 ? 2 : 0) - (letra == 'a' ? 1 : 0);
        if (arg.size() < 21 || fim < 19) return 'b';
        const std::string tributo = arg.substr(fim - 21, 2);
        const int64_t qtd = numero(arg.substr(fim - 19, 6));
        const int64_t preco = numero(arg.substr(fim - 13, 9));
        const int64_t desc = numero(arg.substr(fim - 4, 4));
        if (!aberto) abre(e, numero(tributo) >= 90 ? SIMECF_DOC_CNF : SIMECF_DOC_CUPOM);
        if (e.ecf.n_itens >= SIMECF_MAX_ITENS) return 'b';
        SIMECF_ITEM &it = e.ecf.itens[e.ecf.n_itens++];
        std::memset(&it, 0, sizeof it);
        std::snprintf(it.aliquota, sizeof it.aliquota, "%s", tributo.c_str());
        it.quantidade = qtd;
        it.total = qtd * preco / 1000;
        it.desconto = desc;
        e.ecf.subtotal += it.total - desc;
        if (e.ecf.documento == SIMECF_DOC_CUPOM) e.ecf.venda_bruta += it.total;
        return 0;
      }
      case 'b':
        if (e.ecf.documento != SIMECF_DOC_CUPOM) return 'c';
        return 0;
      case 'S':
        if (arg.size() != 246 && !aberto) return 'b';
        return 0;
      case 'c': case 'D': {
        if (letra == 'D' && arg.empty()) {  // a CMC-7 reading begins
          cmc7_aberto_ = true;
          polls_ = config().polls;
          return 0;
        }
        if (e.ecf.documento != SIMECF_DOC_CUPOM && e.ecf.documento != SIMECF_DOC_CNF) return 'c';
        std::string pagamento = arg;
        if (letra == 'c') {
          if (arg.size() < 31 || arg.back() != 'D') return 'b';
          e.ecf.desconto_subtotal += numero(arg.substr(arg.size() - 15, 14));
          pagamento = arg.substr(0, arg.size() - 15);
        }
        if (pagamento.size() != (v05 ? 16u : 34u)) return 'b';
        const int64_t valor = numero(pagamento.substr(pagamento.size() - 14));
        if (e.ecf.n_itens == 0 && valor == 0) return 0;  // the cancelling payment
        ++e.ecf.n_pagamentos;
        e.ecf.pago += valor;
        if (e.ecf.pago >= liquido(e)) {
          if (e.ecf.documento == SIMECF_DOC_CUPOM) {  // the receipt's sale enters the day and the grand total
            e.ecf.venda.coo_ultimo_cupom = e.ecf.coo;
            lanca_itens(e, 1);
            e.ecf.descontos += e.ecf.desconto_subtotal;
            for (int i = 0; i < e.ecf.n_itens && i < SIMECF_MAX_ITENS; ++i) e.ecf.descontos += e.ecf.itens[i].desconto;
            e.ecf.grande_total += liquido(e);
          }
          e.ecf.documento = SIMECF_DOC_NENHUM;
          ++e.ecf.ccf;
        }
        return 0;
      }
      case 'F':
        if (cmc7_aberto_) {
          cmc7_aberto_ = false;
          *bytes = quadro_de_dados('F', config().cmc7, true);
          return 0;
        }
        // The open receipt, or the last one while no document followed it, is cancelled; another document ends.
        if (e.ecf.documento == SIMECF_DOC_CUPOM || e.ecf.documento == SIMECF_DOC_NENHUM) {
          const bool fechado = e.ecf.documento == SIMECF_DOC_NENHUM;
          if (simnucleo::cancela_cupom(true, true, -1) != simnucleo::Recusa::nenhuma) return 'c';
          if (fechado) {  // the closed receipt's sale leaves the day's tax totals for its cancellations
            lanca_itens(e, -1);
            e.ecf.cancelamentos += liquido(e);
          }
        }
        e.ecf.documento = SIMECF_DOC_NENHUM;
        return 0;
      case 'E':
        if (!cmc7_aberto_) return 'b';
        *bytes = quadro_de_dados('E', polls_-- > 0 ? "000S" : "000N", true);
        return 0;
      case 'G':  // the X reading, a document of its own
        if (aberto) return 'c';
        simnucleo::novo_documento();
        if (arg == "SN") {  // the X reading that answers: counters, then the tax table from byte 229
          *bytes = dados_em_quadros('G', std::string(229, '0') + aliquotas(e));
        }
        return 0;
      case 'p':
        *bytes = dados_em_quadros('p', aliquotas(e));
        return 0;
      case 'Q': {  // the older tax table: type letter and rate, from byte 2
        std::string t = "00";
        const std::string a = aliquotas(e);
        for (size_t i = 0; i + 33 <= a.size(); i += 33) t += a.substr(i, 5);
        *bytes = dados_em_quadros('Q', t);
        return 0;
      }
      case 'L': case 'f': case 'W': {  // payment forms (29 or 30) and document names (30)
        const size_t tam = letra == 'L' ? 29 : 30;
        static const char *const kNomes[] = {"DINHEIRO", " CHEQUE", "CARTAO", "TICKET"};
        std::string t;
        for (const char *n : kNomes) {
          std::string r = letra == 'f' ? std::string("01") + n : std::string(n);
          r.resize(tam, ' ');
          t += r;
        }
        *bytes = dados_em_quadros(letra, t);
        return 0;
      }
      case 'V': {  // totalizers: the grand totals from 0, the day's cancellations, surcharges, discounts from 48
        std::string t(160, '0');
        totalizadores(e, &t, 0, 48);
        *bytes = dados_em_quadros('V', t);
        return 0;
      }
      case 'C': {  // subtotal: 'S' and 14 digits
        char t[32];
        std::snprintf(t, sizeof t, "S%014lld000", static_cast<long long>(e.ecf.subtotal));
        *bytes = dados_em_quadros('C', t);
        return 0;
      }
      case 'q': case 'X':
        *bytes = dados_em_quadros(letra, std::string(letra == 'q' ? 48 : 88, ' '));
        return 0;
      case 'H': case 'h':  // the Z reduction, a document of its own; the next day starts at the next COO
        if (aberto) return 'c';
        simnucleo::reduz_o_dia();
        if (letra == 'h') abre(e, SIMECF_DOC_RELATORIO);
        return 0;
      case 'J':
        if (e.ecf.documento == SIMECF_DOC_NENHUM) abre(e, SIMECF_DOC_VINCULADO);
        else if (e.ecf.documento != SIMECF_DOC_VINCULADO) return 'c';
        return 0;
      case 'j':
        if (e.ecf.documento == SIMECF_DOC_NENHUM) abre(e, SIMECF_DOC_RELATORIO);
        else if (e.ecf.documento != SIMECF_DOC_RELATORIO) return 'c';
        return 0;
      case 'K':
        if (e.ecf.documento != SIMECF_DOC_VINCULADO) return 'A';
        e.ecf.documento = SIMECF_DOC_NENHUM;
        return 0;
      case 'k':
        if (e.ecf.documento != SIMECF_DOC_RELATORIO) return 'A';
        e.ecf.documento = SIMECF_DOC_NENHUM;
        return 0;
      case 'T':
        if (arg == "A") e.ecf.horario_verao = 1;
        else if (arg == "D") e.ecf.horario_verao = 0;
        else return 'b';
        return 0;
      case 'i': case 'I':
        if (letra == 'i' && !arg.empty() && arg[0] == 'S') {
          for (size_t k = 0; k < config().linhas_mf.size(); ++k) {
            const bool ultimo = !config().mf_calado && k + 1 == config().linhas_mf.size();
            *bytes += quadro_de_dados('i', config().linhas_mf[k], ultimo);
          }
          return 0;
        }
        return arg.empty() || arg[0] != 'N' ? 'b' : 0;
      case 'M': case 'N': case 'U':
        return 0;
      case 'l': {  // store data: terminal number at 14, serial number at 31, model and version at 38-42
        std::string v = loja(e, {254, 38, 14, 31, 43, 194});
        v.replace(0, 8, dois(1) + "/" + dois(2) + "/" + dois(3));
        *bytes = dados_em_quadros('l', v);
        return 0;
      }
      case 'P': {  // the older store data
        if (arg != "S") return 'b';
        const std::string v = loja(e, {210, 0, 6, 13, 20, 140});
        *bytes = dados_em_quadros('P', v);
        return 0;
      }
      case 'd': {  // current data: date, summer time, time, the COO (the older form: 80 bytes, summer time at 14)
        int dia, mes, ano, hora, minuto, segundo;
        simecf::relogio(e, &dia, &mes, &ano, &hora, &minuto, &segundo);
        const std::string v = e.ecf.horario_verao ? "V" : "N";
        std::string t = dois(dia) + "/" + dois(mes) + "/" + dois(ano % 100);
        if (config().versao == 3) {
          t += " " + dois(hora) + ":" + dois(minuto) + v + digitos(e.ecf.coo, 6);
          t.resize(80, ' ');
        } else {
          t += v + dois(hora) + ":" + dois(minuto) + digitos(e.ecf.coo, 6);
          t.resize(36, ' ');
        }
        *bytes = dados_em_quadros('d', t);
        return 0;
      }
      case 'o': {  // counters: CRO (three digits), CRZ (four), cancelled receipts at 13-16, the day's first COO at
                   // 37-42, the COO at 43-48, reductions left at 49-52
        std::string t = digitos(e.ecf.cro, 3) + digitos(e.ecf.crz, 4);
        t.resize(13, '0');
        t += digitos(e.ecf.venda.cupons_cancelados, 4);
        t.resize(37, '0');
        t += digitos(e.ecf.leituras.coo_inicial, 6);
        t += digitos(e.ecf.coo, 6);
        t += digitos(kReducoesDaMemoria - e.ecf.crz, 4);
        *bytes = dados_em_quadros('o', t);
        return 0;
      }
      case 'g': {  // the older counters: CRZ at 87, the day's first COO at 93, the COO at 99, cancelled receipts at
                   // 111, then the totalizers
        if (arg != "SN") return 'b';
        std::string t(228, '0');
        t.replace(87, 4, digitos(e.ecf.crz, 4));
        t.replace(93, 6, digitos(e.ecf.leituras.coo_inicial, 6));
        t.replace(99, 6, digitos(e.ecf.coo, 6));
        t.replace(111, 6, digitos(e.ecf.venda.cupons_cancelados, 6));
        totalizadores(e, &t, 117, 163);
        *bytes = dados_em_quadros('g', t);
        return 0;
      }
      default:
        return 'C';
    }
  }

  Decodificador dec_;
  char erro_ = 'K';
  bool cmc7_aberto_ = false;
  int polls_ = 0;
};

std::unique_ptr<simecf::Codec> cria() { return std::unique_ptr<simecf::Codec>(new CodecDataregis()); }

}  // namespace

void registra_codec() { simecf::registra_codec("dataregis", &cria); }

void define_modelo(int modelo, int versao) {
  config().modelo = modelo;
  config().versao = versao;
}
void define_erro(char letra) {
  if (g_codec != nullptr) g_codec->define_erro(letra);
}
void define_linhas_mf(const std::vector<std::string> &linhas) { config().linhas_mf = linhas; }
void mf_termina_calado(bool sim) { config().mf_calado = sim; }
void define_cmc7(const std::string &linha, int polls_ocupado) {
  config().cmc7 = linha;
  config().polls = polls_ocupado;
}

}  // namespace simdataregis

// The Sweda codec of the serial simulator: the "ESC ." commands over the shared state, in seven firmware families
// (0.2, 0.3, 1.A, 1.0x, 1.10, 1.14, 1.15) and a model letter, DSR as the busy line.
//
// Answers are ". indicator text }"; positions below count from the indicator (position 0). Ordinary answers are
// "+" and a digit; a refusal is "-" and four digits and the printer's 16-character error text at 5; a state report
// "-P" and three digits AUT, SLIP, Stat. The positions the drivers read, by answer (d = 3 on 0.2 and 0.3, else 0;
// p = 5 on 0.2 and 0.3, else 8):
// - 23 status: AUT and SLIP at 2 and 3 (the cheque station: "55" empty, "00" a document in it), Stat at 4 ("5"
//   paper out), the command sequence at 7 to 10 (one more per command acted upon, kept across a power loss).
// - 28 state: "C" at p when no document is open (else "A"), the document's text at p + 1 ("        ", " VENDAS ",
//   "N.FISCAL", "CANCELOU"), "F" at 19 (16) while a reduction is due, the clock DDMMYYhhmm at 45 - d and summer time
//   "S" at 55 - d, the day letter ("S" closed, "N" open) at 121 (123 on 0.3; none on 0.2), the drawer "S" at 122
//   (124), "S" at 123 on 1.x while a linked receipt is open. With "C" to "F" the linkable payments instead.
// - 27 registers by selector: "1" the ECF number at 2 to 4, a blank at 17 only on 0.2, the COO at 12 to 15, a
//   17-character register at 18, the CRZ at 39 to 42, the day's gross sales at 43 to 54, the CCF at 119 to 122, the
//   model letter at 123; "G" "1" at 5 on 0.3, else "G" and the version (major at 26, minor at 28), the CRO at 14 to
//   17, a 17-character register at 29; "3" the maker at 6 and the fabrication number's hexadecimal digits up to 19
//   ("2": up to 16 on 0.2 and 0.3); "9" the CRO at 114 (0.3); "H" the register record of 1.15; "M" the tape
//   memory's total and used size at 6 and 15.
// - 29 tables by selector: tax rates ("3", "4", "5"), payment forms ("5", "6"; "Q", "R" on 1.15), non-fiscal
//   totalizers ("7" to "D"), owners ("H" to "L"; "A" to "C" on 0.2 and 0.3), "F" the options.
// Inferred where the drivers read no more: the fillers (zeros) between the fields.
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "simecf_codec.h"
#include "sweda_quadro.h"

namespace simecf {

namespace {

using sweda::campo;
using sweda::zeros;

enum class Familia { f02, f03, f1a, f10, f110, f114, f115 };

struct NomeFamilia {
  const char *nome;
  Familia familia;
  char menor;   // the minor character the version register states
};
constexpr NomeFamilia kFamilias[] = {
    {"0.2", Familia::f02, '0'}, {"0.3", Familia::f03, '0'}, {"1.A", Familia::f1a, 'A'}, {"1.0", Familia::f10, '0'},
    {"1.10", Familia::f110, '1'}, {"1.14", Familia::f114, '0'}, {"1.15", Familia::f115, '7'},
};

// Error rows the refusals use (their text as the table of the drivers holds it).
enum Erro : int {
  OK = 0,
  E_NAO_PERMITIDO = 1,
  E_ENCERRAR_DIA = 2,
  E_COMANDO = 4,
  E_NAO_ABERTA = 13,
  E_VER_PAPEL = 16,
  E_INDISPONIVEL = 20,
  E_LEITURA_X = 23,
  E_DIA_ENCERRADO = 26,
  E_VALOR = 39,
};

const char *const kTextos[] = {
    nullptr,            "E-NAO PERMITIDO ", "ENCERRAR O DIA! ", "ENCERRAR O DIA !", "E-COMANDO       ",
    "E-LIMITE VIAS   ", "E-NAO ENCERRADA ", "E-LANC NEGATIVO ", "E-COO NAO EXISTE", "E-COO           ",
    "E-MODALIDADE    ", "E-INDIC NAO FISC", "E-CODIGO        ", "E-NAO ABERTA    ", "E-N\x8EO ENCERRADA ",
    "E-N\x8EO ABERTA    ", "E-VER PAPEL     ", "E-PAP NAO RELAT ", "ERRO-TOTAL: NAO ", "ERRO-COMANDO NAO",
    "**OPERA\xC7\xC3O INDIS", "**ERRO NA VERIFI", "**AUTENTICA\xC7\xC3O A", "E-EFETUAR LEIT X", "ERRO-EFETUAR LEI",
    "**LEITURA ABORTA", "DIA ENCERRADO !!", "DIA ENCERRADO!! ", "ERRO-OPERACAO NA", "**MFD NAO CONECT",
    "**MF ERRO ENDERE", "**ERRO-INTERVENC", "**MF NAO CONECTA", "**ESGOTADO O LIM", "ERRO-DEVE ENCERR",
    "ERRO-CANC: NAO H", "ERRO-BANCO NAO C", "**EQUIPAMENTO VI", "E-QUANT         ", "E-VALOR         ",
    "ERRO-VALOR INVAL", "ERRO-CUPOM NAO T", "ERRO-INDICADOR T",
};
constexpr int kLinhasErro = 42;

// A refusal: row 1 to 42 of the error texts; 1000 + AUT SLIP Stat a state report "-P"; any other code an error
// text no table holds.
std::string recusa_de(int codigo) {
  if (codigo >= 1 && codigo <= kLinhasErro) return sweda::resposta('-', "0000" + std::string(kTextos[codigo]));
  if (codigo >= 1000 && codigo <= 1999) {
    const std::string t = zeros(codigo - 1000, 3);
    return sweda::resposta('-', "P" + t);
  }
  return sweda::resposta('-', "0000E-DESCONHECIDO");
}

void poe(std::string &t, size_t posicao, const std::string &texto) {
  if (t.size() < posicao + texto.size()) t.resize(posicao + texto.size(), '0');
  t.replace(posicao, texto.size(), texto);
}

std::string dois(int v) { return zeros(v, 2); }

class Sweda : public Codec {
 public:
  const char *nome() const override { return "sweda"; }
  int linha_ocupado() const override { return TIOCM_DSR; }

  void padrao(Estado &e) override {
    SIMECF_ESTADO &m = e.ecf;
    std::strcpy(m.documentos.marca, "SWEDA");
    std::strcpy(m.numero_serie, "SW031100000000012345");
    std::strcpy(m.firmware, "01.00.05");
    std::strcpy(m.formas[2].nome, "CHEQUE");
    std::strcpy(m.formas[3].nome, "CARTAO");
    m.formas[3].vincula = 1;
    m.n_formas = 4;
    familia_ = Familia::f115;
    letra_ = 'J';
    x_pendente_ = false;
    versao_maior_ = versao_menor_ = 0;
    blocos_.clear();
    folha_.clear();
    linha_ = 0;
    folha_nova_ = true;
  }

  Decodificado recebe(uint8_t byte, Quadro *q) override {
    sweda::Comando c;
    switch (dec_.recebe(byte, &c)) {
      case sweda::Leitura::nada: return Decodificado::nada;
      case sweda::Leitura::invalido: return Decodificado::invalido;
      case sweda::Leitura::quadro: break;
    }
    q->bruto = c.bruto;
    q->comando = c.numero == sweda::kMais ? "++" : dois(c.numero);
    q->argumentos = c.argumentos;
    return Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  Resposta executa(const Quadro &q, Estado &e) override {
    Resposta r;
    const Comando *c = comando(q.comando);
    std::string bytes;
    int codigo = OK;
    // While an X reading is due only it, the status, the reads and the dumps are taken.
    static const char *const kSemX[] = {"13", "23", "27", "28", "29", "++", "41"};
    bool livre_de_x = false;
    for (const char *n : kSemX) livre_de_x = livre_de_x || q.comando == n;
    if (x_pendente_ && !livre_de_x) {
      codigo = E_LEITURA_X;
    } else if (c == nullptr) {
      codigo = E_INDISPONIVEL;
    } else if (c->imprime && e.ecf.papel == SIMECF_PAPEL_FIM) {
      codigo = E_VER_PAPEL;
    } else {
      codigo = (this->*(c->trata))(q.argumentos, e, &bytes);
    }
    if (codigo != OK) {
      r.bytes = recusa_de(codigo);
      r.resultado = std::string("-") + (codigo <= kLinhasErro ? kTextos[codigo] : "?");
      return r;
    }
    if (c->conta) sequencia_ = (sequencia_ + 1) % 10000;
    if (c->conta) ultimo_ = q.comando;
    r.bytes = bytes.empty() ? sweda::resposta('+', "0000") : bytes;
    r.resultado = "0";
    if (c->imprime) r.ocupado_depois_ms = tempo_de_impressao(e, q.comando);
    return r;
  }

  Resposta recusa(const Quadro &, int codigo) override {
    Resposta r;
    r.bytes = recusa_de(codigo);
    r.resultado = "recusa " + std::to_string(codigo);
    return r;
  }

  // The printer ignores a damaged frame.
  std::string nak() override { return ""; }
  // No check to spoil: the answer loses its "}" (the host waits for it in vain).
  void estraga(Resposta &r) override {
    if (!r.bytes.empty()) r.bytes.pop_back();
  }
  void incha(Resposta &r, int n) override {
    if (r.bytes.size() < 3 || n <= 0) return;
    r.bytes.insert(r.bytes.size() - 1, std::string(static_cast<size_t>(n), 'X'));
  }
  // Our drivers' frames carry nothing to check beyond what the decoder refuses.
  std::string confere(const Quadro &) override { return ""; }

  // familia F [LETRA]: the firmware family (0.2, 0.3, 1.A, 1.0, 1.10, 1.14, 1.15) and the model letter;
  // leitura_x_pendente 0|1: an X reading is due before other commands; sequencia N: the command sequence;
  // avanca_sequencia: one command more counted; versao M.m: the version register states M.m whatever the family.
  std::string controle(const std::string &linha, Estado &) override {
    char nome[16] = {}, letra = 0;
    if (std::sscanf(linha.c_str(), "familia %15s %c", nome, &letra) >= 1) {
      for (const NomeFamilia &f : kFamilias) {
        if (std::strcmp(f.nome, nome) != 0) continue;
        familia_ = f.familia;
        if (letra != 0) letra_ = letra;
        return "ok";
      }
      return "erro familia";
    }
    int n = 0;
    if (std::sscanf(linha.c_str(), "leitura_x_pendente %d", &n) == 1) {
      x_pendente_ = n != 0;
      return "ok";
    }
    char maior = 0, menor = 0;
    if (std::sscanf(linha.c_str(), "versao %c.%c", &maior, &menor) == 2) {
      versao_maior_ = maior;
      versao_menor_ = menor;
      return "ok";
    }
    if (linha == "avanca_sequencia") {
      sequencia_ = (sequencia_ + 1) % 10000;
      return "ok";
    }
    if (std::sscanf(linha.c_str(), "sequencia %d", &n) == 1) {
      sequencia_ = n % 10000;
      return "ok";
    }
    return "";
  }

 private:
  using Trata = int (Sweda::*)(const std::string &, Estado &, std::string *);
  struct Comando {
    const char *nome;
    Trata trata;
    bool conta;     // moves the command sequence (status and reads do not)
    bool imprime;   // refused without paper; busy while it prints
  };

  static const Comando *comando(const std::string &nome) {
    static const Comando tabela[] = {
        {"++", &Sweda::mais, false, false},
        {"01", &Sweda::item, true, true},
        {"02", &Sweda::desconto_item, true, true},
        {"03", &Sweda::desconto_subtotal, true, true},
        {"04", &Sweda::cancela_item, true, true},
        {"05", &Sweda::cancela, true, true},
        {"07", &Sweda::nao_fiscal, true, true},
        {"08", &Sweda::texto_livre, true, true},
        {"10", &Sweda::pagamento, true, true},
        {"11", &Sweda::acrescimo_subtotal, true, true},
        {"12", &Sweda::fecha, true, true},
        {"13", &Sweda::leitura_x, true, true},
        {"14", &Sweda::reducao_z, true, true},
        {"15", &Sweda::memoria_por_reducao, true, false},
        {"16", &Sweda::memoria_por_data, true, false},
        {"17", &Sweda::abre_cupom, true, true},
        {"18", &Sweda::estatistica, true, true},
        {"19", &Sweda::abre_documento, true, true},
        {"20", &Sweda::autentica, true, true},
        {"21", &Sweda::gaveta, true, false},
        {"22", &Sweda::sensor_gaveta, false, false},
        {"23", &Sweda::status, false, false},
        {"24", &Sweda::cheque, true, true},
        {"25", &Sweda::libera, true, false},
        {"26", &Sweda::autentica, true, true},
        {"27", &Sweda::registro, false, false},
        {"28", &Sweda::estado, false, false},
        {"29", &Sweda::tabela, false, false},
        {"36", &Sweda::verao, true, false},
        {"39", &Sweda::programa_formas, true, false},
        {"41", &Sweda::para, false, false},
        {"42", &Sweda::gaveta, true, false},
        {"43", &Sweda::sensor_gaveta, false, false},
        {"44", &Sweda::textos_de_cheque, true, false},
        {"49", &Sweda::cmc7, true, false},
        {"50", &Sweda::configura, true, false},
        {"55", &Sweda::mfd, true, false},
        {"56", &Sweda::mfd, true, false},
        {"57", &Sweda::aplicativo, true, false},
        {"59", &Sweda::dados_da_reducao, true, false},
        {"60", &Sweda::acrescimo_item, true, true},
    };
    for (const Comando &c : tabela) {
      if (nome == c.nome) return &c;
    }
    return nullptr;
  }

  bool antiga() const { return familia_ == Familia::f02 || familia_ == Familia::f03; }
  int d() const { return antiga() ? 3 : 0; }
  int p() const { return antiga() ? 5 : 8; }
  static std::string texto(const std::string &t) { return "." + t + "}"; }

  // ---- Status and state.
  int status(const std::string &, Estado &e, std::string *out) {
    const std::string estacao = e.sensores.documento_inserido != 0 ? "00" : "55";
    if (e.ecf.papel == SIMECF_PAPEL_FIM) {
      *out = sweda::resposta('-', "P" + estacao + "5");
      return OK;
    }
    *out = texto("+0" + estacao + "000" + zeros(sequencia_, 4) + "00");
    return OK;
  }

  // The document in course: the management report is the X reading's own on the families that open it with
  // the reading (1.x), a non-fiscal document opened after it on 0.2 and 0.3.
  std::string documento_texto(const Estado &e) const {
    switch (e.ecf.documento) {
      case SIMECF_DOC_CUPOM: return " VENDAS ";
      case SIMECF_DOC_RELATORIO: return antiga() ? "N.FISCAL" : "LEIT. X ";
      case SIMECF_DOC_CNF:
      case SIMECF_DOC_VINCULADO: return "N.FISCAL";
      default: return "        ";
    }
  }

  int estado(const std::string &arg, Estado &e, std::string *out) {
    std::string t(126, '0');
    t[0] = '+';
    if (!arg.empty()) {
      // The linkable payments: four selectors of three entries.
      const char s = arg[0];
      if (s < 'C' || s > 'F' || arg.size() != 1) return E_COMANDO;
      if (familia_ == Familia::f110 || familia_ == Familia::f114 || familia_ == Familia::f115) {
        // The last receipt's payments in forms that take a linked receipt: its COO and the form.
        std::vector<std::string> entradas;
        const SIMECF_ESTADO &m = e.ecf;
        for (int i = 0; i < m.n_pagamentos && m.venda.coo_ultimo_cupom != 0; ++i) {
          for (int f = 0; f < m.n_formas; ++f) {
            if (m.formas[f].vincula != 0 && std::strcmp(m.formas[f].nome, m.pagamentos[i].forma) == 0) {
              entradas.push_back(zeros(m.venda.coo_ultimo_cupom, 4) + zeros(f + 1, 2) + zeros(m.pagamentos[i].valor, 26));
            }
          }
        }
        const int k = s - 'C';
        for (int j = 0; j < 3; ++j) {
          const size_t n = static_cast<size_t>(3 * k + j);
          if (n < entradas.size()) poe(t, static_cast<size_t>(k == 0 ? 14 + 32 * j : 2 + 32 * j), entradas[n]);
        }
      }
      *out = texto(t);
      return OK;
    }
    t[1] = '0';
    const bool aberto = e.ecf.documento != SIMECF_DOC_NENHUM;
    t[static_cast<size_t>(p())] = aberto ? 'A' : 'C';
    poe(t, static_cast<size_t>(p() + 1), documento_texto(e));
    t[antiga() ? 16 : 19] = reducao_pendente(e) ? 'F' : 'N';
    int dia, mes, ano, hora, minuto, segundo;
    relogio(e, &dia, &mes, &ano, &hora, &minuto, &segundo);
    poe(t, static_cast<size_t>(45 - d()), dois(dia) + dois(mes) + dois(ano % 100) + dois(hora) + dois(minuto));
    t[static_cast<size_t>(55 - d())] = e.ecf.horario_verao != 0 ? 'S' : 'N';
    if (familia_ != Familia::f02) t[static_cast<size_t>(antiga() ? 123 : 121)] = e.ecf.z_feita != 0 ? 'S' : 'N';
    t[static_cast<size_t>(antiga() ? 124 : 122)] = e.ecf.gaveta != 0 ? 'S' : 'N';
    if (!antiga()) t[123] = e.ecf.documento == SIMECF_DOC_VINCULADO ? 'S' : 'N';
    *out = texto(t);
    return OK;
  }

  // ---- Registers (27) by selector.
  int registro(const std::string &arg, Estado &e, std::string *out) {
    if (arg.size() != 1) return E_COMANDO;
    const SIMECF_ESTADO &m = e.ecf;
    std::string t(126, '0');
    t[0] = '+';
    switch (arg[0]) {
      case '1':
        poe(t, 2, zeros(std::atol(m.numero_caixa), 3));
        poe(t, 12, zeros(m.coo, 4));
        t[17] = familia_ == Familia::f02 ? ' ' : '1';
        poe(t, 39, zeros(m.crz, 4));
        poe(t, 43, zeros(m.venda_bruta, 12));
        poe(t, 119, zeros(m.ccf, 4));
        t[123] = letra_;
        break;
      case 'G': {
        t[5] = familia_ == Familia::f03 ? '1' : 'G';
        poe(t, 14, zeros(m.cro, 4));
        t[26] = '1';
        t[27] = '.';
        for (const NomeFamilia &f : kFamilias) {
          if (f.familia == familia_) t[28] = f.menor;
        }
        if (versao_maior_ != 0) {
          t[26] = versao_maior_;
          t[28] = versao_menor_;
        }
        break;
      }
      case '2':
        poe(t, 9, "0012345A");
        break;
      case '3':
        poe(t, 6, "SWEDA");
        poe(t, 12, "0012345A");
        break;
      case '9':
        poe(t, 114, zeros(m.cro, 4));
        break;
      case 'H':
        poe(t, 6, campo(m.numero_serie, 20));
        t[26] = ' ';
        poe(t, 27, campo(m.firmware, 12));
        poe(t, 39, zeros(m.cro, 4));
        poe(t, 43, zeros(m.crz, 4));
        poe(t, 47, zeros(m.gnf, 6));
        poe(t, 53, zeros(m.grg, 6));
        poe(t, 59, zeros(m.ccf, 6));
        poe(t, 71, zeros(m.coo, 6));
        poe(t, 77, zeros(m.cdc, 4));
        poe(t, 93, zeros(m.grande_total, 18));
        poe(t, 111, zeros(m.venda_bruta, 14));
        break;
      case 'M': {
        // The tape memory's size (the register "mfd_total", 4,000,000 bytes unless set) and what its documents
        // take of it.
        const auto total = e.registros.find("mfd_total");
        size_t usado = 0;
        for (const Documento &doc : e.fita) usado += doc.texto.size();
        poe(t, 6, zeros(total != e.registros.end() ? std::atoll(total->second.c_str()) : 4000000, 9));
        poe(t, 15, zeros(static_cast<int64_t>(usado), 9));
        break;
      }
      default:
        if (std::strchr("6789ABCDEL", arg[0]) == nullptr) return E_COMANDO;
        break;
    }
    *out = texto(t);
    return OK;
  }

  // ---- Tables (29) by selector.
  void poe_forma(std::string &t, const SIMECF_ESTADO &m, int n, size_t posicao) const {
    const std::string nome = n < m.n_formas ? m.formas[n].nome : "";
    poe(t, posicao, campo(nome, 15) + (n < m.n_formas && m.formas[n].vincula != 0 ? "S" : " "));
  }
  void poe_aliquota(std::string &t, const SIMECF_ESTADO &m, int n, size_t posicao) const {
    std::string entrada;
    if (n < m.n_aliquotas) {
      entrada = std::string(m.aliquotas[n].issqn != 0 ? "S" : "T") + m.aliquotas[n].codigo;
      if (antiga()) entrada += "     ";
      entrada += zeros(m.aliquotas[n].percentual, 4);
    }
    poe(t, posicao, campo(entrada, antiga() ? 16 : 7));
  }
  // Payment-form positions by family (the first three and the next seven).
  size_t forma_0() const {
    if (antiga()) return 70;
    if (familia_ == Familia::f10 || familia_ == Familia::f1a) return 34;
    return 35;
  }
  size_t passo_forma() const { return antiga() || familia_ == Familia::f10 || familia_ == Familia::f1a ? 15 : 16; }

  // Non-fiscal totalizers: "&" for none, "+" and 14 characters of the name; false for another selector.
  bool totalizadores(std::string &t, const SIMECF_ESTADO &m, char s) const {
    static const char kSeletores[] = "789ABCD";
    const char *q = std::strchr(kSeletores, s);
    if (q == nullptr || s == '\0' || (antiga() && s > '9')) return false;
    const int k = static_cast<int>(q - kSeletores);
    const int primeiro = antiga() ? 8 * k : (k == 0 ? 0 : 6 + 8 * (k - 1));
    const int quantos = antiga() ? (k == 2 ? 4 : 8) : (k == 0 ? 6 : k == 6 ? 4 : 8);
    const size_t inicio = !antiga() && k == 0 ? 36 : 6;
    for (int i = 0; i < quantos; ++i) {
      const int n = primeiro + i;
      const std::string entrada =
          n < m.n_nao_fiscais ? "+" + campo(m.nao_fiscais[n].nome, 14) : "&" + std::string(14, ' ');
      poe(t, inicio + 15 * static_cast<size_t>(i), entrada);
    }
    return true;
  }

  int tabela(const std::string &arg, Estado &e, std::string *out) {
    if (arg.size() != 1) return E_COMANDO;
    const SIMECF_ESTADO &m = e.ecf;
    std::string t(126, ' ');
    t[0] = '+';
    t[1] = '0';
    const size_t passo_aliq = antiga() ? 16 : 7;
    const char s = arg[0];
    switch (s) {
      case '3':
        for (int n = 0; n < 4; ++n) poe_aliquota(t, m, n, 47 + passo_aliq * static_cast<size_t>(n));
        break;
      case '4':
        for (int n = 4; n < 11; ++n) poe_aliquota(t, m, n, 6 + passo_aliq * static_cast<size_t>(n - 4));
        break;
      case '5':
        for (int n = 11; n < 15; ++n) poe_aliquota(t, m, n, 6 + passo_aliq * static_cast<size_t>(n - 11));
        for (int n = 0; n < 3; ++n) poe_forma(t, m, n, forma_0() + passo_forma() * static_cast<size_t>(n));
        break;
      case '6': {
        const size_t inicio = passo_forma() == 15 ? 6 : 7;
        for (int n = 3; n < 10; ++n) poe_forma(t, m, n, inicio + passo_forma() * static_cast<size_t>(n - 3));
        break;
      }
      case 'Q':
      case 'R':
        if (familia_ != Familia::f115) return E_COMANDO;
        for (int n = 0; n < 5; ++n) poe_forma(t, m, (s == 'Q' ? 10 : 15) + n, 7 + 16 * static_cast<size_t>(n));
        break;
      case 'H':
      case 'I':
      case 'J':
      case 'K':
      case 'L':
        if (antiga()) return E_COMANDO;
        if (s == 'H') {
          poe(t, 7, campo(m.leituras.cnpj, 22));
          poe(t, 29, campo(m.leituras.ie, 21));
          poe(t, 65, "0112250930");
        }
        break;
      case 'A':
      case 'B':
      case 'C':
        if (!antiga()) {
          totalizadores(t, m, s);
          break;
        }
        if (s == 'A') {
          poe(t, 6, campo(m.leituras.cnpj, 22));
          poe(t, 28, campo(m.leituras.ie, 21));
          poe(t, 49, zeros(1, 6));
        }
        break;
      case 'F':
        poe(t, 79, "0001");
        t[89] = 'N';
        break;
      default:
        if (!totalizadores(t, m, s)) return E_COMANDO;
        break;
    }
    *out = texto(t);
    return OK;
  }

  // ---- Sale receipt.
  static int erro_de(simnucleo::Recusa r) {
    using simnucleo::Recusa;
    switch (r) {
      case Recusa::nenhuma: return OK;
      case Recusa::dia_encerrado:
      case Recusa::reducao_feita: return E_DIA_ENCERRADO;
      case Recusa::sem_documento: return E_NAO_ABERTA;
      case Recusa::argumento: return E_VALOR;
      default: return E_NAO_PERMITIDO;
    }
  }
  static bool digitos(const std::string &t) {
    if (t.empty()) return false;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  static int64_t numero(const std::string &t) { return std::atoll(t.c_str()); }
  static std::string sem_brancos_finais(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }

  int abre_cupom(const std::string &arg, Estado &e, std::string *) {
    if (reducao_pendente(e)) return E_ENCERRAR_DIA;
    if (e.ecf.z_feita != 0) return E_DIA_ENCERRADO;
    if (antiga() && !arg.empty()) return E_COMANDO;
    return erro_de(simnucleo::abre_cupom(sem_brancos_finais(arg).c_str(), "", ""));
  }
  // Code 13, quantity 7, price 9 (three decimals after a "~" line), total 12, line 24, tax code 3, continuation.
  int item(const std::string &arg, Estado &e, std::string *) {
    if (arg.size() < 68) return E_COMANDO;
    const std::string quantidade = arg.substr(13, 7), preco = arg.substr(20, 9), total = arg.substr(29, 12);
    if (!digitos(quantidade) || !digitos(preco) || !digitos(total)) return E_VALOR;
    const bool tres_casas = arg[41] == '~';
    std::string descricao = tres_casas ? arg.substr(42, 23) : arg.substr(41, 24);
    const std::string resto = arg.substr(68);
    if (resto.size() != 2 && resto.size() % 40 != 0) return E_COMANDO;
    if (resto.size() != 2) descricao += resto;
    if (familia_ == Familia::f02 && !resto.empty() && resto.size() != 2) return E_COMANDO;
    std::string aliquota = sem_brancos_finais(arg.substr(65, 3));
    int64_t milesimos = numero(preco) * (tres_casas ? 1 : 10);
    const int r = erro_de(simnucleo::vende(arg.substr(0, 13).c_str(), sem_brancos_finais(descricao).c_str(),
                                           aliquota.c_str(), numero(quantidade), milesimos, nullptr));
    if (r == OK && e.ecf.n_itens > 0 && !tres_casas) e.ecf.itens[e.ecf.n_itens - 1].total = numero(total);
    return r;
  }
  // "0000" (or ten blanks) and the amount in 12, with the item number in 3 on 1.15.
  int ajuste_item(const std::string &arg, Estado &e, bool desconto) {
    size_t inicio = arg.size() >= 4 && arg.compare(0, 4, "0000") == 0 && arg.size() != 22 ? 4 : 10;
    if (arg.size() < inicio + 12) return E_COMANDO;
    const std::string valor = arg.substr(inicio, 12);
    if (!digitos(valor)) return E_VALOR;
    int n = e.ecf.n_itens;
    if (arg.size() == inicio + 15) n = static_cast<int>(numero(arg.substr(inicio + 12, 3)));
    return erro_de(simnucleo::ajusta_item(n, desconto, numero(valor), true));
  }
  int desconto_item(const std::string &arg, Estado &e, std::string *) { return ajuste_item(arg, e, true); }
  int acrescimo_item(const std::string &arg, Estado &e, std::string *) {
    if (familia_ != Familia::f115) return E_INDISPONIVEL;
    return ajuste_item(arg, e, false);
  }
  int desconto_subtotal(const std::string &arg, Estado &, std::string *) {
    const size_t inicio = arg.compare(0, 4, "0000") == 0 && arg.size() == 17 ? 4 : 10;
    if (arg.size() < inicio + 12) return E_COMANDO;
    const std::string valor = arg.substr(inicio, 12);
    if (!digitos(valor)) return E_VALOR;
    return erro_de(simnucleo::ajusta_subtotal('D', numero(valor), true, SIMECF_FASE_TOTALIZADO));
  }
  int acrescimo_subtotal(const std::string &arg, Estado &, std::string *) {
    if (familia_ != Familia::f115) return E_INDISPONIVEL;
    if (arg.size() != 18 || arg.compare(0, 6, "510000") != 0) return E_COMANDO;
    const std::string valor = arg.substr(6, 11);
    if (!digitos(valor)) return E_VALOR;
    return erro_de(simnucleo::ajusta_subtotal('A', numero(valor), true, SIMECF_FASE_TOTALIZADO));
  }
  int cancela_item(const std::string &arg, Estado &e, std::string *) {
    if (!antiga() && (arg.size() != 3 || !digitos(arg))) return E_COMANDO;
    return erro_de(simnucleo::cancela_item(arg.empty() ? e.ecf.n_itens : static_cast<int>(numero(arg))));
  }
  int cancela(const std::string &arg, Estado &e, std::string *) {
    if (!arg.empty()) return E_COMANDO;
    if (e.ecf.documento == SIMECF_DOC_CNF) return erro_de(simnucleo::cancela_recebimento());
    return erro_de(simnucleo::cancela_cupom(true, true, -1));
  }
  // The form (two digits, from 1), the amount in 12, "{" and a text.
  int pagamento(const std::string &arg, Estado &e, std::string *) {
    if (arg.size() < 14) return E_COMANDO;
    const std::string forma = arg.substr(0, 2), valor = arg.substr(2, 12);
    if (!digitos(forma) || !digitos(valor)) return E_VALOR;
    if (arg.size() > 14 && (antiga() || arg[14] != '{')) return E_COMANDO;
    const int documento = e.ecf.documento == SIMECF_DOC_CNF ? SIMECF_DOC_CNF : SIMECF_DOC_CUPOM;
    int r = erro_de(simnucleo::totaliza(documento, true));
    if (r != OK) return r;
    const int f = static_cast<int>(numero(forma));
    if (f < 1 || f > e.ecf.n_formas) return E_VALOR;
    const std::string texto = arg.size() > 15 ? arg.substr(15) : "";
    return erro_de(simnucleo::paga(f, numero(valor), true, texto.c_str()));
  }
  // The closing: the family's prefix, then lines of "0" or "2" and 40 characters.
  int fecha(const std::string &arg, Estado &e, std::string *) {
    size_t prefixo = antiga() ? 0 : (familia_ == Familia::f1a || familia_ == Familia::f10) ? 2 : 1;
    if (e.ecf.documento == SIMECF_DOC_RELATORIO || e.ecf.documento == SIMECF_DOC_VINCULADO) prefixo = 0;
    if (arg.size() < prefixo || (arg.size() - prefixo) % 41 != 0) return E_COMANDO;
    if (familia_ == Familia::f10 && arg.compare(0, 2, "SN") == 0 && e.registros["recusa_SN"] == "1") {
      return 12;  // E-CODIGO: this printer takes only "NN"
    }
    std::string mensagem;
    for (size_t i = prefixo; i < arg.size(); i += 41) {
      if (arg[i] != '0' && arg[i] != '2') return E_COMANDO;
      mensagem += sem_brancos_finais(arg.substr(i + 1, 40)) + "\n";
    }
    switch (e.ecf.documento) {
      case SIMECF_DOC_CUPOM: {
        const int r = erro_de(simnucleo::fecha_cupom(mensagem.c_str()));
        if (r == OK) apura_cupom(e);
        return r;
      }
      case SIMECF_DOC_CNF: return erro_de(simnucleo::fecha_recebimento(mensagem.c_str()));
      case SIMECF_DOC_VINCULADO: return erro_de(simnucleo::fecha_vinculado());
      case SIMECF_DOC_RELATORIO: return erro_de(simnucleo::fecha_relatorio());
      default: return E_NAO_ABERTA;
    }
  }

  // ---- Other documents.
  // 19: without argument (0.2, 0.3) the report after an X reading, a linked receipt after a paid sale, else a
  // non-fiscal receipt; "00" a copy of the last linked receipt; "00" and the COO and form (1.A, 1.0x) or "00", six
  // characters, 20 blanks and "01" (1.10 on) a linked receipt; "%02d", six blanks and 20 characters (and "00") a
  // non-fiscal receipt.
  int abre_documento(const std::string &arg, Estado &e, std::string *) {
    if (e.ecf.z_feita != 0) return E_DIA_ENCERRADO;
    if (arg.empty()) {
      if (!antiga()) return E_COMANDO;
      if (ultimo_ == "13") return erro_de(simnucleo::abre_relatorio(1));
      if (ultimo_ == "12" && e.ecf.venda.coo_ultimo_cupom == e.ecf.coo) return erro_de(simnucleo::abre_vinculado(-1, "", "", ""));
      return erro_de(simnucleo::abre_recebimento("", "", ""));
    }
    if (antiga()) return E_COMANDO;
    if (arg == "00") return erro_de(simnucleo::copia_vinculado(false));
    if (arg.compare(0, 2, "00") == 0 && (arg.size() == 8 || arg.size() == 30)) {
      const int coo = std::atoi(arg.substr(2, 4).c_str());
      const int forma = std::atoi(arg.substr(6, 2).c_str());
      if (coo != e.ecf.venda.coo_ultimo_cupom % 10000) return E_NAO_PERMITIDO;
      if (forma < 1 || forma > e.ecf.n_formas || e.ecf.formas[forma - 1].vincula == 0) return E_NAO_PERMITIDO;
      return erro_de(simnucleo::abre_vinculado(forma - 1, "", "", ""));
    }
    if (arg.size() != 28 && arg.size() != 30) return E_COMANDO;
    return erro_de(simnucleo::abre_recebimento(sem_brancos_finais(arg.substr(8, 20)).c_str(), "", ""));
  }
  // 07: the code in two digits and the amount in 12, a description after.
  int nao_fiscal(const std::string &arg, Estado &e, std::string *) {
    if (arg.size() < 14) return E_COMANDO;
    const std::string codigo = arg.substr(0, 2), valor = arg.substr(2, 12);
    if (!digitos(codigo) || !digitos(valor)) return E_VALOR;
    int n = static_cast<int>(numero(codigo));
    if (n < 1 || n > e.ecf.n_nao_fiscais) n = 1;
    return erro_de(simnucleo::recebe_nao_fiscal(n, numero(valor), true));
  }
  // 08: a style ("0", "2", "9"; "D" after it on 0.2 and 0.3) and the text, or the buffered lines; without
  // argument the end of the management report (1.A on).
  int texto_livre(const std::string &arg, Estado &e, std::string *) {
    if (arg.empty()) {
      if (antiga()) return E_COMANDO;
      return erro_de(simnucleo::fecha_relatorio());
    }
    const char estilo = arg[0];
    if (estilo != '0' && estilo != '2' && estilo != '9') return E_COMANDO;
    size_t i = 1;
    if (antiga()) {
      if (arg.size() < 2 || arg[1] != 'D') return E_COMANDO;
      i = 2;
    }
    std::string t = arg.substr(i);
    if (estilo == '9') {
      if (t.size() != 1 || t[0] < '0' || t[0] > '9') return E_COMANDO;
      t = std::string(static_cast<size_t>(t[0] - '0'), '\n');
    } else if (t.empty() || t.back() != '\n') {
      t += '\n';
    }
    e.registros["linhas_impressas"] += t;
    switch (e.ecf.documento) {
      case SIMECF_DOC_RELATORIO: return erro_de(simnucleo::linha_de_relatorio(t.c_str(), false));
      case SIMECF_DOC_VINCULADO: return erro_de(simnucleo::linha_de_vinculado(t.c_str()));
      case SIMECF_DOC_NENHUM: return E_NAO_PERMITIDO;
      default: simnucleo::imprime(t.c_str()); return OK;
    }
  }
  int autentica(const std::string &, Estado &e, std::string *) {
    if (e.sensores.documento_inserido == 0) return E_NAO_PERMITIDO;
    ++e.ecf.documentos.autenticacoes;
    return OK;
  }
  // 24: on 1.x the cheque in one command (bank 3, amount 12, a blank, 120 of text, the year digits, the date 8);
  // on 0.2 and 0.3 one line (a mode character and the text), printed where the paper stands, or the paper
  // advanced by a digit's count of lines: "9" and the digit on 0.3, "0 " and the digit on 0.2. The cheque as
  // printed so far is the register "cheque", a text line for each line of paper from the top.
  int cheque(const std::string &arg, Estado &e, std::string *) {
    if (e.sensores.documento_inserido == 0) return E_NAO_PERMITIDO;
    if (!antiga()) {
      if (arg.size() != 145 || arg[15] != ' ' || (arg[136] != '2' && arg[136] != '4')) return E_COMANDO;
      ++e.ecf.documentos.cheques;
      e.registros["cheque"] = arg;
      // Printed, the cheque comes out of the slot.
      e.sensores.documento_inserido = 0;
      return OK;
    }
    if (arg.empty()) return E_COMANDO;
    if (folha_nova_) {
      folha_.clear();
      linha_ = 0;
      folha_nova_ = false;
    }
    const std::string avanca = familia_ == Familia::f02 ? "0 " : "9";
    if (arg.size() == avanca.size() + 1 && arg.compare(0, avanca.size(), avanca) == 0 && arg.back() >= '1' &&
        arg.back() <= '9') {
      linha_ += static_cast<size_t>(arg.back() - '0');
    } else {
      if (folha_.size() <= linha_) folha_.resize(linha_ + 1);
      folha_[linha_] = arg.substr(1);
    }
    std::string t;
    for (const std::string &l : folha_) t += l + "\n";
    e.registros["cheque"] = t;
    return OK;
  }
  int textos_de_cheque(const std::string &arg, Estado &e, std::string *) {
    if (antiga()) return E_INDISPONIVEL;
    if (arg.size() != 150) return E_COMANDO;
    e.registros["textos_cheque"] = arg;
    return OK;
  }
  // 49: the CMC-7 line of the cheque in the slot ("1" on model K, "2" on G and L).
  int cmc7(const std::string &arg, Estado &e, std::string *out) {
    if (arg != "1" && arg != "2") return E_COMANDO;
    if (e.sensores.documento_inserido == 0) return E_NAO_PERMITIDO;
    const std::string linha = e.ecf.documentos.cmc7[0] != '\0' ? e.ecf.documentos.cmc7 : "=23712345= 0180001234^ 123456789012/";
    *out = texto("+" + linha);
    return OK;
  }
  int libera(const std::string &, Estado &e, std::string *) {
    if (e.sensores.documento_inserido != 0) ++e.ecf.documentos.liberacoes;
    e.sensores.documento_inserido = 0;
    folha_nova_ = true;
    return OK;
  }
  // The drawer sensor at 4: "0" while open.
  int sensor_gaveta(const std::string &, Estado &e, std::string *out) {
    *out = texto(std::string("+000") + (e.ecf.gaveta != 0 ? '0' : '1') + "0000");
    return OK;
  }

  // ---- Settings and devices.
  int gaveta(const std::string &, Estado &e, std::string *) {
    e.ecf.gaveta = 1;
    return OK;
  }
  int verao(const std::string &arg, Estado &e, std::string *) {
    if (arg != "S" && arg != "N") return E_COMANDO;
    const int entra = arg == "S" ? 1 : 0;
    if (entra == 1 && e.ecf.horario_verao == 0) e.deslocamento += 3600;
    if (entra == 0 && e.ecf.horario_verao != 0) e.deslocamento -= 3600;
    e.ecf.horario_verao = entra;
    return OK;
  }
  // "S" (1.A on) and a 15-character name per form, appended after the forms already there.
  int programa_formas(const std::string &arg, Estado &e, std::string *) {
    const bool com_s = !antiga() && familia_ != Familia::f10;
    const size_t passo = com_s ? 16 : 15;
    if (arg.empty() || arg.size() % passo != 0) return E_COMANDO;
    SIMECF_ESTADO &m = e.ecf;
    const int maximo = familia_ == Familia::f115 ? 20 : 10;
    for (size_t i = 0; i < arg.size(); i += passo) {
      if (m.n_formas >= maximo) return E_NAO_PERMITIDO;
      std::string nome = arg.substr(i + passo - 15, 15);
      while (!nome.empty() && nome.back() == ' ') nome.pop_back();
      std::snprintf(m.formas[m.n_formas].nome, sizeof m.formas[0].nome, "%s", nome.c_str());
      m.formas[m.n_formas].vincula = 0;
      ++m.n_formas;
    }
    return OK;
  }
  int configura(const std::string &arg, Estado &e, std::string *) {
    e.registros["configuracao"] = arg;
    return OK;
  }
  int aplicativo(const std::string &arg, Estado &e, std::string *) {
    if (familia_ != Familia::f115) return E_INDISPONIVEL;
    std::snprintf(e.ecf.id_aplicativo, sizeof e.ecf.id_aplicativo, "%s", arg.c_str());
    return OK;
  }

  // ---- Readings: the blocks of a dump, "]" once none is left; 41 "N" stops it.
  int mais(const std::string &, Estado &, std::string *out) {
    if (blocos_.empty()) {
      *out = sweda::resposta(']', "");
      return OK;
    }
    *out = texto("+0000" + blocos_.front());
    blocos_.pop_front();
    return OK;
  }
  // The first block of a dump answers the command; the rest come with "++".
  int primeiro_bloco(std::string *out) {
    *out = blocos_.empty() ? sweda::resposta(']', "") : texto("+0000" + blocos_.front());
    if (!blocos_.empty()) blocos_.pop_front();
    return OK;
  }
  // A text cut into blocks of at most 295 characters.
  void em_blocos(const std::string &t) {
    blocos_.clear();
    for (size_t i = 0; i < t.size(); i += 295) blocos_.push_back(t.substr(i, 295));
  }

  // Z: "S" or "N" and DDMMYY (and hhmmss) on 1.x, DDMMYY on 0.3, nothing on 0.2.
  int reducao_z(const std::string &arg, Estado &e, std::string *) {
    const size_t esperado = familia_ == Familia::f02 ? 0 : familia_ == Familia::f03 ? 6 : 7;
    const bool com_hora = familia_ == Familia::f115 && arg.size() == 13;
    if (arg.size() != esperado && !com_hora) return E_COMANDO;
    if (esperado == 7 && arg[0] != 'S' && arg[0] != 'N') return E_COMANDO;
    if (e.ecf.z_feita != 0) return E_DIA_ENCERRADO;
    e.registros["reducao"] = arg;
    if (com_hora) {
      const std::string h = arg.substr(7);
      const std::string d = arg.substr(1, 6);
      acerta_relogio(e, std::atoi(d.substr(0, 2).c_str()), std::atoi(d.substr(2, 2).c_str()),
                     2000 + std::atoi(d.substr(4, 2).c_str()), std::atoi(h.substr(0, 2).c_str()),
                     std::atoi(h.substr(2, 2).c_str()), std::atoi(h.substr(4, 2).c_str()));
      antes_do_comando(e);
    }
    return erro_de(simnucleo::reducao("", ""));
  }
  // Fiscal memory by Z numbers (8 digits) or dates (12), then "#" and "S" for the simplified form; with a blank
  // after the range instead, printed on paper.
  int memoria(const std::string &arg, Estado &e, std::string *out, size_t n) {
    if (arg.size() < n + 1 || (arg[n] != '#' && arg[n] != ' ')) return E_COMANDO;
    if (arg[n] == ' ') return OK;
    std::string t;
    for (const SIMECF_REDUCAO &z : e.ecf.documento == SIMECF_DOC_NENHUM ? e.memoria_fiscal
                                                                          : std::vector<SIMECF_REDUCAO>()) {
      if (n == 8 && (z.crz < std::atoi(arg.substr(0, 4).c_str()) || z.crz > std::atoi(arg.substr(4, 4).c_str()))) {
        continue;
      }
      char linha[160];
      std::snprintf(linha, sizeof linha, "REDUCAO Z %04d DATA %.2s/%.2s/%.2s\nVenda Bruta Di\xE1ria: %lld,%02lld\n", z.crz,
                    z.data, z.data + 2, z.data + 4, static_cast<long long>(z.venda_bruta / 100),
                    static_cast<long long>(z.venda_bruta % 100));
      t += linha;
    }
    em_blocos(t);
    return primeiro_bloco(out);
  }
  int memoria_por_reducao(const std::string &arg, Estado &e, std::string *out) { return memoria(arg, e, out, 8); }
  int memoria_por_data(const std::string &arg, Estado &e, std::string *out) { return memoria(arg, e, out, 12); }
  int estatistica(const std::string &, Estado &, std::string *) { return OK; }
  // The tape memory by COO or date (12 characters and "#"): the documents' text.
  int mfd(const std::string &arg, Estado &e, std::string *out) {
    if (familia_ != Familia::f115 || letra_ < 'I' || letra_ > 'L') return E_INDISPONIVEL;
    if (arg.size() != 13 || arg[12] != '#') return E_COMANDO;
    std::string t;
    for (const Documento &d : e.fita) t += d.texto;
    em_blocos(t);
    return primeiro_bloco(out);
  }
  // One reduction's data (its number twice, each followed by six blanks): block 1 the counters and date, block 2
  // unused, block 3 the grand totals and the first entries, then more entries; an entry is a 5-character tag and
  // an 18-digit total.
  int dados_da_reducao(const std::string &arg, Estado &e, std::string *out) {
    if (familia_ != Familia::f115) return E_INDISPONIVEL;
    if (arg.size() != 20) return E_COMANDO;
    const int n = std::atoi(arg.substr(0, 4).c_str());
    const SIMECF_REDUCAO *z = nullptr;
    for (const SIMECF_REDUCAO &r : e.memoria_fiscal) {
      if (r.crz == n) z = &r;
    }
    if (z == nullptr) return E_VALOR;
    std::string b1(103, '0');
    poe(b1, 51, zeros(z->crz, 4));
    poe(b1, 76, zeros(z->coo, 6));
    poe(b1, 82, std::string(z->data, 2) + "/" + std::string(z->data + 2, 2) + "/20" + std::string(z->data + 4, 2));
    poe(b1, 99, zeros(z->cro, 4));
    std::string b3(72, '0');
    poe(b3, 8, zeros(z->grande_total, 18));
    poe(b3, 31, zeros(z->venda_bruta, 18));
    std::string entradas;
    static const char *const kFixos[] = {"F1   ", "I1   ", "N1   ", "FS1  ", "IS1  ", "NS1  "};
    for (int i = 0; i < SIMECF_FIXOS && i < 6; ++i) entradas += std::string(kFixos[i]) + zeros(z->fixos[i], 18);
    const auto extras = e.registros.find("entradas_rz");
    const int a_mais = extras != e.registros.end() ? std::atoi(extras->second.c_str()) : 0;
    for (int i = 0; i < z->n_aliquotas + a_mais; ++i) {
      const SIMECF_TOTAL_ALIQUOTA a = i < z->n_aliquotas ? z->aliquotas[i] : SIMECF_TOTAL_ALIQUOTA{100 + i, 0, i};
      entradas += (a.issqn != 0 ? "S" : "T") + zeros(a.percentual, 4) + zeros(a.total, 18);
    }
    blocos_.clear();
    blocos_.push_back(b1.substr(5));
    blocos_.push_back("BLOCO 2");
    const size_t primeiro = 300 - 72;
    blocos_.push_back(b3.substr(5) + entradas.substr(0, primeiro / 23 * 23));
    for (size_t i = primeiro / 23 * 23; i < entradas.size(); i += 12 * 23) blocos_.push_back(entradas.substr(i, 12 * 23));
    return primeiro_bloco(out);
  }

  int para(const std::string &arg, Estado &, std::string *) {
    if (arg != "N") return E_COMANDO;
    blocos_.clear();
    return OK;
  }

  int leitura_x(const std::string &arg, Estado &e, std::string *) {
    if ((antiga() && !arg.empty()) || (!antiga() && arg != "N" && arg != "S")) return E_COMANDO;
    if (e.ecf.z_feita != 0) return E_DIA_ENCERRADO;
    x_pendente_ = false;
    int r = erro_de(simnucleo::leitura_x());
    // "S" leaves the management report open.
    if (r == OK && arg == "S") r = erro_de(simnucleo::abre_relatorio(1));
    return r;
  }

  sweda::Decodificador dec_;
  Familia familia_ = Familia::f115;
  char letra_ = 'J';
  int sequencia_ = 0;
  bool x_pendente_ = false;
  char versao_maior_ = 0, versao_menor_ = 0;
  std::string ultimo_;   // the last command acted upon
  std::deque<std::string> blocos_;
  std::vector<std::string> folha_;  // the cheque's lines printed line by line (0.2, 0.3)
  size_t linha_ = 0;                // where the paper stands on it
  bool folha_nova_ = true;          // the next line begins another cheque
};

}  // namespace

std::unique_ptr<Codec> cria_sweda() { return std::unique_ptr<Codec>(new Sweda()); }

}  // namespace simecf

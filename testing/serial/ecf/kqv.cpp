// The KQV codec of the serial simulator: the "ECF-IF" commands over the shared state, the named registers the
// reading commands answer, the printer's error numbers, CTS as the busy line.
//
// Answer layouts (positions from the answer's "{"; "{seq;0;" takes 7 with a three-digit sequence): every data
// item is Nome=Valor, the items sorted by name. LeInteiro answers ValorInteiro= (value at 20), LeTexto ValorTexto=
// and a quoted text (19), LeData ValorData=#dd/mm/yyyy# and LeHora ValorHora=#hh:mm:ss# (18), LeMoeda ValorMoeda=
// with four decimals, 1.234,5600 (18). Registers of a stored reduction take its number as an index
// ("COOReducao[0012]"), the day totals of a totalizer or payment form its code ("TotalDiaNaoFiscal[03]").
// Inferred, from where the drivers read:
// - LeIndicador answers DataHora=#dd/mm/yyyy hh:mm:ss# before ValorIndicador=, which puts the flag at 53.
// - LeAliquota answers AliquotaICMS=Y|N (20) CodAliquotaProgramavel= (the rate counted from 1)
//   DescricaoAliquota="..." PercentualAliquota=18,00 (a one-digit rate without its leading zero: 7,00); LeNaoFiscal
//   CodNaoFiscal= DescricaoNaoFiscal="..." NomeNaoFiscal="..."; LeMeioPagamento CodMeioPagamentoProgram=
//   DescricaoMeioPagamento="..." NomeMeioPagamento="...". With the code unpadded the description opens at 66, 42
//   and 57 (one later for a two-digit code) and the value follows its closing quote by 21, 17 and 21.
// - LeImpressao answers TextoImpressao="one line" of a reading sent over the serial line; TextoImpressao="" (its
//   quote at 23) once there is none.
// - CMC7Documento and CMC7Memoria: the line as read after a two-character status ("00"), or on model 11 (the
//   PERTOPAY) its 30 digits alone.
// Refusals carry no data.
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>

#include "kqv_leituras.h"
#include "kqv_quadro.h"
#include "simecf_codec.h"

namespace simecf {

namespace {

using kqv::Valor;
using Itens = std::map<std::string, Valor>;
using Dados = std::map<std::string, std::string>;

// The printer's error numbers the simulator answers (its own meaning of each, inferred from how the drivers map
// them; the drivers' table holds 34).
enum Erro : int {
  OK = 0,
  ERRO_ESTADO = 8000,             // not allowed in the present state
  ERRO_ARGUMENTO = 8004,          // a bad value
  ERRO_DOCUMENTO_ABERTO = 8005,   // a reading while a document is open
  ERRO_SEM_DOCUMENTO = 8014,      // no document to act on
  ERRO_PAGO = 8017,               // the receipt is already paid
  ERRO_DIA_ABERTO = 8023,
  ERRO_REDUCAO_FEITA = 8089,      // the day's reduction is done
  ERRO_DIA_ENCERRADO = 8090,      // nothing more until the next day
  ERRO_PARAMETRO = 11001,         // an unknown parameter or register
  ERRO_FALTA_PARAMETRO = 11002,
  ERRO_SINTAXE = 11003,
  ERRO_COMANDO = 11006,           // an unknown command: the refusal drivers map to "not supported"
  ERRO_REDUCAO_PENDENTE = 15009,  // the day opened on an earlier date
  ERRO_FALHA = 15016,             // printer failure
  ERRO_SEM_PAPEL = 15018,
  ERRO_TAMPA = 15019,
};

int erro_de(simnucleo::Recusa r) {
  using simnucleo::Recusa;
  switch (r) {
    case Recusa::nenhuma: return OK;
    case Recusa::estado: return ERRO_ESTADO;
    case Recusa::argumento: return ERRO_ARGUMENTO;
    case Recusa::dia_encerrado: return ERRO_DIA_ENCERRADO;
    case Recusa::reducao_feita: return ERRO_REDUCAO_FEITA;
    case Recusa::documento_aberto: return ERRO_DOCUMENTO_ABERTO;
    case Recusa::sem_documento: return ERRO_SEM_DOCUMENTO;
    case Recusa::pago: return ERRO_PAGO;
    case Recusa::dia_aberto: return ERRO_DIA_ABERTO;
  }
  return ERRO_ESTADO;
}

// EstadoFiscal, one bit a state, read as the common interface's state codes read them: 1 no document, 2 a sale
// receipt taking items, 4 totalled, 8 taking payments, 16 paid (its closing lines to come), 32 a non-fiscal
// receipt, 64 a linked receipt or a report. Technical intervention is an indicator of its own, not a document.
long estado_fiscal(const Estado &e) {
  switch (e.ecf.documento) {
    case SIMECF_DOC_CUPOM: {
      static const long kFases[] = {2, 4, 8, 16};
      return kFases[e.ecf.fase >= SIMECF_FASE_ITENS && e.ecf.fase <= SIMECF_FASE_FECHAMENTO ? e.ecf.fase : 0];
    }
    case SIMECF_DOC_CNF: return 32;
    case SIMECF_DOC_VINCULADO:
    case SIMECF_DOC_RELATORIO: return 64;
    default: return 1;
  }
}

// ---- Registers ----------------------------------------------------------------------------------------------

enum class Tipo { inteiro, texto, data, hora, moeda, indicador };

// A register's value: filled and true, or false when the register (or the reduction it names) does not exist.
struct Registro {
  const char *nome;
  Tipo tipo;
  std::function<bool(const Estado &, const SIMECF_REDUCAO *, Dados *)> valor;
  bool por_reducao;  // read with an index: "Name[0012]"
};

const SIMECF_REDUCAO *reducao_de(const Estado &e, long crz) {
  for (const SIMECF_REDUCAO &z : e.memoria_fiscal) {
    if (z.crz == crz) return &z;
  }
  return nullptr;
}

void poe(Dados *d, Tipo t, long inteiro, const std::string &texto_, int64_t moeda_) {
  switch (t) {
    case Tipo::inteiro: (*d)["ValorInteiro"] = std::to_string(inteiro); break;
    case Tipo::texto: (*d)["ValorTexto"] = kqv::texto(texto_); break;
    case Tipo::moeda: (*d)["ValorMoeda"] = kqv::moeda(moeda_); break;
    default: break;
  }
}

bool inteiro(Dados *d, long v) { poe(d, Tipo::inteiro, v, "", 0); return true; }
bool texto(Dados *d, const std::string &v) { poe(d, Tipo::texto, 0, v, 0); return true; }
bool moeda(Dados *d, int64_t v) { poe(d, Tipo::moeda, 0, "", v); return true; }

bool data_ddmmyy(Dados *d, const char *t) {
  if (std::strlen(t) < 6) return false;
  const int dia = (t[0] - '0') * 10 + (t[1] - '0');
  const int mes = (t[2] - '0') * 10 + (t[3] - '0');
  const int ano = 2000 + (t[4] - '0') * 10 + (t[5] - '0');
  (*d)["ValorData"] = kqv::data(dia, mes, ano);
  return true;
}

bool indicador(const Estado &e, Dados *d, bool v) {
  int dia, mes, ano, h, m, s;
  relogio(e, &dia, &mes, &ano, &h, &m, &s);
  (*d)["DataHora"] = kqv::data(dia, mes, ano).substr(0, 11) + " " + kqv::hora(h, m, s).substr(1);
  (*d)["ValorIndicador"] = v ? "1" : "0";
  return true;
}

const std::vector<Registro> &registros() {
  using E = const Estado &;
  using Z = const SIMECF_REDUCAO *;
  static const std::vector<Registro> r = {
      // Counters and identity.
      {"COO", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.coo); }, false},
      {"CRZ", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.crz); }, false},
      {"CRO", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.cro); }, false},
      {"CCF", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.ccf); }, false},
      {"GNF", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.gnf); }, false},
      {"GRG", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.grg); }, false},
      {"CDC", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.cdc); }, false},
      {"CFD", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.cfd); }, false},
      {"ECF", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, std::atol(e.ecf.numero_caixa)); }, false},
      // A value written with the control line "registro EstadoFiscal N" stands in for the computed one.
      {"EstadoFiscal", Tipo::inteiro,
       [](E e, Z, Dados *d) {
         const auto w = e.registros.find("EstadoFiscal");
         return inteiro(d, w != e.registros.end() ? std::atol(w->second.c_str()) : estado_fiscal(e));
       },
       false},
      {"COOInicioDia", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.leituras.coo_inicial); }, false},
      {"CFC", Tipo::inteiro, [](E e, Z, Dados *d) { return inteiro(d, e.ecf.venda.cupons_cancelados); }, false},
      {"PercentualMFDUtilizada", Tipo::inteiro,
       [](E e, Z, Dados *d) { return inteiro(d, 100 - std::atol(e.ecf.leituras.percentual_livre)); }, false},
      {"ContadorProprietarios", Tipo::inteiro,
       [](E e, Z, Dados *d) { return inteiro(d, e.ecf.leituras.substituicoes); }, false},
      {"VersaoSW", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.firmware); }, false},
      {"Modelo", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.modelo); }, false},
      {"Marca", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.documentos.marca); }, false},
      {"NumeroSerieECF", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.numero_serie); }, false},
      {"NumeroSerieMFD", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.documentos.serie_mfd); }, false},
      {"CNPJ", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.leituras.cnpj); }, false},
      {"IE", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.leituras.ie); }, false},
      {"IM", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.leituras.im); }, false},
      {"SimboloMoeda", Tipo::texto, [](E, Z, Dados *d) { return texto(d, "R$"); }, false},
      // The owner's header, its lines ended by line feeds as the printer prints them.
      {"Cliche", Tipo::texto, [](E e, Z, Dados *d) { return texto(d, e.ecf.leituras.cliche); }, false},
      // Clock and day.
      {"Data", Tipo::data, [](E e, Z, Dados *d) { return data_ddmmyy(d, e.ecf.data); }, false},
      {"DataAbertura", Tipo::data,
       [](E e, Z, Dados *d) { return data_ddmmyy(d, dia_aberto(e) ? e.ecf.data_movimento : e.ecf.data); }, false},
      {"Hora", Tipo::hora,
       [](E e, Z, Dados *d) {
         int dia, mes, ano, h, m, s;
         relogio(e, &dia, &mes, &ano, &h, &m, &s);
         (*d)["ValorHora"] = kqv::hora(h, m, s);
         return true;
       },
       false},
      // Indicators.
      {"DiaAberto", Tipo::indicador, [](E e, Z, Dados *d) { return indicador(e, d, dia_aberto(e)); }, false},
      {"DiaFechado", Tipo::indicador, [](E e, Z, Dados *d) { return indicador(e, d, e.ecf.z_feita != 0); }, false},
      {"HorarioVerao", Tipo::indicador, [](E e, Z, Dados *d) { return indicador(e, d, e.ecf.horario_verao != 0); }, false},
      {"SemPapel", Tipo::indicador, [](E e, Z, Dados *d) { return indicador(e, d, e.ecf.papel == SIMECF_PAPEL_FIM); }, false},
      {"SensorPoucoPapel", Tipo::indicador,
       [](E e, Z, Dados *d) { return indicador(e, d, e.ecf.papel != SIMECF_PAPEL_OK || e.sensores.pouco_papel != 0); },
       false},
      {"SensorAutenticacao", Tipo::indicador,
       [](E e, Z, Dados *d) { return indicador(e, d, e.sensores.documento_inserido != 0); }, false},
      // Inferred: "1" while the drawer is closed.
      {"SensorGaveta", Tipo::indicador, [](E e, Z, Dados *d) { return indicador(e, d, e.ecf.gaveta == 0); }, false},
      {"IntervencaoTecnica", Tipo::indicador,
       [](E e, Z, Dados *d) { return indicador(e, d, e.sensores.intervencao != 0); }, false},
      // Day totals.
      {"GT", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.grande_total); }, false},
      {"TotalDiaVendaBruta", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.venda_bruta); }, false},
      {"TotalDiaDescontos", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.descontos); }, false},
      {"TotalDiaAcrescimos", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.acrescimos); }, false},
      {"TotalDiaCancelamentosICMS", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.cancelamentos); }, false},
      {"TotalDiaCancelamentosISSQN", Tipo::moeda,
       [](E e, Z, Dados *d) { return moeda(d, e.ecf.leituras.cancelamentos_iss); }, false},
      {"TotalDiaSubstituicaoTributariaICMS", Tipo::moeda,
       [](E e, Z, Dados *d) { return moeda(d, e.ecf.leituras.fixos[SIMECF_F]); }, false},
      {"TotalDiaIsencaoICMS", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.leituras.fixos[SIMECF_I]); }, false},
      {"TotalDiaNaoTributadoICMS", Tipo::moeda,
       [](E e, Z, Dados *d) { return moeda(d, e.ecf.leituras.fixos[SIMECF_N]); }, false},
      {"TotalDiaTroco", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.documentos.troco); }, false},
      {"GTInicial", Tipo::moeda, [](E e, Z, Dados *d) { return moeda(d, e.ecf.grande_total - e.ecf.venda_bruta); }, false},
      // The open document: its net total and what was paid so far.
      {"TotalDocLiquido", Tipo::moeda,
       [](E e, Z, Dados *d) {
         return moeda(d, e.ecf.documento == SIMECF_DOC_NENHUM ? 0 : simnucleo::devido() + e.ecf.pago);
       },
       false},
      {"TotalDocValorPago", Tipo::moeda,
       [](E e, Z, Dados *d) { return moeda(d, e.ecf.documento == SIMECF_DOC_NENHUM ? 0 : e.ecf.pago); }, false},
      // The fiscal memory's records, by reduction number.
      {"COOReducao", Tipo::inteiro, [](E, Z z, Dados *d) { return inteiro(d, z->coo); }, true},
      {"COOInicioDia", Tipo::inteiro, [](E, Z z, Dados *d) { return inteiro(d, z->coo_inicial); }, true},
      {"ContadorReinicioReducao", Tipo::inteiro, [](E, Z z, Dados *d) { return inteiro(d, z->cro); }, true},
      {"DataReducao", Tipo::data, [](E, Z z, Dados *d) { return data_ddmmyy(d, z->data); }, true},
      {"VendaBrutaReducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->venda_bruta); }, true},
      {"CancelamentosICMSReducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->cancelamentos[SIMECF_ICMS]); }, true},
      {"CancelamentosISSQNReducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->cancelamentos[SIMECF_ISS]); }, true},
      {"DescontosReducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->descontos[SIMECF_ICMS]); }, true},
      {"DescontosISSQNReducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->descontos[SIMECF_ISS]); }, true},
      {"AcrescimosReducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->acrescimos[SIMECF_ICMS]); }, true},
      {"AcrescimosISSQNReducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->acrescimos[SIMECF_ISS]); }, true},
      {"TotalAliquotaF1Reducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->fixos[SIMECF_F]); }, true},
      {"TotalAliquotaI1Reducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->fixos[SIMECF_I]); }, true},
      {"TotalAliquotaN1Reducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->fixos[SIMECF_N]); }, true},
      {"TotalAliquotaFS1Reducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->fixos[SIMECF_FS]); }, true},
      {"TotalAliquotaIS1Reducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->fixos[SIMECF_IS]); }, true},
      {"TotalAliquotaNS1Reducao", Tipo::moeda, [](E, Z z, Dados *d) { return moeda(d, z->fixos[SIMECF_NS]); }, true},
  };
  return r;
}

// The day totals of one non-fiscal totalizer or payment form, by the printer's code: "TotalDiaNaoFiscal[03]".
bool registro_por_codigo(const std::string &nome, long codigo, const Estado &e, Tipo tipo, Dados *d, bool *existe) {
  const SIMECF_ESTADO &m = e.ecf;
  *existe = true;
  if (nome == "TotalDiaNaoFiscal" && tipo == Tipo::moeda) {
    return codigo >= 0 && codigo < m.n_nao_fiscais && moeda(d, m.nao_fiscais[codigo].total);
  }
  if (nome == "TotalDiaMeioPagamento" && tipo == Tipo::moeda) {
    return codigo >= 0 && codigo < m.n_formas && moeda(d, m.formas[codigo].total);
  }
  *existe = false;
  return false;
}

// The per-rate registers of a reduction: "Aliquota%02dReducao", "TotalAliquota%02dReducao" and the indicator
// "Aliquota%02dICMSReducao", the rate numbered from 0 as the drivers count them.
bool registro_de_aliquota(const std::string &nome, const SIMECF_REDUCAO *z, const Estado &e, Tipo tipo, Dados *d) {
  int n = -1;
  char resto[32] = {};
  if (std::sscanf(nome.c_str(), "TotalAliquota%2d%31s", &n, resto) == 2 && std::strcmp(resto, "Reducao") == 0) {
    if (tipo != Tipo::moeda || n < 0 || n >= 16) return false;
    return moeda(d, n < z->n_aliquotas ? z->aliquotas[n].total : 0);
  }
  if (std::sscanf(nome.c_str(), "Aliquota%2d%31s", &n, resto) == 2 && n >= 0 && n < 16) {
    if (std::strcmp(resto, "Reducao") == 0 && tipo == Tipo::moeda) {
      return moeda(d, n < z->n_aliquotas ? z->aliquotas[n].percentual : 0);
    }
    if (std::strcmp(resto, "ICMSReducao") == 0 && tipo == Tipo::indicador) {
      indicador(e, d, n < z->n_aliquotas && z->aliquotas[n].issqn == 0);
      if (n >= z->n_aliquotas) (*d)["ValorIndicador"] = "2";  // no such rate: neither kind
      return true;
    }
  }
  return false;
}

// ---- The codec ----------------------------------------------------------------------------------------------

class Kqv : public Codec {
 public:
  const char *nome() const override { return "kqv"; }
  int linha_ocupado() const override { return TIOCM_CTS; }

  void padrao(Estado &e) override {
    SIMECF_ESTADO &m = e.ecf;
    std::snprintf(m.modelo, sizeof m.modelo, "%-20s", "KQV-300");
    std::strcpy(m.firmware, "01.00.15");
    std::strcpy(m.documentos.marca, "KQV");
    std::strcpy(m.numero_serie, "KQ031200000000012345");
    std::strcpy(m.documentos.serie_mfd, "KQ031200000000012345");
    // Two payment forms more than the state model's cash and card: a cheque and a debit card.
    std::strcpy(m.formas[2].nome, "Cheque");
    std::strcpy(m.formas[3].nome, "Cartao Debito");
    m.formas[3].vincula = 1;
    m.n_formas = 4;
    e.registros["Arredondamento"] = "0";
    e.registros["ImprimeItem1Linha"] = "0";
    e.registros["CRZRestantes"] = "1830";
    sequencia_ = -1;
    impressao_.clear();
    lmf_ate_ms_ = 0;
    viradas_.clear();
    cmc7_lido_.clear();
  }

  Decodificado recebe(uint8_t byte, Quadro *q) override {
    kqv::Comando c;
    switch (dec_.recebe(byte, &c)) {
      case kqv::Leitura::nada: return Decodificado::nada;
      case kqv::Leitura::invalido: return Decodificado::invalido;
      case kqv::Leitura::quadro: break;
    }
    q->bruto = c.bruto;
    q->comando = c.nome;
    q->argumentos = c.argumentos;
    q->sequencia = c.sequencia.size() <= 9 ? std::atoi(c.sequencia.c_str()) : -1;
    return Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  Resposta executa(const Quadro &q, Estado &e) override {
    Resposta r;
    // While it prints the month's fiscal-memory reading after a reduction the printer answers nothing.
    if (agora_fiscal_ms() < lmf_ate_ms_) {
      r.resultado = "imprimindo";
      return r;
    }
    Dados dados;
    Itens itens;
    int codigo = OK;
    const Comando *c = comando(q.comando);
    if (c == nullptr) {
      codigo = ERRO_COMANDO;
    } else if (!kqv::separa(q.argumentos, &itens)) {
      codigo = ERRO_SINTAXE;
    } else if (c->imprime && e.ecf.papel == SIMECF_PAPEL_FIM) {
      codigo = ERRO_SEM_PAPEL;
    } else if (c->imprime && e.ecf.tampa_aberta != 0) {
      codigo = ERRO_TAMPA;
    } else {
      imprime_antes_ = false;
      codigo = (this->*(c->trata))(itens, e, &dados);
    }
    if (codigo != OK) dados.clear();
    r.bytes = kqv::resposta(seq_de(q), codigo, dados);
    r.resultado = std::to_string(codigo);
    if (codigo == OK && c != nullptr && c->imprime) {
      // A reading printed on paper holds the answer (and CTS) until it is printed; the rest answer first.
      if (imprime_antes_) {
        r.ocupado_antes_ms = tempo_de_impressao(e, q.comando);
      } else {
        r.ocupado_depois_ms = tempo_de_impressao(e, q.comando);
      }
    }
    if (codigo == OK && q.comando == "EmiteReducaoZ" && ultimo_dia_) {
      const auto lmf = e.impressao_ms.find("LMF");
      lmf_ate_ms_ = agora_fiscal_ms() + r.ocupado_antes_ms + (lmf != e.impressao_ms.end() ? lmf->second : kLmfMs);
    }
    return r;
  }

  Resposta recusa(const Quadro &q, int codigo) override {
    Resposta r;
    r.bytes = kqv::resposta(seq_de(q), codigo, {});
    r.resultado = std::to_string(codigo);
    return r;
  }

  // The printer ignores a damaged frame.
  std::string nak() override { return ""; }

  // The length field one lower than the position of the last ";".
  void estraga(Resposta &r) override {
    const size_t n = r.bytes.size();
    if (n < 6) return;
    long v = std::atol(r.bytes.substr(n - 5, 4).c_str());
    v = v > 0 ? v - 1 : 1;
    char t[24];
    std::snprintf(t, sizeof t, "%04ld", v % 10000);
    r.bytes.replace(n - 5, 4, t);
  }

  // Filler inside the data, the length field counting it.
  void incha(Resposta &r, int n) override {
    if (r.bytes.size() < 8 || n <= 0) return;
    const size_t ultimo = r.bytes.size() - 6;
    const bool sem_dados = r.bytes[ultimo - 1] == ';';
    r.bytes.insert(ultimo, (sem_dados ? "" : " ") + std::string("Enchimento=") + std::string(static_cast<size_t>(n), 'X'));
    char t[8];
    std::snprintf(t, sizeof t, "%04u", static_cast<unsigned>((r.bytes.size() - 6) % 10000));
    r.bytes.replace(r.bytes.size() - 5, 4, t);
  }

  // documento_apos N [M...]: the document sensor flips after N more reads, then after M more...
  std::string controle(const std::string &linha, Estado &) override {
    if (linha.compare(0, 15, "documento_apos ") != 0) return "";
    viradas_.clear();
    const char *p = linha.c_str() + 15;
    char *fim = nullptr;
    for (long n = std::strtol(p, &fim, 10); fim != p; n = std::strtol(p, &fim, 10)) {
      if (n < 1) return "erro contagem";
      viradas_.push_back(n);
      p = fim;
    }
    return viradas_.empty() ? "erro contagem" : "ok";
  }

  // Our drivers number their frames 100 to 254, one more each time, 254 followed by 100.
  std::string confere(const Quadro &q) override {
    std::string achado;
    const std::string seq = seq_de(q);
    if (seq.size() != 3 || q.sequencia < 100 || q.sequencia > 254) {
      achado = "sequencia " + seq + " fora de 100..254";
    } else if (sequencia_ >= 0) {
      const int esperada = sequencia_ >= 254 ? 100 : sequencia_ + 1;
      if (q.sequencia != esperada) achado = "sequencia " + seq + ", esperava " + std::to_string(esperada);
    }
    sequencia_ = q.sequencia;
    return achado;
  }

 private:
  struct Comando {
    const char *nome;
    int (Kqv::*trata)(const Itens &, Estado &, Dados *);
    bool imprime;  // refused without paper or with the cover open; busy while it prints
  };

  static const Comando *comando(const std::string &nome) {
    static const Comando tabela[] = {
        {"AbreGaveta", &Kqv::abre_gaveta, false},
        {"AvancaPapel", &Kqv::avanca_papel, true},
        {"CortaPapel", &Kqv::corta_papel, true},
        {"EscreveInteiro", &Kqv::escreve_inteiro, false},
        {"AcertaHorarioVerao", &Kqv::acerta_verao, false},
        {"LeIndicador", &Kqv::le_indicador, false},
        {"LeInteiro", &Kqv::le_inteiro, false},
        {"LeTexto", &Kqv::le_texto, false},
        {"LeData", &Kqv::le_data, false},
        {"LeHora", &Kqv::le_hora, false},
        {"LeMoeda", &Kqv::le_moeda, false},
        {"AbreCupomFiscal", &Kqv::abre_cupom, true},
        {"VendeItem", &Kqv::vende_item, true},
        {"AcresceItemFiscal", &Kqv::acresce_item, true},
        {"AcresceSubtotal", &Kqv::acresce_subtotal, true},
        {"CancelaItemFiscal", &Kqv::cancela_item, true},
        {"CancelaCupom", &Kqv::cancela_cupom, true},
        {"PagaCupom", &Kqv::paga_cupom, true},
        {"EncerraDocumento", &Kqv::encerra, true},
        {"ImprimeTexto", &Kqv::imprime_texto, true},
        {"IdentificaConsumidor", &Kqv::identifica_consumidor, true},
        {"AbreCupomNaoFiscal", &Kqv::abre_nao_fiscal, true},
        {"EmiteItemNaoFiscal", &Kqv::item_nao_fiscal, true},
        {"AbreCreditoDebito", &Kqv::abre_credito_debito, true},
        {"ReimprimeViaCreditoDebito", &Kqv::reimprime_via, true},
        {"EmiteViaCreditoDebito", &Kqv::segunda_via, true},
        {"AbreGerencial", &Kqv::abre_gerencial, true},
        {"EmiteLeituraX", &Kqv::leitura_x, true},
        {"EmiteReducaoZ", &Kqv::reducao_z, true},
        {"EmiteLeituraMF", &Kqv::leitura_mf, true},
        {"EmiteLeituraFitaDetalhe", &Kqv::leitura_mfd, true},
        {"LeImpressao", &Kqv::le_impressao, false},
        {"LeAliquota", &Kqv::le_aliquota, false},
        {"LeNaoFiscal", &Kqv::le_nao_fiscal, false},
        {"LeMeioPagamento", &Kqv::le_meio_pagamento, false},
        {"ImprimeAutenticacao", &Kqv::imprime_autenticacao, false},
        {"ExpulsaDocumento", &Kqv::expulsa_documento, false},
        {"ImprimeCheque", &Kqv::imprime_cheque, false},
        {"ChancelaCheque", &Kqv::chancela_cheque, false},
    };
    for (const Comando &c : tabela) {
      if (nome == c.nome) return &c;
    }
    return nullptr;
  }

  // The sequence as the frame carried it, echoed.
  static std::string seq_de(const Quadro &q) { return q.bruto.substr(1, q.bruto.find(';') - 1); }

  // ---- Arguments.
  static const Valor *item(const Itens &i, const char *nome) {
    const auto it = i.find(nome);
    return it == i.end() ? nullptr : &it->second;
  }
  static std::string texto_de(const Itens &i, const char *nome) {
    const Valor *v = item(i, nome);
    return v != nullptr ? v->texto : std::string();
  }
  // An amount in cents (with its sign); ERRO_FALTA_PARAMETRO or ERRO_ARGUMENTO when it is missing or not one.
  static int centavos(const Itens &i, const char *nome, int64_t *v, bool *negativo = nullptr) {
    const Valor *x = item(i, nome);
    if (x == nullptr) return ERRO_FALTA_PARAMETRO;
    bool neg = false;
    if (!kqv::valor(x->texto, 2, v, &neg)) return ERRO_ARGUMENTO;
    if (negativo != nullptr) {
      *negativo = neg;
    } else if (neg) {
      return ERRO_ARGUMENTO;
    }
    return OK;
  }
  static int numero(const Itens &i, const char *nome, long *v) {
    const Valor *x = item(i, nome);
    if (x == nullptr) return ERRO_FALTA_PARAMETRO;
    return kqv::inteiro(x->texto, v) ? OK : ERRO_ARGUMENTO;
  }

  // ---- Readings.
  int le(const Itens &i, const Estado &e, Dados *d, const char *parametro, Tipo tipo) {
    const Valor *v = item(i, parametro);
    if (v == nullptr) return ERRO_FALTA_PARAMETRO;
    std::string nome = v->texto;
    const size_t abre = nome.find('[');
    long indice = -1;
    if (abre != std::string::npos) {
      if (nome.back() != ']' || !kqv::inteiro(nome.substr(abre + 1, nome.size() - abre - 2), &indice)) return ERRO_ARGUMENTO;
      nome.resize(abre);
      bool existe = false;
      const bool ok = registro_por_codigo(nome, indice, e, tipo, d, &existe);
      if (existe) return ok ? OK : ERRO_ARGUMENTO;
    }
    // A register may be read of the day (no index) and of a stored reduction (its number as the index).
    const SIMECF_REDUCAO *z = nullptr;
    if (indice >= 0 && (z = reducao_de(e, indice)) == nullptr) return ERRO_ARGUMENTO;
    bool outro_indice = false;
    for (const Registro &r : registros()) {
      if (nome != r.nome || r.tipo != tipo) continue;
      if (r.por_reducao != (z != nullptr)) {
        outro_indice = true;
        continue;
      }
      return r.valor(e, z, d) ? OK : ERRO_ARGUMENTO;
    }
    if (outro_indice) return ERRO_ARGUMENTO;
    if (z != nullptr) return registro_de_aliquota(nome, z, e, tipo, d) ? OK : ERRO_PARAMETRO;
    // Settings written by EscreveInteiro (and the codec's own) answer as integers.
    const auto w = e.registros.find(nome);
    if (w != e.registros.end() && tipo == Tipo::inteiro) {
      (*d)["ValorInteiro"] = w->second;
      return OK;
    }
    return ERRO_PARAMETRO;
  }
  int le_indicador(const Itens &i, Estado &e, Dados *d) {
    if (texto_de(i, "NomeIndicador") == "SensorAutenticacao" && !viradas_.empty() && --viradas_.front() <= 0) {
      viradas_.pop_front();
      e.sensores.documento_inserido = e.sensores.documento_inserido != 0 ? 0 : 1;
    }
    return le(i, e, d, "NomeIndicador", Tipo::indicador);
  }
  int le_inteiro(const Itens &i, Estado &e, Dados *d) { return le(i, e, d, "NomeInteiro", Tipo::inteiro); }
  int le_texto(const Itens &i, Estado &e, Dados *d) {
    const std::string nome = texto_de(i, "NomeTexto");
    if (nome == "CMC7Documento") {
      // Reads the line of the document in the slot into the printer's memory.
      if (e.sensores.documento_inserido == 0) return ERRO_ESTADO;
      cmc7_lido_ = e.ecf.documentos.cmc7[0] != '\0' ? e.ecf.documentos.cmc7 : kCmc7Padrao;
      return texto(d, forma_cmc7(e, cmc7_lido_)) ? OK : ERRO_ESTADO;
    }
    if (nome == "CMC7Memoria") {
      if (cmc7_lido_.empty()) return ERRO_ESTADO;
      return texto(d, forma_cmc7(e, cmc7_lido_)) ? OK : ERRO_ESTADO;
    }
    return le(i, e, d, "NomeTexto", Tipo::texto);
  }
  int le_data(const Itens &i, Estado &e, Dados *d) { return le(i, e, d, "NomeData", Tipo::data); }
  int le_hora(const Itens &i, Estado &e, Dados *d) { return le(i, e, d, "NomeHora", Tipo::hora); }
  int le_moeda(const Itens &i, Estado &e, Dados *d) { return le(i, e, d, "NomeDadoMonetario", Tipo::moeda); }

  // ---- Settings and devices.
  int abre_gaveta(const Itens &, Estado &e, Dados *) {
    e.ecf.gaveta = 1;
    return OK;
  }
  int avanca_papel(const Itens &i, Estado &, Dados *) {
    long n = 0;
    if (item(i, "Avanco") != nullptr && numero(i, "Avanco", &n) != OK) return ERRO_ARGUMENTO;
    simnucleo::imprime("\n");
    return OK;
  }
  int corta_papel(const Itens &, Estado &, Dados *) {
    simnucleo::corta_papel();
    return OK;
  }
  int escreve_inteiro(const Itens &i, Estado &e, Dados *) {
    const Valor *nome = item(i, "NomeInteiro");
    long v = 0;
    if (nome == nullptr) return ERRO_FALTA_PARAMETRO;
    const int r = numero(i, "ValorInteiro", &v);
    if (r != OK) return r;
    e.registros[nome->texto] = std::to_string(v);
    return OK;
  }
  int acerta_verao(const Itens &i, Estado &e, Dados *) {
    long entra = 0;
    const int r = numero(i, "EntradaHV", &entra);
    if (r != OK) return r;
    if (entra > 1) return ERRO_ARGUMENTO;
    // Summer time moves the printer's clock an hour.
    if (entra == 1 && e.ecf.horario_verao == 0) e.deslocamento += 3600;
    if (entra == 0 && e.ecf.horario_verao != 0) e.deslocamento -= 3600;
    e.ecf.horario_verao = static_cast<int32_t>(entra);
    return OK;
  }

  // ---- Sale receipt.
  static void consumidor(const Itens &i, std::string *doc, std::string *nome, std::string *endereco) {
    *doc = texto_de(i, "IdConsumidor");
    *nome = texto_de(i, "NomeConsumidor");
    *endereco = texto_de(i, "EnderecoConsumidor");
  }
  int abre_cupom(const Itens &i, Estado &e, Dados *) {
    if (e.ecf.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
    std::string doc, nome, endereco;
    consumidor(i, &doc, &nome, &endereco);
    return erro_de(simnucleo::abre_cupom(doc.c_str(), nome.c_str(), endereco.c_str()));
  }
  int vende_item(const Itens &i, Estado &e, Dados *) {
    for (const char *p : {"CodAliquota", "CodProduto", "NomeProduto", "PrecoUnitario", "Quantidade"}) {
      if (item(i, p) == nullptr) return ERRO_FALTA_PARAMETRO;
    }
    int64_t preco = 0, quantidade = 0;
    bool negativo = false;
    if (!kqv::valor(texto_de(i, "PrecoUnitario"), 3, &preco, &negativo) || negativo) return ERRO_ARGUMENTO;
    if (!kqv::valor(texto_de(i, "Quantidade"), 3, &quantidade, &negativo) || negativo) return ERRO_ARGUMENTO;
    std::string aliquota = texto_de(i, "CodAliquota");
    while (!aliquota.empty() && aliquota[0] == ' ') aliquota.erase(0, 1);
    if (!aliquota_valida(e, aliquota)) return ERRO_ARGUMENTO;
    const std::string unidade = texto_de(i, "Unidade");
    return erro_de(simnucleo::vende(texto_de(i, "CodProduto").c_str(), texto_de(i, "NomeProduto").c_str(),
                                    aliquota.c_str(), quantidade, preco, unidade.c_str()));
  }
  static bool aliquota_valida(const Estado &e, const std::string &a) {
    static const char *const fixos[] = {"F", "I", "N", "FS", "IS", "NS", "F1", "I1", "N1", "FS1", "IS1", "NS1"};
    for (const char *f : fixos) {
      if (a == f) return true;
    }
    size_t k = (!a.empty() && (a[0] == 'T' || a[0] == 'S')) ? 1 : 0;
    long n = 0;
    if (k >= a.size() || !kqv::inteiro(a.substr(k), &n) || n < 1 || n > e.ecf.n_aliquotas) return false;
    const bool iss = e.ecf.aliquotas[n - 1].issqn != 0;
    return k == 0 || (a[0] == 'S') == iss;
  }
  int acresce_item(const Itens &i, Estado &e, Dados *) {
    long cancelar = 0, n = e.ecf.n_itens;
    if (item(i, "Cancelar") != nullptr && numero(i, "Cancelar", &cancelar) != OK) return ERRO_ARGUMENTO;
    if (item(i, "NumItem") != nullptr && numero(i, "NumItem", &n) != OK) return ERRO_ARGUMENTO;
    if (cancelar != 0) {
      if (!simnucleo::cupom_aberto() || n < 1 || n > e.ecf.n_itens) return ERRO_ESTADO;
      SIMECF_ITEM &it = e.ecf.itens[n - 1];
      e.ecf.subtotal += it.desconto - it.acrescimo;
      it.desconto = it.acrescimo = 0;
      return OK;
    }
    int64_t v = 0;
    bool desconto = false;
    const int r = centavos(i, "ValorAcrescimo", &v, &desconto);
    if (r != OK) return r;
    if (v == 0) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::ajusta_item(static_cast<int>(n), desconto, v, true));
  }
  int acresce_subtotal(const Itens &i, Estado &, Dados *) {
    int64_t v = 0;
    bool desconto = false;
    const int r = centavos(i, "ValorAcrescimo", &v, &desconto);
    if (r != OK) return r;
    if (v == 0) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::ajusta_subtotal(desconto ? 'D' : 'A', v, true, SIMECF_FASE_TOTALIZADO));
  }
  int cancela_item(const Itens &i, Estado &, Dados *) {
    long n = 0;
    const int r = numero(i, "NumItem", &n);
    if (r != OK) return r;
    return erro_de(simnucleo::cancela_item(static_cast<int>(n)));
  }
  int cancela_cupom(const Itens &, Estado &e, Dados *) {
    if (e.ecf.documento == SIMECF_DOC_CNF) return erro_de(simnucleo::cancela_recebimento());
    return erro_de(simnucleo::cancela_cupom(true, true, -1));
  }
  int paga_cupom(const Itens &i, Estado &e, Dados *) {
    long forma = 0;
    int r = numero(i, "CodMeioPagamento", &forma);
    if (r != OK) return r;
    int64_t v = 0;
    if ((r = centavos(i, "Valor", &v)) != OK) return r;
    if (forma < 0 || forma >= e.ecf.n_formas) return ERRO_ARGUMENTO;
    const int documento = e.ecf.documento == SIMECF_DOC_CNF ? SIMECF_DOC_CNF : SIMECF_DOC_CUPOM;
    r = erro_de(simnucleo::totaliza(documento, true));
    if (r != OK) return r;
    const std::string mostrado = kqv::moeda(v) + " " + texto_de(i, "TextoAdicional");
    return erro_de(simnucleo::paga(static_cast<int>(forma) + 1, v, true, mostrado.c_str()));
  }
  int encerra(const Itens &i, Estado &e, Dados *) {
    const std::string promocional = texto_de(i, "TextoPromocional");
    switch (e.ecf.documento) {
      case SIMECF_DOC_CUPOM: {
        const int r = erro_de(simnucleo::fecha_cupom(promocional.c_str()));
        if (r == OK) apura_cupom(e);
        return r;
      }
      case SIMECF_DOC_CNF: return erro_de(simnucleo::fecha_recebimento(promocional.c_str()));
      case SIMECF_DOC_VINCULADO: return erro_de(simnucleo::fecha_vinculado());
      case SIMECF_DOC_RELATORIO: return erro_de(simnucleo::fecha_relatorio());
      default: return ERRO_SEM_DOCUMENTO;
    }
  }
  int imprime_texto(const Itens &i, Estado &e, Dados *) {
    const Valor *v = item(i, "TextoLivre");
    if (v == nullptr) return ERRO_FALTA_PARAMETRO;
    std::string t = v->texto;
    if (t.empty() || t.back() != '\n') t += '\n';
    switch (e.ecf.documento) {
      case SIMECF_DOC_RELATORIO: return erro_de(simnucleo::linha_de_relatorio(t.c_str(), false));
      case SIMECF_DOC_VINCULADO: return erro_de(simnucleo::linha_de_vinculado(t.c_str()));
      case SIMECF_DOC_CUPOM:
      case SIMECF_DOC_CNF: simnucleo::imprime(t.c_str()); return OK;
      default: return ERRO_ESTADO;
    }
  }
  int identifica_consumidor(const Itens &i, Estado &e, Dados *) {
    std::string doc, nome, endereco;
    consumidor(i, &doc, &nome, &endereco);
    if (doc.empty()) return ERRO_FALTA_PARAMETRO;
    if (e.ecf.documento != SIMECF_DOC_CUPOM && e.ecf.documento != SIMECF_DOC_CNF) return ERRO_ESTADO;
    std::snprintf(e.ecf.consumidor[0], sizeof e.ecf.consumidor[0], "%s", doc.c_str());
    std::snprintf(e.ecf.consumidor[1], sizeof e.ecf.consumidor[1], "%s", nome.c_str());
    std::snprintf(e.ecf.consumidor[2], sizeof e.ecf.consumidor[2], "%s", endereco.c_str());
    const std::string linha = "CONSUMIDOR " + doc + " " + nome + " " + endereco + "\n";
    simnucleo::imprime(linha.c_str());
    return OK;
  }

  // ---- Other documents and readings.
  int abre_nao_fiscal(const Itens &i, Estado &e, Dados *) {
    if (e.ecf.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
    if (e.ecf.z_feita != 0) return ERRO_DIA_ENCERRADO;
    std::string doc, nome, endereco;
    consumidor(i, &doc, &nome, &endereco);
    return erro_de(simnucleo::abre_recebimento(doc.c_str(), nome.c_str(), endereco.c_str()));
  }
  int item_nao_fiscal(const Itens &i, Estado &, Dados *) {
    long n = 0;
    int r = numero(i, "CodNaoFiscal", &n);
    if (r != OK) return r;
    int64_t v = 0;
    if ((r = centavos(i, "Valor", &v)) != OK) return r;
    return erro_de(simnucleo::recebe_nao_fiscal(static_cast<int>(n) + 1, v, true));
  }
  int abre_credito_debito(const Itens &i, Estado &e, Dados *) {
    long forma = 0, coo = 0, parcelas = 0;
    int r = numero(i, "CodMeioPagamento", &forma);
    if (r == OK) r = numero(i, "COO", &coo);
    if (r == OK) r = numero(i, "NumParcelas", &parcelas);
    int64_t v = 0;
    if (r == OK) r = centavos(i, "Valor", &v);
    if (r != OK) return r;
    if (forma < 0 || forma >= e.ecf.n_formas || e.ecf.formas[forma].vincula == 0 || parcelas < 1) return ERRO_ARGUMENTO;
    if (coo < 1 || coo > e.ecf.coo) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::abre_vinculado(static_cast<int>(forma), e.ecf.consumidor[0], e.ecf.consumidor[1],
                                             e.ecf.consumidor[2]));
  }
  int reimprime_via(const Itens &, Estado &, Dados *) { return erro_de(simnucleo::copia_vinculado(false)); }
  int segunda_via(const Itens &, Estado &, Dados *) { return erro_de(simnucleo::copia_vinculado(true)); }
  int abre_gerencial(const Itens &i, Estado &e, Dados *) {
    long n = 0;
    const int r = numero(i, "CodGerencial", &n);
    if (r != OK) return r;
    if (n < 1 || n > e.ecf.comprovantes.tipos_relatorio) return ERRO_ARGUMENTO;
    if (e.ecf.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
    return erro_de(simnucleo::abre_relatorio(static_cast<int>(n)));
  }
  int leitura_x(const Itens &i, Estado &e, Dados *) {
    const std::string destino = texto_de(i, "Destino");
    if (destino != "I" && destino != "S") return ERRO_ARGUMENTO;
    if (destino == "I") return erro_de(simnucleo::leitura_x());
    // Sent over the serial line: nothing printed, the lines wait for LeImpressao.
    if (e.ecf.z_feita != 0) return ERRO_DIA_ENCERRADO;
    if (e.ecf.documento != SIMECF_DOC_NENHUM) return ERRO_DOCUMENTO_ABERTO;
    enfileira(kqv::linhas_de(simnucleo::texto_leitura_x()));
    return OK;
  }
  int reducao_z(const Itens &i, Estado &e, Dados *) {
    const Valor *h = item(i, "Hora");
    int hh = 0, mm = 0, ss = 0;
    if (h != nullptr && (h->forma != '#' || std::sscanf(h->texto.c_str(), "%2d:%2d:%2d", &hh, &mm, &ss) != 3 ||
                         hh > 23 || mm > 59 || ss > 59)) {
      return ERRO_ARGUMENTO;
    }
    if (e.ecf.z_feita != 0) return ERRO_REDUCAO_FEITA;
    if (e.ecf.documento != SIMECF_DOC_NENHUM && e.ecf.documento != SIMECF_DOC_CUPOM) return ERRO_DOCUMENTO_ABERTO;
    int dia, mes, ano, h0, m0, s0;
    relogio(e, &dia, &mes, &ano, &h0, &m0, &s0);
    if (h != nullptr) {
      // The printer takes the time sent with the reduction as its clock, on the date that puts it nearest to its
      // own (a time just after midnight sent just before it is the next day's).
      const int64_t antes = e.deslocamento;
      acerta_relogio(e, dia, mes, ano, hh, mm, ss);
      if (e.deslocamento - antes > 43200) e.deslocamento -= 86400;
      if (antes - e.deslocamento > 43200) e.deslocamento += 86400;
      antes_do_comando(e);
      relogio(e, &dia, &mes, &ano, &h0, &m0, &s0);
    }
    const int r = erro_de(simnucleo::reducao("", ""));
    if (r != OK) return r;
    // On the month's last day the reduction is followed by the month's fiscal-memory reading.
    static const int kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    ultimo_dia_ = dia >= kDias[(mes + 11) % 12] + (mes == 2 && ano % 4 == 0 ? 1 : 0);
    imprime_antes_ = true;
    long restantes = 0;
    if (kqv::inteiro(e.registros["CRZRestantes"], &restantes) && restantes > 0) {
      e.registros["CRZRestantes"] = std::to_string(restantes - 1);
    }
    return OK;
  }

  // ---- Readings of the fiscal and tape memories, printed ("I") or sent line by line ("S").
  // The range of a reading: two dates, or two numbers of the items given (reductions or COOs).
  static int faixa_de(const Itens &i, const char *inicial, const char *final_, kqv::Faixa *f) {
    if (item(i, "DataInicial") != nullptr || item(i, "DataFinal") != nullptr) {
      const Valor *a = item(i, "DataInicial"), *b = item(i, "DataFinal");
      if (a == nullptr || b == nullptr) return ERRO_FALTA_PARAMETRO;
      if (a->forma != '#' || b->forma != '#' || !kqv::data_do_argumento(a->texto, &f->inicio) ||
          !kqv::data_do_argumento(b->texto, &f->fim)) {
        return ERRO_ARGUMENTO;
      }
      f->por_data = true;
    } else {
      int r = numero(i, inicial, &f->inicio);
      if (r == OK) r = numero(i, final_, &f->fim);
      if (r != OK) return r;
    }
    return f->inicio <= f->fim ? OK : ERRO_ARGUMENTO;
  }
  // Printed on paper as a document of its own, or queued for LeImpressao.
  int emite(const std::string &destino, const std::vector<std::string> &linhas, Estado &e) {
    if (destino != "I" && destino != "S") return ERRO_ARGUMENTO;
    if (e.ecf.documento != SIMECF_DOC_NENHUM) return ERRO_DOCUMENTO_ABERTO;
    if (destino == "S") {
      enfileira(linhas);
      return OK;
    }
    simnucleo::novo_documento();
    ++e.ecf.gnf;
    std::string texto;
    for (const std::string &l : linhas) texto += l + "\n";
    simnucleo::imprime(texto.c_str());
    imprime_antes_ = true;
    return OK;
  }
  int leitura_mf(const Itens &i, Estado &e, Dados *) {
    kqv::Faixa f;
    int r = faixa_de(i, "ReducaoInicial", "ReducaoFinal", &f);
    long simplificada = 0;
    if (r == OK) r = numero(i, "LeituraSimplificada", &simplificada);
    if (r != OK) return r;
    if (simplificada > 1) return ERRO_ARGUMENTO;
    return emite(texto_de(i, "Destino"), kqv::leitura_mf(e, f, simplificada != 0), e);
  }
  int leitura_mfd(const Itens &i, Estado &e, Dados *) {
    kqv::Faixa f;
    const int r = faixa_de(i, "COOInicial", "COOFinal", &f);
    if (r != OK) return r;
    return emite(texto_de(i, "Destino"), kqv::leitura_mfd(e, f), e);
  }
  void enfileira(const std::vector<std::string> &linhas) {
    impressao_.clear();
    for (const std::string &l : linhas) impressao_.push_back(l);
  }
  // The next line of a reading sent over the serial line; an empty text once there is none.
  int le_impressao(const Itens &, Estado &, Dados *d) {
    std::string linha;
    if (!impressao_.empty()) {
      linha = impressao_.front();
      impressao_.pop_front();
    }
    (*d)["TextoImpressao"] = kqv::texto(linha);
    return OK;
  }

  // ---- Tables: the items of one programmed entry. The code is answered as a number (the tax rate's counted
  // from 1), so that the description's quote lands where the drivers look for it.
  int le_aliquota(const Itens &i, Estado &e, Dados *d) {
    long n = 0;
    const int r = numero(i, "CodAliquotaProgramavel", &n);
    if (r != OK) return r;
    if (n < 0 || n >= e.ecf.n_aliquotas) return ERRO_ARGUMENTO;
    const SIMECF_ALIQUOTA &a = e.ecf.aliquotas[n];
    char percentual[16];
    std::snprintf(percentual, sizeof percentual, "%d,%02d", static_cast<int>(a.percentual / 100),
                  static_cast<int>(a.percentual % 100));
    (*d)["AliquotaICMS"] = a.issqn != 0 ? "N" : "Y";
    (*d)["CodAliquotaProgramavel"] = std::to_string(n + 1);
    (*d)["DescricaoAliquota"] = kqv::texto(std::string(a.issqn != 0 ? "ISSQN " : "ICMS ") + percentual);
    (*d)["PercentualAliquota"] = percentual;
    return OK;
  }
  // An entry of the non-fiscal totalizers or the payment forms: its code as asked (item codigo), then
  // Descricao<sufixo> and Nome<sufixo>.
  template <typename T>
  static int entrada_de_tabela(const Itens &i, Dados *d, const char *codigo, const char *sufixo, const char *rotulo,
                               const T *tabela, int quantas) {
    long n = 0;
    const int r = numero(i, codigo, &n);
    if (r != OK) return r;
    if (n < 0 || n >= quantas) return ERRO_ARGUMENTO;
    (*d)[codigo] = std::to_string(n);
    (*d)[std::string("Descricao") + sufixo] = kqv::texto(rotulo + std::string(tabela[n].nome));
    (*d)[std::string("Nome") + sufixo] = kqv::texto(tabela[n].nome);
    return OK;
  }
  int le_nao_fiscal(const Itens &i, Estado &e, Dados *d) {
    return entrada_de_tabela(i, d, "CodNaoFiscal", "NaoFiscal", "Totalizador ", e.ecf.nao_fiscais, e.ecf.n_nao_fiscais);
  }
  int le_meio_pagamento(const Itens &i, Estado &e, Dados *d) {
    return entrada_de_tabela(i, d, "CodMeioPagamentoProgram", "MeioPagamento", "Meio ", e.ecf.formas, e.ecf.n_formas);
  }

  // ---- The document slot: authentication, cheques, the CMC-7 line, ejection.
  static bool modelo_perto(const Estado &e) { return std::strncmp(e.ecf.modelo, "PERTOPAY", 8) == 0; }
  // Model 11 answers the 30 digits of the line; the others the line as read, after a two-character status.
  static std::string forma_cmc7(const Estado &e, const std::string &lido) {
    if (!modelo_perto(e)) return "00" + lido;
    std::string digitos;
    for (char c : lido) {
      if (c >= '0' && c <= '9') digitos += c;
    }
    return digitos;
  }
  int imprime_autenticacao(const Itens &i, Estado &e, Dados *) {
    long sentido = 0, espera = 0;
    int r = numero(i, "SentidoInsercao", &sentido);
    if (r == OK) r = numero(i, "TempoEspera", &espera);
    if (r != OK) return r;
    if (item(i, "TextoAutenticacao") == nullptr) return ERRO_FALTA_PARAMETRO;
    if (e.sensores.documento_inserido == 0) return ERRO_ESTADO;
    ++e.ecf.documentos.autenticacoes;
    return OK;
  }
  int expulsa_documento(const Itens &, Estado &e, Dados *) {
    if (e.sensores.documento_inserido != 0) ++e.ecf.documentos.liberacoes;
    e.sensores.documento_inserido = 0;
    return OK;
  }
  int imprime_cheque(const Itens &i, Estado &e, Dados *) {
    static const char *const kItens[] = {
        "Cidade", "Data", "Favorecido", "HPosAno", "HPosCidade", "HPosDia", "HPosExtensoLinha1", "HPosExtensoLinha2",
        "HPosFavorecido", "HPosMes", "HPosMsgLinha1", "HPosMsgLinha2", "HPosMsgLinha3", "HPosValor",
        "MensagemDocLinha1", "MensagemDocLinha2", "MensagemDocLinha3", "TempoEspera", "Valor", "VPosCidade",
        "VPosExtensoLinha1", "VPosExtensoLinha2", "VPosFavorecido", "VPosMsgLinha1", "VPosMsgLinha2", "VPosMsgLinha3",
        "VPosValor"};
    for (const char *nome : kItens) {
      if (item(i, nome) == nullptr) return ERRO_FALTA_PARAMETRO;
    }
    long data = 0;
    int64_t v = 0;
    const Valor *d = item(i, "Data");
    if (d->forma != '#' || !kqv::data_do_argumento(d->texto, &data)) return ERRO_ARGUMENTO;
    const int r = centavos(i, "Valor", &v);
    if (r != OK) return r;
    if (e.sensores.documento_inserido == 0) return ERRO_ESTADO;
    ++e.ecf.documentos.cheques;
    return OK;
  }
  int chancela_cheque(const Itens &, Estado &e, Dados *) {
    if (e.sensores.documento_inserido == 0) return ERRO_ESTADO;
    ++e.ecf.documentos.autenticacoes;
    return OK;
  }

  static constexpr int64_t kLmfMs = 180000;   // the month's fiscal-memory reading after a reduction
  static constexpr const char *kCmc7Padrao = "=23712345= 0180001234^ 123456789012/";

  kqv::Decodificador dec_;
  int sequencia_ = -1;
  std::deque<std::string> impressao_;  // lines of a reading sent over the serial line, for LeImpressao
  int64_t lmf_ate_ms_ = 0;             // the month's reading prints until then (faked clock)
  bool ultimo_dia_ = false;            // the last reduction fell on a month's last day
  bool imprime_antes_ = false;         // the command prints before it answers
  std::deque<long> viradas_;           // the document sensor flips after these many more reads, in turn
  std::string cmc7_lido_;              // the line CMC7Documento read
};

}  // namespace

std::unique_ptr<Codec> cria_kqv() { return std::unique_ptr<Codec>(new Kqv()); }

}  // namespace simecf

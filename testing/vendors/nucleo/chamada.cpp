// The simulator core's journal of vendor calls, its injected faults and the state of a switched-on printer.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "simnucleo.h"

namespace simnucleo {

namespace {

// A fault armed for one function: how many more calls it hits and what it does to them.
struct Pendente {
  int vezes;
  SIMECF_FALHA falha;
};

std::map<std::string, Pendente> &falhas() {
  static std::map<std::string, Pendente> mapa;
  return mapa;
}

// One journal line per finished call, the line count and a call count per function name.
struct Diario {
  std::string texto;
  int linhas = 0;
  std::map<std::string, int> contagem;
};

Diario &diario_() {
  static Diario d;
  return d;
}

// The fault of the call in progress (calls do not nest).
bool g_falha_ativa = false;
// Copied by bloqueada and consumed by fim of the same call, which is why calls must not nest.
SIMECF_FALHA g_falha_atual;
// Set once a fault or status_definido has fixed the status, so fim does not reset it to OK.
bool g_status_definido = false;
// Raised by a fault's sem_resposta and cleared by the first consome_sem_resposta.
bool g_sem_resposta = false;

// No comma right after the opening parenthesis: "f(" then 1 then 2 gives "f(1,2".
void separador(char *linha, int tam, int maximo, const char **sep) {
  *sep = tam > 0 && tam < maximo && linha[tam - 1] == '(' ? "" : ",";
}

}  // namespace

Chamada::Chamada(const char *funcao) : tam_(0), funcao_(funcao) {
  // An empty model marks a state not yet set up, so the layer is reset before the first call is
  // handled.
  if (estado().modelo[0] == '\0') camada().reinicia();
  vira_o_dia();
  // The line starts as "name(" and each argument is appended; snprintf returns the untruncated
  // length, which the appenders test.
  tam_ = std::snprintf(linha_, sizeof linha_, "%s(", funcao);
  // Per-call flags cleared so a previous call's fault or status cannot carry over.
  g_status_definido = false;
  g_falha_ativa = false;
}

Chamada &Chamada::texto(const char *valor) {
  // Once the line is full further arguments are dropped; the test also keeps the remaining size
  // from going negative.
  if (tam_ < static_cast<int>(sizeof linha_)) {
    const char *sep;
    separador(linha_, tam_, sizeof linha_, &sep);
    if (valor == nullptr) {
      tam_ += std::snprintf(linha_ + tam_, sizeof linha_ - tam_, "%snull", sep);
    } else {
      tam_ += std::snprintf(linha_ + tam_, sizeof linha_ - tam_, "%s\"%s\"", sep, valor);
    }
  }
  return *this;
}

Chamada &Chamada::numero(long valor) {
  if (tam_ < static_cast<int>(sizeof linha_)) {
    const char *sep;
    separador(linha_, tam_, sizeof linha_, &sep);
    tam_ += std::snprintf(linha_ + tam_, sizeof linha_ - tam_, "%s%ld", sep, valor);
  }
  return *this;
}

// An output argument is journalled as "&".
Chamada &Chamada::saida_marcada() {
  if (tam_ < static_cast<int>(sizeof linha_)) {
    const char *sep;
    separador(linha_, tam_, sizeof linha_, &sep);
    tam_ += std::snprintf(linha_ + tam_, sizeof linha_ - tam_, "%s&", sep);
  }
  return *this;
}

// Looks up a fault armed for this function; returns true only when the call must stop, with the
// fault's result in *resultado.
bool Chamada::bloqueada(int *resultado) {
  auto &mapa = falhas();
  auto it = mapa.find(funcao_);
  if (it == mapa.end()) return false;
  g_falha_ativa = true;
  g_falha_atual = it->second.falha;
  // Each hit uses one count and the fault is removed at zero, so a count of 2 affects the next two
  // calls.
  if (--it->second.vezes <= 0) mapa.erase(it);
  // A fault with executa set lets the call run; fim still reports the fault's result.
  if (g_falha_atual.executa != 0) return false;
  *resultado = g_falha_atual.resultado;
  return true;
}

int Chamada::fim(int resultado) {
  if (g_falha_ativa) {
    // While a fault is active the result passed in is ignored.
    resultado = g_falha_atual.resultado;
    if (g_falha_atual.com_status != 0) {
      camada().aplica_status(g_falha_atual.status);
      g_status_definido = true;
    }
    if (g_falha_atual.sem_resposta != 0) g_sem_resposta = true;
    g_falha_ativa = false;
  }
  // Unless the call is a status query or the status was already fixed, every call leaves an OK
  // status.
  if (!camada().consulta_de_status(funcao_) && !g_status_definido) camada().status_ok();
  if (tam_ < static_cast<int>(sizeof linha_)) {
    // The finished line reads like NCREcfOpen("COM1")=0.
    std::snprintf(linha_ + tam_, sizeof linha_ - tam_, ")=%d", resultado);
  }
  Diario &d = diario_();
  d.texto += linha_;
  d.texto += '\n';
  ++d.linhas;
  ++d.contagem[funcao_];
  return resultado;
}

void status_definido() { g_status_definido = true; }

// Read and clear, so a missing answer is reported once.
bool consome_sem_resposta() {
  const bool r = g_sem_resposta;
  g_sem_resposta = false;
  return r;
}

void falha(const char *funcao, int vezes, const SIMECF_FALHA &f) {
  // A count of zero or less disarms the function's fault; otherwise the new fault replaces any
  // armed one.
  if (vezes <= 0) {
    falhas().erase(funcao);
    return;
  }
  falhas()[funcao] = Pendente{vezes, f};
}

void sem_falhas() { falhas().clear(); }

const char *diario() { return diario_().texto.c_str(); }

int linhas_do_diario() { return diario_().linhas; }

// 0 for a function not journalled since the last clear.
int chamadas(const char *funcao) {
  auto &c = diario_().contagem;
  auto it = c.find(funcao);
  return it == c.end() ? 0 : it->second;
}

void limpa_diario() {
  diario_().texto.clear();
  diario_().linhas = 0;
  diario_().contagem.clear();
}

void reinicia() {
  SIMECF_ESTADO &e = estado();
  std::strcpy(e.numero_serie, "BE000000000000000001");
  std::strcpy(e.numero_caixa, "0001");
  e.casas_quantidade = 3;
  e.casas_preco = 2;
  std::strcpy(e.data_movimento, "000000");
  std::strcpy(e.data, "101226");
  std::strcpy(e.hora, "093000");
  // COO starts at 1233, so the first document after a reset gets 1234, the value put in
  // coo_inicial below.
  e.coo = 1233;
  e.crz = 10;
  e.cro = 1;
  e.modo_operacao = '0';
  e.n_aliquotas = 3;
  // Rates in hundredths of a percent: 18, 12 and 5 percent, the last one flagged ISSQN.
  const SIMECF_ALIQUOTA aliquotas[3] = {{"01", 1800, 0, 0}, {"02", 1200, 0, 0}, {"03", 500, 1, 0}};
  std::memcpy(e.aliquotas, aliquotas, sizeof aliquotas);
  e.n_formas = 2;
  std::strcpy(e.formas[0].nome, "Dinheiro");
  std::strcpy(e.formas[1].nome, "Cartao");
  e.formas[1].vincula = 1;
  e.n_nao_fiscais = 2;
  std::strcpy(e.nao_fiscais[0].nome, "Sangria");
  std::strcpy(e.nao_fiscais[1].nome, "Suprimento");
  // Faults, journal and per-call flags are cleared along with the counters.
  sem_falhas();
  limpa_diario();
  g_status_definido = false;
  g_sem_resposta = false;
  g_falha_ativa = false;
  camada().status_ok();

  SIMECF_LEITURAS &l = e.leituras;
  l.coo_inicial = e.coo + 1;
  l.substituicoes = 1;
  std::strcpy(l.cnpj, "12.345.678/0001-95");
  std::strcpy(l.ie, "111.222.333.444");
  std::strcpy(l.im, "9.876.543-2");
  std::strcpy(l.cliche, "MERCADO MODELO LTDA\nRUA DAS FLORES, 100\nCENTRO - SAO PAULO - SP\n");
  std::strcpy(l.percentual_livre, "87,50");
  e.comprovantes.tipos_relatorio = 3;
}

}  // namespace simnucleo

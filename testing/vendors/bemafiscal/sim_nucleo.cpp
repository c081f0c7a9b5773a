// The simulator's core: its state, the journal of calls, injected faults and the control interface.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bemafiscal_sim.h"

namespace {

// The one printer record every call reads and writes.
BEMASIM_ESTADO g_estado;

struct Pendente {
  int vezes;
  BEMASIM_FALHA falha;
};

// Pending faults keyed by function name; a second fault set for the same name replaces the first.
std::map<std::string, Pendente> &falhas() {
  static std::map<std::string, Pendente> mapa;
  return mapa;
}

// One line per finished call, as Name(args)=result, with a total line count and a per-function
// count.
struct Diario {
  std::string texto;
  int linhas = 0;
  std::map<std::string, int> contagem;
};

Diario &diario() {
  static Diario d;
  return d;
}

// The fault of the call in progress (calls do not nest).
bool g_falha_ativa = false;
// Copied out of the map by bloqueada, so fim can still apply it after the map entry has been
// erased.
BEMASIM_FALHA g_falha_atual;
// Set once this call's status words are written, so fim does not overwrite them with status_ok.
bool g_status_definido = false;
bool g_sem_resposta = false;

// The compare stops at the terminator, so only these exact model names get "0310" (the value
// primeira_geracao tests for); any other model, such as "MP4000FI", gets "010200".
const char *firmware_de(const char *modelo) {
  static const char *const primeiros[] = {"MP20FI", "MP40FI", "46793B4FI"};
  for (const char *m : primeiros) {
    if (std::strncmp(modelo, m, 10) == 0) return "0310";
  }
  return "010200";
}

}  // namespace

namespace bemasim {

BEMASIM_ESTADO &estado() { return g_estado; }

// An empty model means the global was never reset, so a test's first call resets it. The flags
// left by the previous call are cleared here.
Chamada::Chamada(const char *funcao) : tam_(0), funcao_(funcao) {
  if (g_estado.modelo[0] == '\0') BEMASIM_reinicia();
  tam_ = std::snprintf(linha_, sizeof linha_, "%s(", funcao);
  g_status_definido = false;
  g_falha_ativa = false;
}

// The separator is a comma unless the last character is the opening parenthesis: F( then "1" then
// null gives F("1",null. snprintf returns the untruncated length, so after an overflow later
// arguments are dropped.
Chamada &Chamada::texto(const char *valor) {
  if (tam_ < static_cast<int>(sizeof linha_)) {
    const char *sep = linha_[tam_ - 1] == '(' ? "" : ",";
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
    const char *sep = linha_[tam_ - 1] == '(' ? "" : ",";
    tam_ += std::snprintf(linha_ + tam_, sizeof linha_ - tam_, "%s%ld", sep, valor);
  }
  return *this;
}

Chamada &Chamada::saida_marcada() {
  if (tam_ < static_cast<int>(sizeof linha_)) {
    const char *sep = linha_[tam_ - 1] == '(' ? "" : ",";
    tam_ += std::snprintf(linha_ + tam_, sizeof linha_ - tam_, "%s&", sep);
  }
  return *this;
}

// The fault becomes the call's active one and its count drops, and the entry is erased at zero
// (vezes 2 covers two calls). With executa set, the call still runs and fim replaces its result.
bool Chamada::bloqueada(int *resultado) {
  auto &mapa = falhas();
  auto it = mapa.find(funcao_);
  if (it == mapa.end()) return false;
  g_falha_ativa = true;
  g_falha_atual = it->second.falha;
  if (--it->second.vezes <= 0) mapa.erase(it);
  if (g_falha_atual.executa != 0) return false;
  *resultado = g_falha_atual.resultado;
  return true;
}

int Chamada::fim(int resultado) {
  // Bematech_FI_RetornoImpressora, matched by prefix, reports the status words of the previous
  // command, so it leaves them as they were unless a fault sets them.
  const bool consulta = std::strncmp(funcao_, "Bematech_FI_RetornoImpressora", 29) == 0;
  // An active fault overrides whatever result the call computed, and with com_status its status
  // words replace the ones the call set.
  if (g_falha_ativa) {
    resultado = g_falha_atual.resultado;
    if (g_falha_atual.com_status != 0) {
      g_estado.ack = g_falha_atual.ack;
      g_estado.st1 = g_falha_atual.st1;
      g_estado.st2 = g_falha_atual.st2;
      g_estado.st3 = g_falha_atual.st3;
      g_status_definido = true;
    }
    if (g_falha_atual.sem_resposta != 0) g_sem_resposta = true;
    g_falha_ativa = false;
  }
  if (!consulta && !g_status_definido) status_ok();
  if (tam_ < static_cast<int>(sizeof linha_)) {
    std::snprintf(linha_ + tam_, sizeof linha_ - tam_, ")=%d", resultado);
  }
  Diario &d = diario();
  d.texto += linha_;
  d.texto += '\n';
  ++d.linhas;
  ++d.contagem[funcao_];
  return resultado;
}

void status_ok() {
  g_estado.ack = 6;
  g_estado.st1 = g_estado.st1_permanente;
  g_estado.st2 = 0;
  g_estado.st3 = 0;
  g_status_definido = true;
}

int recusa(int st1, int st3) {
  g_estado.ack = 6;
  g_estado.st1 = static_cast<int16_t>(st1 | g_estado.st1_permanente);
  g_estado.st2 = 0;
  g_estado.st3 = static_cast<int16_t>(st3);
  g_status_definido = true;
  return -27;
}

bool consome_sem_resposta() {
  const bool r = g_sem_resposta;
  g_sem_resposta = false;
  return r;
}

// Appends to the printed tape, keeping one byte for the terminator; once the tape is full nothing
// more is copied. With 4 bytes free, a 10-character text adds only its first 4.
void imprime(const char *texto) {
  const int n = static_cast<int>(std::strlen(texto));
  const int livre = BEMASIM_MAX_TEXTO_IMPRESSO - 1 - g_estado.tam_impresso;
  const int k = n < livre ? n : livre;
  std::memcpy(g_estado.impresso + g_estado.tam_impresso, texto, k);
  g_estado.tam_impresso += k;
  g_estado.impresso[g_estado.tam_impresso] = '\0';
}

void copia(char *destino, const char *texto) {
  if (destino != nullptr) std::strcpy(destino, texto);
}

bool primeira_geracao() { return std::strcmp(firmware_de(g_estado.modelo), "0310") == 0; }

bool mp4200() { return std::strncmp(g_estado.modelo, "MP4200FI", 8) == 0; }

// The day's movement date stays "000000" until the first document, which sets it to the current
// date; after a reset the first document gets COO 1234.
int32_t novo_documento() {
  ++g_estado.coo;
  if (std::strcmp(g_estado.data_movimento, "000000") == 0) {
    std::memcpy(g_estado.data_movimento, g_estado.data, 7);
  }
  return g_estado.coo;
}

}  // namespace bemasim

extern "C" {

void BEMASIM_reinicia(void) {
  std::memset(&g_estado, 0, sizeof g_estado);
  BEMASIM_modelo("MP4000FI");
  std::strcpy(g_estado.numero_serie, "BE000000000000000001");
  g_estado.numero_serie[20] = '\0';
  std::strcpy(g_estado.numero_caixa, "0001");
  std::strcpy(g_estado.data_movimento, "000000");
  std::strcpy(g_estado.data, "101226");
  std::strcpy(g_estado.hora, "093000");
  g_estado.coo = 1233;
  g_estado.crz = 10;
  g_estado.cro = 1;
  g_estado.modo_operacao = '0';
  g_estado.n_aliquotas = 3;
  const BEMASIM_ALIQUOTA aliquotas[3] = {{"01", 1800, 0, 0}, {"02", 1200, 0, 0}, {"03", 500, 1, 0}};
  std::memcpy(g_estado.aliquotas, aliquotas, sizeof aliquotas);
  g_estado.n_formas = 2;
  std::strcpy(g_estado.formas[0].nome, "Dinheiro");
  std::strcpy(g_estado.formas[1].nome, "Cartao");
  g_estado.formas[1].vincula = 1;
  g_estado.n_nao_fiscais = 2;
  std::strcpy(g_estado.nao_fiscais[0].nome, "Sangria");
  std::strcpy(g_estado.nao_fiscais[1].nome, "Suprimento");
  // Queued faults and the journal are cleared, so a reset starts each test with nothing pending.
  BEMASIM_sem_falhas();
  BEMASIM_limpa_diario();
  g_status_definido = false;
  g_sem_resposta = false;
  bemasim::status_ok();
  bemasim::reinicia_leituras();
  g_estado.comprovantes.tipos_relatorio = 3;
}

void BEMASIM_modelo(const char *modelo) {
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", modelo);
  std::snprintf(g_estado.firmware, sizeof g_estado.firmware, "%s", firmware_de(modelo));
}

BEMASIM_ESTADO *BEMASIM_estado(void) { return &g_estado; }

// A count of zero or less removes the function's pending fault; otherwise *falha is copied in,
// replacing any fault already set for that function.
void BEMASIM_falha(const char *funcao, int vezes, const BEMASIM_FALHA *falha) {
  if (vezes <= 0) {
    falhas().erase(funcao);
    return;
  }
  falhas()[funcao] = Pendente{vezes, *falha};
}

void BEMASIM_falha_simples(const char *funcao, int vezes, int resultado, int ack, int st1, int st2, int st3) {
  // Zero-initialised, so executa is 0 and the affected call ends at once with these status words.
  BEMASIM_FALHA f{};
  f.resultado = resultado;
  f.com_status = 1;
  f.ack = static_cast<int16_t>(ack);
  f.st1 = static_cast<int16_t>(st1);
  f.st2 = static_cast<int16_t>(st2);
  f.st3 = static_cast<int16_t>(st3);
  BEMASIM_falha(funcao, vezes, &f);
}

void BEMASIM_sem_falhas(void) { falhas().clear(); }

const char *BEMASIM_diario(void) { return diario().texto.c_str(); }

int BEMASIM_linhas_do_diario(void) { return diario().linhas; }

int BEMASIM_chamadas(const char *funcao) {
  auto &c = diario().contagem;
  auto it = c.find(funcao);
  return it == c.end() ? 0 : it->second;
}

void BEMASIM_limpa_diario(void) {
  diario().texto.clear();
  diario().linhas = 0;
  diario().contagem.clear();
}

}  // extern "C"

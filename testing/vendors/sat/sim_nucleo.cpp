// The simulated SAT device's core: its state, the journal, injected faults, the answer buffer and the control
// interface.
#include <cstdio>
#include <ctime>

#include "pvbase64.h"
#include "sim_interno.h"

namespace satsim {
namespace {

// texto holds its own copy of the fault text, so the caller's pointer need not outlive
// SATSIM_falha; responde reads this copy.
struct Pendente {
  int vezes;
  SATSIM_FALHA falha;
  std::string texto;
};

// Keyed by function name, so each function has at most one pending fault and a new one replaces
// the old.
std::map<std::string, Pendente> &falhas() {
  static std::map<std::string, Pendente> f;
  return f;
}

struct Diario {
  std::string texto;
  std::map<std::string, int> contagem;
};

Diario &diario() {
  static Diario d;
  return d;
}

// The library's one answer buffer: each call's answer replaces the last one.
std::string &buffer() {
  static std::string b;
  return b;
}

// Set before the first reset runs so that estado(), called again inside SATSIM_reinicia, does not
// reset recursively.
bool g_iniciado = false;

// For "7|06000|0000", index 1 gives "06000"; an index past the last bar gives "", and the last
// field runs to the end.
std::string campo(const std::string &texto, int indice) {
  size_t inicio = 0;
  for (int i = 0; i < indice; ++i) {
    inicio = texto.find('|', inicio);
    if (inicio == std::string::npos) return "";
    ++inicio;
  }
  return texto.substr(inicio, texto.find('|', inicio) - inicio);
}

// "5|06000|..." with sessao 6 becomes "6|06000|..."; a text with no bar becomes just the number.
std::string troca_sessao(const std::string &texto, int sessao) {
  const size_t barra = texto.find('|');
  return std::to_string(sessao) + (barra == std::string::npos ? "" : texto.substr(barra));
}

}  // namespace

Estado &estado() {
  static Estado e;
  // The first access, from a Chamada or a control function, resets the device; a test calling
  // SATSIM_reinicia first sets the flag itself.
  if (!g_iniciado) {
    g_iniciado = true;
    SATSIM_reinicia();
  }
  return e;
}

std::string resposta(int sessao, int codigo, const std::vector<std::string> &campos) {
  char cabeca[32];
  // Session 7 with code 6000 gives "7|06000".
  std::snprintf(cabeca, sizeof cabeca, "%d|%05d", sessao, codigo);
  std::string t = cabeca;
  for (const auto &c : campos) t += "|" + c;
  return t;
}

std::string agora() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char s[64];
  std::snprintf(s, sizeof s, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return s;
}

std::string base64(const std::string &bytes) {
  // Room for 4 characters per 3 bytes rounded up plus one, e.g. 11 bytes need 16 + 1; the NUL fill
  // lets find stop at the end of the text.
  std::string saida(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  if (ZBASE64_codifica(&saida[0], static_cast<int>(saida.size()), bytes.data(), static_cast<int>(bytes.size()),
                       0) != 0)
    return "";
  saida.resize(saida.find('\0'));
  return saida;
}

// Touching the state first makes the first call of any function reset the device before faults or
// journal are read.
Chamada::Chamada(const char *funcao, int sessao) : funcao_(funcao), sessao_(sessao) { estado(); }

Chamada &Chamada::numero(long n) {
  argumentos_ += "," + std::to_string(n);
  return *this;
}

char *Chamada::responde(const std::function<std::string()> &trabalho, bool guarda_sessao) {
  bool com_falha = false;
  Pendente falha{};
  auto it = falhas().find(funcao_);
  if (it != falhas().end()) {
    com_falha = true;
    falha = it->second;
    // Each call spends one use; at zero the fault is removed.
    if (--it->second.vezes <= 0) falhas().erase(it);
  }
  std::string texto;
  // With executa set, the work runs and its true answer is kept for the session before the fault
  // rewrites what the caller gets.
  if (!com_falha || falha.falha.executa != 0) {
    texto = trabalho();
    if (guarda_sessao && sessao_ != 0) estado().sessoes[sessao_] = texto;
  }
  bool nulo = false;
  if (com_falha) {
    switch (falha.falha.tipo) {
      case SATSIM_NULO: nulo = true; break;
      case SATSIM_VAZIO: texto.clear(); break;
      case SATSIM_SESSAO:
        // When the work did not run, a placeholder with code 0 gives the fault a session to
        // change; sessao 0 shows the call's session plus one.
        if (texto.empty()) texto = resposta(sessao_, 0, {"Resposta simulada", "", ""});
        texto = troca_sessao(texto, falha.falha.sessao != 0 ? falha.falha.sessao : sessao_ + 1);
        break;
      case SATSIM_CODIGO: texto = resposta(sessao_, falha.falha.codigo, {"Resposta simulada", "", ""}); break;
      case SATSIM_TEXTO: texto = falha.texto; break;
      default: break;
    }
  }
  Diario &d = diario();
  d.texto += std::string(funcao_) + "(" + std::to_string(sessao_) + argumentos_ + ")=" +
             (nulo ? "NULL" : texto.empty() ? "\"\"" : campo(texto, 1)) + "\n";
  ++d.contagem[funcao_];
  // A NULL answer leaves the buffer as the previous call left it.
  if (nulo) return nullptr;
  buffer() = texto;
  // The pointer stays valid only until the next call replaces the buffer.
  return &buffer()[0];
}

}  // namespace satsim

using satsim::estado;

extern "C" {

void SATSIM_reinicia(void) {
  satsim::g_iniciado = true;
  satsim::Estado &e = estado();
  // Replacing the whole state also clears CF-e, sessions, status overrides and versao_nula.
  e = satsim::Estado{};
  e.codigo = SATSIM_CODIGO_PADRAO;
  e.assinatura = SATSIM_ASSINATURA_PADRAO;
  e.versao = "SATSIM 01.00.00";
  SATSIM_sem_falhas();
  SATSIM_limpa_diario();
}

void SATSIM_falha(const char *funcao, int vezes, const SATSIM_FALHA *falha) {
  // A non-positive count or a null fault removes any pending fault of that function.
  if (vezes <= 0 || falha == nullptr) {
    satsim::falhas().erase(funcao);
    return;
  }
  satsim::falhas()[funcao] = satsim::Pendente{vezes, *falha, falha->texto != nullptr ? falha->texto : ""};
}

void SATSIM_sem_falhas(void) { satsim::falhas().clear(); }

const char *SATSIM_diario(void) { return satsim::diario().texto.c_str(); }

int SATSIM_chamadas(const char *funcao) {
  const auto &c = satsim::diario().contagem;
  const auto it = c.find(funcao);
  return it == c.end() ? 0 : it->second;
}

void SATSIM_limpa_diario(void) {
  satsim::diario().texto.clear();
  satsim::diario().contagem.clear();
}

const char *SATSIM_codigo_ativacao(void) { return estado().codigo.c_str(); }
int SATSIM_bloqueado(void) { return estado().bloqueado ? 1 : 0; }
const char *SATSIM_assinatura(void) { return estado().assinatura.c_str(); }
int SATSIM_cfes(void) { return static_cast<int>(estado().cfes.size()); }

const char *SATSIM_cfe(int i) {
  return i >= 0 && i < SATSIM_cfes() ? estado().cfes[static_cast<size_t>(i)].xml.c_str() : nullptr;
}
const char *SATSIM_chave(int i) {
  return i >= 0 && i < SATSIM_cfes() ? estado().cfes[static_cast<size_t>(i)].chave.c_str() : nullptr;
}
int SATSIM_numero(int i) { return i >= 0 && i < SATSIM_cfes() ? estado().cfes[static_cast<size_t>(i)].numero : -1; }
int SATSIM_cancelado(int i) {
  return i >= 0 && i < SATSIM_cfes() ? (estado().cfes[static_cast<size_t>(i)].cancelado ? 1 : 0) : -1;
}

const char *SATSIM_resposta_da_sessao(int sessao) {
  const auto it = estado().sessoes.find(sessao);
  return it == estado().sessoes.end() ? nullptr : it->second.c_str();
}

const char *SATSIM_ultimos_dados(void) { return estado().ultimos_dados.c_str(); }

int SATSIM_ultima_sessao_fiscal(void) { return estado().ultima_sessao_fiscal; }

void SATSIM_campo_status(int indice, const char *texto) {
  if (texto == nullptr) {
    // A null text drops the override, so the field shows its default again.
    estado().campos_status.erase(indice);
  } else {
    estado().campos_status[indice] = texto;
  }
}

void SATSIM_versao(const char *texto) {
  // A null text makes VersaoLib and VersaoDLL answer NULL; the empty version is kept for the
  // buffer.
  estado().versao_nula = texto == nullptr;
  estado().versao = texto != nullptr ? texto : "";
}

}  // extern "C"

// The Daruma layer over the simulator core: its state record, the error number of the last command, the core's
// refusals as this framework reports them, the settings it was given, and the control interface.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "darumasim.h"
#include "sim_interno.h"

namespace {

// The one state record of this layer; simnucleo::estado and darumasim::estado both return it, so
// the core and the Daruma layer read and write the same fields.
DARUMASIM_ESTADO g_estado;

struct Erro {
  simnucleo::Recusa recusa;
  int32_t numero;   // the framework's error number (each found in the driver's table)
};

// Searched in order by responde, so the first entry whose refusal matches gives the error number;
// a refusal missing from this table falls back to 17 in responde.
constexpr Erro kErros[] = {
    {simnucleo::Recusa::estado, 17},          {simnucleo::Recusa::argumento, 21},
    {simnucleo::Recusa::dia_encerrado, 149},  {simnucleo::Recusa::reducao_feita, 89},
    {simnucleo::Recusa::documento_aberto, 60}, {simnucleo::Recusa::sem_documento, 96},
    {simnucleo::Recusa::pago, 98},            {simnucleo::Recusa::dia_aberto, 135},
};

// Created on first use and emptied by DARUMASIM_reinicia; guarda_configuracao writes it and
// DARUMASIM_configuracao reads it.
std::map<std::string, std::string> &configuracoes() {
  static std::map<std::string, std::string> mapa;
  return mapa;
}

// Keys whose saves guarda_configuracao turns down, kept apart from the stored values so a refusal
// never erases a value already saved.
std::set<std::string> &recusadas() {
  static std::set<std::string> chaves;
  return chaves;
}

// Hook for an accepted command: error and warning both go to zero before the core is told the
// status is set.
void status_ok() {
  g_estado.erro = 0;
  g_estado.aviso = 0;
  simnucleo::status_definido();
}

// Hook for an injected status: copies sizeof erro bytes, the same count DARUMASIM_falha copied
// from falha->erro into the core's status, so that value comes back as the error.
void aplica_status(const unsigned char *status) {
  std::memcpy(&g_estado.erro, status, sizeof g_estado.erro);
  g_estado.aviso = 0;
}

// Exact, case-sensitive match on the one status-query function name.
bool consulta_de_status(const char *funcao) { return std::strcmp(funcao, "rStatusUltimoCmd_ECF_Daruma") == 0; }

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

// The four hooks are built once on first call, and every later call returns that same object.
const Camada &camada() {
  static const Camada c = {&DARUMASIM_reinicia, &status_ok, &aplica_status, &consulta_de_status};
  return c;
}

}  // namespace simnucleo

namespace darumasim {

DARUMASIM_ESTADO &estado() { return g_estado; }

// Records erro as the last command's error and marks the status as set, so a following status
// query reports it; the result is always kRecusado.
int recusa(int erro) {
  g_estado.erro = erro;
  simnucleo::status_definido();
  return kRecusado;
}

// Recusa::nenhuma returns kAceito and leaves the status as it was; for example
// Recusa::dia_encerrado finds 149 and returns recusa(149).
int responde(Recusa r) {
  if (r == Recusa::nenhuma) return kAceito;
  for (const Erro &e : kErros) {
    if (e.recusa == r) return recusa(e.numero);
  }
  return recusa(17);
}

// A null key or value is stored as an empty string; a refused key returns false and keeps any
// earlier value; a repeated key overwrites.
bool guarda_configuracao(const char *chave, const char *valor) {
  const std::string k = chave != nullptr ? chave : "";
  if (recusadas().count(k) != 0) return false;
  configuracoes()[k] = valor != nullptr ? valor : "";
  return true;
}

// Trailing blanks are cut and the comparison ignores case, so "dinheiro  " matches a form named
// "DINHEIRO"; the lowest matching index wins, and null or no match gives -1.
int forma_pelo_nome(const char *nome) {
  if (nome == nullptr) return -1;
  std::string n = nome;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  const SIMECF_ESTADO &e = g_estado;
  for (int i = 0; i < e.n_formas; ++i) {
    if (strcasecmp(e.formas[i].nome, n.c_str()) == 0) return i;
  }
  return -1;
}

Informacoes &informacoes() {
  static Informacoes i;
  return i;
}

}  // namespace darumasim

extern "C" {

void DARUMASIM_reinicia(void) {
  // The zeroing comes first, so every field not set below starts at zero, including the model that
  // DARUMASIM_modelo then writes.
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
  DARUMASIM_modelo("MACH 2");
  configuracoes().clear();
  recusadas().clear();
  darumasim::informacoes() = darumasim::Informacoes();
  simnucleo::reinicia();
  DARUMASIM_ESTADO &e = g_estado;
  std::strcpy(e.numero_serie, "DR0311BR000000054321");
  std::strcpy(e.firmware, "010300");
  std::strcpy(e.marca, "DARUMA AUTOMACAO");
  e.regitem_1linha = '1';
  e.guilhotina = '1';
  e.modo_multiplicacao = '1';
  e.ultima_forma_sem_ccd = 1;
}

void DARUMASIM_modelo(const char *modelo) {
  // snprintf cuts a long name to the field and always ends it; null gives an empty model.
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", modelo != nullptr ? modelo : "");
}

DARUMASIM_ESTADO *DARUMASIM_estado(void) { return &g_estado; }

void DARUMASIM_falha(const char *funcao, int vezes, const DARUMASIM_FALHA *falha) {
  // With a null falha the record stays value-initialized, so every field is zero or false.
  SIMECF_FALHA f{};
  if (falha != nullptr) {
    f.resultado = falha->retorno;
    f.executa = falha->executa;
    f.sem_resposta = falha->sem_resposta;
    f.com_status = falha->com_erro;
    std::memcpy(f.status, &falha->erro, sizeof falha->erro);
  }
  simnucleo::falha(funcao, vezes, f);
}

void DARUMASIM_falha_simples(const char *funcao, int vezes, int retorno, int erro) {
  DARUMASIM_FALHA f{};
  f.retorno = retorno;
  // A negative erro means the fault carries no status; erro is still copied, but com_erro is
  // false.
  f.com_erro = erro >= 0;
  f.erro = erro;
  DARUMASIM_falha(funcao, vezes, &f);
}

void DARUMASIM_falha_informacao(int indice, int vezes, int retorno, int erro) {
  auto &falhas = darumasim::informacoes().falhas;
  // A count of zero or less removes the fault for that index; otherwise it replaces any fault
  // already set there.
  if (vezes <= 0) {
    falhas.erase(indice);
    return;
  }
  falhas[indice] = darumasim::FalhaDeInformacao{vezes, retorno, erro};
}

void DARUMASIM_informacao(int indice, const char *texto, int vezes) {
  auto &fixas = darumasim::informacoes().fixas;
  // A count of zero or a null text removes the fixed answer; a negative count is stored as it is.
  if (vezes == 0 || texto == nullptr) {
    fixas.erase(indice);
    return;
  }
  fixas[indice] = darumasim::RespostaFixa{texto, vezes};
}

void DARUMASIM_informacao_movel(int indice, int ligada) {
  auto &moveis = darumasim::informacoes().moveis;
  if (ligada == 0) {
    moveis.erase(indice);
  } else {
    // Turning it on again restarts that index's read count at zero.
    moveis[indice] = 0;
  }
}

void DARUMASIM_recusa_configuracao(const char *chave, int recusa) {
  const std::string k = chave != nullptr ? chave : "";
  if (recusa != 0) {
    recusadas().insert(k);
  } else {
    recusadas().erase(k);
  }
}

// The pointer refers to the stored string, so it stays valid only until that key is written again
// or reinicia clears the map.
const char *DARUMASIM_configuracao(const char *chave) {
  auto it = configuracoes().find(chave != nullptr ? chave : "");
  return it == configuracoes().end() ? nullptr : it->second.c_str();
}

// Clears the core's faults and the information faults, but keeps fixed answers, moving answers and
// refused keys.
void DARUMASIM_sem_falhas(void) {
  simnucleo::sem_falhas();
  darumasim::informacoes().falhas.clear();
}

const char *DARUMASIM_diario(void) { return simnucleo::diario(); }

int DARUMASIM_linhas_do_diario(void) { return simnucleo::linhas_do_diario(); }

int DARUMASIM_chamadas(const char *funcao) { return simnucleo::chamadas(funcao); }

void DARUMASIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"

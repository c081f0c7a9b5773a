// The E4 layer over the simulator core: its state record, the core's refusals as E4 results, the printer's
// clock beside the computer's, and the control interface.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <string>

#include "e4sim.h"

namespace {

// The single printer record: the core reaches it as its SIMECF_ESTADO base through
// simnucleo::estado, and this layer reaches it as the whole E4SIM_ESTADO.
E4SIM_ESTADO g_estado;

struct Codigo {
  simnucleo::Recusa recusa;
  int resultado;
};

// Each core refusal's E4 result; a refusal not listed, such as none, answers kOk through responde.
constexpr Codigo kCodigos[] = {
    {simnucleo::Recusa::estado, e4sim::kEstado},
    {simnucleo::Recusa::argumento, e4sim::kArgumento},
    {simnucleo::Recusa::dia_encerrado, e4sim::kDiaEncerrado},
    {simnucleo::Recusa::reducao_feita, e4sim::kReducaoFeita},
    {simnucleo::Recusa::documento_aberto, e4sim::kDocumentoAberto},
    {simnucleo::Recusa::sem_documento, e4sim::kSemDocumento},
    {simnucleo::Recusa::pago, e4sim::kPago},
    {simnucleo::Recusa::dia_aberto, e4sim::kDiaAberto},
};

// A fault waiting behind passam normal calls, set by E4SIM_falha_apos; there is one per function
// name, and a later setting replaces it.
struct Adiada {
  int passam;
  int resultado;
};

std::map<std::string, Adiada> &adiadas() {
  static std::map<std::string, Adiada> mapa;
  return mapa;
}

// One call of a script: its result, and whether the function acts before answering it.
struct Passo {
  int resultado;
  bool executa;
};

// Scripts of E4SIM_resultados by function name, each a queue that gives up one step per call
// through arma_falhas.
std::map<std::string, std::deque<Passo>> &roteiros() {
  static std::map<std::string, std::deque<Passo>> mapa;
  return mapa;
}

// The hooks this layer hands the core through camada: nothing to do and no queries of its own.
void nada() {}
void nada_com_status(const unsigned char *) {}
bool nenhuma_consulta(const char *) { return false; }

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

const Camada &camada() {
  // The core's reset hook is E4SIM_reinicia itself, so a core reset also restores this layer's
  // defaults.
  static const Camada c = {&E4SIM_reinicia, &nada, &nada_com_status, &nenhuma_consulta};
  return c;
}

}  // namespace simnucleo

namespace e4sim {

E4SIM_ESTADO &estado() { return g_estado; }

int responde(Recusa r) {
  for (const Codigo &c : kCodigos) {
    if (c.recusa == r) return c.resultado;
  }
  return kOk;
}

void arma_falhas(const char *funcao) {
  // A script takes precedence over a delayed fault. Its step becomes a one-call core fault just
  // before executa asks whether the call is blocked, and a step of 0 arms nothing, so that call
  // acts as usual.
  auto passos = roteiros().find(funcao);
  if (passos != roteiros().end()) {
    const Passo p = passos->second.front();
    passos->second.pop_front();
    // Dropping the emptied script lets later calls fall through to a delayed fault or to normal
    // behaviour.
    if (passos->second.empty()) roteiros().erase(passos);
    if (p.resultado != 0) E4SIM_falha(funcao, 1, p.resultado, p.executa ? 1 : 0);
    return;
  }
  auto it = adiadas().find(funcao);
  if (it == adiadas().end()) return;
  // The post-decrement decides the count: with passam 2 the first two calls pass (2 to 1, 1 to 0),
  // and the third arms the fault and removes the entry.
  if (it->second.passam-- > 0) return;
  E4SIM_falha(funcao, 1, it->second.resultado, 0);
  adiadas().erase(it);
}

void acerta_relogio() {
  // The computer's clock moved by deslocamento seconds, so after a successful E4IniCP 5 "+0100"
  // the printer reads 60 seconds ahead.
  const std::time_t agora = std::time(nullptr) + g_estado.deslocamento;
  std::tm t{};
  localtime_r(&agora, &t);
  char texto[40];
  // Day, month counted from 1, and the year's last two digits, as ddmmyy. Only sizeof minus one
  // bytes are copied, so the field's last byte is left as it was.
  std::snprintf(texto, sizeof texto, "%02d%02d%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
  std::memcpy(g_estado.data, texto, sizeof g_estado.data - 1);
  std::snprintf(texto, sizeof texto, "%02d%02d%02d", t.tm_hour, t.tm_min, t.tm_sec);
  std::memcpy(g_estado.hora, texto, sizeof g_estado.hora - 1);
  simnucleo::vira_o_dia();
}

}  // namespace e4sim

extern "C" {

void E4SIM_reinicia(void) {
  // Zeroing the whole record also clears the core's part, before the model is set and the core
  // resets.
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
#if E4SIM_GERACAO == 1
  E4SIM_modelo("ECF-IF/3EII");
#elif E4SIM_GERACAO == 2
  E4SIM_modelo("KQV-300");
#else
  E4SIM_modelo("INFOWAY 1E T2");
#endif
  simnucleo::reinicia();
  adiadas().clear();
  roteiros().clear();
  E4SIM_ESTADO &e = g_estado;
  std::strcpy(e.numero_serie, "IT000000000000054321");
  std::strcpy(e.fiscalizacao, "0001");
  std::strcpy(e.documentos.cmc7, "=23712345= 0180001234^ 123456789012/");
  // -1 means no E4IteCFEsp2 has asked for truncation or rounding yet.
  e.trunca = -1;
  std::strcpy(e.formato_taxa, E4SIM_GERACAO == 1 ? "%02d,%02d" : "%d,%02d");
  e.tributos[0] = 1;    // "01" 18,00% ICMS
  e.tributos[1] = 2;    // "02" 12,00% ICMS
#if E4SIM_GERACAO == 1
  std::strcpy(e.firmware, "01.23");
  std::strcpy(e.cabecalho, "MERCADO MODELO LTDA\n");
  e.multiplicacao = 'A';
  e.tributos[16] = 3;   // "03" 5,00% ISS, register 36
#elif E4SIM_GERACAO == 2
  std::strcpy(e.firmware, "01.02.03");
  // The header's lines under printing-mode sequences (ESC '!' n).
  std::strcpy(e.cabecalho, "\033!\010MERCADO MODELO LTDA\n\033!\040RUA DAS FLORES, 100\n"
                           "\033!\040CENTRO - SAO PAULO - SP\n");
  e.multiplicacao = '0';
  e.registro_134 = 'S';
  e.tributos[12] = 3;   // "03" 5,00% ISS, register 36
#else
  std::strcpy(e.firmware, "V01.01.03");
  std::strcpy(e.cabecalho, "\005MERCADO MODELO LTDA\n\004RUA DAS FLORES, 100\n\004CENTRO - SAO PAULO - SP\n");
  e.multiplicacao = 'A';
  e.tributos[15] = 3;   // "03" 5,00% ISS, register 36
#endif
  // -1: no document arrives in the station until E4SIM_estacao sets a count.
  e.estacao_chega = -1;
  // The second payment form takes vouchers, so its payments are what guarda_vinculos records.
  e.formas[1].vincula = 1;
}

void E4SIM_modelo(const char *modelo) {
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", modelo != nullptr ? modelo : "");
}

E4SIM_ESTADO *E4SIM_estado(void) { return &g_estado; }

void E4SIM_falha(const char *funcao, int vezes, int resultado, int executa) {
  SIMECF_FALHA f{};
  f.resultado = resultado;
  f.executa = executa;
  simnucleo::falha(funcao, vezes, f);
}

void E4SIM_falha_apos(const char *funcao, int passam, int resultado) {
  // A null name is stored under an empty key.
  adiadas()[funcao != nullptr ? funcao : ""] = Adiada{passam, resultado};
}

void E4SIM_resultados(const char *funcao, const char *lista) {
  const std::string nome = funcao != nullptr ? funcao : "";
  std::deque<Passo> passos;
  // Steps are parsed as integers with strtol; a '*' right after a number marks acting first, and
  // commas and blanks separate steps. "2869,2605*,0" gives three steps, the second acting before
  // answering 2605. Parsing stops at the first text that is not a number and keeps the steps read
  // so far.
  for (const char *p = lista != nullptr ? lista : ""; *p != '\0';) {
    char *fim = nullptr;
    Passo passo{static_cast<int>(std::strtol(p, &fim, 10)), false};
    if (fim == p) break;
    p = fim;
    if (*p == '*') {
      passo.executa = true;
      ++p;
    }
    passos.push_back(passo);
    while (*p == ',' || *p == ' ') ++p;
  }
  // A list with no readable step forgets any script the function had.
  if (passos.empty()) {
    roteiros().erase(nome);
  } else {
    roteiros()[nome] = passos;
  }
}

void E4SIM_sem_falhas(void) {
  // Clears the core's faults and both local maps; the state record is untouched.
  simnucleo::sem_falhas();
  adiadas().clear();
  roteiros().clear();
}

void E4SIM_forca_estados(int documento, int reducao, int vezes) {
  g_estado.forca_documento = documento;
  g_estado.forca_reducao = reducao;
  g_estado.forca_vezes = vezes;
}

void E4SIM_estacao(int chega, int sai) {
  g_estado.estacao_chega = chega;
  g_estado.estacao_sai = sai;
  // Setting a new schedule also removes any document already in the station.
  g_estado.na_estacao = 0;
  g_estado.usado = 0;
}

const char *E4SIM_diario(void) { return simnucleo::diario(); }

int E4SIM_chamadas(const char *funcao) { return simnucleo::chamadas(funcao); }

void E4SIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"

// The Bematech layer over the simulator core: its state record, the status words of the last command, the
// core's refusals as this library reports them, and the control interface.
#include <cstdio>
#include <cstring>

#include "bemafiscal_sim.h"

namespace {

// The one simulator state record. simnucleo::estado, bemasim::estado and BEMASIM_estado all hand
// out this same object, and BEMASIM_reinicia zeroes it whole.
BEMASIM_ESTADO g_estado;

// Each listed name is shorter than 10 characters, so strncmp also has to reach the model's
// terminator and the match is exact. "MP40FI" gets "0310"; any other model, including the reset
// default "MP4000FI", gets "010200".
const char *firmware_de(const char *modelo) {
  static const char *const primeiros[] = {"MP20FI", "MP40FI", "46793B4FI"};
  for (const char *m : primeiros) {
    if (std::strncmp(modelo, m, 10) == 0) return "0310";
  }
  return "010200";
}

// The sensors as ST1 bits.
int16_t st1_dos_sensores() {
  // The permanent bits are kept and the sensor bits are ORed on top; e.g. paper low with the cover
  // open adds 0x40 | 0x10 = 0x50.
  int16_t st1 = g_estado.st1_permanente;
  if (g_estado.papel == SIMECF_PAPEL_FIM) st1 |= 0x80;
  if (g_estado.papel == SIMECF_PAPEL_POUCO) st1 |= 0x40;
  if (g_estado.tampa_aberta != 0) st1 |= 0x10;
  return st1;
}

// Unpacks the four 16-bit words in the same order BEMASIM_falha packs them: ack, st1, st2, st3.
void aplica_status(const unsigned char *status) {
  int16_t palavras[4];
  std::memcpy(palavras, status, sizeof palavras);
  g_estado.ack = palavras[0];
  g_estado.st1 = palavras[1];
  g_estado.st2 = palavras[2];
  g_estado.st3 = palavras[3];
}

bool consulta_de_status(const char *funcao) { return std::strncmp(funcao, "Bematech_FI_RetornoImpressora", 29) == 0; }

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

const Camada &camada() {
  // Hands the core this layer's hooks for reset, the normal status, a programmed failure's status
  // words and recognising the status query.
  static const Camada c = {&BEMASIM_reinicia, &bemasim::status_ok, &aplica_status, &consulta_de_status};
  return c;
}

}  // namespace simnucleo

namespace bemasim {

BEMASIM_ESTADO &estado() { return g_estado; }

void status_ok() {
  g_estado.ack = 6;
  g_estado.st1 = st1_dos_sensores();
  g_estado.st2 = 0;
  g_estado.st3 = 0;
  simnucleo::status_definido();
}

// A refusal answers ack 6 with the given bits ORed onto the live sensor bits, st2 cleared and the
// code in st3, and returns -27 for the caller to pass on.
int recusa(int st1, int st3) {
  g_estado.ack = 6;
  g_estado.st1 = static_cast<int16_t>(st1 | st1_dos_sensores());
  g_estado.st2 = 0;
  g_estado.st3 = static_cast<int16_t>(st3);
  simnucleo::status_definido();
  return -27;
}

int responde(Recusa r) {
  switch (r) {
    // No refusal returns 1 and leaves the status words as they are.
    case Recusa::nenhuma: return 1;
    case Recusa::argumento:
    case Recusa::documento_aberto: return recusa(0x02, 2);
    case Recusa::dia_encerrado: return recusa(0x20, 66);
    case Recusa::reducao_feita: return recusa(0x20, 58);
    case Recusa::sem_documento: return recusa(0x02, 66);
    case Recusa::pago: return recusa(0x02, 22);
    case Recusa::estado:
    // These two fall out of the switch to the general refusal: st1 0x02, st3 1.
    case Recusa::dia_aberto: break;
  }
  return recusa(0x02, 1);
}

// True only for the three first-generation models listed in firmware_de.
bool primeira_geracao() { return std::strcmp(firmware_de(g_estado.modelo), "0310") == 0; }

// Prefix match, so any model text starting with "MP4200FI" counts.
bool mp4200() { return std::strncmp(g_estado.modelo, "MP4200FI", 8) == 0; }

}  // namespace bemasim

extern "C" {

void BEMASIM_reinicia(void) {
  // Zeroing must come first: BEMASIM_modelo then writes model and firmware into the cleared
  // record, and only then does the core reset its own part.
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
  BEMASIM_modelo("MP4000FI");
  simnucleo::reinicia();
}

void BEMASIM_modelo(const char *modelo) {
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", modelo);
  // The firmware is derived from the given name, even when snprintf has cut the stored model to
  // its field.
  std::snprintf(g_estado.firmware, sizeof g_estado.firmware, "%s", firmware_de(modelo));
}

BEMASIM_ESTADO *BEMASIM_estado(void) { return &g_estado; }

void BEMASIM_falha(const char *funcao, int vezes, const BEMASIM_FALHA *falha) {
  SIMECF_FALHA f{};
  // With a null description the failure stays all zero.
  if (falha != nullptr) {
    f.resultado = falha->resultado;
    f.executa = falha->executa;
    f.com_status = falha->com_status;
    f.sem_resposta = falha->sem_resposta;
    const int16_t palavras[4] = {falha->ack, falha->st1, falha->st2, falha->st3};
    std::memcpy(f.status, palavras, sizeof palavras);
  }
  simnucleo::falha(funcao, vezes, f);
}

void BEMASIM_falha_simples(const char *funcao, int vezes, int resultado, int ack, int st1, int st2, int st3) {
  BEMASIM_FALHA f{};
  f.resultado = resultado;
  // Only the result and the status words are filled in; executa and sem_resposta stay zero.
  f.com_status = 1;
  f.ack = static_cast<int16_t>(ack);
  f.st1 = static_cast<int16_t>(st1);
  f.st2 = static_cast<int16_t>(st2);
  f.st3 = static_cast<int16_t>(st3);
  BEMASIM_falha(funcao, vezes, &f);
}

void BEMASIM_sem_falhas(void) { simnucleo::sem_falhas(); }

const char *BEMASIM_diario(void) { return simnucleo::diario(); }

int BEMASIM_linhas_do_diario(void) { return simnucleo::linhas_do_diario(); }

int BEMASIM_chamadas(const char *funcao) { return simnucleo::chamadas(funcao); }

void BEMASIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"

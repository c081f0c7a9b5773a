// The Sweda layer over the simulator core: its state record, the printer's ACK/ST1/ST2/ST3 after each call, the
// core's refusals as this library reports them, its trace file and the control interface.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "swedasim.h"

namespace {

// The one printer record. simnucleo::estado() hands it to the core as its base SIMECF_ESTADO and
// swedasim::estado() hands it to this layer, so both read and write the same fields.
SWEDASIM_ESTADO g_estado;

// The printer's error number (ST3) for each refusal of the core, each one in the driver's table.
struct Erro {
  simnucleo::Recusa recusa;
  int32_t st3;
};

// responde scans this table for the refusal. A refusal that has no entry here keeps ST3 63.
constexpr Erro kErros[] = {
    {simnucleo::Recusa::estado, 63},        {simnucleo::Recusa::argumento, 1},
    {simnucleo::Recusa::dia_encerrado, 58}, {simnucleo::Recusa::reducao_feita, 58},
    {simnucleo::Recusa::documento_aberto, 16}, {simnucleo::Recusa::sem_documento, 63},
    {simnucleo::Recusa::pago, 24},          {simnucleo::Recusa::dia_aberto, 16},
};

// Indexed by model number minus 1, so model 1 is "IF ST100" and model 6 is "IF ST2500".
constexpr const char *kModelos[] = {"IF ST100", "IF ST1000", "IF ST200", "IF ST120", "IF ST2000", "IF ST2500"};

// The status after a command that was carried out: ACK 6 with ST1, ST2 and ST3 cleared.
// SWEDASIM_reinicia also ends with it.
void status_ok() {
  g_estado.ack = 6;
  g_estado.st1 = g_estado.st2 = g_estado.st3 = 0;
}

// The fault's payload: ACK, ST1, ST2 and ST3 as four 32-bit integers.
void aplica_status(const unsigned char *status) {
  // Copying into an int32_t array, rather than reading through a cast pointer, means the bytes
  // need no alignment. It reads back the 16 bytes that SWEDASIM_falha packs, in the same order.
  int32_t v[4];
  std::memcpy(v, status, sizeof v);
  g_estado.ack = v[0];
  g_estado.st1 = v[1];
  g_estado.st2 = v[2];
  g_estado.st3 = v[3];
}

// Matches only that exact function name. It is the fourth entry of the Camada given to the core.
bool consulta_de_status(const char *funcao) { return std::strcmp(funcao, "ECF_RetornoImpressoraMFD") == 0; }

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

// Built once, on the first call. Its entries must follow Camada's field order: reset, status after
// success, status from a fault, status-query test.
const Camada &camada() {
  static const Camada c = {&SWEDASIM_reinicia, &status_ok, &aplica_status, &consulta_de_status};
  return c;
}

}  // namespace simnucleo

namespace swedasim {

SWEDASIM_ESTADO &estado() { return g_estado; }

// For example, Recusa::pago gives ACK 6, ST1 0, ST2 0x01, ST3 24 and returns -27. Recusa::nenhuma
// returns 1 and leaves the status as it was.
int responde(Recusa r) {
  if (r == Recusa::nenhuma) return kAceito;
  int32_t st3 = 63;
  for (const Erro &e : kErros) {
    if (e.recusa == r) st3 = e.st3;
  }
  g_estado.ack = 6;
  g_estado.st1 = 0;
  g_estado.st2 = 0x01;   // command not carried out: ST3 tells why
  g_estado.st3 = st3;
  simnucleo::status_definido();
  return kStatus;
}

// Opens and closes the file for each line, so every line is on disk before the next call. The
// mkdir result is ignored because the folder may already exist. If the file cannot be opened, the
// line is dropped. The "SWEDA" path is relative to the working directory, not to pasta.
void espia(const char *linha) {
  ::mkdir("SWEDA", 0777);
  if (std::FILE *f = std::fopen(SWEDASIM_ARQUIVO_ESPIAO, "a")) {
    std::fprintf(f, "%s\n", linha);
    std::fclose(f);
  }
}

}  // namespace swedasim

extern "C" {

const char SWEDASIM_ARQUIVO_ESPIAO[] = "SWEDA/ESPIAO.TXT";

void SWEDASIM_reinicia(void) {
  // Clears every field first, so anything not set below starts at zero or as an empty string. The
  // void* cast lets memset clear a struct derived from SIMECF_ESTADO.
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
  SWEDASIM_modelo(1);
  simnucleo::reinicia();
  // The fields below are written after the core's reset, so they win over whatever that reset puts
  // into the shared record.
  SWEDASIM_ESTADO &e = g_estado;
  std::strcpy(e.numero_serie, "SW031300000000012345");
  std::strcpy(e.pasta, ".");
  std::strcpy(e.firmware, "010500");
  std::strcpy(e.documentos.marca, "SWEDA");
  std::strcpy(e.documentos.tipo, "ECF-IF");
  // Three spaces plus the terminator fill all four bytes.
  std::memcpy(e.ultimo_documento, "   ", 4);
  e.letra_mf = 'A';
  // -1 means the extended status is not forced.
  e.estendido = -1;
  e.mfd_total = 50000;
  e.mfd_livre = 12345;
  e.reducoes_restantes = 1830;
  e.comprovantes.tipos_relatorio = 20;
  e.formas[1].vincula = 1;
  status_ok();
}

void SWEDASIM_modelo(int numero) {
  g_estado.numero_modelo = numero;
  const char *nome = numero >= 1 && numero <= 6 ? kModelos[numero - 1] : "IF ST???";
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", nome);
}

SWEDASIM_ESTADO *SWEDASIM_estado(void) { return &g_estado; }

// When falha is null, the zero-initialised SIMECF_FALHA goes to the core with com_status 0. Only a
// given fault sets com_status.
void SWEDASIM_falha(const char *funcao, int vezes, const SWEDASIM_FALHA *falha) {
  SIMECF_FALHA f{};
  if (falha != nullptr) {
    f.resultado = falha->retorno;
    f.executa = falha->executa;
    f.sem_resposta = falha->sem_resposta;
    f.com_status = 1;
    // Packs the four fields in the layout that aplica_status reads back.
    const int32_t status[4] = {falha->ack, falha->st1, falha->st2, falha->st3};
    std::memcpy(f.status, status, sizeof status);
  }
  simnucleo::falha(funcao, vezes, f);
}

// ACK is fixed at 6. executa and sem_resposta stay 0, so the function does not act.
void SWEDASIM_falha_simples(const char *funcao, int vezes, int retorno, int st1, int st2, int st3) {
  SWEDASIM_FALHA f{};
  f.retorno = retorno;
  f.ack = 6;
  f.st1 = st1;
  f.st2 = st2;
  f.st3 = st3;
  SWEDASIM_falha(funcao, vezes, &f);
}

void SWEDASIM_sem_falhas(void) { simnucleo::sem_falhas(); }

const char *SWEDASIM_diario(void) { return simnucleo::diario(); }

int SWEDASIM_chamadas(const char *funcao) { return simnucleo::chamadas(funcao); }

void SWEDASIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"

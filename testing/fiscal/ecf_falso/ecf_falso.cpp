// A fiscal-printer driver stand-in exporting the interface's data and a few entries; everything it leaves out
// reaches the defaults of libpvfpbase.
#include "pv_ecf_falso.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "pvargs.h"

namespace {

uint8_t bloco[ECFFALSO_TAM_BLOCO];
int escaladas = 0;
int porta = 0;
char ultimo_log[256];

void registra_log(const char *formato, ...) {
  va_list args;
  va_start(args, formato);
  std::vsnprintf(ultimo_log, sizeof ultimo_log, formato, args);
  va_end(args);
}

}  // namespace

extern "C" {

ECFIF_NVMEM ECFIF_nvmem = {bloco, ECFFALSO_TAM_BLOCO, ECFIF_NVMEM_ARQUIVO, 0};
char ECFIF_retornado[128];
int32_t ECFIF_tam_retorno = 0;
int32_t ECFIF_ultimo_comando = 0;
char ECFIF_texto_id_versao[] = "ECFIF falso";

ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }

void ECFIF_escalador(void) { ++escaladas; }

int ECFIF_tratou_argumento(const char *argumento) {
  if (TRATARG_pegou_int(&porta, argumento, "ECFFALSO_PORTA=", TRATARG_MAIUSCULAS)) {
    return 1;
  }
  return ECFCOMUM_tratou_argumento(argumento);
}

const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }

int ECFIF_maximo_de_itens(void) { return 500; }

// Opens the day: one exchange inside the envelope, a notice while it waits once, then the day byte changes.
int ECFIF_abre(void) {
  ECFIF_envelope_inicia();
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
  ECFCOMUM_escalador();
  ECFIF_avisa_motivo(ECFIF_AVISO_LIMPA);
  ECFIF_envelope_termina();
  bloco[0] = 16;
  ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO;
  return 0;
}

int ECFIF_assina_paf(const char *origem, const char *destino) {
  return ECFCOMUM_assina_paf(origem, destino, &registra_log);
}

int ECFFALSO_escaladas(void) { return escaladas; }
int ECFFALSO_porta(void) { return porta; }
const char *ECFFALSO_ultimo_log(void) { return ultimo_log; }

void ECFFALSO_reinicia(void) {
  std::memset(bloco, 0, sizeof bloco);
  ECFIF_nvmem.flags = 0;
  escaladas = 0;
  porta = 0;
  ultimo_log[0] = '\0';
}
}

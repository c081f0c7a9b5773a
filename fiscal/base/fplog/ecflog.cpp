// The fiscal-printer log channel over the log service.
#include "pvfplog.h"

#include <cstdarg>
#include <cstdlib>

uint8_t ECFLOG_modo = 0;
char ECFLOG_path[ECFLOG_TAM_PATH] = "/LOG_ECF";
uint8_t ECFLOG_instalado = 0;
// The path member points at ECFLOG_path itself, so a new directory copied into the array before
// installation is the one used. The two flag sets are OR-ed together. The fields the tests call
// tamanho, enchimento, dias_mantidos and dias_apagados receive 102400, 26, 12 and 10.
LOGGEN_DEF ECFLOG_def = {
    "ECFLOG",
    ECFLOG_path,
    nullptr,
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_DATADO,
    0,
    102400,
    26,
    12,
    10,
    nullptr,
    0,
    0,
    0,
};

namespace {

// The last mode written to the log; every ECFLOG_instala call compares ECFLOG_modo against it.
uint8_t modo_relatado = 0;
// Keeps the exit handler from being registered more than once. It stays false when atexit fails,
// so the next installation tries again.
bool saida_registrada = false;

void desinstala_na_saida() {
  if (ECFLOG_instalado != 0) {
    LOGGEN_desinstala(&ECFLOG_def);
    ECFLOG_instalado = 0;
  }
}

}  // namespace

void ECFLOG_instala(void) {
  if (ECFLOG_instalado == 0) {
    if (!saida_registrada) {
      // The handler runs at normal process exit and uninstalls the log only if it is still
      // installed.
      saida_registrada = std::atexit(desinstala_na_saida) == 0;
    }
    LOGGEN_instala(&ECFLOG_def, 0);
    // The mode is written in decimal: 0x30 gives "ECFLOG_modo=48.".
    LOGGEN_printf(&ECFLOG_def, "%s=%u.", "ECFLOG_modo", static_cast<unsigned>(ECFLOG_modo));
    modo_relatado = ECFLOG_modo;
    ECFLOG_instalado = 1;
  }
  // This runs on every call, also right after a fresh installation, where it writes nothing
  // because the mode was just recorded.
  if (ECFLOG_modo != modo_relatado) {
    LOGGEN_printf(&ECFLOG_def, "%s:%u=>%u.", "ECFLOG_modo", static_cast<unsigned>(modo_relatado),
                  static_cast<unsigned>(ECFLOG_modo));
    modo_relatado = ECFLOG_modo;
  }
}

void ECFLOG_print(const char *formato, ...) {
  ECFLOG_instala();
  if (ECFLOG_instalado == 0) {
    return;
  }
  va_list args;
  va_start(args, formato);
  // The argument list is handed on by address; va_end follows only after the log service has used
  // it.
  LOGGEN_p_print(&ECFLOG_def, formato, &args);
  va_end(args);
}

void ECFLOG_dump(const char *rotulo, const void *dados, int tamanho) {
  ECFLOG_instala();
  LOGGEN_dump(&ECFLOG_def, rotulo, nullptr, dados, tamanho);
}

void ECFLOG_txt_dump(const char *rotulo, const void *dados, int tamanho) {
  ECFLOG_instala();
  LOGGEN_opc_dump(&ECFLOG_def, rotulo, nullptr, dados, tamanho, 1);
}

void ECFLOG_zipa(struct ZZIP_SESSAO **sessao) {
  ECFLOG_instala();
  LOGGEN_zipa(&ECFLOG_def, sessao);
}

// Only the file is closed and the installed flag stays 1, so the next line opens the file again.
// Before any installation this does nothing.
void ECFLOG_flush(void) {
  if (ECFLOG_instalado != 0) {
    LOGGEN_fecha(&ECFLOG_def);
  }
}

void ECFLOG_fecha(void) {
  ECFLOG_flush();
}

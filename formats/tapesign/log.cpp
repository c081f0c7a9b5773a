// The "LOGZRFD" log channel and the version text of the tape signer.
#include "pvtapesign.h"

#include "tapesign_internal.h"

namespace pvtapesign {
namespace {

// The exit handler that log_instalou registers on first install.
void desinstala() { LOGGEN_desinstala(&canal.descritor); }

}  // namespace

// Constant-initialised, with name and folder both "LOGZRFD". The log test reads 0x42 and 0x0D back
// as 66 and 13 in the channel's "~$|LOGZRFD|…" header line, with the other numbers unchanged.
pvassina::Canal canal = {
    {"LOGZRFD", "LOGZRFD", nullptr, 0x42, 0, 0x0D, 0, 102400, 26, 12, 10, nullptr, 0, 0, 0},
    ZRFD_texto_id_versao,
    desinstala,
    0,
};

}  // namespace pvtapesign

using pvtapesign::canal;

extern "C" {

// This is also the text logged when the channel is installed.
const char ZRFD_texto_id_versao[] = "ZRFD 1.5.0";

const char *ZRFD_versao_da_biblioteca(void) { return ZRFD_texto_id_versao; }

int ZRFD_log_instalou(void) { return pvassina::log_instalou(canal); }

// The argument list is forwarded once and ended here after use.
int ZRFD_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = pvassina::log_vprint(canal, formato, args);
    va_end(args);
    return rc;
}

int ZRFD_log_p_vprint(const char *formato, va_list *args) { return pvassina::log_p_vprint(canal, formato, args); }

int ZRFD_log_dump(const char *titulo, int opcoes, const void *dados, int n) {
    return pvassina::log_dump(canal, titulo, opcoes, dados, n);
}

void ZRFD_log_arqdump(const char *titulo, int opcoes, const char *path) {
    pvassina::log_arqdump(canal, titulo, opcoes, path);
}

void ZRFD_log_string(const char *prefixo, const char *meio, const char *texto, int max) {
    pvassina::log_string(canal, prefixo, meio, texto, max);
}

void ZRFD_log_buf_print(const char *texto, int max, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    pvassina::log_buf_vprint(canal, texto, max, formato, args);
    va_end(args);
}

// Installs the channel first, which does nothing when already done, so the descriptor is in place
// before its files are added to the session.
int ZRFD_log_zipa(ZZIP_SESSAO **sessao) {
    pvassina::log_instalou(canal);
    return LOGGEN_zipa(&canal.descritor, sessao);
}

}  // extern "C"

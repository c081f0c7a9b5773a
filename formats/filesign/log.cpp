// The "LOGZAD" log channel and the version text of the file signer.
#include "pvfilesign.h"

#include "filesign_internal.h"

namespace pvfilesign {
namespace {

void desinstala() { LOGGEN_desinstala(&canal.descritor); }

}  // namespace

pvassina::Canal canal = {
    {"LOGZAD", "LOGZAD", nullptr, 0x42, 0, 0x0D, 0, 102400, 26, 12, 10, nullptr, 0, 0, 0},
    ZAD_texto_id_versao,
    desinstala,
    0,
};

}  // namespace pvfilesign

using pvfilesign::canal;

extern "C" {

const char ZAD_texto_id_versao[] = "ZAD 1.4.0";

const char *ZAD_versao_da_biblioteca(void) { return ZAD_texto_id_versao; }

int ZAD_log_instalou(void) { return pvassina::log_instalou(canal); }

int ZAD_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = pvassina::log_vprint(canal, formato, args);
    va_end(args);
    return rc;
}

int ZAD_log_vprint(const char *formato, va_list args) { return pvassina::log_vprint(canal, formato, args); }

int ZAD_log_p_vprint(const char *formato, va_list *args) { return pvassina::log_p_vprint(canal, formato, args); }

int ZAD_log_dump(const char *titulo, int opcoes, const void *dados, int n) {
    return pvassina::log_dump(canal, titulo, opcoes, dados, n);
}

void ZAD_log_arqdump(const char *titulo, int opcoes, const char *path) {
    pvassina::log_arqdump(canal, titulo, opcoes, path);
}

void ZAD_log_string(const char *prefixo, const char *meio, const char *texto, int max) {
    pvassina::log_string(canal, prefixo, meio, texto, max);
}

void ZAD_log_buf_print(const char *texto, int max, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    pvassina::log_buf_vprint(canal, texto, max, formato, args);
    va_end(args);
}

}  // extern "C"

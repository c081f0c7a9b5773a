// The log entry points of the newer build: lines and dumps go to the HTTP client's log channel.
#include <cstdarg>

#include "pvhttpc.h"
#include "pvtxend.h"

int32_t ZFIMTRN_log_opcoes = 0;
const char ZFIMTRN_ident[8] = "ZFIMTRN";

int ZFIMTRN_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = ZURL_log_p_lista_print(formato, &args);
    va_end(args);
    return rc;
}

int ZFIMTRN_log_dump(const char *titulo, const void *dados, int tamanho) {
    return ZURL_log_txt_dump(titulo, dados, tamanho);
}

int ZFIMTRN_log_limpa_passado(void) { return 0; }

int ZFIMTRN_log_zipa(void) { return 0; }

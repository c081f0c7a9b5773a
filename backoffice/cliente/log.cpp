// The library's log exports, over the HTTP client's log channel, and its log option word.
#include <cstdarg>

#include "pvbackoffice.h"
#include "pvhttpc.h"

int PDVJQWS_log_opcoes = 0;

int PDVJQWS_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = ZURL_log_p_lista_print(formato, &args);
    va_end(args);
    return rc;
}

int PDVJQWS_log_dump(const char *titulo, const void *dados, int tamanho) {
    return ZURL_log_txt_dump(titulo, dados, tamanho);
}

int PDVJQWS_log_zipa(void) { return 0; }

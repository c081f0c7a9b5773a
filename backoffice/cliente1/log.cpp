// The library's log exports, over the SOAP log under "PDVJQWS", its log option word, and the tag of the
// transport's exception lines.
#include <cstdarg>

#include "pvbackoffice1.h"
#include "pvsoaplog.h"
#include "transporte_soquete.h"

namespace {

constexpr const char *kEtiqueta = "PDVJQWS";

}  // namespace

const char *const soap::soquete::etiquetaDasExcecoes = kEtiqueta;

int PDVJQWS_log_opcoes = 0;

int PDVJQWS_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = SOAPLOG_lista_print(kEtiqueta, formato, args);
    va_end(args);
    return rc;
}

int PDVJQWS_log_dump(const char *titulo, const void *dados, int tamanho) {
    return SOAPLOG_txt_dump(kEtiqueta, titulo, dados, tamanho);
}

int PDVJQWS_log_zipa(void) { return 0; }

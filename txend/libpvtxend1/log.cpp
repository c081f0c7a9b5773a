// The log entry points of the older build, over the SOAP log under "ZFIMTRN", and the tag of its transport's
// exception lines.
#include <cstdarg>

#include "pvsoaplog.h"
#include "pvtxend1.h"
#include "transporte_soquete.h"

namespace {

constexpr const char *kEtiqueta = "ZFIMTRN";

}  // namespace

const char *const soap::soquete::etiquetaDasExcecoes = "Excecao";

int32_t ZFIMTRN_log_opcoes = 0;
const char ZFIMTRN_ident[8] = "ZFIMTRN";

int ZFIMTRN_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = SOAPLOG_lista_print(kEtiqueta, formato, args);
    va_end(args);
    return rc;
}

int ZFIMTRN_log_dump(const char *titulo, const void *dados, int tamanho) {
    return SOAPLOG_dump(kEtiqueta, titulo, dados, tamanho);
}

int ZFIMTRN_log_zipa(void) { return 0; }

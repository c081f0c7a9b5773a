// The Danone campaign's export.
#include "pvpromosms.h"

#include "codigo_sms.h"

// Callers size texto by PROMOSMS_TAM_TEXTO while the handler writes within kTamTexto, so the build
// stops if the two ever differ.
static_assert(PROMOSMS_TAM_TEXTO == pvpromosms::kTamTexto, "the text room the header promises");

extern "C" int PROMODANONE_aplicou(int *resultado, char *texto, uint32_t primeiro, uint32_t segundo,
                                   uint32_t terceiro, PROMO_VALOR valor, const char *cliente) {
    return pvpromosms::aplica(pvpromosms::kDanone, resultado, texto, primeiro, segundo, terceiro, valor.valor,
                              cliente);
}

/* A C caller of the public header: a sale of pin-code campaign 0, the amount passed by value as C passes it. */
#include "pvpromo.h"

#include <string.h>

int pvpromo_c_venda(const VALOR total, char *pin, int tamanho);

/* Returns what PROMOPUB_aplicou returned, with the pin code in pin. */
int pvpromo_c_venda(const VALOR total, char *pin, int tamanho)
{
    PROMOPUB h;
    PROMO_VALOR valor;
    int aplicou = 0;

    memcpy(valor.valor, total, sizeof valor.valor);
    PROMOPUB_cria(&h);
    if (PROMOPUB_inicializou(&h, PROMOPUB_PINCODE)) {
        PROMOPUB_item_entra(&h, 0, 0, "1");
        aplicou = PROMOPUB_aplicou(&h, 1, 2, 3, "1", valor);
        strncpy(pin, PROMOPUB_aponta_regmov(&h), (size_t)tamanho);
    }
    PROMOPUB_destroi(&h);
    return aplicou;
}

/* libpvpromosms: the SMS-code promotion of a consumer-goods brand (Danone): the code that the client sends by
   SMS to the brand's short number, printed with the campaign's text at the end of a sale. The promotions
   engine (libpvpromo) calls it for its promotion type 2. */
#ifndef PVPROMOSMS_H
#define PVPROMOSMS_H

#include <stdint.h>

#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* A money amount passed by value: the 6 bytes of a VALOR (libpvvalue) in a record of their own, since an array
   type cannot be passed by value. */
typedef struct PROMO_VALOR {
    VALOR valor;
} PROMO_VALOR;

/* Results of an SMS code, stored in *resultado. */
#define PROMOSMS_FEITO 1               /* code made and text written */
#define PROMOSMS_VALOR_BAIXO 0         /* value below 700 cents: no code, nothing printed */
#define PROMOSMS_TERCEIRO_NUMERO (-1)  /* third sale number above 999999 */
#define PROMOSMS_PRIMEIRO_NUMERO (-2)  /* first sale number above 9999 */
#define PROMOSMS_SEGUNDO_NUMERO (-3)   /* second sale number above 999 */
#define PROMOSMS_VALOR_ALTO (-4)       /* value above 698600 cents */
#define PROMOSMS_CLIENTE (-5)          /* client flag not accepted by the campaign */
#define PROMOSMS_CHAVE (-6)            /* key line ("DANONECH.CFG") shorter than 9 characters */
#define PROMOSMS_ENCERRADA (-8)        /* the campaign's last day has passed */
#define PROMOSMS_FALTA_ENTRADA (-100)  /* a missing input (null text buffer or client text), or no DES cipher */

/* Room that texto must have: the campaign text (up to 160 characters), the mark and the code. */
#define PROMOSMS_TAM_TEXTO 200

/*
 * Makes the campaign's SMS code for a sale: the sale numbers (written with 4, 3 and 6 digits), the chances that
 * the value earns (one per 7.00) and a check digit, enciphered with DES under the key of "DANONECH.CFG" and
 * written as 19 characters. With result 1 texto receives the campaign text ("DANONE01.CFG" or the built-in
 * one), a newline and the byte 0xF9 when "DANONE00.CFG" starts with "1", and the code. cliente: "" for no
 * identified client; one starting with a digit is refused (-5). Returns 1 when the text was written, else 0
 * (texto is then left as it was); *resultado receives the code's result in every case.
 */
int PROMODANONE_aplicou(int *resultado, char *texto, uint32_t primeiro, uint32_t segundo, uint32_t terceiro,
                        PROMO_VALOR valor, const char *cliente);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
static_assert(sizeof(PROMO_VALOR) == 6, "PROMO_VALOR is the 6 bytes of a VALOR");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(PROMO_VALOR) == 6, "PROMO_VALOR is the 6 bytes of a VALOR");
#endif

#endif /* PVPROMOSMS_H */

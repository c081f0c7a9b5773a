/* libpvpromo: the receipt promotions engine. During a sale it says item by item whether an item takes part in
   the sale's promotion and, for pin-code campaigns, what the client should still buy to win; at the end of the
   sale it says whether the sale earns the promotion and prepares what is to be printed or shown: the SMS code of
   a consumer-brand campaign (types 1 and 2), the back office's prescription text (type 3) or the pin code of one
   of ten store campaigns (types 10..19: campaigns 0..9) with its coupon count, receipt text, movement record and
   QR-code text.

   The same header serves the three builds of the engine:
     libpvpromo     types 1, 2, 3 and 10..19;
     libpvpromo1    the older build: the same types, one item list per type, the older pin-code rule and texts,
                    no PROMOPUB_aponta_especifico and no PROMOPUB_qr_* (and no QR settings);
     libpvpromopin  types 10..19 only, a text buffer of 512 bytes, a second exclusion list per campaign.

   Files in the working folder: item lists (8-byte little-endian codes, sorted, no header; a first record
   9999999999999999 holds every item): "NESTLEPR.CFG", "DANONEPR.CFG", "RECEIT0P.CFG", and per campaign nn
   "PINCZnnP.CFG" (participation), "PINCZnnE.CFG" (exclusion), "PINCZnnM.CFG" (special items) and, pin-code build,
   "PINCZnnN.CFG" (exclusion, looked at first). Settings: "PINCZnn.CFG" (the campaign's rules, texts, QR settings
   and code settings: "CODIGO_CHAVE" stored scrambled as a "_cript" value of the dictionary, "CODIGO_PREFIXO",
   "CODIGO_OPCOES"), "RECEIT0.CFG", and the SMS campaigns' files.

   Texts leave the engine as ISO-8859-1 bytes. The engine is single-threaded and keeps no state outside the
   handle. */
#ifndef PVPROMO_H
#define PVPROMO_H

#include <stddef.h>
#include <stdint.h>

#include "pvpromosms.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The promotion handle, owned by the application and passed by address to every call: the promotion context
   (NULL when none) and the size of the context it holds. */
typedef struct PROMOPUB {
    void *contexto;
    uintptr_t tamanho;
} PROMOPUB;

/* Promotion types. */
#define PROMOPUB_NESTLE 1         /* SMS code, Nestle campaign */
#define PROMOPUB_DANONE 2         /* SMS code, Danone campaign (libpvpromosms) */
#define PROMOPUB_RECEITA 3        /* prescription check through the back office */
#define PROMOPUB_PINCODE 10       /* pin-code campaign 0; campaign n is type 10 + n, up to 19 */

/* Results of PROMOPUB_pega_resultado, besides the SMS codes' (pvpromosms.h). Pin-code campaigns: */
#define PROMOPUB_CHAVE_PARIDADE 1   /* the code key has not odd parity */
#define PROMOPUB_CHAVE_FRACA 2      /* the code key is a weak DES key */
#define PROMOPUB_CHAVE_ERRO 3       /* no code key (missing, not scrambled, or damaged), or the cipher failed */
#define PROMOPUB_QTDE 30            /* quantity below "QTDE" */
#define PROMOPUB_VALOR_MINIMO 31    /* value below "VALOR_MINIMO" */
#define PROMOPUB_SEM_REGRA 32       /* no rule configured */
#define PROMOPUB_TIPO_VENDA 33      /* sale type excluded */
/* Prescription (also 30, 31 and 33): */
#define PROMOPUB_SEM_ITENS 20       /* no items to send */
#define PROMOPUB_FALHA_CHAMADA 21   /* the back-office call failed */
#define PROMOPUB_OUTRA_RAIZ 22      /* the answer's root element is not "receita" */
#define PROMOPUB_SEM_TEM_RECEITA 23 /* the answer has no "temReceita" */
#define PROMOPUB_SEM_RECEITA 24     /* "temReceita" is not "Sim" */
#define PROMOPUB_DADOS 25           /* "dados" missing or longer than the text buffer */
#define PROMOPUB_SEM_CLIENTE 34     /* an identified client is required */

/* Sizes of the context's texts, terminating zero included. */
#define PROMOPUB_TAM_TEXTO 2800          /* libpvpromopin: 512 */
#define PROMOPUB_TAM_TEXTO_PIN 512
#define PROMOPUB_TAM_ESPECIFICO 50
#define PROMOPUB_TAM_REGMOV 50
#define PROMOPUB_TAM_QRCODE 512
#define PROMOPUB_TAM_QR_TEXTO 141
#define PROMOPUB_TAM_QR_CONFIRMACAO 101

/* ---- Handle ------------------------------------------------------------------------------------------------ */

/* Clears h; returns h. */
PROMOPUB *PROMOPUB_cria(PROMOPUB *h);
/* Closes the open item lists, frees the context and clears h. */
void PROMOPUB_destroi(PROMOPUB *h);
/* 1 for a type this build serves, else 0 (no handle). */
int PROMOPUB_tipo_suportado(int tipo);

/* ---- During the sale ---------------------------------------------------------------------------------------- */

/* Starts a sale of that promotion type with a fresh context, opening its item lists. 1 when started; 0 for a
   type this build does not serve, no memory, or a missing participation list (h then holds no context). */
int PROMOPUB_inicializou(PROMOPUB *h, int tipo);
/* Keeps at most 29 characters of the client's identification; NULL or "" for no identified client. */
void PROMOPUB_guarda_cliente(PROMOPUB *h, const char *cliente);
/* Sale types 1..5 select the campaigns' sale-type rules; a negative one is kept as 0. */
void PROMOPUB_tipo_venda(PROMOPUB *h, int tipo_venda);
/* 1 when the item (its code as decimal text) takes part in the promotion, else 0. The two integers are not
   read. */
int PROMOPUB_item_entra(PROMOPUB *h, int ignorado1, int ignorado2, const char *codigo);
/* 1 when a purchase suggestion (pin-code types) was written to the text buffer, centred on largura columns
   (PROMOPUB_tem_sugestao: 40); else 0. quantidade and valor are the sale's totals for the promotion. */
int PROMOPUB_tem_sugestao(PROMOPUB *h, const char *quantidade, PROMO_VALOR valor);
int PROMOPUB_col_tem_sugestao(PROMOPUB *h, int largura, const char *quantidade, PROMO_VALOR valor);

/* ---- End of the sale ----------------------------------------------------------------------------------------- */

/* 1 when the promotion applies and its outputs are ready; 0 otherwise (PROMOPUB_pega_resultado says why, and
   PROMOPUB_pega_linha_a_logar gives a line for the application's log when there is one). The sale numbers are
   written into the codes with 4, 3 and 6 digits. */
int PROMOPUB_aplicou(PROMOPUB *h, int primeiro, int segundo, int terceiro, const char *quantidade,
                     PROMO_VALOR valor);
int PROMOPUB_pega_resultado(PROMOPUB *h);
/* Copies at most tamanho characters of the log line and writes a zero at buffer[tamanho] (buffer holds
   tamanho + 1 bytes); an empty text when there is no line. */
void PROMOPUB_pega_linha_a_logar(PROMOPUB *h, char *buffer, int tamanho);

/* The context's texts ("" without a context): the text buffer (receipt text, suggestion or log line), the pin
   code alone, the 28-character movement record, and the QR-code texts. */
char *PROMOPUB_aponta_texto(PROMOPUB *h);
/* Wraps the text buffer in place at largura columns; returns the line count. */
int PROMOPUB_ajusta_texto(PROMOPUB *h, int largura);
char *PROMOPUB_aponta_especifico(PROMOPUB *h);
char *PROMOPUB_aponta_regmov(PROMOPUB *h);
char *PROMOPUB_qr_aponta_qrcode(PROMOPUB *h);
char *PROMOPUB_qr_aponta_texto_antes(PROMOPUB *h);
char *PROMOPUB_qr_aponta_texto_depois(PROMOPUB *h);
char *PROMOPUB_qr_aponta_texto_confirmacao(PROMOPUB *h);
/* 1: always 1; 2: 1 for a pin-code type; 3..11: the QR settings "QRCODE_TIMEOUT", "QRCODE_ATIVA_IMPRESSAO",
   "QRCODE_ATIVA_EXIBICAO", "QRCODE_DESATIVA_EXIBICAO_TEXTO", "QRCODE_EXIBE_CONFIRMACAO_NO_PDV",
   "QRCODE_EXIBE_CONFIRMACAO_NO_SELF", "QRCODE_EXIBE_CONFIRMACAO_NO_GPOS", "QRCODE_PODE_REINICIAR_TIMEOUT",
   "QRCODE_EXIBE_BOTAO_CONTINUAR" of the last PROMOPUB_aplicou (libpvpromo1: 0); anything else 0. */
int PROMOPUB_pega_parametro(PROMOPUB *h, int numero);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
static_assert(sizeof(PROMOPUB) == 2 * sizeof(void *), "the promotion handle is two words");
static_assert(offsetof(PROMOPUB, tamanho) == sizeof(void *), "the context's size is the handle's second word");
#endif

#endif /* PVPROMO_H */

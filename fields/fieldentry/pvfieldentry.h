/* libpvfieldentry: keyboard entry of a binary field of 1 to 21 bytes driven by a short parameter text, the
   per-size table of conversions, and the entry of the wide decimal quantities. */
#ifndef PVFIELDENTRY_H
#define PVFIELDENTRY_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "pventry.h"
#include "pvfields.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Conversions of each size ------------------------------------------------------------------------------ */

/* Text to binary with decimals, binary to text with decimals, comparison (-1, 0, 1) of one size. The text to
   binary of sizes 1 to 7 returns 0 (their parse has no result); of 8 and 9..21 the parse's own result. */
typedef struct MISTERBIN {
    int (*atob_fixo)(void *destino, const char *texto, int casas);
    char *(*btoa_fixo)(char *out, const void *valor, int casas);
    int (*compara)(const void *a, const void *b);
} MISTERBIN;

/* The triple of size n (1..21); any other n gives the triple of size 1. */
const MISTERBIN *MISTERBIN_getBin(int n);

/* ---- The parameters object ---------------------------------------------------------------------------------
   Parameter text: items separated by ",", each a letter with its value inline after "=" or, without "=",
   taken from the argument list: E (key as one character, or an int argument) automatic end with that key;
   e automatic end; a (text, va_list) and b (text, va_list *) nested parameters; c decimals (int); d additional
   data (pointer); f formatter (ZFORMATADOR); g hidden; k field type (int); o hide character (int), also hidden;
   s size in bytes (int); v initial value (text; inline, the rest of the whole text); z zero the field first.
   A NULL argument cursor skips the items that would read an argument. */
typedef struct PARPREE {
    uint8_t zerar_antes;
    uint8_t sigilo;
    uint8_t auto_enter;
    uint8_t tecla_automatico;
    int32_t casas;             /* 0..40 */
    int32_t tamanho;           /* bytes of the field; an entry runs only for 1..21 */
    uint8_t ocultar;           /* hide character, 0 when none */
    ZFORMATADOR formatador;    /* initially Zformint */
    char *valor_inicial;       /* owned by the object, NULL when none */
    void *dados;
    int32_t tipo;
} PARPREE;

/* Room of PARPREE_converte_para_texto's out. */
#define PARPREE_TEXTO 96

/* NULL when out of memory. */
PARPREE *PARPREE_cria_vazio(void);
PARPREE *PARPREE_cria_montando(const char *texto, va_list *args);
/* Reads a parameter text into the object; 0 for a NULL object, else 1. */
int PARPREE_monta(PARPREE *o, const char *texto, va_list *args);
void PARPREE_destroi(PARPREE *o);

int PARPREE_deve_zerar_antes(const PARPREE *o);
int PARPREE_com_sigilo(const PARPREE *o);
int PARPREE_com_auto_enter(const PARPREE *o);
int PARPREE_tecla_para_automatico(const PARPREE *o);
int PARPREE_casas_decimais(const PARPREE *o);
int PARPREE_tamanho_na_memoria(const PARPREE *o);
int PARPREE_caracter_para_ocultar(const PARPREE *o);
const char *PARPREE_valor_inicial(const PARPREE *o);
ZFORMATADOR PARPREE_funcao_de_formatacao(const PARPREE *o);
int PARPREE_tipo_de_campo(const PARPREE *o);
void *PARPREE_aponta_dados_adicionais(const PARPREE *o);

/* 1 and the field's bytes stored when the text's number fits the size with its decimals; 0 (nothing stored)
   when it does not, or for a size outside 1..21. */
int PARPREE_converteu_para_binario(const PARPREE *o, void *destino, const char *texto);
/* The field's text with the decimals (out holds PARPREE_TEXTO bytes; empty for a size outside 1..21). */
char *PARPREE_converte_para_texto(const PARPREE *o, char *out, const void *valor);
/* ZMODO_PONTO with decimals, plus ZMODO_OCULTO when hidden, plus ZMODO_AUTO_FIM with automatic end. */
int PARPREE_bits_preenchimento(const PARPREE *o);
void PARPREE_prepara_janela_A(const PARPREE *o, JANELA *janela, void *valor);
void PARPREE_prepara_janela_B(const PARPREE *o, JANELA *janela, const char *prompt, int maximo,
                              const uint8_t *fins);
void PARPREE_acerta_tecfim(const PARPREE *o);
int PARPREE_ajustou_apos_preenchimento(const PARPREE *o, JANELA *janela, void *valor);
/* Runs the entry in the pree_janela window until the value is settled: 1; 0 for a size outside 1..21 (no
   entry runs). */
int PARPREE_tratador_de_preenchimento(PARPREE *o, const char *prompt, int maximo, void *valor, const uint8_t *fins);

/* ---- Entry by parameter text ------------------------------------------------------------------------------- */

/* An override handler takes the argument cursor itself; the saved handler a pointer to it. */
typedef int (*APLOBJET_tratador)(const char *prompt, int maximo, void *valor, const uint8_t *fins,
                                 const char *texto, va_list args);
typedef int (*APLOBJET_tratador_salvo)(const char *prompt, int maximo, void *valor, const uint8_t *fins,
                                       const char *texto, va_list *args);

/* Return the handler's result (APLOBJET_vpreenchef: 1 when it is not zero, else 0). */
int APLOBJET_preenchef(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto, ...);
int APLOBJET_p_preenche(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto, ...);
int APLOBJET_p_vpreenche(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto,
                         va_list *args);
int APLOBJET_vpreenchef(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto, ...);

/* NULL removes the override. */
void APLOBJET_setTratadorDePreenchef(APLOBJET_tratador tratador);
APLOBJET_tratador APLOBJET_getTratadorDePreenchef(void);
/* Replaces the saved handler (NULL: the built-in one again); returns the one it replaced. */
APLOBJET_tratador_salvo APLOBJET_p_salva_tratador(APLOBJET_tratador_salvo tratador);

/* The parameters record of the older form (no E or e; an inline v= does not end the text). */
typedef struct APLOBJET_PARAMETROS {
    int32_t tamanho_registro; /* sizeof the record: 44 on i386 */
    int32_t zerar_antes;
    int32_t sigilo;
    int32_t casas;
    int32_t tamanho;
    char *valor_inicial; /* owned by the record, NULL when none */
    const MISTERBIN *conversao;
    int32_t ocultar;
    ZFORMATADOR formatador;
    void *dados;
    int32_t tipo;
} APLOBJET_PARAMETROS;

APLOBJET_PARAMETROS *APLOBJET_criaParametrosDePreenchef(void);
void APLOBJET_liberaParametrosDePreenchef(APLOBJET_PARAMETROS *r);
/* Read a parameter text into the record and return the triple of its size (NULL for a NULL record). */
const MISTERBIN *APLOBJET_quebraParametros(APLOBJET_PARAMETROS *r, const char *texto, ...);
const MISTERBIN *APLOBJET_p_quebra_param(APLOBJET_PARAMETROS *r, const char *texto, va_list *args);

/* ---- Wide decimal quantities -------------------------------------------------------------------------------
   Number entry in the pree_janela window preloaded with the quantity's text, at most as many digits as the
   width holds: tecinic when the first key was the end key (the value kept), else the width's atob result.
   The _z forms clear the quantity first. */
#define PVFIELDENTRY_DECLARA(N)                                                                                \
    int BINQ##N##_pree(const char *prompt, int maximo, void *valor, const uint8_t *fins);                     \
    int BINQ##N##_pree_z(const char *prompt, int maximo, void *valor, const uint8_t *fins);
PVFIELDENTRY_DECLARA(9)
PVFIELDENTRY_DECLARA(10)
PVFIELDENTRY_DECLARA(11)
PVFIELDENTRY_DECLARA(12)
PVFIELDENTRY_DECLARA(13)
PVFIELDENTRY_DECLARA(14)
PVFIELDENTRY_DECLARA(15)
PVFIELDENTRY_DECLARA(16)
PVFIELDENTRY_DECLARA(17)
PVFIELDENTRY_DECLARA(18)
PVFIELDENTRY_DECLARA(19)
PVFIELDENTRY_DECLARA(20)
PVFIELDENTRY_DECLARA(21)
#undef PVFIELDENTRY_DECLARA

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
#define PVFIELDENTRY_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFIELDENTRY_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFIELDENTRY_STATIC_ASSERT
PVFIELDENTRY_STATIC_ASSERT(offsetof(PARPREE, casas) == 4, "PARPREE casas offset");
PVFIELDENTRY_STATIC_ASSERT(offsetof(PARPREE, formatador) == 16, "PARPREE formatador offset");
PVFIELDENTRY_STATIC_ASSERT(sizeof(PARPREE) == (sizeof(void *) == 8 ? 48 : 32), "PARPREE size");
PVFIELDENTRY_STATIC_ASSERT(offsetof(APLOBJET_PARAMETROS, valor_inicial) == (sizeof(void *) == 8 ? 24 : 20),
                           "APLOBJET_PARAMETROS valor_inicial offset");
PVFIELDENTRY_STATIC_ASSERT(offsetof(APLOBJET_PARAMETROS, ocultar) == (sizeof(void *) == 8 ? 40 : 28),
                           "APLOBJET_PARAMETROS ocultar offset");
PVFIELDENTRY_STATIC_ASSERT(sizeof(APLOBJET_PARAMETROS) == (sizeof(void *) == 8 ? 72 : 44),
                           "APLOBJET_PARAMETROS size");
#undef PVFIELDENTRY_STATIC_ASSERT
#endif

#endif /* PVFIELDENTRY_H */

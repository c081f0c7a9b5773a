/* libpvformat: editing of numbers, dates, times and masks by the process's format record, the preloaded
   texts of the keyboard entry windows, short dates, and 6-bit text packing. */
#ifndef PVFORMAT_H
#define PVFORMAT_H

#include <stddef.h>
#include <stdint.h>

/* The format record (ZFORMDEF), the default ZZdefform, the active _ptrformato and Zformdef: this library
   defines those three names too, and the definitions of whichever library the process loaded first serve
   both. */
#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Keyboard entry window ------------------------------------------------------------------------------ */

/* Characters of a window's preloaded text and of its entry text. */
#define JANELA_TEXTO 40

/* One window of the keyboard field entry: where it is drawn, how keys are read and mapped, and the entry. */
typedef struct JANELA {
    int32_t posicao;                                    /* display position of the first cell */
    uint8_t largura;                                    /* number of cells */
    uint16_t (*leitor)(void);                           /* reads one key code */
    uint8_t modo_saida;                                 /* bit 3 (value 8): drawing on */
    void (*exibe)(int posicao, int caracter);           /* draws one cell; (-1, 0) after each redraw */
    char *(*formatador)(char *out, const char *texto);  /* turns the entry text into the text shown */
    int8_t deslocamento;                                /* scroll offset in cells */
    const uint8_t *teclas_digito;                       /* 16 key codes for the digits 0 to 15 */
    const uint8_t *teclas_carac;                        /* 95 key codes for the characters 32 to 126 */
    const uint8_t *teclas_especiais;                    /* 11 key codes of the editing actions */
    const uint8_t *teclas_fim;                          /* key codes that end the entry, closed by 255 */
    uint8_t primeira_tecla;                             /* first key of this entry, 255 when none */
    uint8_t tecla_fim;                                  /* the key that ended it */
    uint8_t max_antes;                                  /* digits (characters) allowed before the point */
    uint8_t max_depois;                                 /* digits allowed after the point */
    uint8_t cont_antes;                                 /* digits (characters) typed before the point */
    uint8_t cont_depois;                                /* digits typed after the point */
    const char *prompt;                                 /* shown at the left of the window */
    uint32_t modo;                                      /* mode bits of the entry */
    char pre_carregado[JANELA_TEXTO + 1];               /* shown when an entry starts */
    char texto[JANELA_TEXTO + 1];                       /* what has been typed */
} JANELA;

/* Preloaded texts: the decimal number, "-" for negatives. */
void _form_inti(JANELA *janela, int numero);
/* The fixed form with decimals (negative taken as 0) through Zformdoub; cut to JANELA_TEXTO characters. */
void _form_doubi(JANELA *janela, const double *v, int decimals);
/* The last JANELA_TEXTO characters of the text. */
void _form_chari(JANELA *janela, const char *texto);

/* ---- Editing by the active format record ---------------------------------------------------------------- */

/* The editing of _VALOR_formata: decimal separator, thousands groups, sign, currency. out may be texto and
   holds strlen(texto) + strlen(texto) / 3 + 4 bytes, plus the currency text when the record shows it. */
char *Zformdoub(char *out, const char *texto);
/* Zformdoub into out + 1 with the protection character at out[0]. */
char *Zformprot(char *out, const char *texto);
/* The digits with the check separator before the last check-digit-count digits when there are more;
   a count of 0 or a separator of 0 copies them as they are. out may be digitos. */
char *Zformcheck(char *out, const char *digitos);
/* Plain copies, the formatters of whole-number and text entries. out may be texto. */
char *Zformint(char *out, const char *texto);
char *Zformchar(char *out, const char *texto);
/* The mask with each "@" taking the next character of texto (a blank once it has run out); out holds
   strlen(mask) + 1 bytes and may be texto itself, not the mask. Returns out. */
char *Zformmasc(char *out, const char *texto, const char *mask);
/* DDMMYY digits as DD/MM/YY with the record's date separator (8 characters). */
char *Zformdata(char *out, const char *digitos);
/* HHMM or HHMMSS digits as HH:MM, or HH:MM:SS when the record shows seconds. */
char *Zformhora(char *out, const char *digitos);

/* Eight times the character and a terminating zero (out holds 9 bytes). Returns out. */
char *_cria_masc(char *out, int caracter);
/* Inserts the character at position (taken into 0..strlen), moving the rest right. Returns texto. */
char *_inserir(char *texto, int caracter, int posicao);

/* Room for _edmasc with any value and any count of float decimals, terminating zero included. */
#define PVFORMAT_TEXTO_EDMASC (255 + 320 + 1)
/* Room of the static buffers of _Zedmasc to _Zedmasc9 and _Zedprot; a longer edit is cut on the right. */
#define PVFORMAT_TEXTO_ZED 128

/* The value in fixed form with the record's float decimals, a "." appended when that count is 0. */
char *_edmasc(char *out, const double *v);
/* _edmasc then Zformdoub into a static buffer of each function: ten edited values can be alive at once. */
char *_Zedmasc(const double *v);
char *_Zedmasc1(const double *v);
char *_Zedmasc2(const double *v);
char *_Zedmasc3(const double *v);
char *_Zedmasc4(const double *v);
char *_Zedmasc5(const double *v);
char *_Zedmasc6(const double *v);
char *_Zedmasc7(const double *v);
char *_Zedmasc8(const double *v);
char *_Zedmasc9(const double *v);
/* _edmasc then Zformprot into a static buffer. */
char *_Zedprot(const double *v);
/* "%lu" of the number through Zformcheck into a static buffer. */
char *Zeddigit(unsigned long numero);
/* "%06ld" of the DDMMYY number through Zformdata into a static buffer. */
char *Zeddata(long data);
/* The current local hour and minute (and second, when the record shows seconds) through Zformhora into a
   static buffer. */
char *Zedhora(void);

/* Cuts the value to the record's float decimals, or to decimals (0..60), in place, by its text with three
   more decimals; infinities and NaN are left as they are. */
void _Ztrunca(double *v);
void Ztrunca_c(double *v, int decimals);

/* ---- Short dates (DDMMYY as one number) and times ------------------------------------------------------- */

/* 1 for a real date (February 29 when the two-digit year is divisible by 4), else 0. */
int Zdata_valida(long data);
/* Day number with 1 January 1980 as day 1, for valid dates of the years 80 to 99; otherwise 0. */
int Zdias(long data);
/* Zdias of the second minus Zdias of the first. */
int Zdifdata(long primeira, long segunda);
/* 1 when HHMM has the hour 0 to 23 and the minute 0 to 59, else 0. */
int Zhora_valida(int hhmm);

/* ---- 6-bit text packing --------------------------------------------------------------------------------- */

/* Zalfapack, Zalfaunpack and Zdescomp, declared in pvvalue.h, are defined here too: this build takes each
   character as it is (accented letters pack as blanks), and the first library loaded serves the process. */

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
#define PVFORMAT_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFORMAT_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFORMAT_STATIC_ASSERT
PVFORMAT_STATIC_ASSERT(offsetof(JANELA, leitor) == 8, "JANELA leitor offset");
PVFORMAT_STATIC_ASSERT(offsetof(JANELA, formatador) == (sizeof(void *) == 8 ? 32 : 20), "JANELA formatador offset");
PVFORMAT_STATIC_ASSERT(offsetof(JANELA, primeira_tecla) == (sizeof(void *) == 8 ? 80 : 44),
                       "JANELA primeira_tecla offset");
PVFORMAT_STATIC_ASSERT(offsetof(JANELA, modo) == (sizeof(void *) == 8 ? 96 : 56), "JANELA modo offset");
PVFORMAT_STATIC_ASSERT(offsetof(JANELA, pre_carregado) == (sizeof(void *) == 8 ? 100 : 60),
                       "JANELA pre_carregado offset");
PVFORMAT_STATIC_ASSERT(offsetof(JANELA, texto) == (sizeof(void *) == 8 ? 141 : 101), "JANELA texto offset");
PVFORMAT_STATIC_ASSERT(sizeof(JANELA) == (sizeof(void *) == 8 ? 184 : 144), "JANELA size");
#undef PVFORMAT_STATIC_ASSERT
#endif

#endif /* PVFORMAT_H */

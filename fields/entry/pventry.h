/* libpventry: keyboard field entry in windows of the operator display: the window table, the key tables,
   the entry engine and its call families. */
#ifndef PVENTRY_H
#define PVENTRY_H

#include <stdint.h>

#include "pvformat.h" /* JANELA and the formatters Zformint, Zformdoub, Zformchar */
#include "pvwintable.h" /* _JAN, _maxjan and ZZjump */

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Mode bits of an entry (JANELA.modo). */
#define ZMODO_PROMPT 0x001     /* show the prompt */
#define ZMODO_RECOMECA 0x002   /* start afresh and show the preloaded text */
#define ZMODO_LE 0x004         /* read keys */
#define ZMODO_OCULTO 0x008     /* hidden: the format record's echo character for each character shown */
#define ZMODO_TEXTO 0x010      /* text entry (character keys) */
#define ZMODO_HEXA 0x020       /* 16 digit keys */
#define ZMODO_AUTO_FIM 0x040   /* ends by itself when the field is full */
#define ZMODO_PRIMEIRA 0x080   /* kept by the engine: first key recorded */
#define ZMODO_PONTO 0x100      /* decimal point allowed */
#define ZMODO_DECIMAIS 0x200   /* kept by the engine: typing the decimals */
#define ZMODO_FIM 0x400        /* kept by the engine: the entry has ended */

/* Output mode bit (JANELA.modo_saida): drawing on. */
#define ZSAIDA_DESENHA 0x08

/* Sizes of the key tables. */
#define ZTECLAS_DIGITO 16
#define ZTECLAS_CARAC 95
#define ZTECLAS_ESPECIAIS 11

typedef uint16_t (*ZLEITOR)(void);
typedef void (*ZEXIBE)(int posicao, int caracter);
typedef char *(*ZFORMATADOR)(char *out, const char *texto);

/* The last entry: its first key (255 when none), the key that ended it (255 when it ended by itself), the
   digits or characters typed before and after the point, and their sum. */
extern int tecinic;
extern int tecfim;
extern int nantes;
extern int ndepois;
extern int ndigit;
/* Read by no operation; kept for callers that set it. */
extern int _dispsint;

/* ---- Set-up: every window number is reduced modulo _maxjan ------------------------------------------------ */

/* Kind 4 sets the built-in reader _peg_tec, kind 0 changes nothing, any other kind sets leitor (NULL: the
   window reads no keys). Returns the window's reader. */
ZLEITOR ZZentra(int janela, int tipo, ZLEITOR leitor);
/* The same for every window. */
void Zentra(int tipo, ZLEITOR leitor);
void _Zjanela(int janela, int posicao, int largura);
/* Output mode and display function (NULL: nothing is drawn) of one window. */
void _ZZsaida(int janela, int modo_saida, ZEXIBE exibe);
/* Kind 1 sets the output mode of every window; other kinds change nothing. */
void Zsaida(int tipo, int modo_saida);
/* Key tables (16 digit, 95 character, 11 special codes; 255 marks an unused position) of one window, and
   of every window. The tables are used where they are, not copied. */
void ZZnumer(int janela, const uint8_t *tabela);
void ZZalfa(int janela, const uint8_t *tabela);
void ZZespec(int janela, const uint8_t *tabela);
void Znumer(const uint8_t *tabela);
void Zalfa(const uint8_t *tabela);
void Zespec(const uint8_t *tabela);
/* Installs the library's table of 4 windows with the default keys, the built-in reader and drawing off. */
void inicia_SINT(void);
/* Called between the tries of the built-in readers; empty (an application may define its own). */
void simultaneo(void);
/* Wait for a key of the peripheral layer; _peg_tec returns it + 512. */
int pegatecla(void);
uint16_t _peg_tec(void);

/* ---- Entry and display ------------------------------------------------------------------------------------
   Each takes the window first, fills its record and runs the engine. Texts returned are the window's entry
   text (valid until the window's next entry). Double values come with the decimals of their preloaded text.
   End keys: a list of key codes closed by 255. */

char *Zmsg(int janela, const char *texto);
char *_Zmsgi(int janela, const char *texto, int valor);
char *_Zmsgd(int janela, const char *texto, const double *valor, int casas);
char *_Zmsgc(int janela, const char *texto, const char *valor);
char *Zi(int janela, int valor);
char *_Zd(int janela, const double *valor, int casas);
char *Zc(int janela, const char *valor);

/* Whole numbers: the entry text read as a long. */
long Zint(int janela, const char *prompt, int maximo, const uint8_t *fins);
long Zintsl(int janela, int maximo, const uint8_t *fins);
long Zintsg(int janela, const char *prompt, int maximo, const uint8_t *fins);
long _Zinti(int janela, const char *prompt, int valor, int maximo, const uint8_t *fins);
long _Zintd(int janela, const char *prompt, const double *valor, int casas, int maximo, const uint8_t *fins);
long _Zintc(int janela, const char *prompt, const char *valor, int maximo, const uint8_t *fins);
long _Zintisl(int janela, int valor, int maximo, const uint8_t *fins);
long _Zintdsl(int janela, const double *valor, int casas, int maximo, const uint8_t *fins);
long _Zintcsl(int janela, const char *valor, int maximo, const uint8_t *fins);
long Zintform(int janela, const char *prompt, int maximo, const uint8_t *fins, ZFORMATADOR formatador);

/* Numbers with decimals: the entry text (its decimals would be lost in a long). */
char *_Zdoub(int janela, const char *prompt, int antes, int depois, const uint8_t *fins);
char *_Zdoubsl(int janela, int antes, int depois, const uint8_t *fins);
char *_Zdoubsg(int janela, const char *prompt, int antes, int depois, const uint8_t *fins);
char *_Zdoubi(int janela, const char *prompt, int valor, int antes, int depois, const uint8_t *fins);
char *_Zdoubd(int janela, const char *prompt, const double *valor, int casas, int antes, int depois,
              const uint8_t *fins);
char *_Zdoubc(int janela, const char *prompt, const char *valor, int antes, int depois, const uint8_t *fins);
char *_Zdoubisl(int janela, int valor, int antes, int depois, const uint8_t *fins);
char *_Zdoubdsl(int janela, const double *valor, int casas, int antes, int depois, const uint8_t *fins);
char *_Zdoubcsl(int janela, const char *valor, int antes, int depois, const uint8_t *fins);
char *_Zdoubform(int janela, const char *prompt, int antes, int depois, const uint8_t *fins,
                 ZFORMATADOR formatador);

/* Texts. */
char *Zchar(int janela, const char *prompt, int maximo, const uint8_t *fins);
char *Zcharsl(int janela, int maximo, const uint8_t *fins);
char *Zcharsg(int janela, const char *prompt, int maximo, const uint8_t *fins);
char *_Zchari(int janela, const char *prompt, int valor, int maximo, const uint8_t *fins);
char *_Zchard(int janela, const char *prompt, const double *valor, int casas, int maximo, const uint8_t *fins);
char *_Zcharc(int janela, const char *prompt, const char *valor, int maximo, const uint8_t *fins);
char *_Zcharisl(int janela, int valor, int maximo, const uint8_t *fins);
char *_Zchardsl(int janela, const double *valor, int casas, int maximo, const uint8_t *fins);
char *_Zcharcsl(int janela, const char *valor, int maximo, const uint8_t *fins);
char *Zcharform(int janela, const char *prompt, int maximo, const uint8_t *fins, ZFORMATADOR formatador);

/* Lower level: the SINT_ forms take the window record, the others the window number. The comum forms set the
   formatter (Zformint, Zformchar), the maximum (no decimals) and the end keys; all run the engine with the
   mode bits and return ndigit (0 without ZMODO_LE, or for a window that does not exist). */
int SINT_comum_int(JANELA *janela, int maximo, const uint8_t *fins, int modo);
int _comum_int(int janela, int maximo, const uint8_t *fins, int modo);
int SINT_comum_char(JANELA *janela, int maximo, const uint8_t *fins, int modo);
int _comum_char(int janela, int maximo, const uint8_t *fins, int modo);
int SINT_manip_info(JANELA *janela, int modo);
int _manip_info(int janela, int modo);

/* Edits comprimento characters in buffer (comprimento + 1 bytes) by character codes typed as numbers;
   acoes: seven action key codes closed by 255. 1 when done, 0 for a NULL buffer or a length below 1. */
int Zalteratexto(int janela, const char *inicial, char *buffer, int comprimento, const uint8_t *acoes);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVENTRY_H */

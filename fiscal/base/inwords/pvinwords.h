/* libpvinwords: an amount of money written in Portuguese words, as a cheque carries it, and the currency words. */
#ifndef PVINWORDS_H
#define PVINWORDS_H

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* Room of each currency word: a leading blank, at most 20 characters and the terminating zero. */
#define EXTENSO_TAM_MOEDA 22

/* The currency word in the singular (" REAL") and in the plural (" REAIS"), each with one leading blank. */
extern char EXTENSO_txt_moeda_sing[EXTENSO_TAM_MOEDA];
extern char EXTENSO_txt_moeda_plur[EXTENSO_TAM_MOEDA];

/* Sets both currency words to a blank and at most 20 characters of the given texts (a null text leaves the
   blank alone). */
void EXTENSO_moeda(const char *singular, const char *plural);

/* Writes the amount given as 1 to 20 decimal digits, the last two the cents, in capitals between "(" and ")"
   into buffer, at most capacidade - 1 characters and the terminating zero (longer output is cut there).
   Empty, longer or non-digit texts leave the buffer empty. Returns buffer. */
char *EXTENSO_escreve_valor(char *buffer, int capacidade, const char *digitos);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif

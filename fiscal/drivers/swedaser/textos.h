// The Sweda driver's readers of the files it is given: the payment forms of "SWEDFPAG.CFG". Plain code over
// bytes, fuzzed on its own.
#ifndef SWEDASER_TEXTOS_H
#define SWEDASER_TEXTOS_H

#include <cstddef>

namespace swedaser {

// The names of forms 1 to n of a payment-form text into n slots of 17 bytes (16 characters blank-padded and a NUL;
// an empty slot for a form without a value), each character through ajusta: 0; 3 without the section header; 4
// when no key gives a value.
int formas_do_texto(const char *texto, size_t tamanho, int n, char *nomes, int (*ajusta)(int));

}  // namespace swedaser

#endif

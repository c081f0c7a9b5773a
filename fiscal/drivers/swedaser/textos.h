// The Sweda driver's readers of the files it is given: the payment forms of "SWEDFPAG.CFG". Plain code over
// bytes, fuzzed on its own.
#ifndef SWEDASER_TEXTOS_H
#define SWEDASER_TEXTOS_H

#include <cstddef>
#include <string>

namespace swedaser {

// The names of forms 1 to n of a payment-form text into n slots of 17 bytes (16 characters blank-padded and a NUL;
// an empty slot for a form without a value), each character through ajusta: 0; 3 without the section header; 4
// when no key gives a value.
int formas_do_texto(const char *texto, size_t tamanho, int n, char *nomes, int (*ajusta)(int));

// The bank's layout line of a cheque-layout text: the first line (cut at 179 characters, lines shorter than 4
// skipped) whose first 4 characters are the bank code; the built-in line when none is. 57 characters and a NUL.
void linha_de_cheque(const char *texto, size_t tamanho, const char *banco4, char *linha);
// Number i (1 to 26) of a layout line: two characters after the code and the mode, read by their low four bits.
int numero_de_cheque(const char *linha, int i);
// An amount in cents as the cheque prints it: thousands with ".", cents after "," (123456: 1.234,56; 5: 0,05).
std::string valor_de_cheque(const char *digitos);

}  // namespace swedaser

#endif

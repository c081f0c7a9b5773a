// What every writer and reader of PIN codes shares (libpvpromocode and the promotions engine build it in):
// the check digit with its one parameter set, and the number enciphered under a campaign's key.
#ifndef PV_PINKIT_H
#define PV_PINKIT_H

#include <cstddef>
#include <cstdint>

namespace pvpromocode {

enum class Digito { invalido, confere, difere };

// Computes the check digit of the n digits at texto (2 to 22 of them); with grava it is stored at its place
// first. Says whether the digit in place is the right one, or that the text has no check digit.
Digito digito_verificador(char *texto, size_t n, bool grava);

// One DES block under the key given as a decimal text (its 64-bit value's 8 little-endian bytes), checked as a
// DES key schedule would check it: the PINCZ_ codes 0, 1 (parity), 2 (weak key) or 3 (any other failure).
int des_com_chave(const char *texto_chave, const uint8_t entrada[8], uint8_t saida[8], bool cifra);

// The PIN of a 19-digit number: its last digit replaced by the check digit, the 64-bit value enciphered and
// written as 14 letters (after an 'O' with PINCZ_FLAG_LETRA_TAMANHO) and a NUL into saida (may be NULL).
// 0, 1, 2, 3, or 34 for a number that is not 19 decimal digits.
int gera_pin(char *saida, const char *numero, const char *chave, int flags);

}  // namespace pvpromocode

#endif  // PV_PINKIT_H

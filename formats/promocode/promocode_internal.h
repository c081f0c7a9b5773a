// The check digit of promotion numbers, shared by making and reading PINs.
#ifndef PV_PROMOCODE_INTERNAL_H
#define PV_PROMOCODE_INTERNAL_H

#include <cstddef>

namespace pvpromocode {

enum class Digito { invalido, confere, difere };

// Computes the check digit of the n digits at texto (2 to 22 of them); with grava it is stored at its place
// first. Says whether the digit in place is the right one, or that the text has no check digit.
Digito digito_verificador(char *texto, size_t n, bool grava);

}  // namespace pvpromocode

#endif  // PV_PROMOCODE_INTERNAL_H

// Entry points the Daruma serial driver carries: one-line wrappers and fixed answers.
#include "darumaser_internal.h"
#include "pvcharset.h"

using namespace darumaser;

extern "C" {

int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }

}  // extern "C"

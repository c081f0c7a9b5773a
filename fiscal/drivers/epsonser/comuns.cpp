// Entries the Epson serial driver carries from the drivers before it, with no work of its own.
#include "epsonser_internal.h"
#include "pvcharset.h"

using namespace epsonser;

extern "C" {

int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }
int ECFIF_tem_relger(void) { return fpcomum::tem_relger(driver); }

}  // extern "C"

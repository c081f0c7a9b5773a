/* libpvrcpt_si: the receipt-printer fiscal emulation on SI printers (libSI.so, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_SI_H
#define PVRCPT_SI_H

#include "pvktrcb.h"

#endif

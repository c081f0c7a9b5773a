/* libpvrcpt_perto: the receipt-printer fiscal emulation on Perto printers (libPertoReceiptPrinter.so.1, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_PERTO_H
#define PVRCPT_PERTO_H

#include "pvktrcb.h"

#endif

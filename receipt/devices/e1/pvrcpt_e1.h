/* libpvrcpt_e1: the receipt-printer fiscal emulation on the E1 printers (libE1_Impressora.so.01, bound by name
   at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_E1_H
#define PVRCPT_E1_H

#include "pvktrcb.h"

#endif

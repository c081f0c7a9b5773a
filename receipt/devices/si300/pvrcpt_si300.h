/* libpvrcpt_si300: the receipt-printer fiscal emulation on SI-300 printers (libSI300DLL.so, linked at
   load time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_SI300_H
#define PVRCPT_SI300_H

#include "pvktrcb.h"

#endif

/* libpvrcpt_epson: the receipt-printer fiscal emulation on Epson printers (libInterfaceEpsonNF.so.1, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_EPSON_H
#define PVRCPT_EPSON_H

#include "pvktrcb.h"

#endif

/* libpvrcpt_esc: the receipt-printer fiscal emulation on ESC library printers (libesc.so.1, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_ESC_H
#define PVRCPT_ESC_H

#include "pvktrcb.h"

#endif

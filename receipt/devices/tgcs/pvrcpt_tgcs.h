/* libpvrcpt_tgcs: the receipt-printer fiscal emulation on TGCS SureMark printers (libtgcssuremark.so, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_TGCS_H
#define PVRCPT_TGCS_H

#include "pvktrcb.h"

#endif

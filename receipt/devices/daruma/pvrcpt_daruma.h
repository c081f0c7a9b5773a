/* libpvrcpt_daruma: the receipt-printer fiscal emulation on Daruma printers (libDarumaFramework.so, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_DARUMA_H
#define PVRCPT_DARUMA_H

#include "pvktrcb.h"

#endif

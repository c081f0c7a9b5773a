/* libpvrcpt_mp2032: the receipt-printer fiscal emulation on MP-2032 printers (libmp2032.so, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_MP2032_H
#define PVRCPT_MP2032_H

#include "pvktrcb.h"

#endif

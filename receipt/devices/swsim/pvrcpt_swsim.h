/* libpvrcpt_swsim: the receipt-printer fiscal emulation on SWSIM printers (libSWSIM.so, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_SWSIM_H
#define PVRCPT_SWSIM_H

#include "pvktrcb.h"

#endif

/* libpvrcpt_escsdk: the receipt-printer fiscal emulation on ESC SDK printers (libescsdk-v1.2.3.so, bound by
   name at run time). It exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_ESCSDK_H
#define PVRCPT_ESCSDK_H

#include "pvktrcb.h"

#endif

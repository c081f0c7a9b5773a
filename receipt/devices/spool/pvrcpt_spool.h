/* libpvrcpt_spool: the receipt-printer fiscal emulation without a printer: what would be printed goes as text into
   the emulated printer's numbered files, for an outside simulator program that answers through flag files. It
   exports the emulation's entries of pvktrcb.h and nothing else. */
#ifndef PVRCPT_SPOOL_H
#define PVRCPT_SPOOL_H

#include "pvktrcb.h"

#endif

/* libpvfpreceipt: the fiscal-printer driver over a receipt-printer emulation library, which it loads by the name
   "BIBLIOTECA" of "ECFRECEB.CFG" gives ("libpv%s.so.rh9") and whose KTRCB_* entries it binds by name: every
   ECFIF_* entry of pvecfif.h it supports and the records of pvfpnativa.h. A library or entry that does not bind
   ends the process with exit status ECFRCB_SAIDA_SEM_BIBLIOTECA after the log line. */
#ifndef PVFPRECEIPT_H
#define PVFPRECEIPT_H

#include "pvecfif.h"
#include "pvfpnativa.h"

#define ECFRCB_ARQUIVO_CFG "ECFRECEB.CFG"
#define ECFRCB_SAIDA_SEM_BIBLIOTECA 90
#define ECFRCB_TAM_RESPOSTA 512   /* the answer buffer handed to KTRCB_executa_comando */

#endif

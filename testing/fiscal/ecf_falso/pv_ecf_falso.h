// A fiscal-printer driver stand-in: a few ECFIF_* entries over a small persistent block, and a control
// interface that tells what it was asked.
#ifndef PV_ECF_FALSO_H
#define PV_ECF_FALSO_H

#include "pvecfif.h"

extern "C" {

#define ECFFALSO_TAM_BLOCO 64

// Times its ECFIF_escalador ran.
int ECFFALSO_escaladas(void);
// Its own start-up option "ECFFALSO_PORTA=" (the value read as a number; 0 until given).
int ECFFALSO_porta(void);
// The last line that the signing entry passed to the driver's log writer ("" when none).
const char *ECFFALSO_ultimo_log(void);
// Restores the state of a freshly loaded driver.
void ECFFALSO_reinicia(void);
}

#endif

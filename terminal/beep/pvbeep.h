/* libpvbeep: the operator's beep on the local terminal and on every remote presentation. libpvbeeplocal is the
   same call without the remote beep. */
#ifndef PVBEEP_H
#define PVBEEP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Bits: 1 local beep, 2 remote beep (ignored by libpvbeeplocal). */
#define ZBIP_LOCAL 1
#define ZBIP_REMOTO 2

extern uint8_t ZBIP_habilitado;

/* Always 0. */
int ZBIP_bip(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVBEEP_H */

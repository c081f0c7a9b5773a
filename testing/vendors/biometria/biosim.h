/* Control interface of the simulated fingerprint SDKs, reached by tests with dlsym in the copy that
   libpvbiometric opens, each under its prefix: CISSIM (libcis_sdk.so), VRSIM (libVrBio.so), NBSIM
   (libNBioBSP.so) and CIDSIM (libcidbio.so.0). All four share one finger model: the test places a finger by
   its id (0: none) and every template, text or FIR that an SDK makes carries that id, so that two of them
   match when they were made from the same finger. A capture waits the capture delay first (a cancel ends the
   wait early) and journals its call when it ends. */
#ifndef BIOSIM_H
#define BIOSIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Every stand-in, with its prefix P:
     void P_reinicia(void);                    no finger, no delay, empty journal, no faults, SDK state reset
     void P_falha(const char *f, int r, int n); the next n calls of f (any when NULL) answer r without acting
     const char *P_diario(void);               "Name(args)=result" lines
     int P_chamadas(const char *f);
     void P_limpa_diario(void);
     const char *P_estado(void);               the SDK's state as "key=value" words
     void P_poe_dedo(int id);                  the finger on the reader (0: none)
     void P_atraso(int ms);                    the capture delay
     int P_capturando(void);                   1 while a capture waits
     int P_solta(void);                        ends a capture's wait as if its delay ran out (1 when one waited) */

/* CIS: results of a capture that was cancelled or found no finger. */
#define CISSIM_CANCELADA (-1)
#define CISSIM_SEM_DEDO (-17)
/* Veridis: a capture without a finger answers -5 after the delay (at least 1 ms); VVerify scores. */
#define VRSIM_PONTOS_IGUAIS 80
#define VRSIM_PONTOS_DIFERENTES 10
/* Control iD: results of a cancelled capture, of one without a finger, and of a failed match. */
#define CIDSIM_CANCELADA (-2)
#define CIDSIM_SEM_DEDO (-10)
#define CIDSIM_DIFERENTES (-12)
/* Nitgen: a capture or verification without a finger, an unreadable FIR, an identification that found nothing,
   and a capture while the device is closed. */
#define NBSIM_SEM_DEDO 513
#define NBSIM_INVALIDO 1
#define NBSIM_NAO_ACHOU 1282
#define NBSIM_FECHADO 257

/* Veridis: how many readers VListDevices lists (1 after P_reinicia). */
void VRSIM_leitores(int n);
/* Control iD: the length of the template texts it makes (400 after P_reinicia). */
void CIDSIM_tamanho_modelo(int n);

#ifdef __cplusplus
}
#endif

#endif

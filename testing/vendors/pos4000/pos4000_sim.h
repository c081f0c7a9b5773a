/* Control interface of the simulated POS4000 library (tests link it): the data waiting per device, the key
   map, the 2 x 40 display, the drawer, failures on demand and the journal of calls. Every call, the
   library's and these, may come from any thread. */
#ifndef POS4000_SIM_H
#define POS4000_SIM_H

#include "pos4000.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A terminal just switched on: link closed, every queue empty, no key assigned (a key gives its own number as
   its character), display blank, drawer closed (status 0), no failures, no pause, empty journal. */
void K4SIM_reinicia(void);

/* Data for a device (K4_TECLADO takes key numbers, the others texts); a text is queued as one read. */
void K4SIM_tecla(int numero);
void K4SIM_dado(int dispositivo, const char *texto);
/* The weight the scale reads when no older data waits (NULL: none, the read fails). */
void K4SIM_peso(const char *texto);
/* Waiting entries of a device. */
int K4SIM_pendentes(int dispositivo);
/* The character assigned to a key number (-1: none). */
int K4SIM_caracter(int numero);

/* The next n calls of funcao ("K4OpenKt", "K4Read" or "K4StatGv") answer resultado; K4Read then consumes the
   waiting entry without handing it over. */
void K4SIM_falha(const char *funcao, int resultado, int n);
/* Each K4Read of the device pauses this many milliseconds before it answers (outside the library's lock). */
void K4SIM_pausa_leitura(int dispositivo, int ms);

/* The display's 80 cells (line 1 then line 2), whether the cursor is on, and whether the link is open. */
const char *K4SIM_visor(void);
int K4SIM_cursor_ligado(void);
int K4SIM_aberto(void);
/* The drawer: the status byte K4StatGv hands back, and how often it was opened. */
void K4SIM_status_gaveta(int status);
int K4SIM_aberturas_gaveta(void);

/* Calls of a function so far, every one counted; the journal keeps the last 256 calls, one line each,
   "Nome(args)=result", joined by line feeds, calls of K4Buffer left out. */
int K4SIM_chamadas(const char *funcao);
const char *K4SIM_diario(void);
void K4SIM_limpa_diario(void);

#ifdef __cplusplus
}
#endif

#endif

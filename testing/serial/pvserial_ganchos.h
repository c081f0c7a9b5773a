/* libpvserial_ganchos.so: libpvserial's receive hooks replaced by symbol, for its tests. Preloaded, its
   definitions take the place of the layer's defaults; they keep a journal of their calls for the test. */
#ifndef PVSERIAL_GANCHOS_H
#define PVSERIAL_GANCHOS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Which hook a journal entry comes from. */
#define PVGANCHOS_LIMPA_AUX_RX 1   /* codigo: the port; byte: 0 */
#define PVGANCHOS_REC1 2           /* SERIPC_tratou_byte_rec1 */
#define PVGANCHOS_RECEBIDO 3       /* SERIPC_trata_byte_recebido */

typedef struct PVGANCHOS_CHAMADA {
    int32_t gancho;
    int32_t codigo;
    int32_t byte;
} PVGANCHOS_CHAMADA;

/* Copies up to max journal entries, oldest first; returns how many there are in all. */
int pvganchos_diario(PVGANCHOS_CHAMADA *saida, int max);
/* From now on SERIPC_tratou_byte_rec1 takes this byte (-1: none). */
void pvganchos_toma(int byte);
/* From now on SERIPC_trata_byte_recebido sends every byte it gets back out of this port through nSERIALtransm,
   calling the layer from inside the hook (0: it does not). */
void pvganchos_ecoa_em(int porta);
/* Empties the journal and turns the two behaviours above off. */
void pvganchos_zera(void);

#ifdef __cplusplus
}
#endif

#endif

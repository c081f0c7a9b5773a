/* libpvserial_ganchos.so: libpvserial's receive hooks, defined here under the same names, with a journal. */
#include "pvserial_ganchos.h"

#include <pthread.h>

#include "pvserial.h"

/* Journal capacity: calls past it are still counted but not stored. */
#define DIARIO 8192

static pthread_mutex_t g_trava = PTHREAD_MUTEX_INITIALIZER;
static PVGANCHOS_CHAMADA g_diario[DIARIO];
static int g_chamadas;
static int g_toma = -1;
static int g_ecoa_em;

/* g_chamadas grows on every call, even past DIARIO, so the count can exceed the stored entries. */
static void anota(int gancho, int codigo, int byte) {
    pthread_mutex_lock(&g_trava);
    if (g_chamadas < DIARIO) {
        g_diario[g_chamadas].gancho = gancho;
        g_diario[g_chamadas].codigo = codigo;
        g_diario[g_chamadas].byte = byte;
    }
    ++g_chamadas;
    pthread_mutex_unlock(&g_trava);
}

/* Copies at most the smallest of total, max and DIARIO entries, but returns the full call count. */
int pvganchos_diario(PVGANCHOS_CHAMADA *saida, int max) {
    pthread_mutex_lock(&g_trava);
    const int total = g_chamadas;
    for (int i = 0; i < total && i < max && i < DIARIO; ++i) saida[i] = g_diario[i];
    pthread_mutex_unlock(&g_trava);
    return total;
}

/* The byte SERIPC_tratou_byte_rec1 will report as handled; pvganchos_zera sets it to -1. */
void pvganchos_toma(int byte) {
    __atomic_store_n(&g_toma, byte, __ATOMIC_RELEASE);
}

void pvganchos_ecoa_em(int porta) {
    __atomic_store_n(&g_ecoa_em, porta, __ATOMIC_RELEASE);
}

/* Clears the count only; stale entries are overwritten by later calls. */
void pvganchos_zera(void) {
    pthread_mutex_lock(&g_trava);
    g_chamadas = 0;
    pthread_mutex_unlock(&g_trava);
    pvganchos_toma(-1);
    pvganchos_ecoa_em(0);
}

void SERIPC_limpa_aux_rx(int porta) {
    anota(PVGANCHOS_LIMPA_AUX_RX, porta, 0);
}

int SERIPC_tratou_byte_rec1(int codigo, int byte) {
    anota(PVGANCHOS_REC1, codigo, byte);
    return byte == __atomic_load_n(&g_toma, __ATOMIC_ACQUIRE) ? 1 : 0;
}

/* When an echo port is set (nonzero), each received byte is sent back out on that port. */
void SERIPC_trata_byte_recebido(int codigo, int byte) {
    anota(PVGANCHOS_RECEBIDO, codigo, byte);
    const int porta = __atomic_load_n(&g_ecoa_em, __ATOMIC_ACQUIRE);
    if (porta != 0) nSERIALtransm(porta, byte);
}

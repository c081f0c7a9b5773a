/* A C caller of the public header: a thread body, a handle's life and a condition record, compiled as C. */
#include "pvthread.h"

size_t pvthread_c_tamanho_condic(void);
int pvthread_c_roda(int *saida);

size_t pvthread_c_tamanho_condic(void)
{
    return sizeof(ZCONDIC);
}

static void corpo(ZTHREAD *thread, void *dados, void *valor)
{
    ZTHREAD_escalador(thread);
    *(int *)dados = valor != NULL;
}

/* Runs one thread to its end; returns the join result. */
int pvthread_c_roda(int *saida)
{
    int rc;
    ZTHREAD *thread = ZTHREAD_cria();
    if (thread == NULL) return -1;
    rc = ZTHREAD_dispara(thread, corpo, saida, thread, 0);
    if (rc == ZTHREAD_OK) rc = ZTHREAD_espera_terminar(thread);
    ZTHREAD_destroi(thread);
    return rc;
}

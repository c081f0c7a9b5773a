/* The C application of the end-to-end payment test (aplicacao.c). */
#ifndef TEFSITEF_APLICACAO_H
#define TEFSITEF_APLICACAO_H

#ifdef __cplusplus
extern "C" {
#endif

struct aplicacao_resultado {
    int resultado;
    int esperas;             /* calls of the waiting hook */
    int adicionais_intactos; /* 1 when the application's additional text was left as it was */
    char mantido[64];        /* texto_mantido at the end */
    char dados[64];          /* the last data field: "type:text" */
};

/* The payment of 100,00 with the log options given; returns its result. */
int aplicacao_paga_credito(int opcoes_log, struct aplicacao_resultado *r);
/* Function codigo started with "{a=1}" and finished; returns its result. */
int aplicacao_funcao_simples(int codigo);

#ifdef __cplusplus
}
#endif

#endif

/* A scripted stand-in for the AMQP client library, loaded by the facade under its file name: every ZRABBIT_*
   answers what the line "<function>=<code>" of "amqp_falso.roteiro" says (0 when absent) and writes its call to
   "amqp_falso.diario". Built once without ZRABBIT_ultimo_status (as the real client) and once with it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Scripts the client's answers: each call appends a line naming itself to the log file, and each
   call returning int answers with the code its name gets in the script file, read afresh on every
   call. The handle is the address of a static int, and a received message is a heap copy the
   caller gives back through ZRABBIT_free. */
static int resultado(const char *funcao) {
    FILE *f = fopen("amqp_falso.roteiro", "r");
    char linha[256];
    int r = 0;
    const size_t n = strlen(funcao);
    while (f != NULL && fgets(linha, sizeof linha, f) != NULL) {
        /* Every line is scanned and the last match wins; the '=' check keeps ZRABBIT_cria from
           matching a line for ZRABBIT_cria_fila_msg. */
        if (strncmp(linha, funcao, n) == 0 && linha[n] == '=') r = atoi(linha + n + 1);
    }
    /* A missing script gives 0 for every function. */
    if (f != NULL) fclose(f);
    return r;
}

static void anota(const char *texto) {
    /* Opened and closed for each line in append mode, so the log grows across calls and runs. */
    FILE *f = fopen("amqp_falso.diario", "a");
    if (f != NULL) {
        fprintf(f, "%s\n", texto);
        fclose(f);
    }
}

/* Only its address is used, as the handle ZRABBIT_cria gives out and ZRABBIT_destroi clears. */
static int alca;

int ZRABBIT_cria(void **h) {
    anota("cria");
    *h = &alca;
    return resultado("ZRABBIT_cria");
}

void ZRABBIT_destroi(void **h) {
    anota("destroi");
    *h = NULL;
}

int ZRABBIT_conecta(void *h, int timeout, const char *host, int porta, const char *usuario, const char *senha) {
    char t[256];
    (void)h;
    /* The connection arguments, password included, go into the log; snprintf cuts the line at 255
       characters. */
    snprintf(t, sizeof t, "conecta %d %s:%d %s %s", timeout, host, porta, usuario, senha);
    anota(t);
    return resultado("ZRABBIT_conecta");
}

int ZRABBIT_desconecta(void *h) {
    (void)h;
    anota("desconecta");
    return resultado("ZRABBIT_desconecta");
}

int ZRABBIT_envia_msg(void *h, const char *exchange, const char *rota, const char *msg) {
    char t[256];
    (void)h;
    snprintf(t, sizeof t, "envia %s %s %s", exchange, rota, msg);
    anota(t);
    return resultado("ZRABBIT_envia_msg");
}

int ZRABBIT_cria_fila_msg(void *h, const char *exchange, const char *rota) {
    (void)h;
    (void)exchange;
    (void)rota;
    anota("cria_fila");
    return resultado("ZRABBIT_cria_fila_msg");
}

int ZRABBIT_desvincula_fila(void *h, const char *exchange, const char *rota) {
    (void)h;
    (void)exchange;
    (void)rota;
    anota("desvincula");
    return resultado("ZRABBIT_desvincula_fila");
}

int ZRABBIT_recebe_msg(void *h, int timeout, char **buffer, int *tam) {
    const int r = resultado("ZRABBIT_recebe_msg");
    (void)h;
    (void)timeout;
    anota("recebe");
    /* Only a zero answer hands out a message: an 8-byte heap copy of "mensagem" that ZRABBIT_free
       releases. */
    if (r == 0) {
        *buffer = strdup("mensagem");
        *tam = 8;
    }
    return r;
}

void ZRABBIT_free(char **buffer) {
    anota("free");
    free(*buffer);
}

#ifdef AMQP_FALSO_COM_STATUS
int ZRABBIT_ultimo_status(void *h) {
    (void)h;
    anota("ultimo_status");
    return resultado("ZRABBIT_ultimo_status");
}
#endif

// The server state behind the handle, and the receive machine (not exported).
#ifndef PVFILESRV_FILESRV_INTERNAL_H
#define PVFILESRV_FILESRV_INTERNAL_H

#include "pvfilesrv.h"
#include "pvsockets.h"
#include "pvthread.h"

#include <pthread.h>

#include <cstdio>

struct SRVARQ_CONEXAO {
    int estado;  // 1 connected
    int prazo_tx;
    int inicio;
    void *end_par;
    ZSQT *socket;
    int estado_rx;
    uint16_t esperado;
    long contador;
    uint16_t numero;
    FILE *arquivo;
    char caminho[SRVARQ_TAM_NOME];
};

struct SRVARQ_ESTADO {
    uint16_t porta_base;
    uint16_t relativo;
    uint16_t fixo;
    uint16_t modo;
    int terminal;
    char diretorio[256];
    void (*escalador)(void);
    uint16_t prox_rx;
    uint16_t prox_tx;
    int cauda;
    int cabeca;
    int quantidade;
    SRVARQ_EVENTO eventos[SRVARQ_MAX_EVENTOS];
    ZSQT *escuta;
    ZSQT *pendente;
    void *end_local;
    int escutando;
    SRVARQ_CONEXAO conexao;
    ZTHREAD *thread;
    pthread_mutex_t trava;
    int log_opcoes;
    char log_prefixo[16];
};

namespace pvfilesrv {

// One received byte of the connection; false when the connection must end (the file is left to the caller).
bool recebe_byte(SRVARQ_ESTADO *e, uint8_t byte);
// The path of a file: directory, "/", prefix, number and terminal.
void monta_nome(const SRVARQ_ESTADO *e, char *buffer, const char *prefixo, unsigned numero);

}  // namespace pvfilesrv

#endif  // PVFILESRV_FILESRV_INTERNAL_H

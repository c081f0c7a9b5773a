// The records behind the engine's opaque types and the helpers its sources share (not exported).
#ifndef PVTCP_TCP_INTERNAL_H
#define PVTCP_TCP_INTERNAL_H

#include "pvtcp.h"

#include <cstdint>

// Connection states.
enum : int {
    kCnxOcioso = 0,
    kCnxPedida = 1,
    kCnxConectando = 2,
    kCnxConectou = 3,
    kCnxEstabelecida = 4,
    kCnxValidando = 5,
    kCnxDesconexaoPedida = 6,
    kCnxDesconectando = 7,
    kCnxDesconectada = 8,
    kCnxFalhou = 9,
};

struct UMASESSAO {
    int morta;
    uint32_t id;
    uint32_t slot;
    ZTCP_DEFINSESSAO def;
    int estado_tx;
    uint8_t tentativas;
    int resultado_tx;
    uint16_t tam_corpo;
    BLOCOMEM parte[3];
    uint16_t id_tx;
    int estado_rx;
    uint16_t esperado;
    BLOCOMEM bloco_rx;
    int estado_cnx;
    int resultado_cnx;
    int prazo_tx;
    int prazo_rx;
    int ultima_atividade;
    void *end_local;
    void *end_remoto;
    ZSQT *ctrl;
};

struct ZTCP_TRANSMISSAO {
    uint16_t id;  // 0: free
    uint8_t resultado;
    uint32_t id_sessao;
    uint32_t slot;
};

struct PLISTEN {
    int destruir;
    int estado;
    ZSQT *escuta;
    void *end_par;
    ZSQT *aceito;
};

struct ZTCP_CTRLLISTEN {
    uint8_t parar;
    int n_listeners;
    PLISTEN **listeners;
    void *endereco;  // NULL: MEUIP, else any address
    uint16_t porta;
    ZTCP_DEFINSESSAO def;
};

struct ZTCPZ_ENTRADA_CACHE {
    int validade;  // 1 empty, 0 permanent, else valid until this moment
    uint8_t endereco[ZSQT_TAM_ENDER];
};

struct ZTCPZ_BLOCO_CACHE {
    ZTCPZ_ENTRADA_CACHE entradas[16];
};

namespace pvtcp {

constexpr int kTamBlocoCru = 10240;

// Seconds of the clock service.
int agora();

// Memory for a socket record and for a socket address, of the sizes the socket service asks for; NULL when
// memory is short. Records are made ready; both are freed with the matching libera.
ZSQT *novo_ctrl();
void libera_ctrl(ZSQT *&z);
void *novo_endereco(const void *copia = nullptr);
void libera_endereco(void *&e);

// The transmission table entry carrying identifier id (NULL: none).
ZTCP_TRANSMISSAO *entrada_tx(uint16_t id);
// The entry of the session's current transmission.
ZTCP_TRANSMISSAO *entrada_da_sessao(const UMASESSAO *s);
// Makes the table at first use; false when memory is short.
bool cria_tabela_tx();
// A new identifier (last + 1, never 0 nor one in use) and its free entry; NULL when the table is full.
ZTCP_TRANSMISSAO *aloca_tx();

// Appends a complete message to queue fila (the queue takes the buffer); false when refused.
bool enfileira(int fila, uint8_t *mensagem, uint16_t tamanho, uint32_t id_sessao, uint32_t slot);

// The first free slot of the session table, or -1; with a listener's view, the idle session that may give its
// slot up is disconnected when there is none.
int slot_livre(bool para_listener);

// Station layer hooks of the session machines.
bool estacao_confere_cabecalho(const UMASESSAO *s, const uint8_t *cabecalho);
void estacao_aprende_par(const UMASESSAO *s);
// (peer port - PORT) mod 256.
int estacao_do_endereco(const void *endereco);
// Frees the station cache and addresses kept in LZTCPd.
void estacao_libera();

}  // namespace pvtcp

#endif  // PVTCP_TCP_INTERNAL_H

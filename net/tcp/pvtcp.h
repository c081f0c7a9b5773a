/* libpvtcp: whole messages over TCP sessions stepped from the application's loop (ZTCP_*), the session
   machines and frame (CTRLPSESSAO_*, UMASESSAO_*), listeners (PLISTEN_*) and the station-addressed layer
   (ZTCPZ_*). */
#ifndef PVTCP_H
#define PVTCP_H

#include <stddef.h>
#include <stdint.h>

#include "pvsockets.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Records ---------------------------------------------------------------------------------------------- */

/* Engine configuration (keys of "ZTCP.CFG" and "ZTCPA.CFG"); deadlines in seconds. */
typedef struct ZTCP_CONFIG {
    uint8_t sessoes;    /* SESSOES=   session slots (0 becomes 1) */
    uint8_t cadavez;    /* CADAVEZ=   sessions stepped per scheduler call (0: all) */
    uint8_t ctrlisten;  /* CTRLISTEN= listen controllers (0 becomes 1) */
    uint16_t filarx[3]; /* FILARX0= .. FILARX2=, FILARX= all three: receive queue capacities (at least 2) */
    uint16_t filatx;    /* FILATX=    transmission table entries (at least 4) */
    uint16_t t1;        /* connection deadline */
    uint16_t t2;        /* disconnection deadline */
    uint16_t t4;        /* kept, not used */
    uint16_t t3;        /* validation deadline */
    uint16_t t5;        /* deadline to send one frame */
    uint16_t t6;        /* deadline for the rest of a frame once its first byte came */
    uint16_t t7;        /* longest wait for sessions to close at uninstallation */
} ZTCP_CONFIG;

/* Session kinds. */
#define ZTCP_TIPO_ESTACAO 0   /* station layer (ZTCPZ_*): framed, 8-byte header checked */
#define ZTCP_TIPO_QUADRO 1    /* framed: sentinel, 16-bit length, body */
#define ZTCP_TIPO_QUADRO2 2
#define ZTCP_TIPO_SEM_SENTINELA 3
#define ZTCP_TIPO_CRU 4       /* body bytes alone */

/* Idle actions. */
#define ZTCP_IDLE_VALIDA 0
#define ZTCP_IDLE_NADA 1
#define ZTCP_IDLE_DESCONECTA 2

/* How a session works; IDLE and NECESS in seconds (0: never). */
typedef struct ZTCP_DEFINSESSAO {
    int tipo;
    int fila_rx;   /* receive queue 0..2 */
    int idle;      /* idle time before the idle action */
    int necess;    /* idle time after which a listener may take the slot */
    int acao_idle; /* ZTCP_IDLE_* (2 or more: disconnect) */
    uint8_t sentinela1;
    uint8_t sentinela2;
} ZTCP_DEFINSESSAO;

/* What the application holds of a session. */
typedef struct ZTCP_HSESSAO {
    uint32_t id;
    uint16_t slot;
} ZTCP_HSESSAO;

/* A received message: the buffer stays the queue's until ZTCP_rx_avanca_fila. */
typedef struct ZTCP_MSGRX {
    uint8_t *mensagem;
    uint16_t tamanho;
    uint32_t id_sessao;
    uint32_t slot;
} ZTCP_MSGRX;

/* A growable byte block with a send position. */
typedef struct BLOCOMEM {
    uint8_t *buffer;
    int capacidade;
    int tamanho;
    int posicao;
} BLOCOMEM;

/* Station layer configuration. */
typedef struct ZTCPZ_CFG {
    uint16_t porta;      /* PZ.PORT=   base port: station s listens on porta + s */
    char subrede[5];     /* PZ.SUBREDE= */
    uint8_t listen;      /* PZ.LISTEN= listeners on the station port */
    uint16_t expiranome; /* PZ.EXPIRANOME= seconds a learned address stays valid */
} ZTCPZ_CFG;

typedef struct UMASESSAO UMASESSAO;
typedef struct PLISTEN PLISTEN;
typedef struct ZTCP_CTRLLISTEN ZTCP_CTRLLISTEN;
typedef struct ZTCP_TRANSMISSAO ZTCP_TRANSMISSAO;
typedef struct ZTCPZ_BLOCO_CACHE ZTCPZ_BLOCO_CACHE;

typedef struct ZTCP_FILARX {
    ZTCP_MSGRX *entradas;
    uint16_t capacidade;
    uint16_t quantidade;
    uint16_t escrita;
    uint16_t leitura;
} ZTCP_FILARX;

/* The engine's state. */
typedef struct LZTCP_DADOS {
    void *meuip;                   /* MEUIP= socket address, or NULL */
    int n_sessoes;
    UMASESSAO **sessoes;           /* NULL: free slot */
    int rodizio;
    int n_ctrllisten;
    ZTCP_CTRLLISTEN *ctrllisten;
    ZTCP_TRANSMISSAO *tabtx;       /* made at the first transmission */
    uint16_t tam_tabtx;
    uint16_t ultimo_idtx;
    ZTCP_FILARX filarx[3];
    uint8_t parado;                /* station layer stopped */
    ZTCPZ_BLOCO_CACHE *cache[16];  /* station addresses, 16 blocks of 16 */
    void *end_rascunho;
    void *end_base;                /* PZ.IPBASE= */
    void *end_local_estacao;       /* MEUIP with the current source port */
    uint8_t rotacao_porta;
    int cnxflags;                  /* CNXFLAGS= */
    uint8_t somente_cliente;       /* SOMENTE_CLIENTE */
} LZTCP_DADOS;

extern ZTCP_CONFIG ZTCP_config;
extern LZTCP_DADOS LZTCPd;
extern uint8_t LZTCP_instalado;
extern const char ZTCP_nome_cfg[];  /* "ZTCP.CFG" */
extern const char ZTCP_nome2_cfg[]; /* "ZTCPA.CFG", read first */
extern int ZTCP_DEPUR_flagsA;
extern int ZTCP_DEPUR_flagsB;

extern ZTCPZ_CFG ZTCPZ_cfg;
extern ZTCP_DEFINSESSAO ZTCPZ_definsessao;
extern uint8_t ZTCPZ_endlocal;
extern char ZNETB_subrede[6];

/* ---- Results ---------------------------------------------------------------------------------------------- */

#define ZTCP_SEM_MEMORIA_INSTALA 103
#define ZTCP_SEM_TAM_ENDER 118
#define ZTCP_SEM_TAM_CTRL 119
#define ZTCP_TX_NAO_INSTALADO 148
#define ZTCP_HANDLE_SLOT_FORA 191
#define ZTCP_HANDLE_SLOT_VAZIO 192
#define ZTCP_HANDLE_OUTRA_SESSAO 193
#define ZTCP_HANDLE_SEM_TABELA 194
#define ZTCP_HANDLE_NAO_INSTALADO 195
#define ZTCP_INICIA_SEM_TABELA 221
#define ZTCP_INICIA_SEM_SLOT 222
#define ZTCP_NOME_NAO_RESOLVIDO 223
#define ZTCP_TIPO_ENDERECO_RUIM 224
#define ZTCP_ENDERECO_INVALIDO 225
#define ZTCP_INICIA_NAO_INSTALADO 226
#define ZTCPZ_ESTACAO_DESCONHECIDA 254

/* Session creation and destruction. */
#define ZTCP_SEM_TAM_CTRL_SESSAO 101
#define ZTCP_SEM_TAM_ENDER_SESSAO 102
#define ZTCP_SEM_MEMORIA_CTRL 104
#define ZTCP_SEM_MEMORIA 105
#define ZTCP_SEM_MEMORIA_END_LOCAL 106
#define ZTCP_SEM_MEMORIA_END_REMOTO 107
#define ZTCP_DESTROI_CONECTADA 109
#define ZTCP_CRIA_SEM_SLOT 111
#define ZTCP_DESTROI_SEM_SLOT 112
#define ZTCP_SEM_BLOCO_CRU 170
#define ZTCP_TIPO_INVALIDO 171

/* Session calls and transmission start. */
#define ZTCP_VERIFICA_SEM_SESSAO 113
#define ZTCP_TX_SEM_SESSAO 114
#define ZTCP_CONECTA_SEM_SESSAO 115
#define ZTCP_TX_EM_CURSO 131
#define ZTCP_TX_PARTE1 132
#define ZTCP_TX_PARTE2 133
#define ZTCP_TX_PARTE3 134
#define ZTCP_TX_PARADO 135
#define ZTCP_TX_SEM_TABELA 136
#define ZTCP_TX_TABELA_CHEIA 137
#define ZTCP_TX_GRANDE_DEMAIS 138 /* the parts add up to more than ZTCP_MAX_CORPO */
#define ZTCP_TX_OCUPADA 147

/* Transmission outcomes. */
#define ZTCP_TX_NAO_CONECTADO 140
#define ZTCP_TX_TIPO_INVALIDO 141
#define ZTCP_TX_ESTADO_INVALIDO 143
#define ZTCP_TX_PRAZO 144

/* Longest frame body a receiver takes. */
#define ZTCP_MAX_CORPO 32764

/* Answers of the transmission checks. */
#define ZTCP_VERIF_NENHUMA 0
#define ZTCP_VERIF_EM_CURSO 1
#define ZTCP_VERIF_ENTREGUE 3
#define ZTCP_VERIF_FALHOU 4

/* Address kinds of ZTCP_sessao_inicia. */
#define ZTCP_END_NOME 0     /* a host name (never resolved here: 223) */
#define ZTCP_END_SOCKADDR 1 /* a socket address of ZSQT_tam_ender bytes, port included */
#define ZTCP_END_TEXTO 2    /* dotted IPv4 text, with the port argument */

/* ---- Engine ----------------------------------------------------------------------------------------------- */

int ZTCP_instala(void);
int ZTCP_desinstala(void);
int ZTCP_reset(void);
/* 1 when the token was a key of the engine or of the station layer. */
int ZTCP_tratou_argumento(const char *token);
void ZTCP_escalador(void);

int ZTCP_sessao_inicia(ZTCP_HSESSAO *out, const ZTCP_DEFINSESSAO *def, int tipo_endereco, const void *endereco,
                       int porta);
int ZTCP_sessao_valida(const ZTCP_HSESSAO *h);
int ZTCP_sessao_encerra(const ZTCP_HSESSAO *h);
/* A length of -1 takes the part as a NUL-terminated text; NULL or a length of 0 or less leaves it empty. */
int ZTCP_sessao_dispara_transmissao(const ZTCP_HSESSAO *h, uint16_t *id_tx, const void *parte1, int tam1,
                                    const void *parte2, int tam2, const void *parte3, int tam3);
/* ZTCP_VERIF_*; *codigo receives the transmission code (or a handle code). */
int ZTCP_sessao_verifica_transmissao(uint16_t id_tx, int libera, int *codigo, void *ignorado);
void ZTCP_para_sessoes(int tipo);

/* Listen controller indice: n listeners on endereco (a socket address; NULL: MEUIP, else any address) and
   porta, accepted sessions made by def. */
void ZTCP_configura_listen(int indice, int n_listeners, const void *endereco, int porta,
                           const ZTCP_DEFINSESSAO *def);
void ZTCP_para_listen(int indice);
void ZTCP_anda_listen(int indice);

int ZTCP_rx_com_mensagem(int fila);
int ZTCP_rx_le_mensagem(int fila, ZTCP_MSGRX *out);
void ZTCP_rx_avanca_fila(int fila);

/* "p%d rx:%d m%d %lus[%lu] 0x%02x 0x%02x" in a static buffer. */
const char *ZTCP_descreve_sessao(const ZTCP_DEFINSESSAO *def);

/* Hands each blank-separated token of the file's lines to tratador; a missing file is not an error. 0. */
int le_arquivo_de_parametros(const char *caminho, int (*tratador)(const char *token));
/* Just past key when text starts with it (text's lower-case letters match key's capitals), else NULL. */
const char *compara_token(const char *texto, const char *chave);

void BLOCOMEM_inicializa(BLOCOMEM *b);
void BLOCOMEM_reseta(BLOCOMEM *b);
void BLOCOMEM_libera(BLOCOMEM *b);
int BLOCOMEM_alocou(BLOCOMEM *b, int tamanho);
int BLOCOMEM_armazenou(BLOCOMEM *b, const void *dados, int tamanho, int minimo);
int BLOCOMEM_guardou_byte(BLOCOMEM *b, uint8_t byte);

PLISTEN *PLISTEN_cria(void);
void PLISTEN_destroi(PLISTEN *l);
void PLISTEN_aborta(PLISTEN *l);
/* One step of the listener for its controller; permissao: it may start listening. */
void PLISTEN_escalador(PLISTEN *l, ZTCP_CTRLLISTEN *c, int permissao);
/* Destroys *l (and sets it to NULL) when it is marked, or new or failed; 1 when it did. */
int PLISTEN_libera_se_possivel(PLISTEN **l);

/* ---- One session ------------------------------------------------------------------------------------------ */

int CTRLPSESSAO_cria(UMASESSAO **slot, int indice, ZSQT *aceito, const void *end_par,
                     const ZTCP_DEFINSESSAO *def, const void *end_local);
int CTRLPSESSAO_destroi(UMASESSAO **slot);
void CTRLPSESSAO_trata_melad(UMASESSAO **slot);
void CTRLPSESSAO_escalador(UMASESSAO **slot);
int UMASESSAO_dispara_conexao(UMASESSAO *s);
int UMASESSAO_estah_conectado(UMASESSAO *s, int verifica);
void UMASESSAO_inicia_desconexao(UMASESSAO *s);
int UMASESSAO_dispara_transmissao(UMASESSAO *s, uint16_t *id_tx, const void *parte1, int tam1,
                                  const void *parte2, int tam2, const void *parte3, int tam3);
int UMASESSAO_verifica_transmissao(UMASESSAO *s, int libera, int *codigo, void *ignorado);

/* ---- Station layer ---------------------------------------------------------------------------------------- */

int ZTCPZ_instala(void);
int ZTCPZ_reset(void);
void ZTCPZ_para(void);
void ZTCPZ_muda_endereco(int estacao);
/* The transmission identifier, or 0. */
int ZTCPZ_dispara(int estacao, const void *dados, int tamanho);
int ZTCPZ_verif(int libera, int id_tx);
int ZTCPZ_semaf(void);
/* The data length (the 8-byte header left out), or 0; buffer takes up to ZTCP_MAX_CORPO - 8 bytes. */
int ZTCPZ_le_mensagem_recebida(uint16_t *estacao, void *buffer, int avanca);
void ZTCPZ_notifica_falha(int estacao);
int ZTCPZ_resolve_endereco(int estacao, void *endereco);
void ZTCPZ_guarda_endereco_resolvido(const void *endereco, int permanente);
void ZTCPZ_guarda_ip_base(const void *endereco);
int ZTCPZ_pega_port_inicial(void);
char *ZTCPZ_pega_meu_ip(char *out);
int ZTCPZ_tratou_parametro(const char *token);
void ZTCPZ_le_nomes(void);
void ZTCPZ_ajusta_configuracao(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#define PVTCP_STATIC_ASSERT static_assert
#else
#define PVTCP_STATIC_ASSERT _Static_assert
#endif

PVTCP_STATIC_ASSERT(sizeof(ZTCP_CONFIG) == 26, "ZTCP_CONFIG is 26 bytes");
PVTCP_STATIC_ASSERT(offsetof(ZTCP_CONFIG, filarx) == 4 && offsetof(ZTCP_CONFIG, filatx) == 10 &&
                        offsetof(ZTCP_CONFIG, t1) == 12 && offsetof(ZTCP_CONFIG, t4) == 16 &&
                        offsetof(ZTCP_CONFIG, t3) == 18 && offsetof(ZTCP_CONFIG, t7) == 24,
                    "ZTCP_CONFIG offsets");
PVTCP_STATIC_ASSERT(sizeof(ZTCPZ_CFG) == 10, "ZTCPZ_CFG is 10 bytes");
PVTCP_STATIC_ASSERT(offsetof(ZTCPZ_CFG, subrede) == 2 && offsetof(ZTCPZ_CFG, listen) == 7 &&
                        offsetof(ZTCPZ_CFG, expiranome) == 8,
                    "ZTCPZ_CFG offsets");
PVTCP_STATIC_ASSERT(sizeof(ZTCP_DEFINSESSAO) == 24 && offsetof(ZTCP_DEFINSESSAO, acao_idle) == 16 &&
                        offsetof(ZTCP_DEFINSESSAO, sentinela1) == 20 && offsetof(ZTCP_DEFINSESSAO, sentinela2) == 21,
                    "ZTCP_DEFINSESSAO layout");
PVTCP_STATIC_ASSERT(sizeof(ZTCP_HSESSAO) == 8 && offsetof(ZTCP_HSESSAO, slot) == 4, "ZTCP_HSESSAO layout");
#if defined(__x86_64__)
PVTCP_STATIC_ASSERT(sizeof(ZTCP_MSGRX) == 24 && offsetof(ZTCP_MSGRX, tamanho) == 8 &&
                        offsetof(ZTCP_MSGRX, id_sessao) == 12 && offsetof(ZTCP_MSGRX, slot) == 16,
                    "ZTCP_MSGRX layout (x86_64)");
PVTCP_STATIC_ASSERT(sizeof(BLOCOMEM) == 24, "BLOCOMEM layout (x86_64)");
#elif defined(__i386__)
PVTCP_STATIC_ASSERT(sizeof(ZTCP_MSGRX) == 16 && offsetof(ZTCP_MSGRX, tamanho) == 4 &&
                        offsetof(ZTCP_MSGRX, id_sessao) == 8 && offsetof(ZTCP_MSGRX, slot) == 12,
                    "ZTCP_MSGRX layout (i386)");
PVTCP_STATIC_ASSERT(sizeof(BLOCOMEM) == 16, "BLOCOMEM layout (i386)");
#endif

#endif /* PVTCP_H */

/* libpvtefpaygo: the PayGo card-payment client. ZPAYGO_* runs a payment session with the PayGo server, driven by
   the application's loop through ZPAYGO_Escalador and five callbacks; ZPGCOM_* is its TCP link, which frames
   every message with a two-byte length. */
#ifndef PVTEFPAYGO_H
#define PVTEFPAYGO_H

#include <stddef.h>
#include <stdint.h>

#include "pvsockets.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Records on the wire and in the persistent block ------------------------------------------------------ */

#pragma pack(push, 1)
/* The session header, sent whole at the session start (38 bytes). */
typedef struct ZPAYGO_CABECALHO {
    char parametro0;       /* one character */
    char parametro1;       /* one character */
    char parametro2[13];   /* text, zero-filled after its end */
    char parametro3[12];   /* 12 decimal digits, right-aligned, '0'-padded */
    char parametro4[3];    /* 3 decimal digits, right-aligned, '0'-padded ("000" at first) */
    uint8_t zero[6];
    uint8_t linhas;        /* display lines (6 at first) */
    uint8_t colunas;       /* display columns (24 at first) */
} ZPAYGO_CABECALHO;

/* The transaction answer (140 bytes), read field by field with ZPAYGO_LerDadosDeRetorno. */
typedef struct ZPAYGO_RESPOSTA {
    char campo0[4];
    char campo1[40];
    uint8_t livre44;
    uint8_t campo2;        /* returned as 3 decimal digits */
    uint8_t campo3;        /* as 3 decimal digits */
    char campo4[6];
    char campo5[12];
    uint8_t livre65;
    char campo6[6];
    char campo7[12];       /* a date of three pairs and a time of six characters */
    char campo8[12];
    char campo9[3];
    uint8_t campo10;       /* 10, 11, 12: as 3 decimal digits */
    uint8_t campo11;
    uint8_t campo12;
    char campo13[6];       /* a date of three pairs */
    char campo14[12];
    uint8_t livre120;
    char campo15[6];
    char campo16[12];      /* date and time, as field 7 */
    uint8_t comprovante;   /* 1: receipt lines follow */
} ZPAYGO_RESPOSTA;

/* The pending confirmation, kept by the application across restarts (3 bytes). */
typedef struct ZPAYGO_CONFIRMACAO {
    uint8_t pendente;      /* 1 once a confirmation was sent */
    uint8_t sessao;        /* its session number */
    uint8_t codigo;        /* ZPAYGO_CONFIRMADA or ZPAYGO_NAO_CONFIRMADA */
} ZPAYGO_CONFIRMACAO;
#pragma pack(pop)

#define ZPAYGO_CONFIRMADA 2
#define ZPAYGO_NAO_CONFIRMADA 1

/* The persistent-block record of the confirmation (the form of ECFIF_nvmem: 8 bytes on i386, the address widens
   it on 64-bit targets): the application saves the block whenever ZPAYGO_NVMEM_ALTERADO is set and writes it
   back at start. */
typedef struct ZPAYGO_NVMEM {
    void *bloco;          /* the ZPAYGO_CONFIRMACAO */
    uint16_t tamanho;     /* 3 */
    uint8_t arquivo;      /* 4 */
    uint8_t flags;
} ZPAYGO_NVMEM;
#define ZPAYGO_NVMEM_ALTERADO 0x01
extern ZPAYGO_NVMEM ZPAYGO_nvmem;

/* ---- The link (ZPGCOM) -------------------------------------------------------------------------------------- */

#define ZPGCOM_TAM_IP 29          /* the longest server address text */
#define ZPGCOM_MAX_QUADRO 1028    /* the longest payload taken on receipt */
#define ZPGCOM_TAM_BUFFER 1038

/* The link record, in the caller's storage. */
typedef struct ZPGCOM_conexao {
    char ip[ZPGCOM_TAM_IP + 1];   /* dotted IPv4 server address */
    uint16_t porta;
    int32_t conectado;            /* 1 while the connection is up */
    int32_t prazo;                /* the moment (seconds of the clock) the current send or receive gives up */
    void *local;                  /* the address with a forced local port, or NULL */
    void *remoto;                 /* the server's address, made at connection */
    ZSQT *socket;                 /* made at connection */
    int32_t estado_rx;            /* 0 waiting for the length's high byte, 1 its low byte, 2 the payload */
    int32_t esperado;             /* payload length of the frame being received */
    int32_t recebidos;            /* payload bytes received so far */
    uint8_t buffer[ZPGCOM_TAM_BUFFER]; /* the payload of the last frame */
} ZPGCOM_conexao;

/* Results of ZPGCOM_conecta. */
#define ZPGCOM_OK 0
#define ZPGCOM_SEM_SOCKET 1       /* the handle cannot be made */
#define ZPGCOM_IP_INVALIDO 2
#define ZPGCOM_FALHOU 3           /* the connection cannot start, or failed */
#define ZPGCOM_PRAZO 4            /* not made within 3 seconds */
#define ZPGCOM_OUTRA 5
/* Results of the sends. */
#define ZPGCOM_ERRO_ENVIO 1       /* a send failure, or the 5-second deadline passed */
#define ZPGCOM_DESCONECTADO 3
#define ZPGCOM_ARGUMENTO 4        /* no link or buffer, or nothing to send */
/* Results of ZPGCOM_recebe_dados. */
#define ZPGCOM_QUADRO 0           /* a whole frame is in the buffer, its length in esperado */
#define ZPGCOM_NADA 1             /* nothing complete yet */
#define ZPGCOM_FALHA_RX 2         /* time-out or failure */
#define ZPGCOM_RX_DESCONECTADO 3
#define ZPGCOM_RX_ARGUMENTO 4     /* no link, or a negative time-out */

/* Clear the record (server address, port, connected mark, deadline, remote address, socket); with porta above 0
   the link connects from that port of this host's own address. Return the record. */
ZPGCOM_conexao *ZPGCOM_cria(ZPGCOM_conexao *l);
ZPGCOM_conexao *ZPGCOM_cria_com_port_forcado(ZPGCOM_conexao *l, int porta);
/* While connected, changes nothing and returns the connected mark; else stores the port and returns it. */
int ZPGCOM_muda_port(ZPGCOM_conexao *l, int porta);
/* Stores a valid dotted IPv4 address (ignored while connected, and any other text). */
void ZPGCOM_muda_ip(ZPGCOM_conexao *l, const char *ip);
int ZPGCOM_conecta(ZPGCOM_conexao *l);
/* Closes the connection when there is one; 0. */
int ZPGCOM_desconecta(ZPGCOM_conexao *l);
/* Disconnects and frees the local address. */
void ZPGCOM_destroi(ZPGCOM_conexao *l);
/* Writes n as the frame length (most significant byte first) into the buffer's first two bytes and sends those
   and the n bytes after them. */
int ZPGCOM_envia_dados_puros(ZPGCOM_conexao *l, uint8_t *buffer, int n);
/* The same, where contagem counts the two length bytes. */
int ZPGCOM_envia_dados(ZPGCOM_conexao *l, uint8_t *buffer, int contagem);
/* Receive state 0. */
void ZPGCOM_inicializa_rx(ZPGCOM_conexao *l);
/* One polling step of the frame receipt, a frame's payload within segundos of its first byte. */
int ZPGCOM_recebe_dados(ZPGCOM_conexao *l, int segundos);

/* ---- The session (ZPAYGO) ----------------------------------------------------------------------------------- */

/* Callbacks: 0 accepts, anything else aborts the session. valor is the callback value of ZPAYGO_Inicializar. */
typedef int (*ZPAYGO_PFCRIAR_DISPLAY)(int32_t valor, int linhas, int colunas, int fixo13);
typedef int (*ZPAYGO_PFATUALIZAR_DISPLAY)(int32_t valor, const uint8_t *dados, int tamanho);
typedef int (*ZPAYGO_PFDESTRUIR_DISPLAY)(int32_t valor);
typedef int (*ZPAYGO_PFENVIAR_DADOS_PIN)(int32_t valor, const uint8_t *dados, int tamanho);
/* marca 0: the last line; texto: at most 32 characters and a NUL. */
typedef int (*ZPAYGO_PFGUARDAR_LINHA)(int32_t valor, int marca, int numero, int atributo, const char *texto);

#define ZPAYGO_TECLAS 16
#define ZPAYGO_TAM_PIN 700
#define ZPAYGO_SEM_TECLA 255

/* The session context, made by ZPAYGO_Inicializar and freed by ZPAYGO_Terminar. */
typedef struct ZPAYGO_contexto {
    ZPAYGO_CABECALHO cabecalho;
    ZPAYGO_RESPOSTA resposta;
    int32_t ultimo_resultado;       /* of the last ZPAYGO_Escalador */
    int32_t estado;                 /* ZPAYGO_SESSAO_* */
    ZPAYGO_PFCRIAR_DISPLAY criar_display;
    ZPAYGO_PFATUALIZAR_DISPLAY atualizar_display;
    ZPAYGO_PFDESTRUIR_DISPLAY destruir_display;
    ZPAYGO_PFENVIAR_DADOS_PIN enviar_dados_pin;
    ZPAYGO_PFGUARDAR_LINHA guardar_linha;
    uint8_t mapa_teclas[256];       /* the PayGo key code of each raw key, ZPAYGO_SEM_TECLA when not mapped */
    uint8_t teclas[ZPAYGO_TECLAS];  /* key codes waiting to be sent */
    uint8_t n_teclas, escreve_tecla, le_tecla;
    uint8_t pin[ZPAYGO_TAM_PIN];    /* PIN-pad bytes waiting to be sent */
    uint16_t n_pin, escreve_pin, le_pin;
    ZPGCOM_conexao ligacao;
    uint8_t envio[ZPGCOM_TAM_BUFFER]; /* the first two bytes are the frame length's */
    int32_t n_envio;                /* bytes in envio, the two length bytes included */
    uint8_t sessao;
    uint8_t terminal;
    int32_t valor;                  /* first argument of every callback */
    int32_t max_padding, tam_padding, num_padding;
} ZPAYGO_contexto;

#define ZPAYGO_SESSAO_NENHUMA 0
#define ZPAYGO_SESSAO_ATIVA 1
#define ZPAYGO_SESSAO_COMPROVANTE 2 /* answered; receipt lines follow */
#define ZPAYGO_SESSAO_ENCERRADA 3

/* Results. */
#define ZPAYGO_OK 0
#define ZPAYGO_ARGUMENTO 1
#define ZPAYGO_CURTA 2              /* payload too short, or an answer of 140 data bytes or fewer */
#define ZPAYGO_AREA_PEQUENA 3
#define ZPAYGO_SEM_MEMORIA 4
#define ZPAYGO_PARAMETRO3 7
#define ZPAYGO_PARAMETRO4 8
#define ZPAYGO_PARAMETRO_INVALIDO 9
#define ZPAYGO_TECLAS_CHEIO 10
#define ZPAYGO_PIN_CHEIO 11
#define ZPAYGO_CONEXAO_FALHOU 12
#define ZPAYGO_DESCONECTADO 13
#define ZPAYGO_CRIAR_DISPLAY 14     /* 14 to 17: the callback refused */
#define ZPAYGO_ATUALIZAR_DISPLAY 15
#define ZPAYGO_DESTRUIR_DISPLAY 16
#define ZPAYGO_ENVIAR_DADOS_PIN 17
#define ZPAYGO_SEM_SESSAO 18
#define ZPAYGO_FALHA_RX 19
#define ZPAYGO_CLASSE 20
#define ZPAYGO_OUTRA_SESSAO 21
#define ZPAYGO_TIPO 22
#define ZPAYGO_ERRO_ENVIO 23
#define ZPAYGO_LINHA_CURTA 24
#define ZPAYGO_NUMERO_LINHA 39
#define ZPAYGO_GUARDAR_LINHA 40
#define ZPAYGO_CAMPO 41
#define ZPAYGO_SEM_IP 42
#define ZPAYGO_SEM_PORTA 43

/* Debug overrides, applied by every ZPAYGO_Parametrizar: above 0 replaces MAX_PADDING; 0 or more replace
   TAM_PADDING and NUM_PADDING; a non-empty text replaces the server address. */
extern int ZPAYGO_depura_max_bloctec;
extern int ZPAYGO_depura_tam_bloco;
extern int ZPAYGO_depura_num_bloco;
extern char ZPAYGO_depura_ip_destino[31];

/* Makes the context when *contexto is empty and sets it up (keys unmapped, display 6 by 24, parameter 4 "000").
   0, 1 without the address, 4 without memory. */
int ZPAYGO_Inicializar(ZPAYGO_contexto **contexto, uint8_t terminal, int32_t valor);
/* Takes one start-up argument: "PORT_PDV%02d=" (with the terminal number), "IP_SERVIDOR=", "LINHAS_DISPLAY="
   (2..6), "COLUNAS_DISPLAY=" (16..24), "TAM_PADDING=", "NUM_PADDING=", "MAX_PADDING="; 1 when it had one of the
   keys, else 0. */
int ZPAYGO_TratouConfiguracao(ZPAYGO_contexto *contexto, const char *argumento);
/* Sets header parameter 0 to 4 from texto (with tamanho characters; for 3 and 4, 0 takes the whole text). */
int ZPAYGO_Parametrizar(ZPAYGO_contexto *contexto, int parametro, const char *texto, int tamanho);
/* Maps a raw key (0..255) to a key code (1..12, 42, '0'..'9', 'A'..'Z'); a negative code unmaps it. */
int ZPAYGO_ConfiguraTecla(ZPAYGO_contexto *contexto, int tecla, int codigo);
int ZPAYGO_PFCriarDisplay(ZPAYGO_contexto *contexto, ZPAYGO_PFCRIAR_DISPLAY funcao);
int ZPAYGO_PFAtualizarDisplay(ZPAYGO_contexto *contexto, ZPAYGO_PFATUALIZAR_DISPLAY funcao);
int ZPAYGO_PFDestruirDisplay(ZPAYGO_contexto *contexto, ZPAYGO_PFDESTRUIR_DISPLAY funcao);
int ZPAYGO_PFEnviarDadosPIN(ZPAYGO_contexto *contexto, ZPAYGO_PFENVIAR_DADOS_PIN funcao);
int ZPAYGO_PFGuardarLinha(ZPAYGO_contexto *contexto, ZPAYGO_PFGUARDAR_LINHA funcao);
/* Queues the mapped key codes of raw keys (10 once 16 wait) and PIN-pad bytes (11 once 700 wait). */
int ZPAYGO_ReceberTeclas(ZPAYGO_contexto *contexto, const uint8_t *teclas, int quantidade);
int ZPAYGO_ReceberDadosPIN(ZPAYGO_contexto *contexto, const uint8_t *dados, int quantidade);
int ZPAYGO_Conectar(ZPAYGO_contexto *contexto);
int ZPAYGO_Desconectar(ZPAYGO_contexto *contexto);
int ZPAYGO_IniciarSessao(ZPAYGO_contexto *contexto, uint8_t sessao);
/* One step of the session, once per turn of the application's loop; the step's result. */
int ZPAYGO_Escalador(ZPAYGO_contexto *contexto);
int ZPAYGO_FecharSessao(ZPAYGO_contexto *contexto);
int ZPAYGO_EnviarConfirmacao(ZPAYGO_contexto *contexto, int confirmada);
/* Stores the last result; 1 when it is not 0 or the session has ended. */
int ZPAYGO_FinalizouSessao(ZPAYGO_contexto *contexto, int *resultado);
int ZPAYGO_PossuiComprovante(ZPAYGO_contexto *contexto);
/* One answer field (0..16) as text into saida of capacidade bytes (which must exceed the text's length). */
int ZPAYGO_LerDadosDeRetorno(ZPAYGO_contexto *contexto, int campo, char *saida, int capacidade);
int ZPAYGO_Terminar(ZPAYGO_contexto **contexto);
/* Takes no argument: 0. */
int ZPAYGO_tratou_argumento(const char *argumento);
/* The waiting hook of every wait of the link; empty here. Calls go through the dynamic symbol table, so an
   application's own definition of this name takes its place. */
void ZPAYGO_comunic_escalador(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define PVTEFPAYGO_ASSERT static_assert
#else
#define PVTEFPAYGO_ASSERT _Static_assert
#endif
PVTEFPAYGO_ASSERT(sizeof(ZPAYGO_CABECALHO) == 38, "the session header is 38 bytes");
PVTEFPAYGO_ASSERT(offsetof(ZPAYGO_CABECALHO, parametro3) == 15 && offsetof(ZPAYGO_CABECALHO, parametro4) == 27 &&
                      offsetof(ZPAYGO_CABECALHO, linhas) == 36,
                  "header parameters at their bytes");
PVTEFPAYGO_ASSERT(sizeof(ZPAYGO_RESPOSTA) == 140, "the answer is 140 bytes");
PVTEFPAYGO_ASSERT(offsetof(ZPAYGO_RESPOSTA, campo2) == 45 && offsetof(ZPAYGO_RESPOSTA, campo6) == 66 &&
                      offsetof(ZPAYGO_RESPOSTA, campo7) == 72 && offsetof(ZPAYGO_RESPOSTA, campo10) == 99 &&
                      offsetof(ZPAYGO_RESPOSTA, campo13) == 102 && offsetof(ZPAYGO_RESPOSTA, campo15) == 121 &&
                      offsetof(ZPAYGO_RESPOSTA, campo16) == 127 && offsetof(ZPAYGO_RESPOSTA, comprovante) == 139,
                  "answer fields at their bytes");
PVTEFPAYGO_ASSERT(sizeof(ZPAYGO_CONFIRMACAO) == 3, "the confirmation block is 3 bytes");
PVTEFPAYGO_ASSERT(offsetof(ZPAYGO_contexto, resposta) == 38, "the answer follows the header");
#if UINTPTR_MAX == 0xFFFFFFFFu
PVTEFPAYGO_ASSERT(sizeof(ZPAYGO_NVMEM) == 8, "the persistent-block record is 8 bytes on i386");
PVTEFPAYGO_ASSERT(sizeof(ZPGCOM_conexao) == 1104, "the link record on i386");
PVTEFPAYGO_ASSERT(offsetof(ZPAYGO_contexto, ligacao) == 1192, "the link inside the context on i386");
PVTEFPAYGO_ASSERT(sizeof(ZPAYGO_contexto) == 3360, "the context on i386");
#else
PVTEFPAYGO_ASSERT(sizeof(ZPAYGO_NVMEM) == 16, "the persistent-block record is 16 bytes on x86_64");
PVTEFPAYGO_ASSERT(sizeof(ZPGCOM_conexao) == 1120, "the link record on x86_64");
PVTEFPAYGO_ASSERT(offsetof(ZPAYGO_contexto, ligacao) == 1216, "the link inside the context on x86_64");
PVTEFPAYGO_ASSERT(sizeof(ZPAYGO_contexto) == 3400, "the context on x86_64");
#endif
#undef PVTEFPAYGO_ASSERT

#endif

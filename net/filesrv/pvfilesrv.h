/* libpvfilesrv: the file exchange server (SRVARQ_*): one TCP client sends and receives whole files, each a
   2-byte length and its bytes; received files are stored under generated names and announced as events. */
#ifndef PVFILESRV_H
#define PVFILESRV_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

struct SRVARQ_ESTADO;
struct ZZIP_SESSAO;

/* The caller's handle: a NULL state means no server (every call then does nothing). */
typedef struct SRVARQ {
    struct SRVARQ_ESTADO *estado;
    int tamanho; /* size of the state */
} SRVARQ;

/* A received file: its number (the receive name) and length; r is always 0. */
typedef struct SRVARQ_EVENTO {
    uint16_t numero;
    uint16_t tamanho;
    uint16_t r;
} SRVARQ_EVENTO;

/* Room for a file name: a directory of 255 characters, "/", "SRVR0000.000" and the terminating zero. */
#define SRVARQ_TAM_NOME 270
/* The largest file a frame carries. */
#define SRVARQ_MAX_ARQUIVO 65533
/* Events kept waiting. */
#define SRVARQ_MAX_EVENTOS 32

/* Results. */
#define SRVARQ_FALHA_ARQUIVO 101
#define SRVARQ_GRANDE_DEMAIS 102
#define SRVARQ_NAO_ENVIOU 103
#define SRVARQ_SEM_MEMORIA 104
#define SRVARQ_SEM_SERVIDOR 105

/* Log option bits. */
#define SRVARQ_LOG_LINHAS 0x01
#define SRVARQ_LOG_DUMP_TX 0x04
#define SRVARQ_LOG_DUMP_RX 0x08

extern const char SRVARQ_texto_id_versao[];

int SRVARQ_cria(SRVARQ *h, int terminal);
void SRVARQ_encerra(SRVARQ *h);
void SRVARQ_ativa(SRVARQ *h);
void SRVARQ_desativa(SRVARQ *h);
int SRVARQ_disponivel(SRVARQ *h);
int SRVARQ_envia_arquivo(SRVARQ *h, const char *caminho);
int SRVARQ_ha_evento(SRVARQ *h, SRVARQ_EVENTO *evento);
void SRVARQ_muda_diretorio(SRVARQ *h, const char *diretorio);
void SRVARQ_muda_porta_base(SRVARQ *h, int porta);
void SRVARQ_muda_relativo(SRVARQ *h, int relativo);
void SRVARQ_muda_fixo(SRVARQ *h, int fixo);
int SRVARQ_pega_porta_base(SRVARQ *h);
int SRVARQ_pega_porta_relativa(SRVARQ *h);
int SRVARQ_pega_numero_fixo(SRVARQ *h);
/* File names into buffer (SRVARQ_TAM_NOME bytes; empty without a server); each returns buffer. */
char *SRVARQ_nome_arq_rx(SRVARQ *h, char *buffer, int numero);
char *SRVARQ_nome_arq_tx(SRVARQ *h, char *buffer, int numero);
char *SRVARQ_nome_ev(SRVARQ *h, char *buffer, const SRVARQ_EVENTO *evento);
char *SRVARQ_gera_nome_arq_tx(SRVARQ *h, char *buffer, uint16_t *numero);
/* "PATH=", "SERVIDOR.PORTA=", "SERVIDOR.FIXO=", "SERVIDOR.MODO=": 1 when taken. */
int SRVARQ_tratou_argumento(SRVARQ *h, const char *argumento);
/* Called while a send or a disconnection waits. */
void SRVARQ_programa_escalador(SRVARQ *h, void (*escalador)(void));

void SRVARQ_log_muda_opcoes(SRVARQ *h, const char *prefixo, int opcoes);
int SRVARQ_log_pega_opcoes(SRVARQ *h);
int SRVARQ_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int SRVARQ_log_vprint(const char *formato, va_list args);
int SRVARQ_log_p_vprint(const char *formato, va_list *args);
int SRVARQ_log_dump(const char *prefixo, const char *rotulo, const void *dados, int tamanho);
int SRVARQ_log_arqdump(const char *prefixo, const char *rotulo, const char *caminho);
int SRVARQ_log_string(const char *prefixo, const char *rotulo, const char *texto, int tamanho);
int SRVARQ_log_buf_print(const char *texto, int tamanho, const char *formato, ...)
    __attribute__((format(printf, 3, 4)));
int SRVARQ_log_instalou(void);
int SRVARQ_log_zipa(struct ZZIP_SESSAO **sessao);
const char *SRVARQ_versao_da_biblioteca(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* PVFILESRV_H */

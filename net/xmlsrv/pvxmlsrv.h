/* libpvxmlsrv: the XML event server (SRVXML_*): two file servers, "a" and "b" (on a's port + 256), whose files
   are small XML documents with the root "evento", read into an event record; an odd event type is echoed. */
#ifndef PVXMLSRV_H
#define PVXMLSRV_H

#include <stddef.h>
#include <stdint.h>

#include "pvfilesrv.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The two file servers: a, then b. */
struct SRVXML_BLOCO {
    SRVARQ servidor[2];
};

/* The caller's handle: the block of the two servers, and its size. */
typedef struct SRVXML {
    struct SRVXML_BLOCO *bloco;
    int tamanho;
} SRVXML;

#pragma pack(push, 1)
/* An event: what the document holds, then where it came from. */
typedef struct SRVXML_EVENTO {
    uint16_t tipo;      /* odd: the sender wants an echo */
    uint16_t resultado; /* 0 in an echo */
    char chave[20];
    char mensagem[32];
    uint8_t servidor;   /* 0 server a, 1 server b */
    uint16_t numero;    /* the received file's number */
    uint16_t tamanho;   /* its length */
    uint16_t r;
} SRVXML_EVENTO;
#pragma pack(pop)

#define SRVXML_FALHA_ESCRITA 1001

extern const char SRVXML_texto_id_versao[];

int SRVXML_cria(SRVXML *h);
void SRVXML_encerra(SRVXML *h);
void SRVXML_ativa(SRVXML *h);
void SRVXML_desativa(SRVXML *h);
void SRVXML_muda_diretorio(SRVXML *h, const char *diretorio);
void SRVXML_muda_relativo(SRVXML *h, int relativo);
void SRVXML_programa_escalador(SRVXML *h, void (*escalador)(void));
/* Server a gets porta, server b porta + 256; 0 changes nothing. */
void SRVXML_muda_porta_base(SRVXML *h, int porta);
int SRVXML_pega_porta_base(SRVXML *h);
int SRVXML_pega_porta_relativa(SRVXML *h);
int SRVXML_pega_numero_fixo(SRVXML *h);
int SRVXML_tratou_argumento(SRVXML *h, const char *argumento);
void SRVXML_log_muda_opcoes(SRVXML *h, int opcoes);
int SRVXML_log_pega_opcoes(SRVXML *h);
int SRVXML_disponivel(SRVXML *h);
int SRVXML_envia_arquivo(SRVXML *h, const char *caminho);
/* 1 with the next event (server a first), 0 when there is none. */
int SRVXML_ha_evento(SRVXML *h, SRVXML_EVENTO *evento);
/* Names (SRVARQ_TAM_NOME bytes) on server 0 or 1; empty for another server. Each returns buffer. */
char *SRVXML_nome_ev(SRVXML *h, char *buffer, const SRVXML_EVENTO *evento);
char *SRVXML_nome_arq_rx(SRVXML *h, char *buffer, int numero, int servidor);
char *SRVXML_nome_arq_tx(SRVXML *h, char *buffer, int numero, int servidor);
char *SRVXML_gera_nome_arq_tx(SRVXML *h, char *buffer, uint16_t *numero, int servidor);
/* The event as a document in the next send file of server a, whose name goes into caminho. */
int SRVXML_prepara_cab_evento(SRVXML *h, char *caminho, const SRVXML_EVENTO *evento);
int SRVXML_envia_evento_simples(SRVXML *h, const SRVXML_EVENTO *evento);
const char *SRVXML_node_root(void);
const char *SRVXML_node_dados(void);
int SRVXML_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int SRVXML_log_buf_print(const char *texto, int tamanho, const char *formato, ...)
    __attribute__((format(printf, 3, 4)));
int SRVXML_log_dump(const char *prefixo, const char *rotulo, const void *dados, int tamanho);
int SRVXML_log_string(const char *prefixo, const char *rotulo, const char *texto, int tamanho);
int SRVXML_log_zipa(struct ZZIP_SESSAO **sessao);
const char *SRVXML_versao_da_biblioteca(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#define PVXMLSRV_STATIC_ASSERT static_assert
#else
#define PVXMLSRV_STATIC_ASSERT _Static_assert
#endif

PVXMLSRV_STATIC_ASSERT(sizeof(SRVXML_EVENTO) == 63, "SRVXML_EVENTO is 63 bytes");
PVXMLSRV_STATIC_ASSERT(offsetof(SRVXML_EVENTO, resultado) == 2 && offsetof(SRVXML_EVENTO, chave) == 4 &&
                           offsetof(SRVXML_EVENTO, mensagem) == 24 && offsetof(SRVXML_EVENTO, servidor) == 56 &&
                           offsetof(SRVXML_EVENTO, numero) == 57 && offsetof(SRVXML_EVENTO, tamanho) == 59 &&
                           offsetof(SRVXML_EVENTO, r) == 61,
                       "SRVXML_EVENTO offsets");

#endif /* PVXMLSRV_H */

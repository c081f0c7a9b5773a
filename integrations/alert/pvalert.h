/* libpvalert: the Vigilon alert rules (ZPALERT_*). It loads the exception file "EXCECOES.TXT" into numbered
   table files, checks the checkout's sale events against those exceptions, and reports to the Vigilon alert
   server over TCP (ZPACOM_*): an alert for every exception that applies, and while the checkout is in alert the
   sale's further events. The server switches a checkout's alert on or off by short command frames, collected by
   polling ZPALERT_VerificarControleManual. */
#ifndef PVALERT_H
#define PVALERT_H

#include <stddef.h>
#include <stdint.h>

#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- The event record --------------------------------------------------------------------------------------- */

#pragma pack(push, 1)
/* The item and sale view of the event record's bytes 16 to 287 (offsets in the comments are the record's). */
typedef struct ZPALERT_EVENTO_ITEM {
    uint64_t codigo;             /* 16: item events */
    uint8_t nao_lido24[8];       /* 24 */
    char descricao[33];          /* 32: at most 32 characters, NUL-terminated */
    uint32_t quantidade1;        /* 65: item registration */
    uint32_t quantidade2;        /* 69: item events */
    VALOR valor_a;               /* 73 */
    VALOR valor_b;               /* 79 */
    uint8_t nao_lido85[6];       /* 85 */
    VALOR acumulado;             /* 91: running value of the sale (item registration) */
    VALOR desconto;              /* 97: sale discount */
    VALOR acrescimo;             /* 103: sale surcharge */
    VALOR total;                 /* 109: sale end and sale cancel */
    uint8_t nao_lido115;         /* 115 */
    uint16_t itens;              /* 116: number of items of the sale (sale end) */
    uint8_t nao_lido118[170];    /* 118 */
} ZPALERT_EVENTO_ITEM;

/* The payment and change view of the same bytes. */
typedef struct ZPALERT_EVENTO_PAGAMENTO {
    uint32_t tipo;               /* 16: payment kind (ZPALERT_PAGAMENTO_VIGIADO is the one type 13 watches) */
    VALOR valor;                 /* 20: payment and change */
    VALOR troco;                 /* 26: change */
    char texto[256];             /* 32: at most 255 characters, NUL-terminated */
} ZPALERT_EVENTO_PAGAMENTO;

/* What the application passes to the event operations (296 bytes, little-endian, amounts as VALOR). From byte
   16 on the two views overlap; an event reads only its own. */
typedef struct ZPALERT_evento {
    uint16_t pdv;                /* 0 */
    uint64_t operador;           /* 2 */
    uint8_t nao_lido10[2];       /* 10 */
    uint32_t cupom;              /* 12: every event but the operator configuration and the drawer */
    union {
        ZPALERT_EVENTO_ITEM item;
        ZPALERT_EVENTO_PAGAMENTO pagamento;
    } u;
    uint64_t id_pagamento;       /* 288: payment */
} ZPALERT_evento;
#pragma pack(pop)

#define ZPALERT_PAGAMENTO_VIGIADO 1

/* The persistent-block record of the alert state (the form of ECFIF_nvmem: 8 bytes on i386, the address widens
   it on 64-bit targets): the application saves the 40-byte block whenever ZPALERT_NVMEM_ALTERADO is set and
   writes it back at start, before ZPALERT_InicializarVigilon. */
typedef struct ZPALERT_NVMEM {
    void *bloco;
    uint16_t tamanho;   /* 40 */
    uint8_t arquivo;    /* 3 */
    uint8_t flags;
} ZPALERT_NVMEM;
#define ZPALERT_NVMEM_ALTERADO 0x01
extern ZPALERT_NVMEM ZPALERT_nvmem;

/* The bits of the alert state (bit n of byte n / 8 of the block, as seta_bit numbers them). */
#define ZPALERT_BIT_EM_ALERTA 0
#define ZPALERT_BIT_ALERTA_DO_SERVIDOR 1
#define ZPALERT_BIT_PDV_VIGIADO 2
#define ZPALERT_BIT_OPERADOR_VIGIADO 3
#define ZPALERT_BIT_VENDA_ABERTA 4
#define ZPALERT_BIT_GAVETA_ABERTA 5
#define ZPALERT_BIT_PDV_INICIADO 6
#define ZPALERT_BIT_OPERADOR_ANUNCIADO 7
#define ZPALERT_BIT_GAVETA_ANUNCIADA 8
#define ZPALERT_BIT_ACUMULADO_ALERTADO 9

/* The status-change time of the last exception file read (0 at start); clearing it forces the next load. */
extern uint32_t Lidadearq;

/* ---- Start, end and the exception file ---------------------------------------------------------------------- */

/* The remote port of the server; the local port is the checkout's PDV number plus the port base. */
#define ZPALERT_PORTA_SERVIDOR 9000
#define ZPALERT_ARQUIVO "EXCECOES.TXT"

/* Takes "ZPALERT_IP_REMOTO=" (the server's dotted address, up to the first blank, at most 30 characters),
   "ZPALERT_PORT_BASE=" (at most 5 digits, up to 65535) or "ZPALERT_SEM_POLLAR" (no manual-control polls): 1 when
   it took the argument, else 0. */
int ZPALERT_TratouConfiguracao(const char *argumento);
/* Connects and loads the active control record: 0; 1 PDV 0; 2 no server address or port base; 3 no memory;
   4 the connection failed; 5 the active control record is not valid. */
int ZPALERT_InicializarVigilon(int pdv);
/* ZPALERT_InicializarVigilon, then the alert state cleared: 0, or 1 when the start failed. */
int ZPALERT_HabilitarVigilon(unsigned int pdv);
/* Closes the connection and frees what the start made; 0. */
int ZPALERT_EncerrarVigilon(void);
/* 1 when flag is 0, else 0. */
int ZPALERT_SincronizarDadosDoSistema(int flag);
/* Loads "EXCECOES.TXT" of dir (NULL: the working folder) into the staging tables for the PDV: 0 loaded or
   unchanged; 1 dir empty or longer than 256; 2 the file cannot be opened; 3 missing or without a status-change
   time; 4 no memory; 5 the control record cannot be written. */
int ZPALERT_LerConfiguracaoDasExcecoes(const char *dir, int pdv);
/* Copies the staging tables to the active ones when they differ: 0 copied or current; 1 no memory; 2 the staging
   control record cannot be read; 3 nothing loaded yet; 4 a copy failed. */
int ZPALERT_CopiarArquivosDeControle(void);
/* Polls for a manual-control command: 0 applied (or polling is off); 1 PDV or port base 0; 2 none complete yet;
   3 a command for another PDV, an unknown command, or a PDV plus port base of 0. */
int ZPALERT_VerificarControleManual(const char *dir, int pdv);

/* ---- Sale events: 0 done (also when no alert was due), 1 NULL record or PDV 0, else the step's code ---------- */

int ZPALERT_InicioDeOperacaoDoPDV(int pdv);
int ZPALERT_ConfiguracaoOperadorDoPDV(const ZPALERT_evento *evento);
int ZPALERT_InicioDoCupomFiscal(const ZPALERT_evento *evento);
int ZPALERT_RegistroDeItemEmCupom(const ZPALERT_evento *evento);
int ZPALERT_TerminoDoCupomFiscal(const ZPALERT_evento *evento);
int ZPALERT_ConsultaDePrecoDeItem(const ZPALERT_evento *evento);
int ZPALERT_CancelamentoDeItemDoCupom(const ZPALERT_evento *evento);
int ZPALERT_DevolucaoDeItem(const ZPALERT_evento *evento);
int ZPALERT_RealizacaoDeDescontoEmCupom(const ZPALERT_evento *evento);
int ZPALERT_RealizacaoDeAcrescimoEmCupom(const ZPALERT_evento *evento);
int ZPALERT_RealizacaoDoPagamento(const ZPALERT_evento *evento);
int ZPALERT_RealizacaoDoTroco(const ZPALERT_evento *evento);
int ZPALERT_CancelamentoDoCupomFiscal(const ZPALERT_evento *evento);
int ZPALERT_TerminoDaOperacaoDoOperador(void);
int ZPALERT_TerminoDaOperacaoDoPDV(int pdv);
int ZPALERT_AberturaDaGavetaDeValores(const ZPALERT_evento *evento, int sem_verificacao);
int ZPALERT_StatusDaGavetaDeValores(const ZPALERT_evento *evento, int aberta);
int ZPALERT_FechamentoDaGavetaDeValores(const ZPALERT_evento *evento);
/* Do nothing; 0. */
int ZPALERT_RealizacaoDeDescontoEmItem(const ZPALERT_evento *evento);
int ZPALERT_CorrecaoDePrecoDeItem(const ZPALERT_evento *evento);
int ZPALERT_CorrecaoDoTotalDoCupom(const ZPALERT_evento *evento);

/* ---- The link to the server ---------------------------------------------------------------------------------- */

/* Connects from local port porta_local of this host's own address to porta_remota of endereco (ports in the low
   16 bits); 0 also when already connected. 1 bad address or a port 0; 2 this host has no IPv4 address; 3 no
   memory for the link or its socket cannot be made ready; 4 local address refused; 5 remote address refused;
   6 the connection could not start or failed; 7 not made within 3 seconds; 8 any other answer. */
int ZPACOM_Conecta(int porta_local, int porta_remota, const char *endereco);
/* Closes the connection (waiting up to 3 seconds for the server to end its side) and frees the link; 0. */
int ZPACOM_Desconecta(void);
/* 0 a byte stored; 1 byte NULL; 2 nothing yet; 3 not connected, or the connection failed (it is closed). */
int ZPACOM_RecebeUmByte(uint8_t *byte);
/* Sends the block within 5 seconds and then closes the connection: 0; 1 not connected, a failure or the deadline
   while sending; 2 the deadline while draining; 3 a failure while draining. */
int ZPACOM_EnviaBlocoDeDados(const void *dados, int tamanho);

/* ---- Small utilities ------------------------------------------------------------------------------------------ */

/* Allocates tamanho zeroed bytes into an empty *slot (a block already there stays): 0, or 1 for a NULL slot, a
   size of 0 or less, or no memory. */
int ALOCMEMO_alocar_memoria(void **slot, int tamanho);
/* Frees *slot and empties it (an empty slot, and a NULL slot, are allowed). */
void ALOCMEMO_liberar_memoria(void **slot);
/* Set, clear and test bit n & 7 of byte n / 8; the first two return the new byte, testa_bit 0 or 1. */
int seta_bit(uint8_t *bits, unsigned int n);
int reseta_bit(uint8_t *bits, unsigned int n);
int testa_bit(const uint8_t *bits, unsigned int n);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define PVALERT_ASSERT static_assert
#else
#define PVALERT_ASSERT _Static_assert
#endif
PVALERT_ASSERT(sizeof(ZPALERT_evento) == 296, "the event record is 296 bytes");
PVALERT_ASSERT(offsetof(ZPALERT_evento, operador) == 2 && offsetof(ZPALERT_evento, cupom) == 12 &&
                   offsetof(ZPALERT_evento, u) == 16 && offsetof(ZPALERT_evento, id_pagamento) == 288,
               "the shared fields at their bytes");
#define PVALERT_NA_ITEM(campo) (16 + offsetof(ZPALERT_EVENTO_ITEM, campo))
#define PVALERT_NO_PAGAMENTO(campo) (16 + offsetof(ZPALERT_EVENTO_PAGAMENTO, campo))
PVALERT_ASSERT(sizeof(ZPALERT_EVENTO_ITEM) == 272 && sizeof(ZPALERT_EVENTO_PAGAMENTO) == 272,
               "both views fill bytes 16 to 287");
PVALERT_ASSERT(PVALERT_NA_ITEM(descricao) == 32 && PVALERT_NA_ITEM(quantidade1) == 65 &&
                   PVALERT_NA_ITEM(quantidade2) == 69 && PVALERT_NA_ITEM(valor_a) == 73 &&
                   PVALERT_NA_ITEM(valor_b) == 79 && PVALERT_NA_ITEM(acumulado) == 91 &&
                   PVALERT_NA_ITEM(desconto) == 97 && PVALERT_NA_ITEM(acrescimo) == 103 &&
                   PVALERT_NA_ITEM(total) == 109 && PVALERT_NA_ITEM(itens) == 116,
               "the item view at its bytes");
PVALERT_ASSERT(PVALERT_NO_PAGAMENTO(valor) == 20 && PVALERT_NO_PAGAMENTO(troco) == 26 &&
                   PVALERT_NO_PAGAMENTO(texto) == 32,
               "the payment view at its bytes");
#undef PVALERT_NA_ITEM
#undef PVALERT_NO_PAGAMENTO
#if UINTPTR_MAX == 0xFFFFFFFFu
PVALERT_ASSERT(sizeof(ZPALERT_NVMEM) == 8, "the persistent-block record is 8 bytes on i386");
#else
PVALERT_ASSERT(sizeof(ZPALERT_NVMEM) == 16, "the persistent-block record is 16 bytes on x86_64");
#endif
#undef PVALERT_ASSERT

#endif

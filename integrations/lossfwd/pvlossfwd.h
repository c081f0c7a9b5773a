/* libpvlossfwd: the loss-prevention forwarder (ZPPERDAS_*). The application hands over each sale or cash event
   of the checkout (an action) with two JSON objects, its header (checkout and operator) and its argument (the
   action's values), and the library passes it on to every back end that "ZPPERD00.CFG" names in TIPO01 to
   TIPO04, up to four at once:
     1  a fixed-width text record of 140 characters in one UDP datagram ("ZPPERD01.CFG": endereco, porta);
     2  the GateCash plug-in libGCPlug.so, bound by name ("ZPPERD02.CFG": endereco);
     3  the Intelbras receiver: text messages over one TCP connection (the link text of
        ZPPERDAS_salva_configuracao);
     4  the TopCash library libCash.so, bound by name ("ZPPERD04.CFG": LBA, LBP).
   "OPCOES_LOG" of "ZPPERD00.CFG" gates the log channel "ZPPERDAS" (dated files in "LGPERDAS"): bit 0 the
   forwarder's own lines, bit 1 those of the UDP, GateCash and Intelbras back ends; TopCash always logs.

   Calling order: ZPPERDAS_inicia; ZPPERDAS_salva_configuracao when the Intelbras back end is used; one
   ZPPERDAS_trata_e_envia_acao per action; ZPPERDAS_termina. Everything runs inside these calls (no thread, no
   polling); one process serves one checkout, and calls must not overlap. */
#ifndef PVLOSSFWD_H
#define PVLOSSFWD_H

#include "pvjson.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* Actions. */
enum {
    ZPPERDAS_ACAO_NENHUMA = 0,
    ZPPERDAS_ACAO_ABERT_CAIXA = 1,
    ZPPERDAS_ACAO_FECHA_CAIXA = 2,
    ZPPERDAS_ACAO_FUNDO_CAIXA = 3,
    ZPPERDAS_ACAO_SANGR_CAIXA = 4,
    ZPPERDAS_ACAO_TIPO_CAIXA = 5,
    ZPPERDAS_ACAO_TIPO_OPERACAO = 6,
    ZPPERDAS_ACAO_EVENTO_PDV = 7,
    ZPPERDAS_ACAO_ABERT_CUPOM = 8,
    ZPPERDAS_ACAO_FECHA_CUPOM = 9,
    ZPPERDAS_ACAO_CANC_CUPOM = 10,
    ZPPERDAS_ACAO_CANC_VENDA = 11,
    ZPPERDAS_ACAO_IDENT_CLIENTE = 12,
    ZPPERDAS_ACAO_DESC_CUPOM = 13,
    ZPPERDAS_ACAO_IDENT_VENDEDOR = 14,
    ZPPERDAS_ACAO_IDENT_AUTORIZ = 15,
    ZPPERDAS_ACAO_CANC_ITEM = 16,
    ZPPERDAS_ACAO_INCLUSAO_ITEM = 17,
    ZPPERDAS_ACAO_CONSULTA_ITEM = 18,
    ZPPERDAS_ACAO_DESC_ITEM = 19,
    ZPPERDAS_ACAO_DEPTO_ITEM = 20,
    ZPPERDAS_ACAO_PAGAMENTO = 21,
    ZPPERDAS_ACAO_TROCO = 22,
    ZPPERDAS_ACAO_ABERT_GAVETA = 23,
    ZPPERDAS_ACAO_ITEM_NAO_CADAST = 24,
    ZPPERDAS_ACAO_LIBER_MANUAL_ITEM = 25,
    ZPPERDAS_ACAO_SUBTOTAL = 26,
    ZPPERDAS_ACAO_PESO_BALANCA = 27,
    ZPPERDAS_ACAO_ACRESCIMO_ITEM = 28,
    ZPPERDAS_ACAO_ACRESCIMO_CUPOM = 29,
    ZPPERDAS_ACAO_LIBERAR_PGTO = 30
};

/* Integration types of TIPO01..TIPO04. */
#define ZPPERDAS_TIPO_UDP 1
#define ZPPERDAS_TIPO_GATECASH 2
#define ZPPERDAS_TIPO_INTELBRAS 3
#define ZPPERDAS_TIPO_TOPCASH 4

/* Log option bits ("OPCOES_LOG"). */
#define ZPPERDAS_LOG_NUCLEO 0x01   /* start, each action with its header and argument, results, end */
#define ZPPERDAS_LOG_INTEGRACOES 0x02 /* the UDP, GateCash and Intelbras back ends */

/* Results of the forwarder itself; any other non-zero result of an action is the first failing back end's. */
#define ZPPERDAS_SEM_INTEGRACAO 6  /* ZPPERDAS_inicia: no valid integration type configured */
#define ZPPERDAS_SEM_JSON 9        /* an action without its header or its argument */

/* Reads "ZPPERD00.CFG" and prepares each configured back end (empties the Intelbras link configuration,
   registers the TopCash library). 0, or ZPPERDAS_SEM_INTEGRACAO. */
int ZPPERDAS_inicia(void);

/* Hands the Intelbras link text to that back end once per slot of type 3 (after ZPPERDAS_inicia, which empties
   it): its first character is the separator, then the remote address, the remote port, the local address and
   the local port, each ended by the separator or the end. Returns the number of configured slots. */
int ZPPERDAS_salva_configuracao(const char *texto);

/* Passes the action to every configured back end (each gets it whatever the others answered) and returns the
   first non-zero back-end result, or 0. codigo is the application's type code of the action. Takes both JSON
   objects and destroys them before returning, whatever the result. */
int ZPPERDAS_trata_e_envia_acao(ZJSON *cabecalho, unsigned int acao, int codigo, ZJSON *argumento);

/* Closes the back ends (GateCash finalised, Intelbras sent "Finaliza", TopCash released), forgets the
   configuration and uninstalls the log channel. 0. */
int ZPPERDAS_termina(void);

/* Adds the log channel's files to the caller's open archive session; the log service's result. */
int ZPPERDAS_log_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVLOSSFWD_H */

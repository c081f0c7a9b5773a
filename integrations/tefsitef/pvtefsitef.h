/* libpvtefsitef: card payments and store services through the CliSiTef client library (ZCLISTF_*). It keeps
   the library's configuration, starts each function, runs its interactive dialogue until the library asks the
   application for something, and finishes the transaction; also the PIN-pad operations, the direct PIN
   reading through CliSiTef's security library, the special functions, the direct exchange and the log
   channel "LGCLISTF".

   The application's side of a payment: ZCLISTF_salva_parametros and ZCLISTF_configura once; per function
   ZCLISTF_info_cria, ZCLISTF_mem_aloca of `buffer`, a start operation; while the result is ZCLISTF_CONTINUA
   it acts on `comando`, `tipo_campo` and the lengths, leaves any answer in `buffer` and calls
   ZCLISTF_continua_funcao; then ZCLISTF_finaliza_funcao and ZCLISTF_info_destroi.

   Settings of "ZCLISTF0.CFG" (working folder, read on each use, keys in any case): CONFIG00..CONFIG19,
   CHAVEPINPAD, PortaPinPadCB, BibliotecaSeguranca (the security library's file name) and the secrets, stored
   scrambled as "_cript" values: ChaveColetaPinPad, ChaveAcessoColetaPinPad, CredencialCartao,
   ChaveSecreta. */
#ifndef PVTEFSITEF_H
#define PVTEFSITEF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Results ---------------------------------------------------------------------------------------------- */

#define ZCLISTF_CONTINUA 10000          /* a dialogue step waits for the application */
#define ZCLISTF_INATIVO 1               /* the mode is not ZCLISTF_MODO_ATIVO: nothing was called */
#define ZCLISTF_SEM_MEMORIA_CONFIG 2    /* the configuration text could not be made */
#define ZCLISTF_SEM_SAIDA 3             /* version query without an output area */
#define ZCLISTF_SEM_MEMORIA 15          /* a buffer could not grow */
#define ZCLISTF_SEG_NAO_CARREGOU 6607   /* the security library cannot be opened */
#define ZCLISTF_SEG_SEM_FUNCAO 6608     /* the security library lacks the function */
#define ZCLISTF_SEG_SEM_CREDENCIAL 6609 /* a security setting is missing from "ZCLISTF0.CFG" */
#define ZCLISTF_SEG_NAO_PRONTO 6611     /* direct PIN without a security key read before */
#define ZCLISTF_SEG_STATUS_INVALIDO 6612 /* security status not two digits */
/* 6613..6618: security status "01".."06"; 6619: any other two-digit status. */
#define ZCLISTF_SEG_STATUS_01 6613
#define ZCLISTF_SEG_STATUS_OUTRO 6619
#define ZCLISTF_SEG_RESPOSTA_INVALIDA 6620 /* direct PIN answer without its two-digit length */
#define ZCLISTF_SEG_TAMANHO_ERRADO 6621    /* direct PIN answer longer than the caller's area */

/* The only active mode; in another one every operation that would call CliSiTef answers ZCLISTF_INATIVO. */
#define ZCLISTF_MODO_ATIVO 2

/* Log option bits. */
#define ZCLISTF_LOG_OPERACOES 0x01 /* every operation, call and dialogue step */
#define ZCLISTF_LOG_DETALHES 0x02  /* also the repeated command-23 steps and the collected field list */
#define ZCLISTF_LOG_CHAMADAS 0x80  /* a dump before and after every CliSiTef call */

/* ---- Records ---------------------------------------------------------------------------------------------- */

/* A growable text: a heap block of capacidade bytes, tamanho of them in use (the NUL counted). The
   application owns the record; its size follows the target's pointer width, so it is never stored. */
typedef struct ZCLISTF_mem {
    char *texto;
    int32_t capacidade;
    int32_t tamanho;
} ZCLISTF_mem;

/* The dialogue record of one function. */
typedef struct ZCLISTF_info {
    int32_t reservado1;
    int32_t comando;         /* command of the last step */
    int32_t tipo_campo;      /* field type of the last step (-1 when none) */
    int32_t tam_minimo;      /* lengths asked for, carried as 16 bits signed by the step */
    int32_t tam_maximo;
    ZCLISTF_mem buffer;      /* the dialogue text exchanged with CliSiTef */
    ZCLISTF_mem texto_mantido; /* the text kept by command 4 */
    int32_t reservado2;
} ZCLISTF_info;

/* A fiscal document reference: three texts packed at 0, 16 and 25. */
typedef struct ZCLISTF_informacoes {
    char documento[16];
    char data[9];
    char hora[7];
} ZCLISTF_informacoes;

/* One field of the optional-field collection (packed bytes). */
typedef struct ZCLISTF_campo_coleta {
    uint8_t tam_minimo;
    uint8_t tam_maximo;
    char mensagem[33];
    char mensagem2[17];
    char texto_extra[17];
} ZCLISTF_campo_coleta;

/* A slot of ZCLISTF_coleta_extrai: a field of at most 12 characters and its NUL. */
typedef char ZCLISTF_campo_extraido[16];

typedef void (*ZCLISTF_escalador_t)(void);
typedef void (*ZCLISTF_exibidor_t)(int);

/* ---- Configuration and state -------------------------------------------------------------------------------- */

int ZCLISTF_pega_modo(void);
int ZCLISTF_muda_modo(int modo);
/* ZCLISTF_MODO_ATIVO. */
int ZCLISTF_mod_default(void);

/* Keeps the server address (180 characters), the host (180) and port, the two identification codes (8 each)
   and n; only the address and the codes reach CliSiTef. Returns n. */
int ZCLISTF_salva_parametros(const char *servidor, const char *host, int porta, const char *codigo1,
                             const char *codigo2, int n);
/* Flag bit 0: configuration with the additional-parameter text; bit 1: its version entry reads
   "VersaoAutomacaoCielo=MORVATH c1c2". Each argument below 0 is left as it was. Returns 0. */
int ZCLISTF_salva_modo_config(int flags, int c1, int c2);
int ZCLISTF_configura(ZCLISTF_info *info);
/* extra: appended to the additional-parameter text after ";"; NULL (or "") for none. */
int ZCLISTF_configura_ex(ZCLISTF_info *info, const char *extra);

/* Only logged; 0 in the active mode, else ZCLISTF_INATIVO. */
int ZCLISTF_conecta(unsigned int n);
void ZCLISTF_desconecta(void);
int ZCLISTF_porta_do_pin(int porta);
int ZCLISTF_velocidade_do_pin(int velocidade);
/* Stored PIN-pad values (1 and 8 at start), read by nothing else; a setter returns its argument. */
int ZCLISTF_pin_pega_porta(void);
int ZCLISTF_pin_muda_porta(int porta);
int ZCLISTF_pin_pega_veloc(void);
int ZCLISTF_pin_muda_veloc(int velocidade);

/* The waiting hook, called between the automatic dialogue steps; the display hook is kept and never called.
   Both return the hook. */
ZCLISTF_escalador_t ZCLISTF_programa_escalador(ZCLISTF_escalador_t escalador);
ZCLISTF_exibidor_t ZCLISTF_programa_exibidor(ZCLISTF_exibidor_t exibidor);

/* 0. */
int ZCLISTF_pega_falha(void);
void ZCLISTF_inicializa_argumentos(void);
void ZCLISTF_finaliza_argumentos(void);
/* The library takes no start-up argument: 0. */
int ZCLISTF_tratou_argumento(const char *argumento);

/* "ZCLISTF 1.10.2". */
extern const char ZCLISTF_texto_id_versao[];
const char *ZCLISTF_versao_da_biblioteca(void);

/* ---- Records ------------------------------------------------------------------------------------------------ */

/* Copies at most 15, 8 and 6 characters (NULL as empty); returns the record. */
ZCLISTF_informacoes *ZCLISTF_prepara_informacoes(ZCLISTF_informacoes *informacoes, const char *documento,
                                                 const char *data, const char *hora);
/* Zeroes the record and makes both texts empty records without a block; returns info. */
ZCLISTF_info *ZCLISTF_info_cria(ZCLISTF_info *info);
/* Frees both blocks; returns info. */
ZCLISTF_info *ZCLISTF_info_destroi(ZCLISTF_info *info);
ZCLISTF_mem *ZCLISTF_mem_cria(ZCLISTF_mem *mem);
ZCLISTF_mem *ZCLISTF_mem_destroi(ZCLISTF_mem *mem);
/* A block smaller than tamanho is freed; a block of at least tamanho stays as it is; without a block, one of
   tamanho bytes is made (empty). 0, or ZCLISTF_SEM_MEMORIA. */
int ZCLISTF_mem_aloca(ZCLISTF_mem *mem, int tamanho);
/* Room for the text and its NUL, then a copy (NULL as empty). 0, or ZCLISTF_SEM_MEMORIA. */
int ZCLISTF_mem_guarda_texto(ZCLISTF_mem *mem, const char *texto);
/* An empty text in a block of at least one byte. 0, or ZCLISTF_SEM_MEMORIA. */
int ZCLISTF_mem_deixa_vazio(ZCLISTF_mem *mem);
/* Appends one byte while there is room: 0, else ZCLISTF_SEM_MEMORIA. */
int ZCLISTF_mem_mais_um(ZCLISTF_mem *mem, int c);

/* ---- Interactive functions (result: ZCLISTF_CONTINUA while a step waits, else the function's end) -------- */

/* Starts function codigo; when "ZCLISTF0.CFG" names the code under CHAVEPINPAD the two PIN-pad collection
   keys join the additional parameters, and for code 310 PortaPinPadCB (the application's text is never
   changed: a new one is made). */
int ZCLISTF_inicia_funcao(ZCLISTF_info *info, int codigo, const char *valor, const ZCLISTF_informacoes *doc,
                          const char *operador, const char *adicionais);
/* One step with the continue value (0 to go on; the application's answer is in `buffer`). */
int ZCLISTF_continua_funcao(ZCLISTF_info *info, int continua);
/* Ends the transaction (an empty or NULL adicionais counts as none); always calls CliSiTef in the active
   mode, whatever the log options. The results carry nothing: 0; ZCLISTF_finaliza_ex the same. */
int ZCLISTF_finaliza_funcao(ZCLISTF_info *info, int confirma, const ZCLISTF_informacoes *doc,
                            const char *adicionais);
int ZCLISTF_finaliza_transacao(ZCLISTF_info *info, int confirma, const ZCLISTF_informacoes *doc);
int ZCLISTF_finaliza_ex(ZCLISTF_info *info, int confirma, const ZCLISTF_informacoes *doc, const char *adicionais);

/* ---- PIN pad ---------------------------------------------------------------------------------------------- */

/* The message folded to plain characters and cut to 39. */
int ZCLISTF_le_cartao(ZCLISTF_info *info, const char *mensagem);
int ZCLISTF_le_senha(ZCLISTF_info *info, const char *texto);
int ZCLISTF_texto_pin(ZCLISTF_info *info, const char *mensagem);
/* *tipo receives the barcode type only when CliSiTef answered 0. */
int ZCLISTF_valida_codbarra(ZCLISTF_info *info, const char *texto, int *tipo);
/* CliSiTef's answer, unchanged. */
int ZCLISTF_le_sim_ou_nao(const char *mensagem);
/* 1 when a PIN pad answers, else 0. */
int ZCLISTF_ha_pinpad(void);
/* Collects up to 5 optional numeric fields on the PIN pad; options bit 0 adds each field's extra text. */
int ZCLISTF_coleta_opc_campos(ZCLISTF_info *info, int n, const ZCLISTF_campo_coleta *campos, int opcoes);
/* Splits a collection answer ("nn" then per field "LL" and L characters) into the slots; at most max fields.
   Returns the count extracted. */
int ZCLISTF_coleta_extrai(const char *resposta, ZCLISTF_campo_extraido *campos, int max);
/* Reads the security key through the security library, then the customer's PIN (dialogue). */
int ZCLISTF_trata_pinpad_A(ZCLISTF_info *info, const char *texto);
/* The direct PIN after a step A: L characters and a NUL into saida (capacidade + 1 bytes). */
int ZCLISTF_trata_pinpad_B(char *saida, int capacidade, int n);

/* ---- Special functions --------------------------------------------------------------------------------------- */

int ZCLISTF_inicia_auto_atend(ZCLISTF_info *info, int codigo, const char *valor, const ZCLISTF_informacoes *doc,
                              const char *operador, int n, const char *adicionais);
/* PortaPinPadCB of "ZCLISTF0.CFG" joins the additional parameters. */
int ZCLISTF_corresp_bancario(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                             const char *adicionais);
int ZCLISTF_consulta_produto_farmpopular(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                                         const char *t1, const char *t2, const char *t3);
int ZCLISTF_vidalink_consulta_produto(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                                      const char *t1, const char *t2);
/* k1 and k2 (and n below) reach CliSiTef as 16 bits. */
int ZCLISTF_vidalink_guarda_para_vender_produto(ZCLISTF_info *info, int k1, const char *t1, int k2,
                                                const char *t2);
int ZCLISTF_vidalink_vende_produto(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                                   const char *t1, int n);
int ZCLISTF_vidalink_guarda_para_cancelar_produto(ZCLISTF_info *info, int k1, const char *t1, int k2);
/* venda: the sale being cancelled (its documento and data). */
int ZCLISTF_vidalink_cancela_venda(ZCLISTF_info *info, int k1, int k2, const ZCLISTF_informacoes *venda,
                                   const char *t1, const char *t2, const ZCLISTF_informacoes *doc,
                                   const char *t3);
int ZCLISTF_ConsultaQtdeDescontoSocioTorcedor(ZCLISTF_info *info, const char *t1, int n, const char *t2,
                                              const char *t3);
int ZCLISTF_RemoveDescontoSocioTorcedor(ZCLISTF_info *info, const char *t1, int n);
int ZCLISTF_RegistraDescontoSocioTorcedorSequencial(ZCLISTF_info *info, const char *t1, const char *t2,
                                                    const char *t3, const char *t4, const char *t5,
                                                    const char *t6, int n);
/* Direct exchange with the payment server: w1..w5, the send length and the receive capacity reach CliSiTef as
   16 bits. The receive area holds capacidade_rx + 1 bytes and ends as a NUL-terminated text. Returns the
   count received (never above capacidade_rx), or CliSiTef's result of 0 or less; *saida receives the out
   value. */
int ZCLISTF_envia_recebe_sitef_direto(int w1, int w2, int w3, const char *dados_tx, int tam_tx, char *dados_rx,
                                      int capacidade_rx, int *saida, int w4, const ZCLISTF_informacoes *doc,
                                      const char *texto, int w5);
/* "versao1/versao2" cut to tamanho characters (saida holds tamanho + 1); empty when CliSiTef fails. 0, 1 or
   ZCLISTF_SEM_SAIDA. */
int ZCLISTF_obtem_versao(char *saida, int tamanho);

/* ---- Log channel ---------------------------------------------------------------------------------------------- */

struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

int ZCLISTF_log_pega_opcoes(void);
int ZCLISTF_log_muda_opcoes(int opcoes);
/* One line, whatever the options. */
int ZCLISTF_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
/* The line followed by "[texto]" (escaped, at most max characters of it, never more than 120); the line alone
   when texto is empty or NULL. */
int ZCLISTF_log_buf_print(const char *texto, int max, const char *formato, ...)
    __attribute__((format(printf, 3, 4)));
/* "%s%s[%s]" with the prefixes and the escaped text. */
int ZCLISTF_log_string(const char *prefixo, const char *prefixo2, const char *texto, int max);
int ZCLISTF_log_dump(const char *nome, const char *rotulo, const void *dados, int tamanho);
/* Closes the channel's file and adds its dated files to the open archive session. */
int ZCLISTF_log_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The records shared with the application, by layout. */
#if defined(__cplusplus)
#define PVTEFSITEF_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define PVTEFSITEF_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#define PVTEFSITEF_P(n32, n64) (sizeof(void *) == 8 ? (n64) : (n32))

PVTEFSITEF_STATIC_ASSERT(sizeof(ZCLISTF_informacoes) == 32, "ZCLISTF_informacoes size");
PVTEFSITEF_STATIC_ASSERT(offsetof(ZCLISTF_informacoes, data) == 16, "ZCLISTF_informacoes data offset");
PVTEFSITEF_STATIC_ASSERT(offsetof(ZCLISTF_informacoes, hora) == 25, "ZCLISTF_informacoes hora offset");
PVTEFSITEF_STATIC_ASSERT(sizeof(ZCLISTF_campo_coleta) == 69, "ZCLISTF_campo_coleta size");
PVTEFSITEF_STATIC_ASSERT(offsetof(ZCLISTF_campo_coleta, mensagem) == 2, "ZCLISTF_campo_coleta mensagem");
PVTEFSITEF_STATIC_ASSERT(offsetof(ZCLISTF_campo_coleta, mensagem2) == 35, "ZCLISTF_campo_coleta mensagem2");
PVTEFSITEF_STATIC_ASSERT(offsetof(ZCLISTF_campo_coleta, texto_extra) == 52, "ZCLISTF_campo_coleta texto_extra");
PVTEFSITEF_STATIC_ASSERT(sizeof(ZCLISTF_mem) == PVTEFSITEF_P(12, 16), "ZCLISTF_mem size");
PVTEFSITEF_STATIC_ASSERT(offsetof(ZCLISTF_info, buffer) == PVTEFSITEF_P(20, 24), "ZCLISTF_info buffer offset");
PVTEFSITEF_STATIC_ASSERT(offsetof(ZCLISTF_info, texto_mantido) == PVTEFSITEF_P(32, 40),
                         "ZCLISTF_info texto_mantido offset");
PVTEFSITEF_STATIC_ASSERT(sizeof(ZCLISTF_info) == PVTEFSITEF_P(48, 64), "ZCLISTF_info size");
#undef PVTEFSITEF_P
#undef PVTEFSITEF_STATIC_ASSERT

#endif /* PVTEFSITEF_H */

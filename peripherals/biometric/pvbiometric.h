/* libpvbiometric: fingerprint readers of four vendors' SDKs behind one facade (ZBIOM_*), chosen at run time by
   number: 1 CIS (libcis_sdk.so), 2 Veridis (libVrBio.so), 3 Nitgen (libNBioBSP.so), 4 Control iD
   (libcidbio.so.0), each bound by name at run time. A capture runs on a worker thread while the application
   polls the context's state; templates leave and re-enter in one record format (BIOMTMPL). Only Nitgen has
   text templates and a search index. Everything is logged to "LGZBIOM" (ZBIOMLOG_*).

   Calling order: ZBIOM_inicia; ZBIOM_cria; ZBIOM_ler_digital, then ZBIOM_pega_estado until 2 (or 3), then
   ZBIOM_pega_retorno and ZBIOM_pega_template; ZBIOM_compara or ZBIOM_so_compara at any time outside a
   capture; ZBIOM_destroi; ZBIOM_finaliza. */
#ifndef PVBIOMETRIC_H
#define PVBIOMETRIC_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* SDK numbers (ZBIOM_tipo). */
#define ZBIOM_TIPO_CIS 1
#define ZBIOM_TIPO_VERIDIS 2
#define ZBIOM_TIPO_NITGEN 3
#define ZBIOM_TIPO_CONTROLID 4

/* A template record: byte 0 the SDK that made it, bytes 1-2 the data length (little-endian, below 1000),
   then the vendor's data. Always copied whole. */
#define BIOMTMPL_TAMANHO 1002
#define BIOMTMPL_MAX_DADOS 999

/* Context states (ZBIOM_pega_estado). */
#define ZBIOM_ESTADO_PARADO 0     /* no capture started */
#define ZBIOM_ESTADO_LENDO 1      /* capture running, or its template already taken */
#define ZBIOM_ESTADO_TERMINOU 2   /* capture finished: result and template complete */
#define ZBIOM_ESTADO_CANCELADO 3  /* capture cancelled (Veridis, Nitgen) */

/* Result codes (0 = success). 25900 + n: binding a vendor function failed with the binding service's code n.
   The codes 25910 to 25955 not named here come from the vendors' result tables. */
#define ZBIOM_ERRO_LIGACAO 25900
#define ZBIOM_CANCELADO 25901
#define ZBIOM_ERRO_PARAMETRO 25902
#define ZBIOM_SEM_SDK 25903
#define ZBIOM_SEM_MEMORIA 25904
#define ZBIOM_ERRO_CRIA_THREAD 25905
#define ZBIOM_ERRO_DISPARA_THREAD 25906
#define ZBIOM_ERRO_CRIA_LIGACAO 25907
#define ZBIOM_ERRO_REGISTRA 25908
#define ZBIOM_IGUAIS 25909
#define ZBIOM_DIFERENTES 25914
#define ZBIOM_ERRO_SDK 25917
#define ZBIOM_ERRO_CONVERSAO 25918
#define ZBIOM_ERRO_DISPOSITIVO 25923
#define ZBIOM_TEMPLATE_GRANDE 25924
#define ZBIOM_ERRO_TEXTO 25943
#define ZBIOM_SEM_TEMPLATE 25956
#define ZBIOM_INDICE_VAZIO 25957
#define ZBIOM_INDICE_RECUSOU 25958

/* A capture context, made by ZBIOM_cria for the active SDK and freed by ZBIOM_destroi. */
typedef struct ZBIOM_contexto ZBIOM_contexto;

/* 1 for 1 to 4, else 0. */
int ZBIOM_tipo_valido(int tipo);
/* Makes the SDK active and starts it; the result is kept for ZBIOM_pega_inic_result. The SDK stays active
   even when its start failed. A number outside 1 to 4: 25903, the active SDK unchanged. */
int ZBIOM_inicia(int tipo);
/* The active SDK (0 = none). */
int ZBIOM_pega_sdk(void);
/* The result of the last start (25903 before any and after an end). */
int ZBIOM_pega_inic_result(void);
/* Ends the active SDK: the result of its end step, 25903 when none is active. */
int ZBIOM_finaliza(void);

/* A new context of the active SDK in *contexto (Veridis also starts its engine). */
int ZBIOM_cria(ZBIOM_contexto **contexto);
/* Frees the context and sets *contexto to NULL; a running capture is cancelled and awaited first. 0. */
int ZBIOM_destroi(ZBIOM_contexto **contexto);
/* Starts a capture on a worker thread and returns at once: 0, 25905, 25906 (also while the context's last
   capture still runs). */
int ZBIOM_ler_digital(ZBIOM_contexto *contexto);
/* ZBIOM_ESTADO_*. */
int ZBIOM_pega_estado(ZBIOM_contexto *contexto);
/* The capture's result as a library code. */
int ZBIOM_pega_retorno(ZBIOM_contexto *contexto);
/* Cancels a running capture (CIS and Control iD through the SDK; Veridis waits for the worker; Nitgen only
   marks the context cancelled). */
int ZBIOM_cancelar_leitura(ZBIOM_contexto *contexto);
/* Copies the captured template record (BIOMTMPL_TAMANHO bytes) to saida: 0, or 25956 when the context holds
   no template of a successful capture; the state becomes 1. */
int ZBIOM_pega_template(ZBIOM_contexto *contexto, char *saida);
/* 25909 the fingerprints match, 25914 they do not, or an error. Nitgen compares a new live capture with
   registro1 (registro2 may be NULL); the others compare the two records. */
int ZBIOM_compara(const char *registro1, const char *registro2);
/* Compares the two records (both required): 25909, 25914 or an error. */
int ZBIOM_so_compara(const char *registro1, const char *registro2);
/* 1 when the active SDK has text templates and the search index (Nitgen), else 0. */
int ZBIOM_aceita_formato_texto(void);

/* ---- Nitgen only (25903 for any other SDK). Texts are NUL-terminated; a wide text is made of 16-bit units
   ended by a zero unit. A NULL text gives 25902. ---------------------------------------------------------- */

/* A text capture on the worker; the text goes into the context (ZBIOM_pega_texto_template). */
int ZBIOM_ler_digital_texto(ZBIOM_contexto *contexto, int largo);
/* When the capture succeeded: the text (freed by the caller with ZBIOM_libera_texto) and its size in bytes,
   0; else 25956. The state becomes 1. */
int ZBIOM_pega_texto_template(ZBIOM_contexto *contexto, char **texto, int *tamanho);
/* A text capture on the calling thread. */
int ZBIOM_le_e_retorna_texto_digital(int largo, char **texto, int *tamanho);
int ZBIOM_libera_texto(char *texto);
/* Live verification against a text template, and against a FIR given as bytes (its first 24 bytes the FIR's
   format and header, the rest its data). */
int ZBIOM_captura_e_compara_texto(const char *texto, int largo);
int ZBIOM_converte_texto_e_compara(const char *texto);
/* Compares two text templates through the search index (which it empties). */
int ZBIOM_texto_compara(const char *texto1, const char *texto2, int largo);
/* The search index: add under a user number (0, 25958 refused, 25923, 25918), identify (25909, 25914,
   25957 empty), count (0 or 25908) and clear (1 when it was called, 0 when it could not be bound). */
int ZBIOM_adiciona_template_ao_indice(const char *registro, int usuario);
int ZBIOM_adiciona_texto_ao_indice(const char *texto, int usuario, int largo);
int ZBIOM_compara_template_com_indices(const char *registro);
int ZBIOM_compara_texto_com_indices(const char *texto, int largo);
int ZBIOM_pega_indice_de_busca(int *quantos);
int ZBIOM_limpa_indice_de_busca(void);

/* ---- Template records and the log ------------------------------------------------------------------- */

/* Fills a template record: data (which may already lie at registro + 3), its length and the SDK number;
   0, or 25924 for a length of 1000 or more (the record unchanged), 25902 for a NULL record. */
int BIOMTMPL_salva(char *registro, const void *dados, unsigned tamanho, int tipo);

/* One line "[tag]" + formato (formato alone when the tag is NULL or empty). */
int ZBIOMLOG_print(const char *tag, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int ZBIOMLOG_p_lista_print(const char *tag, const char *formato, va_list *args);
/* Hexadecimal dump prefixed "[tag]" with the label; the _txt_ form shows printable bytes as text. */
void ZBIOMLOG_dump(const char *tag, const char *rotulo, const void *dados, int tamanho);
void ZBIOMLOG_txt_dump(const char *tag, const char *rotulo, const void *dados, int tamanho);
/* Adds the log's files to an open archive session (LOGGEN_zipa); its result. */
int ZBIOMLOG_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* PVBIOMETRIC_H */

/* libpvtapesign: signs regulatory text files ("RFD" files by default) with an "EAD" line holding an RSA value
   made from the content's MD5 digest, and the "LOGZRFD" log channel. The private key is the caller's PEM text
   or a fresh key made for the call; the library keeps none. */
#ifndef PVTAPESIGN_H
#define PVTAPESIGN_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Flags. */
#define ZRFD_FLAG_CHAVE 1        /* the caller's RSA private key (PEM text); otherwise a fresh 1024-bit key */
#define ZRFD_FLAG_ASSINATURA 2   /* the value is the PKCS#1 v1.5 signature of the MD5 digest */
#define ZRFD_FLAG_INVERTIDA 4    /* the value's bytes are written last byte first */
#define ZRFD_FLAG_PUBLICA 8      /* without ZRFD_FLAG_ASSINATURA: encipher the raw block with the public key */
#define ZRFD_FLAG_SO_DIGEST 16   /* the content is not copied: the output holds the "EAD" line alone */
#define ZRFD_FLAG_MANTEM 32      /* keep the input file */

/* Result codes. */
#define ZRFD_OK 0
#define ZRFD_ENTRADA 1      /* the input (or the directory) cannot be opened */
#define ZRFD_SAIDA 2        /* the output cannot be created */
#define ZRFD_VALOR 3        /* the RSA value could not be made */
#define ZRFD_VERIFICACAO 4  /* the RSA value does not check */
#define ZRFD_MD5_INICIO 5
#define ZRFD_LEITURA 6
#define ZRFD_MD5_ATUALIZA 7
#define ZRFD_ESCRITA 8
#define ZRFD_MD5_FIM 9
#define ZRFD_CHAVE 11       /* the key text cannot be read, or no key could be made */
#define ZRFD_MEMORIA 12

/* Prepares OpenSSL and feeds its random generator from "/dev/urandom"; returns the bytes taken. */
int ZRFD_inicializa(void);

/* Signs (ZRFD_processa_arquivo) every entry of diretorio whose name starts with prefixo (NULL: "RFD") into
   diretorio_saida, in name order. 0, or 1 when the directory cannot be opened. */
int ZRFD_processa_path(const char *diretorio, const char *diretorio_saida, const char *prefixo);

/* Signs the file entrada into the file saida (which must not be entrada): its content, then "EAD", the RSA
   value in hexadecimal, CR LF. Deletes entrada on success unless ZRFD_FLAG_MANTEM; on a failure the input is
   kept and no output is left. */
int ZRFD_000(const char *entrada, const char *saida, int flags, const char *chave);
/* The same, the output named by the first line of entrada (at most 255 characters) inside diretorio_saida;
   a name that is empty or holds "/" or ".." is refused with ZRFD_SAIDA. The rest of entrada is signed. */
int ZRFD_001(const char *entrada, const char *diretorio_saida, int flags, const char *chave);

/* ZRFD_000 and ZRFD_001 with ZRFD_FLAG_ASSINATURA and a fresh key. */
int ZRFD_gera_assinatura(const char *entrada, const char *saida);
int ZRFD_processa_arquivo(const char *entrada, const char *diretorio_saida);

/* "ZRFD 1.5.0". */
extern const char ZRFD_texto_id_versao[];
const char *ZRFD_versao_da_biblioteca(void);

/* The "LOGZRFD" log channel (dated daily files under the log base directory). */
int ZRFD_log_instalou(void);
int ZRFD_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int ZRFD_log_p_vprint(const char *formato, va_list *args);
int ZRFD_log_dump(const char *titulo, int opcoes, const void *dados, int n);
void ZRFD_log_arqdump(const char *titulo, int opcoes, const char *path);
void ZRFD_log_string(const char *prefixo, const char *meio, const char *texto, int max);
void ZRFD_log_buf_print(const char *texto, int max, const char *formato, ...) __attribute__((format(printf, 3, 4)));
/* Adds the log's files to an open archive session (LOGGEN_zipa); 0 or the archive's result. */
struct ZZIP_SESSAO;
int ZRFD_log_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVTAPESIGN_H */

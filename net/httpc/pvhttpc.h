/* libpvhttpc: the HTTP client over libcurl (ZURL contexts: layered configuration, request description and
   execution, indirect JSON description), the SOAP client with its SaaS session (ZURLSOAPCLI), and the FTP and
   SFTP client with its directory synchronisation (ZURLFTPCLI). */
#ifndef PVHTTPC_H
#define PVHTTPC_H

#include <stdarg.h>

#include "pvdynstr.h"
#include "pvjson.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef struct ZURL ZURL;
typedef struct ZURLSOAPCLI ZURLSOAPCLI;
typedef struct ZURLFTPCLI ZURLFTPCLI;
struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* ---- Result codes ----------------------------------------------------------------------------------------- */

#define ZURL_OK 0
#define ZURL_ERRO_MEM_CONTEXTO 1     /* no memory for the context */
#define ZURL_ERRO_DIC_PARAMETROS 2   /* a parameter dictionary could not be made */
#define ZURL_ERRO_DIC_CFG 3          /* the configuration dictionary could not be made */
#define ZURL_ERRO_SEM_URL 4          /* no URL, default URL or configured address */
#define ZURL_ERRO_STRDINAM 5         /* a dynamic string could not be made */
#define ZURL_ERRO_CURL_HANDLE 6      /* a libcurl transfer handle could not be made */
#define ZURL_ERRO_ARQUIVO 8          /* the local file could not be opened or sized */
#define ZURL_ERRO_SOAP_HANDLE 9      /* the SOAP handle could not be made */
#define ZURL_ERRO_SOAP_RESPOSTA 10   /* the SOAP handle has no response string */
#define ZURL_ERRO_CURL_GLOBAL 11     /* libcurl's global initialisation failed */
/* FTP client (1 also: a remote listing failed, or one of its list files could not be opened or made). */
#define ZURLFTP_ERRO_LISTAGEM 1
#define ZURLFTP_ERRO_CLIENTE 12      /* the client could not be made */
#define ZURLFTP_ERRO_SEM_NOME 14     /* a required name is missing, or a name holds CR, LF or NUL */
#define ZURLFTP_ERRO_ABRIR 15        /* the local file could not be opened */
#define ZURLFTP_ERRO_TAMANHO 16      /* the local file's size could not be read */
#define ZURLFTP_ERRO_SEM_CLIENTE 17  /* no client */
#define ZURLFTP_ERRO_DIRETORIO 18    /* a directory given as a full URL has no '/' */
#define ZURLFTP_ERRO_BARRA 19        /* a name given as a full URL (or the upload URL) has no '/' */
#define ZURLFTP_ERRO_MEMORIA 29      /* no memory for a copy of a name */
#define ZURL_ERRO_LOGIN 20           /* libcurl: login denied */
#define ZURL_ERRO_RESOLVE 21         /* libcurl: host name not resolved */
#define ZURL_ERRO_MEMORIA_CURL 22    /* libcurl: out of memory */
#define ZURL_ERRO_LEITURA 23         /* libcurl: reading the upload source failed */
#define ZURL_ERRO_UPLOAD 24          /* libcurl: upload failed */
#define ZURL_ERRO_REMOTO_AUSENTE 25  /* libcurl: remote file not found */
#define ZURL_ERRO_TIMEOUT 26         /* time-out after the request began to go out */
#define ZURL_ERRO_CONEXAO 27         /* could not connect (or timed out before sending) */
#define ZURL_ERRO_CURL 28            /* any other libcurl failure (TLS, write, protocol) */
#define ZURL_ERRO_ACESSO_REMOTO 30   /* libcurl: remote access denied */
#define ZURL_ERRO_HTTP 31            /* HTTP status 400 or above */
#define ZURL_ERRO_SAAS 32            /* HTTP 500 while a SaaS session was in use */
#define ZURL_ERRO_SEM_ENDERECO 34    /* the configuration names no address */
#define ZURL_ERRO_JSON 40            /* a JSON node could not be made (or the body is not JSON) */
/* Client certificate bundle. */
#define ZURL_ERRO_PACOTE_MEMORIA 53  /* no memory for the buffers */
#define ZURL_ERRO_PACOTE_SELO 56     /* seal broken, record not unscrambled, or record too large */
#define ZURL_ERRO_PACOTE_FIM 57      /* the record does not end with a zero byte */
#define ZURL_ERRO_PACOTE_CAMPOS 58   /* more than four texts */
#define ZURL_ERRO_PACOTE_ABRIR 60    /* the bundle file cannot be opened */
#define ZURL_ERRO_PACOTE_LER 61      /* reading the bundle file failed */
#define ZURL_ERRO_PACOTE_GRANDE 62   /* the bundle file is larger than the file buffer */
#define ZURL_ERRO_PACOTE_VALIDADE 81 /* no expiry field */
#define ZURL_ERRO_PACOTE_VENCIDO 82  /* the expiry time has passed */

/* HTTP commands. */
#define ZURL_CMD_GET 0
#define ZURL_CMD_POST 1
#define ZURL_CMD_PATCH 2

/* Log option bits (key "opcoes"). */
#define ZURL_LOG_RESUMO 1     /* summary lines */
#define ZURL_LOG_DETALHE 2    /* detail lines */
#define ZURL_LOG_DUMPS 4      /* request and response dumps */
#define ZURL_LOG_VERBOSO 16   /* libcurl's trace through the trace callback */
#define ZURL_LOG_CABECALHOS 32 /* trace: informational texts and headers whole */
#define ZURL_LOG_DADOS 64     /* trace: data whole */

/* General flag bits (key "flags"). */
#define ZURL_FLAG_HTTP10 1        /* SOAP requests use HTTP 1.0 */
#define ZURL_FLAG_EXPECT_VAZIO 2  /* an empty "Expect:" header even with ZURL_FLAG_EXPECT_CURL */
#define ZURL_FLAG_SEM_SAAS 4      /* the SaaS session handed to a SOAP call is discarded */
#define ZURL_FLAG_NAO_VERIFICA 8  /* the server's certificate and host name are not verified */
#define ZURL_FLAG_SEM_PROGRESSO 16 /* a time-out is always reported as a time-out */
#define ZURL_FLAG_POST 32         /* the command becomes POST */
#define ZURL_FLAG_EXPECT_CURL 64  /* libcurl's own "Expect" handling is kept */
#define ZURL_FLAG_PATCH 128       /* the command becomes PATCH (wins over ZURL_FLAG_POST) */
#define ZURL_FLAG_SEM_CACHE_DNS 256 /* the process-wide DNS cache is not used */

/* ---- Process-wide ------------------------------------------------------------------------------------------ */

/* Once before anything else: libcurl's global start (11 when it fails), the paths of a configuration file,
   a client certificate bundle and a file of trusted server certificates applied to every context made with
   flags 0 (each may be NULL), and the shared DNS cache. */
int ZURL_inicializa(int valor, const char *arquivo_cfg, const char *pacote_certificado,
                    const char *certificados_servidor);
/* Once after the last context is gone. */
void ZURL_termina(void);

/* ---- Context ------------------------------------------------------------------------------------------------ */

/* A new context at *z: 0, or 1, 2, 3 (nothing stays allocated). Flags bit 0 leaves out the process-wide
   certificate bundle, server certificates and configuration file. */
int ZURL_cria(ZURL **z, int flags);
/* Frees the context (NULL is ignored). */
void ZURL_destroi(ZURL *z);
/* Destroys *z and clears it; returns z, or NULL when *z held no context. */
ZURL **ZURL_ptr_destroi(ZURL **z);

/* Layered configuration files "%s%02d%02d%s": (0,0) unless opcoes bit 0, (a,0), (a,c) unless c < 0, (a,b)
   unless b < 0, then the same with extra name and suffix; opcoes bit 1 supplies the address
   "127.0.0.1:9090" when none is configured. Returns 0 or the log writer's result. */
int ZURL_C_carrega_configs(ZURL *z, const char *prefixo, const char *sufixo, int a, int b, int c,
                           const char *nome_extra, unsigned opcoes);
int ZURL_B_carrega_configs(ZURL *z, const char *prefixo, const char *sufixo, int a, int b, int c,
                           const char *nome_extra);
int ZURL_carrega_configs(ZURL *z, const char *prefixo, const char *sufixo, int a, int b, int c);
int ZURL_carrega_uma_config(ZURL *z, const char *arquivo);
/* The configured value of the key (case ignored), or NULL. */
const char *ZURL_cfg_le_token(ZURL *z, const char *chave);

void ZURL_muda_opcoes_de_log(ZURL *z, unsigned opcoes);
unsigned ZURL_opcoes_de_log(ZURL *z);
unsigned ZURL_pega_opcoes_de_log(ZURL *z);
/* Time-outs in seconds, normalised: time-out at least 3, connection time-out 2 to time-out - 1. */
void ZURL_muda_timeout(ZURL *z, int segundos);
void ZURL_muda_cnx_timeout(ZURL *z, int segundos);
int ZURL_pega_timeout(ZURL *z);
int ZURL_timeout_em_segundos(ZURL *z);
int ZURL_pega_cnx_timeout(ZURL *z);
int ZURL_cnx_timeout_em_segundos(ZURL *z);
unsigned ZURL_flags_gerais(ZURL *z);
unsigned ZURL_flags_depuracao(ZURL *z);
/* 1 when general flag 4 is set. */
int ZURL_descartando_sessao_SaaS(ZURL *z);
/* 1 when the path came from "path_forcado". */
int ZURL_usando_path_forcado(ZURL *z);
/* The path, else the default URL, else "" (never NULL). */
const char *ZURL_pega_path(ZURL *z);
/* A copy without leading '/'; NULL clears. */
void ZURL_guarda_path(ZURL *z, const char *path);
void ZURL_muda_ssl(ZURL *z, unsigned ssl);
unsigned ZURL_pega_modo_seguro(ZURL *z);
/* The configured "endereco", or NULL. */
const char *ZURL_le_endereco(ZURL *z);
/* "https:" in secure mode, else "http:". */
const char *ZURL_prefixo_protocolo(ZURL *z);
void ZURL_guarda_comando_http(ZURL *z, int comando);
int ZURL_pega_comando_http(ZURL *z);
/* NULL or "" clears the session. */
void ZURL_SaaS_guarda_sessao(ZURL *z, const char *sessao);
int ZURL_SaaS_sessao_ativa(ZURL *z);
/* The trusted server certificates (PEM file); NULL clears. */
void ZURL_certificados_do_servidor(ZURL *z, const char *arquivo);
/* Applies the client certificate and key password of a bundle file: 0 (also when the bundle has expired,
   which leaves the earlier settings), or a bundle code 53 to 62 (earlier settings kept). */
int ZURL_certificado_local(ZURL *z, const char *pacote);

/* ---- Request description -------------------------------------------------------------------------------- */

void ZURL_guarda_url(ZURL *z, const char *url);
void ZURL_guarda_default_url(ZURL *z, const char *url);
const char *ZURL_pega_url(ZURL *z);
const char *ZURL_pega_default_url(ZURL *z);
/* Command 0 stores a query parameter, 1 a form parameter, any other nothing; a NULL text removes it. */
void ZURL_param_cmd_string(ZURL *z, int comando, const char *nome, const char *texto);
void ZURL_param_cmd_inteiro(ZURL *z, int comando, const char *nome, int valor);
void ZURL_param_string(ZURL *z, const char *nome, const char *texto);
void ZURL_param_inteiro(ZURL *z, const char *nome, int valor);
/* The separators before the first and before every further parameter, for the current command. */
void ZURL_muda_separadores(ZURL *z, char primeiro, char demais);
void ZURL_guarda_http_header(ZURL *z, const char *linha);
/* "1.1", "1.0", anything else libcurl's default. */
void ZURL_guarda_http_version(ZURL *z, const char *versao);
/* The body (a copy of at most the text's length; a negative length means all of it); NULL clears. */
void ZURL_guarda_http_dados(ZURL *z, const char *texto, int tamanho);
/* 1 when the credentials were stored (user and password non-empty, together at most 108 characters). */
int ZURL_guardou_autenticacao(ZURL *z, const char *usuario, const char *senha);

/* ---- Execution ---------------------------------------------------------------------------------------- */

/* Performs the request, appending the response body to s. */
int ZURL_exec_string(ZURL *z, STRDINAM *s);
/* Performs the request writing the body into the file (created or truncated). */
int ZURL_exec_arquivo(ZURL *z, const char *arquivo);
/* Sends the file as the upload of this one execution, the response body appended to s. */
int ZURL_exec_upload(ZURL *z, const char *arquivo, STRDINAM *s);
/* One-shot downloads with a context of those flags, time-outs 13/12 and "ZURL_BAIXA.CFG". */
int ZURL_http_baixa_arquivo(const char *arquivo, const char *url, int flags);
int ZURL_http_baixa_string(STRDINAM *s, const char *url, int flags);
/* Appends the base URL an execution would use now (without the query); 0 or 4. */
int ZURL_pega_efet_url(ZURL *z, STRDINAM *s);
/* The HTTP status read after the last failed transfer; 0 when none. */
long ZURL_pega_response_code(ZURL *z);

/* ---- Indirect description (JSON of libcurl option names) ------------------------------------------------- */

/* Stored under the current command: a text ("'" first), a number as text, TRUE or FALSE. */
void ZURL_indireto_param_string(ZURL *z, const char *nome, const char *valor);
void ZURL_indireto_param_inteiro(ZURL *z, const char *nome, int valor);
int ZURL_indireto_param_booleano(ZURL *z, const char *nome, int valor);
/* The full description (URL, method, headers, body, time-outs, TLS) into a new object at *json: 0, 40, or
   4, 5, 6 from building the URL. A body that is not JSON text gives 40. */
int ZURL_indireto_prepara_json(ZURL *z, ZJSON **json);
/* The reduced description (headers, query parameters by type, body): 0 or 40. */
int ZURL_indireto_prepara_string(ZURL *z, ZJSON **json);
const char *ZURL_indireto_tag_url(void);
const char *ZURL_indireto_tag_comando(void);
const char *ZURL_indireto_tag_postfields(void);
const char *ZURL_indireto_tag_verifypeer(void);
const char *ZURL_indireto_tag_returntransfer(void);

/* ---- Log channel "LGZURL" -------------------------------------------------------------------------------- */

int ZURL_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int ZURL_log_lista_print(const char *formato, va_list args);
int ZURL_log_p_lista_print(const char *formato, va_list *args);
int ZURL_log_dump(const char *titulo, const void *dados, int tamanho);
int ZURL_log_txt_dump(const char *titulo, const void *dados, int tamanho);
int ZURL_log_zipa(struct ZZIP_SESSAO **sessao);

/* ---- SOAP client ------------------------------------------------------------------------------------------ */

/* A handle for one call: 0, 9, or 34 when a configuration was loaded (prefixo not NULL) and names no address
   (the handle then exists and is the caller's to destroy). */
int ZURLSOAPCLI_C_cria(ZURLSOAPCLI **h, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                       int a, int b, int c, const char *nome_extra, unsigned opcoes);
int ZURLSOAPCLI_B_cria(ZURLSOAPCLI **h, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                       int a, int b, int c, const char *nome_extra);
int ZURLSOAPCLI_cria(ZURLSOAPCLI **h, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                     int a, int b, int c);
void ZURLSOAPCLI_destroi(ZURLSOAPCLI *h);
/* Posts the body in a SOAP 1.1 envelope: action "#op" in namespace "ns" gives SOAPAction "urn:ns#op". */
int ZURLSOAPCLI_submete(ZURLSOAPCLI *h, const char *acao, const char *nome_namespace, const char *caminho,
                        const char *sufixo_caminho, const char *corpo);
/* The response so far; "" without a response string. */
const char *ZURLSOAPCLI_pega_resposta(ZURLSOAPCLI *h);

/* One call: *resposta receives a copy of the response (NULL on failure; free it with
   ZURLSOAPCLI_libera_memoria); *opcoes_log_cfg (may be NULL) the log options the configuration ended with. */
int ZURLSOAPCLI_C_SaaS_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                              const char *prefixo, const char *sufixo, int a, int b, int c,
                              const char *nome_extra, unsigned opcoes, const char *acao,
                              const char *nome_namespace, const char *caminho, const char *sufixo_caminho,
                              const char *corpo, const char *sessao);
int ZURLSOAPCLI_B_SaaS_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                              const char *prefixo, const char *sufixo, int a, int b, int c,
                              const char *nome_extra, const char *acao, const char *nome_namespace,
                              const char *caminho, const char *sufixo_caminho, const char *corpo,
                              const char *sessao);
int ZURLSOAPCLI_SaaS_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                            const char *prefixo, const char *sufixo, int a, int b, int c, const char *acao,
                            const char *nome_namespace, const char *caminho, const char *sufixo_caminho,
                            const char *corpo, const char *sessao);
int ZURLSOAPCLI_C_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                         const char *prefixo, const char *sufixo, int a, int b, int c, const char *nome_extra,
                         unsigned opcoes, const char *acao, const char *nome_namespace, const char *caminho,
                         const char *sufixo_caminho, const char *corpo);
int ZURLSOAPCLI_B_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                         const char *prefixo, const char *sufixo, int a, int b, int c, const char *nome_extra,
                         const char *acao, const char *nome_namespace, const char *caminho,
                         const char *sufixo_caminho, const char *corpo);
int ZURLSOAPCLI_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log, const char *prefixo,
                       const char *sufixo, int a, int b, int c, const char *acao, const char *nome_namespace,
                       const char *caminho, const char *sufixo_caminho, const char *corpo);

/* Copies (free them with ZURLSOAPCLI_libera_memoria) of the configured address and path (the path, else the
   default URL, else ""); NULL when the configuration names no address. */
char *ZURLSOAPCLI_C_le_ender_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c,
                                    const char *nome_extra, unsigned opcoes);
char *ZURLSOAPCLI_B_le_ender_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c,
                                    const char *nome_extra);
char *ZURLSOAPCLI_le_endereco_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c);
char *ZURLSOAPCLI_C_le_path_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c,
                                   const char *nome_extra, unsigned opcoes);
/* Frees a text returned by the SOAP client (NULL is ignored). */
void ZURLSOAPCLI_libera_memoria(void *texto);

/* ---- FTP and SFTP client ----------------------------------------------------------------------------------
   The server comes from the layered configuration (keys "ftp_endereco", "ftp_path", "ftp_modo_envia",
   "ftp_usuario", "ftp_senha" or "ftp_senha_cript", "ftp_userpwd" or "ftp_userpwd_cript"). Over SFTP the
   server's key must be in $HOME/.ssh/known_hosts; the existence check, directories, deletion, masked copy,
   listings and the send mode are FTP-only. Each operation answers 17 without a client and leaves the client's
   URL as its starting point for the next. */

/* A client at *cliente: 0, or 12; with a prefix the server's layered configuration is loaded (5 when the base
   URL cannot be built). */
int ZURLFTPCLI_cria(ZURLFTPCLI **cliente, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                    int a, int b, int c);
void ZURLFTPCLI_destroi(ZURLFTPCLI *c);
/* 1 when the text begins with "ftp://" or "sftp://". */
int ZURLFTPCLI_ftp_valido(const char *texto);
int ZURLFTPCLI_valido(const char *texto);

/* Download into s (when given) or into the local file (the remote name when NULL); a failed download leaves no
   local file. *tamanho (may be NULL) receives the size. */
int ZURLFTPCLI_ftp_get(ZURLFTPCLI *c, const char *local, const char *remoto, STRDINAM *s, long *tamanho);
/* Upload of s (when given) or of the local file, under the remote name (the local name when NULL); in send
   mode as "<name>.tmp", then renamed. */
int ZURLFTPCLI_ftp_put(ZURLFTPCLI *c, const char *local, const char *remoto, STRDINAM *s, long *tamanho);
/* 0 when a file of exactly that name exists, 25 when not. */
int ZURLFTPCLI_ftp_existe_arquivo(ZURLFTPCLI *c, const char *remoto);
int ZURLFTPCLI_ftp_cria_diretorio(ZURLFTPCLI *c, const char *diretorio);
int ZURLFTPCLI_ftp_apaga_diretorio(ZURLFTPCLI *c, const char *diretorio);
int ZURLFTPCLI_ftp_apaga_arquivo(ZURLFTPCLI *c, const char *remoto);
/* The number of remote files matching the mask copied into the local directory ("." when NULL); 0 when the
   transfer failed. Names holding '/', "." or ".." are not copied. */
int ZURLFTPCLI_ftp_copia_mascarado(ZURLFTPCLI *c, const char *diretorio_remoto, const char *diretorio_local,
                                   const char *mascara);
/* The remote directories below the directory, breadth first, one "/relative/path" line each, into the list
   file; 0 or 1 (no list file is left after a failure). */
int ZURLFTPCLI_ftp_listar_diretorios_remoto(ZURLFTPCLI *c, int ignorado, const char *diretorio_remoto,
                                            const char *lista_diretorios);
/* The remote files of the directory and of every directory of the list, one line each: the size in ten
   columns, "$$", the listing's time text, "##", "/relative/path"; 0 or 1. */
int ZURLFTPCLI_ftp_listar_arquivos_remoto(ZURLFTPCLI *c, int ignorado, const char *diretorio_remoto,
                                          const char *lista_diretorios, const char *lista_arquivos);

/* One-call forms: a client of their own for one operation. */
int ZURLFTPCLI_existe_arquivo(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                              int c, const char *remoto);
int ZURLFTPCLI_cria_diretorio(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                              int c, const char *diretorio);
int ZURLFTPCLI_apaga_diretorio(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                               int c, const char *diretorio);
int ZURLFTPCLI_apaga_arquivo(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                             int c, const char *remoto);
int ZURLFTPCLI_get(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b, int c,
                   const char *local, const char *remoto, STRDINAM *s, long *tamanho);
int ZURLFTPCLI_put(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b, int c,
                   const char *local, const char *remoto, STRDINAM *s, long *tamanho);
int ZURLFTPCLI_copia_mascarado(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                               int c, const char *diretorio_remoto, const char *diretorio_local,
                               const char *mascara);

/* Makes the local directory a copy of the remote tree (a full "ftp://" or "sftp://" URL): remote directories
   made, new and changed files fetched (stamps kept below "<local>/ZSYNC"), local files no longer on the server
   deleted. Work files ".dir_remoto", ".arq_remoto", ".arq_local" in the current directory. 0, or the code of
   the first step that failed. */
int ZURLFTPCLI_sincronismo(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                           int c, int ignorado, const char *diretorio_remoto, const char *diretorio_local);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVHTTPC_H */

/* libpvarchive: several files with their names and directories in one gzip stream, and plain gzip files. */
#ifndef PVARCHIVE_H
#define PVARCHIVE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Sizes of the path texts of a session and of the texts an archive may hold, terminating zero included. */
#define ZZIP_TAM_CAMINHO 256
#define ZZIP_TAM_ROTULO 30

/* Session of an archive being written: made by ZZIP_sessao_inicia, freed by ZZIP_sessao_encerra. */
typedef struct ZZIP_SESSAO {
    char arq_temporario[ZZIP_TAM_CAMINHO]; /* written while files are inserted */
    char arq_final[ZZIP_TAM_CAMINHO];      /* the name the temporary file takes on closing */
    int opcoes;                            /* bit 0: a missing input file is an error */
    void *gz;                              /* the open gzip stream (zlib's gzFile), null when none */
} ZZIP_SESSAO;

/* What the extraction callback is told after each file: the current label, name and directory, and the
   bytes of the file still to copy (always 0 at that point). */
typedef struct ZZIP_INFO {
    char rotulo[ZZIP_TAM_ROTULO];
    char nome[ZZIP_TAM_CAMINHO];
    char diretorio[ZZIP_TAM_CAMINHO];
    uint32_t restante;
} ZZIP_INFO;

typedef void (*ZZIP_CALLBACK)(const ZZIP_INFO *info, void *contexto);

/* Options of ZZIP_configura. */
#define ZZIP_OPC_EXIGE_ARQUIVO 1 /* inserting a missing file answers 7 instead of skipping it */

/* Flags of ZZIP_unzip_arq. */
#define ZZIP_FLAG_CALLBACK 1     /* call the callback after each file */
#define ZZIP_FLAG_NAO_GRAVA 2    /* read the archive without writing any file */

/* Results (0 = success). */
enum {
    ZZIP_ERRO_ARGUMENTO = 1,       /* empty path or name, text too long for its field, unknown parameter */
    ZZIP_ERRO_CRIA_ARQUIVO = 2,    /* the archive or gzip file cannot be created */
    ZZIP_ERRO_MEMORIA = 4,
    ZZIP_ERRO_SEM_SESSAO = 6,
    ZZIP_ERRO_ABRE_ENTRADA = 7,    /* the input file does not exist or cannot be opened */
    ZZIP_ERRO_LE_ENTRADA = 8,
    ZZIP_ERRO_CRIA_SAIDA = 9,      /* an output file cannot be created */
    ZZIP_ERRO_GRAVA = 10,
    ZZIP_ERRO_LE_COMPRIMIDO = 11,  /* the compressed stream is damaged or ends too soon */
    ZZIP_ERRO_CABECALHO_CURTO = 13,
    ZZIP_ERRO_MARCA = 14,          /* a record header does not start with 'Z' */
    ZZIP_ERRO_NOME_CURTO = 15,     /* a file name or directory is cut short */
    ZZIP_ERRO_ROTULO_CURTO = 16,
    ZZIP_ERRO_TIPO = 17,           /* unknown record type */
    ZZIP_ERRO_CAMINHO_INSEGURO = 18, /* a name or directory is absolute or climbs out with ".." */
    ZZIP_ERRO_NOME_LONGO = 19,
    ZZIP_ERRO_ROTULO_LONGO = 20,
    ZZIP_ERRO_DIRETORIO_LONGO = 21,
    ZZIP_ERRO_CRIA_DIRETORIO = 22,
    ZZIP_ERRO_RENOMEIA = 23,       /* the final archive cannot be put in place */
    ZZIP_ERRO_NAO_ABERTO = 24,     /* no open archive; or the stream was inconsistent on closing */
    ZZIP_ERRO_FECHA = 25,
    ZZIP_ERRO_FECHA_ARQUIVO = 26,
    ZZIP_ERRO_FECHA_BUFFER = 27,
    ZZIP_ERRO_INDISPONIVEL = 32
};

/* Allocates a zeroed session at *sessao. */
int ZZIP_sessao_inicia(ZZIP_SESSAO **sessao);

/* Sets the paths directory/temp_name (default "zziptmp.gz") and directory/final_name (default "zzip.gz") and
   opens the temporary file as a gzip stream. */
int ZZIP_configura(ZZIP_SESSAO **sessao, const char *diretorio, const char *nome_temporario,
                   const char *nome_final, int opcoes);

/* Adds the file at caminho, stored under the part of nome_gravado (default: caminho) after its last '/', with
   the directory text diretorio when it is not empty. A failure while writing closes the stream and removes
   the temporary file. */
int ZZIP_sessao_insere_arq(ZZIP_SESSAO **sessao, const char *caminho, const char *nome_gravado,
                           const char *diretorio);

/* Closes the stream and puts the temporary file in place of the final one. */
int ZZIP_fecha_zip(ZZIP_SESSAO **sessao);

/* Closes a stream still open (the temporary file stays), frees the session and sets *sessao to null. */
int ZZIP_sessao_encerra(ZZIP_SESSAO **sessao);

/* Extracts every file of the archive under destino/directory/name (ZZIP_FLAG_NAO_GRAVA: reads only), calling
   callback(info, contexto) after each file when ZZIP_FLAG_CALLBACK is set. Files already written stay when an
   error stops the extraction. */
int ZZIP_unzip_arq(const char *arquivo, const char *destino, int flags, ZZIP_CALLBACK callback, void *contexto);

/* One file to a plain gzip file and back. */
int ZZIP_puro_zip_arq(const char *origem, const char *destino);
int ZZIP_puro_unzip_arq(const char *origem, const char *destino);

/* Not available: 32 when flag is non-zero, 1 otherwise. */
int ZZIP_mini_beta_unzipa_um_arquivo(int flag);
int ZZIP_mini_beta_unzipa_com_subdirs(int flag);

/* Process-wide parameters: 0 the compression level (0 to 9, default 6), 1 the copy buffer in KiB (default 16,
   at most 32). */
int ZZIP_param_get(int numero, char *buffer, int tamanho);
int ZZIP_param_set(int numero, const char *texto);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

/* Records shared by binary layout with the callers and with the other archive implementation. */
#if defined(__cplusplus)
#define PVARCHIVE_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVARCHIVE_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVARCHIVE_STATIC_ASSERT
PVARCHIVE_STATIC_ASSERT(offsetof(ZZIP_INFO, nome) == 30, "ZZIP_INFO nome offset");
PVARCHIVE_STATIC_ASSERT(offsetof(ZZIP_INFO, restante) == 544, "ZZIP_INFO restante offset");
PVARCHIVE_STATIC_ASSERT(sizeof(ZZIP_INFO) == 548, "ZZIP_INFO size");
PVARCHIVE_STATIC_ASSERT(offsetof(ZZIP_SESSAO, opcoes) == 512, "ZZIP_SESSAO opcoes offset");
PVARCHIVE_STATIC_ASSERT(offsetof(ZZIP_SESSAO, gz) == (sizeof(void *) == 8 ? 520 : 516), "ZZIP_SESSAO gz offset");
PVARCHIVE_STATIC_ASSERT(sizeof(ZZIP_SESSAO) == (sizeof(void *) == 8 ? 528 : 520), "ZZIP_SESSAO size");
#undef PVARCHIVE_STATIC_ASSERT
#endif

#endif /* PVARCHIVE_H */

/* libpvarchivesel: the archive entries (ZZIP_*) bound by name at first use from the selected archive library. */
#ifndef PVARCHIVESEL_H
#define PVARCHIVESEL_H

#include "pvarchive.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Archive libraries: 0 "libpvarchive.so.rh9" (also for any selection other than 0 and 1), 1
   "libpvarchive2.so.rh9", a second implementation of the same entries installed apart. */
#define ZZIPSEL_BIBLIOTECA_PADRAO 0
#define ZZIPSEL_BIBLIOTECA_SEGUNDA 1

/* Binding failures, in place of the entry's own result. */
enum {
    ZZIPSEL_ERRO_LIGACAO = 28,    /* the binding handle could not be made */
    ZZIPSEL_ERRO_BIBLIOTECA = 29, /* the library could not be registered */
    ZZIPSEL_ERRO_FUNCAO = 30,     /* the function could not be registered */
    ZZIPSEL_ERRO_PEGA = 31        /* the library or the function is missing (not tried again) */
};

/* Sets the process-wide selection when n >= 0 (initially 0); returns the selection. */
int ZZIPx_qual_biblioteca(int n);

/* Each ZZIP_* entry of the given library, with its own arguments and results. */
int ZZIPSEL_configura(int biblioteca, ZZIP_SESSAO **sessao, const char *diretorio, const char *nome_temporario,
                      const char *nome_final, int opcoes);
int ZZIPSEL_sessao_inicia(int biblioteca, ZZIP_SESSAO **sessao);
int ZZIPSEL_sessao_encerra(int biblioteca, ZZIP_SESSAO **sessao);
int ZZIPSEL_sessao_insere_arq(int biblioteca, ZZIP_SESSAO **sessao, const char *caminho, const char *nome_gravado,
                              const char *diretorio);
int ZZIPSEL_fecha_zip(int biblioteca, ZZIP_SESSAO **sessao);
int ZZIPSEL_unzip_arq(int biblioteca, const char *arquivo, const char *destino, int flags, ZZIP_CALLBACK callback,
                      void *contexto);
int ZZIPSEL_puro_zip_arq(int biblioteca, const char *origem, const char *destino);
int ZZIPSEL_puro_unzip_arq(int biblioteca, const char *origem, const char *destino);
int ZZIPSEL_mini_beta_unzipa_um_arquivo(int biblioteca, int flag);
int ZZIPSEL_mini_beta_unzipa_com_subdirs(int biblioteca, int flag);
int ZZIPSEL_param_get(int biblioteca, int numero, char *buffer, int tamanho);
int ZZIPSEL_param_set(int biblioteca, int numero, const char *texto);

/* The same entries of the selected library. */
int ZZIPx_configura(ZZIP_SESSAO **sessao, const char *diretorio, const char *nome_temporario,
                    const char *nome_final, int opcoes);
int ZZIPx_sessao_inicia(ZZIP_SESSAO **sessao);
int ZZIPx_sessao_encerra(ZZIP_SESSAO **sessao);
int ZZIPx_sessao_insere_arq(ZZIP_SESSAO **sessao, const char *caminho, const char *nome_gravado,
                            const char *diretorio);
int ZZIPx_fecha_zip(ZZIP_SESSAO **sessao);
int ZZIPx_unzip_arq(const char *arquivo, const char *destino, int flags, ZZIP_CALLBACK callback, void *contexto);
int ZZIPx_puro_zip_arq(const char *origem, const char *destino);
int ZZIPx_puro_unzip_arq(const char *origem, const char *destino);
int ZZIPx_mini_beta_unzipa_um_arquivo(int flag);
int ZZIPx_mini_beta_unzipa_com_subdirs(int flag);
int ZZIPx_param_get(int numero, char *buffer, int tamanho);
int ZZIPx_param_set(int numero, const char *texto);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* PVARCHIVESEL_H */

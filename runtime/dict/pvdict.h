/* libpvdict: ZDIC, the key/value table, and configuration files of key=value lines (layered, with values of
   keys ending in "_cript" kept scrambled). */
#ifndef PVDICT_H
#define PVDICT_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef struct ZDIC ZDIC;
/* An entry; positions from ZDIC_inicio to ZDIC_fim are compared with == and moved with ZDIC_IT_anda. They
   stay valid until the dictionary changes. */
typedef struct ZDIC_ITEM ZDIC_ITEM;

/* Option bits. */
#define ZDIC_OPC_SEM_CAIXA 1     /* keys compared (and sorted) without regard to ASCII case */
#define ZDIC_OPC_APAGA 2         /* keys and values overwritten with zeros before they are freed */
#define ZDIC_OPC_CHAVE_EXATA 4   /* keys taken exactly as given (otherwise trimmed of white space first) */

/* The scramble version of "_cript" values (the only one there is). */
#define ZDIC_VERSAO_CRIPT 65
/* Longest key of ZDIC_cript_guarda, and longest stored scrambled text. */
#define ZDIC_MAX_CHAVE_CRIPT 93
#define ZDIC_MAX_TEXTO_CRIPT 399
/* Flag of the layered reads: skip the common layer "<prefix>0000<suffix>". */
#define ZDIC_CFG_SEM_COMUM 1

/* A new empty dictionary (options 0), or NULL. */
ZDIC *ZDIC_constroi(void);
/* Frees every entry and the dictionary (NULL is ignored). */
void ZDIC_destroi(ZDIC *d);
/* Sets the option bits; returns them. */
int ZDIC_muda_opcoes(ZDIC *d, int opcoes);

/* Stores a copy of valor under chave (replacing an earlier value); a NULL valor removes the key.
   Non-zero on success, 0 when memory runs out or an argument is NULL. */
int ZDIC_guarda(ZDIC *d, const char *chave, const char *valor);
/* The value (owned by the dictionary), or NULL. */
const char *ZDIC_recupera(ZDIC *d, const char *chave);
/* 1 when the key was removed, 0 when it was absent. */
int ZDIC_remove(ZDIC *d, const char *chave);

/* Stores valor scrambled under chave + "_cript" (NULL removes that key). 0 when chave is longer than 93
   characters, the scramble version is not 65, the stored text would exceed 399 characters (values of more
   than 296 bytes) or memory runs out; non-zero on success. */
int ZDIC_cript_guarda(ZDIC *d, const char *chave, const char *valor);
/* When chave + "_cript" exists, its value unscrambled (kept in the entry until the next call for it), or NULL
   when the stored text is not a scrambled value of this key; otherwise the plain value of chave, or NULL. */
const char *ZDIC_cript_recupera(ZDIC *d, const char *chave);
/* Removes chave + "_cript"; 1 when it was there. */
int ZDIC_cript_remove(ZDIC *d, const char *chave);
/* Accepts version 65 only: keeps a copy of texto (read by nothing) and returns 1; otherwise 0. */
int ZDIC_mudou_criptografia(ZDIC *d, int versao, const char *texto);

/* Reads a configuration file (lines starting with "#" are comments, other lines with "=" are split at the
   first one, key and value trimmed); later lines override earlier ones. Returns the lines taken, 0 when the
   file cannot be opened. */
int ZDIC_le_de_arquivo(ZDIC *d, const char *caminho);
/* Takes one line by the same rules with the given separator; 1 when taken. */
int ZDIC_trata_linha(ZDIC *d, const char *linha, char separador);
/* Writes every entry as "%s=%s\n" in key order (scrambled values as stored), replacing the file as a whole.
   An entry that the line format cannot hold (a line end in its key or value, "=" in its key, or a key
   starting with "#") is not written. Returns the lines written, 0 when the file cannot be written. */
int ZDIC_salva_em_arquivo(ZDIC *d, const char *caminho);

/* Walking in key order. */
ZDIC_ITEM *ZDIC_inicio(ZDIC *d);
ZDIC_ITEM *ZDIC_fim(ZDIC *d);
void ZDIC_IT_anda(ZDIC_ITEM **posicao);
const char *ZDIC_IT_getChave(const ZDIC_ITEM *item);
const char *ZDIC_IT_getValor(const ZDIC_ITEM *item);
/* The unscrambled value cached by ZDIC_cript_recupera, or NULL. */
const char *ZDIC_IT_getDecript(const ZDIC_ITEM *item);

int ZDIC_tam(const ZDIC *d);
/* 1 when empty (or NULL). */
int ZDIC_estaVazio(const ZDIC *d);
void ZDIC_dump(void);

/* Layered reading of the files "%s%02d%02d%s" (prefixo, two numbers, sufixo), each overriding the earlier:
   (0, 0) unless flags has ZDIC_CFG_SEM_COMUM, (n, 0), (n, g), (n, m); a layer whose second number is
   negative is skipped. With a non-empty infixo the four layers are read again with the suffix made of the
   first 20 characters of infixo and the first 20 of sufixo. Returns the lines taken. */
int ZDIC_le_arquivos_3cfg(ZDIC *d, const char *prefixo, const char *sufixo, int n, int m, int g,
                          const char *infixo, int flags);
int ZDIC_le_arquivos_2cfg(ZDIC *d, const char *prefixo, const char *sufixo, int n, int m, int g,
                          const char *infixo);
int ZDIC_le_arquivos_cfg(ZDIC *d, const char *prefixo, const char *sufixo, int n, int m, int g);
/* A new dictionary with the given options, read from the layers; NULL when it cannot be made. */
ZDIC *ZDIC_cria_lendo_3cfg(int opcoes, const char *prefixo, const char *sufixo, int n, int m, int g,
                           const char *infixo, int flags);
ZDIC *ZDIC_cria_lendo_2cfg(int opcoes, const char *prefixo, const char *sufixo, int n, int m, int g,
                           const char *infixo);
ZDIC *ZDIC_cria_lendo_cfg(int opcoes, const char *prefixo, const char *sufixo, int n, int m, int g);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVDICT_H */

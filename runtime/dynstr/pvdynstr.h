/* libpvdynstr: STRDINAM, the growable text made, appended to, read, edited and freed by the caller. */
#ifndef PVDYNSTR_H
#define PVDYNSTR_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The string record. A zero byte always follows the stored bytes once there is a buffer. */
typedef struct STRDINAM {
    char *buffer;        /* capacidade + 1 bytes, NULL until the first append */
    int32_t capacidade;
    int32_t posicao;     /* read position: where reading and most in-place edits start */
    int32_t fim;         /* count of stored bytes */
    int32_t opcoes;      /* STRDINAM_OPC_* */
} STRDINAM;

/* Option bit: the buffer is overwritten with zeros whenever it is freed (for secret texts). */
#define STRDINAM_OPC_APAGA 1

/* Result codes. */
#define STRDINAM_OK 0
#define STRDINAM_ERRO_MEM_REGISTRO 1
#define STRDINAM_ERRO_NULO 2
#define STRDINAM_ERRO_MEM_TEXTO 3
#define STRDINAM_ERRO_FORMATO 4
#define STRDINAM_ERRO_NULO_OUTRO 5
#define STRDINAM_ERRO_ABRIR 6
#define STRDINAM_ERRO_LEITURA 7
#define STRDINAM_ERRO_TEXTO_NULO 8
#define STRDINAM_ERRO_ESCRITA 9

/* ---- Making and freeing ---------------------------------------------------------------------------------- */

/* A new empty string into *out (NULL on failure); 0 or 1. */
int STRDINAM_cria(STRDINAM **out);
/* Make and fill; when filling fails the string is freed, *out set to NULL and the filling code returned. */
int STRDINAM_cria_inic(STRDINAM **out, const char *texto);
int STRDINAM_cria_printf(STRDINAM **out, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int STRDINAM_cria_vprintf(STRDINAM **out, const char *formato, va_list args)
    __attribute__((format(printf, 2, 0)));
int STRDINAM_cria_lendo_arquivo(STRDINAM **out, const char *caminho);

/* Free the string (NULL is ignored). */
void STRDINAM_destroi(STRDINAM *s);
void STRDINAM_vs_destroi(void *s);
/* Free *ps and set it to NULL. */
void STRDINAM_ptr_destroi(STRDINAM **ps);

/* Hands the text from the read position to the caller as a heap buffer (freed with STRDINAM_libera_memoria)
   and leaves the string empty without a buffer; NULL when there is no buffer or memory runs out. */
char *STRDINAM_destaca(STRDINAM *s);
void STRDINAM_libera_memoria(void *buffer);

/* Sets the capacity to exactly n (a negative n counts as 0); a text longer than n is cut to n bytes.
   0, 2 or 3. */
int STRDINAM_aloca(STRDINAM *s, int n);
void STRDINAM_salva_opcoes(STRDINAM *s, int opcoes);

/* ---- Appending: 0, 2 null string, 3 no memory ---------------------------------------------------------------- */

/* 8 for a null text. */
int STRDINAM_puts(STRDINAM *s, const char *texto);
/* Appends the low byte of c. */
int STRDINAM_putc(STRDINAM *s, int c);
/* The bytes may hold zeros; 8 for null bytes with n > 0 or for a negative n. */
int STRDINAM_put_bloco(STRDINAM *s, const void *bytes, int n);
/* Any length: the text is measured first. 4 when the format fails, 8 for a null format. */
int STRDINAM_printf(STRDINAM *s, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int STRDINAM_vprintf(STRDINAM *s, const char *formato, va_list args) __attribute__((format(printf, 2, 0)));
/* The whole text of outro from its start (not from its read position); 5 when outro is null. */
int STRDINAM_append(STRDINAM *s, const STRDINAM *outro);

/* ---- Reading ------------------------------------------------------------------------------------------------ */

/* The text from the read position; "" (never NULL) for a null string or one without a buffer. */
char *STRDINAM_str(const STRDINAM *s);
char *STRDINAM_vs_str(const void *s);
/* The same after skipping white space. */
char *STRDINAM_pulando_brancos(const STRDINAM *s);
/* The whole buffer from its start, its end stored at *tamanho (may be NULL); "" and 0 without a buffer. */
char *STRDINAM_texto_e_tamanho(const STRDINAM *s, int *tamanho);
/* End minus read position; 0 for null. */
int STRDINAM_tam(const STRDINAM *s);
/* Bytes left to read; 0 when none. */
int STRDINAM_disponiveis(const STRDINAM *s);
/* The byte (0..255) at the read position, which then moves on; -1 at the end or without a buffer. */
int STRDINAM_getc(STRDINAM *s);
/* The same without moving. */
int STRDINAM_peek(const STRDINAM *s);
/* Copies up to n bytes from the read position and moves it on; returns the count. */
int STRDINAM_get_bloco(STRDINAM *s, void *destino, unsigned n);
/* Read position 0. */
void STRDINAM_rewind(STRDINAM *s);
/* Read position and end 0, text empty, capacity kept. */
void STRDINAM_limpa(STRDINAM *s);

/* ---- In-place edits, from the read position ------------------------------------------------------------------ */

/* Every run of c becomes one c; returns the count removed. */
int STRDINAM_tirou_caracteres_consecutivos(STRDINAM *s, int c);
/* Removes trailing blanks (space, tab); returns their count. */
int STRDINAM_tirou_brancos_do_final(STRDINAM *s);
/* Removes trailing blanks, carriage returns and line feeds; returns their count. */
int STRDINAM_tirou_brancos_e_lf_do_final(STRDINAM *s);
/* Removes the leading characters c, keeping one when the text is nothing but c; returns the count removed. */
int STRDINAM_tirou_caracteres_do_inicio(STRDINAM *s, int c);
/* Replaces the first c with novo (novo 0 cuts the text there); 1 when found, else 0. */
int STRDINAM_trocou_primeira_ocorrencia(STRDINAM *s, int c, int novo);
/* Word wrap at largura columns: when a line has largura characters and another follows, its last blank after
   its first character becomes a line feed (a line without one stays long). Returns the breaks made. */
int STRDINAM_ajusta_quebras_de_linha(STRDINAM *s, int largura);

/* ---- Files ------------------------------------------------------------------------------------------------- */

/* Appends the file's bytes up to its first zero byte. 0, 2, 8, 6, 7 or 3. */
int STRDINAM_le_arquivo(STRDINAM *s, const char *caminho);
/* Creates or truncates the file (mode 0777 before the umask) with the text from the read position.
   0, 2, 8, 6 or 9. */
int STRDINAM_escreve_arquivo(const STRDINAM *s, const char *caminho);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
#define PVDYNSTR_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVDYNSTR_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVDYNSTR_STATIC_ASSERT
PVDYNSTR_STATIC_ASSERT(offsetof(STRDINAM, capacidade) == sizeof(void *), "STRDINAM capacidade offset");
PVDYNSTR_STATIC_ASSERT(offsetof(STRDINAM, fim) == sizeof(void *) + 8, "STRDINAM fim offset");
PVDYNSTR_STATIC_ASSERT(sizeof(STRDINAM) == (sizeof(void *) == 8 ? 24 : 20), "STRDINAM size");
#undef PVDYNSTR_STATIC_ASSERT
#endif

#endif /* PVDYNSTR_H */

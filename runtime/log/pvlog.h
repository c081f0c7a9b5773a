/* libpvlog: the log service (LOGGEN_*): the log descriptor, dated and fixed log files, lines, dumps, ring. */
#ifndef PVLOG_H
#define PVLOG_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Line-format bits (LOGGEN_DEF.formato): what the line prefix shows. */
#define LOGGEN_FMT_SEPARADORES 0x01 /* "/" between the date fields, ":" between the time fields */
#define LOGGEN_FMT_SEGUNDOS 0x02
#define LOGGEN_FMT_DIA 0x04
#define LOGGEN_FMT_MES 0x08
#define LOGGEN_FMT_ANO 0x10
#define LOGGEN_FMT_ANO4 0x20     /* the year with four digits */
#define LOGGEN_FMT_COMPACTO 0x40 /* each field one character, no blank after the date */
#define LOGGEN_FMT_TAG 0x80      /* "<tag>" instead of the blank after the time */

/* Disable bits (LOGGEN_DEF.desabilita). */
#define LOGGEN_DES_NIVEL0 0x01 /* the level-0 writers do nothing (and return 1) */
#define LOGGEN_DES_NIVEL1 0x02 /* level 1 (return 2) */
#define LOGGEN_DES_NIVEL2 0x04 /* level 2 (return 4) */
#define LOGGEN_DES_RELOGIO_SISTEMA 0x80 /* date and time from time() and local time, not from BIOSRTC_le */

/* File bits (LOGGEN_DEF.modo_arquivo). */
#define LOGGEN_ARQ_ACRESCENTA 0x01 /* the file grows; otherwise it is pre-filled to tamanho bytes */
#define LOGGEN_ARQ_MASCARA 0x02    /* every byte after the header is xor-ed with mascara */
#define LOGGEN_ARQ_FECHA 0x04      /* the file is closed after every write */
#define LOGGEN_ARQ_DATADO 0x08     /* one "%04d%02x%02x.ZL1" file a day in the directory path */
#define LOGGEN_ARQ_MENSAL 0x10     /* with LOGGEN_ARQ_DATADO, one file a month (day 00) */
#define LOGGEN_ARQ_SILENCIOSO 0x20 /* no "aberto(lnx)" and "desinstalado" lines */
#define LOGGEN_ARQ_PATH_ABSOLUTO 0x40 /* the path is not placed under the base directory */

/* LOGGENLOCAL_* flags. */
#define LOGGENLOCAL_FECHA_SE_PEDIDO 0x01 /* close the file afterwards when LOGGEN_ARQ_FECHA is set */
#define LOGGENLOCAL_FLUSH 0x02           /* push the file to the disk after the line */

/* Room that LOGGEN_monta_path needs in its out buffer, terminating zero included. */
#define LOGGEN_TAM_PATH 512

/* Longest formatted text of one line; longer texts are cut. */
#define LOGGEN_TAM_TEXTO 499

struct LOGGEN_ESTADO;
struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/*
 * The log descriptor: a static record owned by the client library, passed to every call. The client fills
 * the fields up to dias_apagados (use designated initialisers: the compiler pads after the byte fields) and
 * leaves the rest zero; the service keeps its own state in them.
 */
typedef struct LOGGEN_DEF {
    const char *nome;       /* written in the header and in the status lines */
    const char *path;       /* dated: the directory, under the base directory unless LOGGEN_ARQ_PATH_ABSOLUTO;
                               undated: the file's full path */
    const char *tag;        /* shown in angle brackets with LOGGEN_FMT_TAG; may be null */
    uint8_t formato;        /* LOGGEN_FMT_* */
    uint8_t desabilita;     /* LOGGEN_DES_* */
    uint8_t modo_arquivo;   /* LOGGEN_ARQ_* */
    uint8_t mascara;        /* the xor byte of LOGGEN_ARQ_MASCARA */
    int32_t tamanho;        /* size in bytes of a pre-filled file */
    uint8_t enchimento;     /* the byte that pre-fills a file and marks its free end */
    uint32_t dias_mantidos; /* dated: days (months) kept before today; 0 means 11 (monthly: 1) */
    uint32_t dias_apagados; /* dated: days (months) before those whose files are deleted; 0 means 60 (2) */
    /* The service's own state. */
    struct LOGGEN_ESTADO *estado; /* made at the first locked call: open file, lock, ring */
    int32_t pos_escrita;          /* position of the next byte in a pre-filled file */
    uint8_t aberto;               /* the file is open */
    uint8_t abriu;                /* the "aberto(lnx)" line was written since the descriptor was installed */
} LOGGEN_DEF;

/* ---- Descriptors, files and purge ------------------------------------------------------------------------ */

/* Makes a dated log's directory, restarts the file as LOGGEN_inicio_dia when reinicia is non-zero, opens
   (creating) the file, closes it again under LOGGEN_ARQ_FECHA, then purges. Returns 0. */
int LOGGEN_instala(LOGGEN_DEF *d, int reinicia);
/* Drops the ring (reporting the count), closes with "fechado", writes "desinstalado", frees the state.
   A write in progress on another thread ends first; a write waiting for the lock then does nothing, and the
   state is freed when the last such writer lets go. Returns d. */
LOGGEN_DEF *LOGGEN_desinstala(LOGGEN_DEF *d);
/* Closes with "fechado", deletes an undated file, and opens the file of today again. */
void LOGGEN_inicio_dia(LOGGEN_DEF *d);
/* Deletes the dated files older than the days kept. */
void LOGGEN_limpa_passado(LOGGEN_DEF *d);
/* When the file is open: a status line "fechado" (or the text) and close. The next write opens it again. */
void LOGGEN_fecha(LOGGEN_DEF *d);
void LOGGEN_fech_com_texto(LOGGEN_DEF *d, const char *texto);
/* The log's directory without a trailing "/" into out (LOGGEN_TAM_PATH bytes). Returns out. */
char *LOGGEN_monta_path(LOGGEN_DEF *d, char *out);
/* The base directory: key "BASE" of "LOGGENER.CFG", read once, ending in "/"; or "". */
const char *LOGGEN_path_base(void);

/* ---- Lines ------------------------------------------------------------------------------------------------ */

/* One line with the prefix; a formatted text is cut to LOGGEN_TAM_TEXTO characters. The level-gated forms
   return 1, 2 or 4 without writing when LOGGEN_DES_NIVEL0, 1 or 2 is set; all return 0 otherwise. */
int LOGGEN_printf(LOGGEN_DEF *d, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int LOGGEN_print(LOGGEN_DEF *d, const char *formato, va_list args);
int LOGGEN_p_print(LOGGEN_DEF *d, const char *formato, va_list *args);
int LOGGEN_print1(LOGGEN_DEF *d, const char *formato, va_list args);
int LOGGEN_p_print1(LOGGEN_DEF *d, const char *formato, va_list *args);
int LOGGEN_print2(LOGGEN_DEF *d, const char *formato, va_list args);
int LOGGEN_p_print2(LOGGEN_DEF *d, const char *formato, va_list *args);
/* Not gated. */
int LOGGEN_formata(LOGGEN_DEF *d, const char *formato, va_list args);
int LOGGEN_p_formata(LOGGEN_DEF *d, const char *formato, va_list *args);
int LOGGEN_puts(LOGGEN_DEF *d, const char *texto);

/* Unlocked forms, for a caller that holds the lock (LOGGENLOCAL_requisita); flags LOGGENLOCAL_*. */
int LOGGENLOCAL_puts(LOGGEN_DEF *d, int flags, const char *texto);
int LOGGENLOCAL_formata(LOGGEN_DEF *d, int flags, const char *formato, va_list args);
int LOGGENLOCAL_p_formata(LOGGEN_DEF *d, int flags, const char *formato, va_list *args);
/* Makes the state record on first use and takes the descriptor's lock (recursive). */
void LOGGENLOCAL_requisita(LOGGEN_DEF *d);
void LOGGENLOCAL_libera(LOGGEN_DEF *d);
/* Pushes an open file to the disk. */
void LOGGENLOCAL_flush(LOGGEN_DEF *d);
/* Closes the file, without a status line, when LOGGEN_ARQ_FECHA is set. */
void LOGGENLOCAL_fech_se_necessario(LOGGEN_DEF *d);
void LOGGENLOCAL_fech_com_texto(LOGGEN_DEF *d, const char *texto);
void LOGGENLOCAL_fecha(LOGGEN_DEF *d);

/* ---- Dumps ------------------------------------------------------------------------------------------------ */

/* Style bit 0: text with the other bytes bracketed; else bit 1: hexadecimal, 32 bytes a line; else
   hexadecimal and characters, 24 bytes a line. Null texts count as empty; a null data pointer or a length
   of 0 or less writes only the "[t=0]" line. The gated forms return 1, 2 or 4 as the lines do; else 0. */
int LOGGEN_dump(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho);
int LOGGEN_opc_dump(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                    int estilo);
int LOGGEN_dump0(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho);
int LOGGEN_dump1(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho);
int LOGGEN_dump2(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho);
int LOGGEN_opc_dump0(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                     int estilo);
int LOGGEN_opc_dump1(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                     int estilo);
int LOGGEN_opc_dump2(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                     int estilo);

/* ---- Circular buffer (nothing on a descriptor without state) ---------------------------------------------- */

/* n slots for the last n lines, which then no longer reach the file; n <= 0 deactivates. Nothing while one
   is active. */
void LOGGEN_bufcirc_ativa(LOGGEN_DEF *d, int n);
/* Flushes, frees the slots, and lines go to the file again. */
void LOGGEN_bufcirc_desativa(LOGGEN_DEF *d);
/* Writes "--Descarte=%ld." when lines were dropped, then the held lines, oldest first. */
void LOGGEN_bufcirc_flush(LOGGEN_DEF *d);
/* Drops the held lines, counting them for the next flush. */
void LOGGEN_bufcirc_descarta(LOGGEN_DEF *d);

/* ---- Archiving and characters ------------------------------------------------------------------------------ */

/* Writes "zip.", closes with "fechado" and adds the log's files (dated: every *.ZL1 and *.ZL0 of its
   directory, in name order) to the archive session through ZZIPx_sessao_insere_arq, the log's name as
   directory text. Returns 0 or the first failing result of the archive service (no file is added after it). */
int LOGGEN_zipa(LOGGEN_DEF *d, struct ZZIP_SESSAO **sessao);

/* "0".."9", "A".."Z", "a".."z" for 0..61, "?" otherwise. */
char LOGGEN_byte_compactado(int n);
/* The compact character of the value of a BCD byte. */
char LOGGEN_bcd_compactado(uint8_t b);
/* low + high - c when c lies in low..high, else c: the same in every library, and its own inverse. */
int LOGGEN_embaralha_caracter(int c, int low, int high);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Client libraries share the descriptor by binary layout. */
#if defined(__cplusplus)
#define PVLOG_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVLOG_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVLOG_STATIC_ASSERT
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, formato) == 3 * sizeof(void *), "LOGGEN_DEF formato offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, mascara) == 3 * sizeof(void *) + 3, "LOGGEN_DEF mascara offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, tamanho) == 3 * sizeof(void *) + 4, "LOGGEN_DEF tamanho offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, enchimento) == 3 * sizeof(void *) + 8, "LOGGEN_DEF enchimento offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, dias_mantidos) == 3 * sizeof(void *) + 12, "LOGGEN_DEF dias offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, dias_apagados) == 3 * sizeof(void *) + 16, "LOGGEN_DEF purga offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, estado) == (sizeof(void *) == 8 ? 48 : 32), "LOGGEN_DEF estado offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, pos_escrita) == (sizeof(void *) == 8 ? 56 : 36),
                    "LOGGEN_DEF pos_escrita offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, aberto) == (sizeof(void *) == 8 ? 60 : 40), "LOGGEN_DEF aberto offset");
PVLOG_STATIC_ASSERT(offsetof(LOGGEN_DEF, abriu) == (sizeof(void *) == 8 ? 61 : 41), "LOGGEN_DEF abriu offset");
PVLOG_STATIC_ASSERT(sizeof(LOGGEN_DEF) == (sizeof(void *) == 8 ? 64 : 44), "LOGGEN_DEF size");
#undef PVLOG_STATIC_ASSERT
#endif

#endif /* PVLOG_H */

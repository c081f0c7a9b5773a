/* Field-value converter: values handed over one at a time stored into the fields of a binary record. */
#ifndef PVRECFIELDS_H
#define PVRECFIELDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

typedef struct DELPHCAMPO {
    uint8_t tipo;
    int32_t offset;
    int32_t tamanho;
    int32_t parametro;
} DELPHCAMPO;

typedef struct DELPHTAB {
    int32_t chave;
    DELPHCAMPO campo;
} DELPHTAB;

/* Each conversion returns 1 when the field was set and 0 when not. A value is a record holding its datum at
   byte 8 (kinds 0 and 4: text pointer, 1: int32_t, 2: double, 3: int64_t in ten-thousandths, 5: pointer to a
   packed decimal); for kind 90 the value pointer is the text itself. */

/* options 1: the table is sorted by key and searched by halves; otherwise the first entry with the key. */
int CNVDELPH_trata_tabela(const DELPHTAB *table, int count, int options, int32_t key, const void *value, int kind,
                          void *record, int record_size);
/* 0 when record_size > 0 and the offset is not below it, or for a code without conversion. */
int CNVDELPH_converte_um(const DELPHCAMPO *descriptor, const void *value, int kind, void *record, int record_size);

int ZDELPH_transferiu_binario(void *dst, int dst_size, const void *src, int src_size);
int ZDELPH_pegou_binario(void *field, int size, int decimals, const void *value, int kind);
/* options 1: no NUL at position size. */
int ZDELPH_pegou_string(void *field, int size, int options, const void *value, int kind);
/* n characters packed 6 bits each into (6n + 7) / 8 bytes. */
int ZDELPH_pegou_compacto(void *field, int n, const void *value, int kind);
/* 6-byte amounts with two and with four stored decimals. */
int ZDELPH_pegou_valor(void *field, const void *value, int kind);
int ZDELPH_pegou_val4casas(void *field, const void *value, int kind);
/* From YYYYMMDD, DD?MM?YYYY and HHMMSS; NULL outputs are skipped. */
int ZDELPH_pegou_data(int *day, int *month, int *year, const void *value, int kind);
int ZDELPH_pegou_sep_data(int *day, int *month, int *year, const void *value, int kind);
int ZDELPH_pegou_horario(int *hour, int *minute, int *second, const void *value, int kind);
/* off 0 means '-'. */
int ZDELPH_pegou_sequencia_de_bits(void *field, int size, int n, int off, const void *value, int kind);
int ZDELPH_pegou_base64(void *field, int size, const void *value, int kind);
/* n 6-bit code characters in a field of size bytes. */
int ZDELPH_pegou_codalfa(void *field, int size, int n, const void *value, int kind);

/* The log file, named by ZDELPH_nome_do_log and opened for appending at each call. */
extern const char *ZDELPH_nome_do_log;
const char *ZDELPH_aponta_nome_do_log(void);
void ZDELPH_printlog(const char *format, ...) __attribute__((format(printf, 1, 2)));
void ZDELPH_dump(const void *bytes, int n);

#pragma GCC visibility pop
#ifdef __cplusplus
}
static_assert(sizeof(DELPHCAMPO) == 16 && offsetof(DELPHCAMPO, offset) == 4 && offsetof(DELPHCAMPO, parametro) == 12,
              "DELPHCAMPO layout");
static_assert(sizeof(DELPHTAB) == 20 && offsetof(DELPHTAB, campo) == 4, "DELPHTAB layout");
#endif

#endif

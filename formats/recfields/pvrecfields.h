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

int CNVDELPH_trata_tabela(const DELPHTAB *table, int count, int options, int32_t key, const void *value, int kind,
                          void *record, int record_size);
int CNVDELPH_converte_um(const DELPHCAMPO *descriptor, const void *value, int kind, void *record, int record_size);
int ZDELPH_transferiu_binario(void *dst, int dst_size, const void *src, int src_size);
int ZDELPH_pegou_binario(void *field, int size, int decimals, const void *value, int kind);
int ZDELPH_pegou_string(void *field, int size, int options, const void *value, int kind);
int ZDELPH_pegou_data(int *day, int *month, int *year, const void *value, int kind);
int ZDELPH_pegou_horario(int *hour, int *minute, int *second, const void *value, int kind);
int ZDELPH_pegou_sequencia_de_bits(void *field, int size, int n, int off, const void *value, int kind);

extern const char *ZDELPH_nome_do_log;
const char *ZDELPH_aponta_nome_do_log(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
static_assert(sizeof(DELPHCAMPO) == 16 && offsetof(DELPHCAMPO, offset) == 4 && offsetof(DELPHCAMPO, parametro) == 12,
              "DELPHCAMPO layout");
static_assert(sizeof(DELPHTAB) == 20 && offsetof(DELPHTAB, campo) == 4, "DELPHTAB layout");
#endif

#endif

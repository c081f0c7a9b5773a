/* Record to fixed-width text converter: one line of fixed columns written from and read into a record. */
#ifndef PVRECTEXT_H
#define PVRECTEXT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* One column; a table ends with the entry of type 0. */
typedef struct SDFCAMPO {
    int8_t tipo;
    uint8_t largura;
    void *endereco;
} SDFCAMPO;

int ZSDF_escreve(const void *record, char *line, int capacity, const SDFCAMPO *table, const void *base);
int sdffar_escreve(char *line, const SDFCAMPO *table, int capacity);
void ZSDF_le(void *record, const char *line, const SDFCAMPO *table, const void *base);
void sdffar_le(const char *line, const SDFCAMPO *table);

extern const char ZSDF_texto_id_versao[];
const char *ZSDF_versao_da_biblioteca(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
static_assert(offsetof(SDFCAMPO, endereco) == sizeof(void *) && sizeof(SDFCAMPO) == 2 * sizeof(void *),
              "SDFCAMPO layout");
#endif

#endif

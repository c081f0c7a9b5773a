/* Record to XML converter: field tables, file reading and writing, counted texts and the converter log. */
#ifndef PVRECXML_H
#define PVRECXML_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

typedef struct CNVCAMPO {
    int8_t tipo;
    int16_t offset;
    uint8_t tamanho;
    uint32_t parametro;
} CNVCAMPO;

/* One table entry: the element name and where its field lives. */
typedef struct CNVXMLTAB {
    const char *nome;
    CNVCAMPO campo;
} CNVXMLTAB;

#define CNVXML_OPC_ORDENADA 1
#define CNVXML_OPC_SEM_ZEROS 2
#define CNVXML_OPC_TEXTO_VAZIO 4
#define CNVXML_OPC_BRANCOS_VAZIO 8
#define CNVXML_OPC_ATRIBUTO_T 16
#define CNVXML_OPC_T_SEM_TIPO0 32

void CNVXML_inicia(void);
void CNVXML_termina(void);

/* document, ns, parent and writer are libxml2's xmlDocPtr, xmlNsPtr, xmlNodePtr and xmlTextWriterPtr. */
int CNVXML_le_arquivo(const char *path, const CNVXMLTAB *table, int count, int options, void *record,
                      int record_size, const char *ns_href, const char *root, ...);
int CNVXML_grava_arquivo(const char *path, const CNVXMLTAB *table, int count, int options, const void *record,
                         int record_size, const char *ns_href, const char *root, ...);
int CNVXML_modifica_arquivo(const char *path, const CNVXMLTAB *table, int count, int options, const void *record,
                            int record_size, const char *ignored, const char *root, ...);
void CNVXML_varre_lendo(void *document, void *ns, void *parent, const CNVXMLTAB *table, int count, int options,
                        void *record, int record_size);
int CNVXML_varre_gravando(void *document, void *writer, const CNVXMLTAB *table, int count, int options,
                          const void *record, int record_size);

/* Counted text: 32-bit length, the bytes and a NUL; the pointer is to the bytes. */
char *CNVXML_aloca_string(int n);
void CNVXML_libera_string(char *text);
void CNVXML_libera_ptrstring(char **text);
int CNVXML_tamanho_da_string(const char *text);

extern const char *CNVXML_nome_do_log;
void CNVXML_printlog(const char *format, ...) __attribute__((format(printf, 1, 2)));
void CNVXML_dump(const void *bytes, int n);

extern const char CNVXML_texto_id_versao[];
const char *CNVXML_versao_da_biblioteca(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(CNVCAMPO) == 12 && offsetof(CNVCAMPO, offset) == 2 && offsetof(CNVCAMPO, tamanho) == 4 &&
                  offsetof(CNVCAMPO, parametro) == 8,
              "CNVCAMPO layout");
#endif

#endif

/* XML document helper: one opaque handle over a libxml2 document, six cursor slots, typed reads and writers. */
#ifndef PVXML_H
#define PVXML_H

#include <stddef.h>

#include "pvdynstr.h"
#include "pvrecxml.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* An opaque pointer: ZXML_inicializa prepares it and ZXML_descarta ends it, and the tests load
   into a handle again after ZXML_descarta without a new ZXML_inicializa. */
typedef struct ZXMLREG *ZXML;

void ZXML_inicializa(ZXML *h);
void ZXML_descarta(ZXML *h);

/* Gives 0 when loaded. The tests expect 3 for a document that does not parse, which leaves the
   handle with no root, and 1 for a null handle pointer. */
int ZXML_carrega_string(ZXML *h, const char *text);
int ZXML_carrega_STRDINAM(ZXML *h, STRDINAM *s);
int ZXML_carrega_arquivo(ZXML *h, const char *path);
int ZXML_opc_carrega_string(ZXML *h, const char *text, int encoding, int options);
int ZXML_opc_carrega_STRDINAM(ZXML *h, STRDINAM *s, int encoding, int options);
int ZXML_opc_carrega_arquivo(ZXML *h, const char *path, int encoding, int options);
/* Gives 1 when the root element has the name and 0 otherwise, also on a handle with no document. */
int ZXML_root_igual(ZXML *h, const char *name);

int ZXML_posiciona_em_tag(ZXML *h, int slot, int from, const char *tag);
/* The tags end with NULL. */
int ZXML_procura_subnivel(ZXML *h, int slot, int from, ...);
/* The first step can sit on a blank text node, where ZXML_compara_tag gives 16. */
int ZXML_inicia_varredura(ZXML *h, int slot, int from);
/* Later steps pass over blank text and give 14 after the last element. */
int ZXML_proximo_filho(ZXML *h, int slot);
/* Gives 0 on a match; a slot outside 0 to 5 gives 5. */
int ZXML_compara_tag(ZXML *h, int slot, const char *name);

int ZXML_compara_conteudo(ZXML *h, int slot, const char *text);
int ZXML_compara_UTF8_conteudo(ZXML *h, int slot, const char *text);
int ZXML_compara_STRDINAM_conteudo(ZXML *h, int slot, STRDINAM *s);
int ZXML_compara_STRDINAM_UTF8_conteudo(ZXML *h, int slot, STRDINAM *s);
int ZXML_extrai_conteudo(ZXML *h, int slot, char *dst, int size, int options);
int ZXML_extrai_UTF8_conteudo(ZXML *h, int slot, char *dst, int size, int options);
int ZXML_extrai_STRDINAM_conteudo(ZXML *h, int slot, STRDINAM **s);
int ZXML_extrai_STRDINAM_UTF8_conteudo(ZXML *h, int slot, STRDINAM **s);
int ZXML_extrai_propriedade(ZXML *h, int slot, char *dst, int size, int options, const char *name);
int ZXML_extrai_STRDINAM_propriedade(ZXML *h, int slot, STRDINAM **s, int ignored, const char *name);
int ZXML_atualiza_conteudo(ZXML *h, int slot, const char *text);

/* With options 1 a text that does not fit is not cut: the result is 10 and dst is left untouched.
   With 0 it is cut to size - 1 chars. A from outside the slots gives 6. */
int ZXML_extrai_texto_de_tag(ZXML *h, int from, const char *tag, char *dst, int size, int options);
/* The UTF-8 text becomes Latin-1, a character Latin-1 lacks becomes a space, and a missing tag
   gives 7. */
int ZXML_extrai_UTF8_texto_de_tag(ZXML *h, int from, const char *tag, char *dst, int size, int options);
int ZXML_extrai_STRDINAM_de_tag(ZXML *h, int from, const char *tag, STRDINAM **s, int ignored);
int ZXML_extrai_STRDINAM_UTF8_de_tag(ZXML *h, int from, const char *tag, STRDINAM **s, int ignored);
int ZXML_extrai_valor(ZXML *h, int from, const char *tag, void *v);
int ZXML_extrai_UTF8_valor(ZXML *h, int from, const char *tag, void *v);
int ZXML_extrai_compacto(ZXML *h, int from, const char *tag, void *dst, int n);
int ZXML_extrai_UTF8_compacto(ZXML *h, int from, const char *tag, void *dst, int n);
/* The decimal text is stored as an integer of len bytes, so 70000 fits in 4; the tests expect 12
   for len 9. */
int ZXML_extrai_binario(ZXML *h, int from, const char *tag, void *dst, int len);
int ZXML_extrai_UTF8_binario(ZXML *h, int from, const char *tag, void *dst, int len);
/* Reads a DD/MM/AAAA hh:mm:ss text, and null pointers are taken for the parts not wanted. */
int ZXML_extrai_data(ZXML *h, int from, const char *tag, int *day, int *month, int *year, int *hour, int *minute,
                     int *second);
int ZXML_extrai_UTF8_data(ZXML *h, int from, const char *tag, int *day, int *month, int *year, int *hour,
                          int *minute, int *second);
int ZXML_extrai_data_DD_MM_AAAA(ZXML *h, int from, const char *tag, int *day, int *month, int *year, int *hour,
                                int *minute, int *second);
int ZXML_extrai_UTF8_data_DD_MM_AAAA(ZXML *h, int from, const char *tag, int *day, int *month, int *year,
                                     int *hour, int *minute, int *second);
/* Reads AAAA-MM-DDThh:mm:ss; a date without its time gives 13. */
int ZXML_extrai_data_AAAA_MM_DD(ZXML *h, int from, const char *tag, int *day, int *month, int *year, int *hour,
                                int *minute, int *second);
int ZXML_extrai_UTF8_data_AAAA_MM_DD(ZXML *h, int from, const char *tag, int *day, int *month, int *year,
                                     int *hour, int *minute, int *second);
/* Line breaks inside the base64 are passed over. An empty element writes an empty file, and a file
   that cannot be created gives 40. */
int ZXML_extrai_base64_para_arquivo(ZXML *h, int from, const char *tag, const char *path);

int ZXML_grava_xml_em_arquivo(ZXML *h, const char *path);
int ZXML_grava_opc_xml_em_arquivo(ZXML *h, const char *path, int options);
/* Each save is added to the end of the text the handle holds, and *text shows all of it until
   ZXML_libera_string_gravado releases it. */
int ZXML_grava_xml_em_string(ZXML *h, char **text);
/* With options 1 the XML declaration is left out and each save ends with a newline. */
int ZXML_grava_opc_xml_em_string(ZXML *h, char **text, int options);
void ZXML_libera_string_gravado(ZXML *h);
int ZXML_grava_xml_em_STRDINAM(ZXML *h, STRDINAM **s);
int ZXML_grava_opc_xml_em_STRDINAM(ZXML *h, STRDINAM **s, int options);

/* The text is escaped on save, so "1 < 2" comes out as 1 &lt; 2. */
int ZXML_adiciona_tag(ZXML *h, int slot, const char *name, const char *text);
/* Copies the node at slot from of source; into an empty handle with mode 1, the copy becomes the
   root. */
int ZXML_copia_no(ZXML *h, int slot, ZXML *source, int from, int mode);
int ZXML_grava_opc_no_em_STRDINAM(ZXML *h, int slot, STRDINAM **s, int options);
int ZXML_grava_no_em_arquivo(ZXML *h, int slot, const char *path);
int ZXML_grava_opc_no_em_arquivo(ZXML *h, int slot, const char *path, int options);
int ZXML_carrega_no_de_arquivo(ZXML *h, int slot, const char *path);

/* Gives 22 while the handle already holds a document; the saved document declares ISO-8859-1. */
int ZXML_cria_escritor(ZXML *h, const char *root);
int ZXML_escritorNS_cria(ZXML *h, const char *prefix, const char *root, const char *ns_uri);
int ZXML_escritor_abre_elemento(ZXML *h, const char *name);
int ZXML_escritorNS_abre_elemento(ZXML *h, const char *prefix, const char *name, const char *ns_uri);
int ZXML_escritor_fecha_elemento(ZXML *h);
/* The text is filtered: in the tests a tab and a Latin-1 ç each become a space. */
int ZXML_escritor_grava_tag(ZXML *h, const char *name, const char *text);
int ZXML_escritorNS_grava_tag(ZXML *h, const char *prefix, const char *name, const char *ns_uri, const char *text);
int ZXML_escritor_grava_tag_sem_filtrar(ZXML *h, const char *name, const char *text);
int ZXML_escritorNS_grava_tag_sem_filtrar(ZXML *h, const char *prefix, const char *name, const char *ns_uri,
                                          const char *text);
/* Filter 2 keeps Latin-1 letters such as ç. */
int ZXML_escritor_grava_filtr_tag(ZXML *h, const char *name, const char *text, int filter);
int ZXML_escritorNS_grava_filtr_tag(ZXML *h, const char *prefix, const char *name, const char *ns_uri,
                                    const char *text, int filter);
int ZXML_escritor_grava_STRDINAM_tag(ZXML *h, const char *name, STRDINAM *s, int filter);
/* The bytes are taken low byte first and written in decimal, so {0x10, 0x27} becomes 10000; len 9
   gives 12. */
int ZXML_escritor_grava_binario(ZXML *h, const char *name, const void *bytes, int len);
int ZXML_escritorNS_grava_binario(ZXML *h, const char *prefix, const char *name, const char *ns_uri,
                                  const void *bytes, int len);
int ZXML_escritor_grava_inteiro(ZXML *h, const char *name, int n);
int ZXML_escritor_escreve_atributo(ZXML *h, const char *name, const char *value);
int ZXML_escritorNS_escreve_atributo(ZXML *h, const char *prefix, const char *name, const char *value,
                                     const char *ns_uri);
/* Closes the elements still open; any writer call after it gives 33. */
int ZXML_fecha_escritor(ZXML *h);

/* The tags end with NULL. */
int ZXML_grava_tabela(ZXML *h, const CNVXMLTAB *table, int count, int options, const void *record, int record_size,
                      ...);
/* The names after root end with NULL and lead from the root down to the record's element. The
   result is 32 when the root differs and 44 when a step is missing. */
int ZXML_le_tabela(ZXML *h, const CNVXMLTAB *table, int count, int options, void *record, int record_size,
                   const char *root, ...);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif

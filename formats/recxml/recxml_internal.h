// Field rules shared by the table walkers of the XML converter.
#ifndef RECXML_INTERNAL_H
#define RECXML_INTERNAL_H

#include <string>

#include "pvrecxml.h"

namespace pvrecxml {

// The field's text by its type's write rule; false when no element is written. kind is the "T" value.
bool texto_do_campo(const CNVCAMPO &c, int options, const unsigned char *record, std::string &out, int &kind);
// Stores text (ISO-8859-1) into the field by its type's read rule; a refused text leaves the field.
void grava_no_campo(const CNVCAMPO &c, const char *text, unsigned char *record);
// true when the field lies where the record size allows it to be touched.
bool campo_no_registro(const CNVCAMPO &c, int record_size);
// Binary search or first match by element name; -1 when absent.
int procura_nome(const CNVXMLTAB *table, int count, int options, const char *name);

}  // namespace pvrecxml

#endif

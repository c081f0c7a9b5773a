// Field rules shared by the table walkers of the XML converter.
#ifndef RECXML_INTERNAL_H
#define RECXML_INTERNAL_H

#include <cstdint>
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

// Unsigned little-endian integers of n bytes (n <= 8).
uint64_t le_binario(const unsigned char *p, int n);
void grava_binario(unsigned char *p, int n, uint64_t v);
bool cabe(uint64_t v, int n);
// v with a '.' before its last decimals digits and at least one digit before it.
std::string texto_fixo(uint64_t v, int decimals);
// Text of an unsigned number field of n bytes holding the value x 10^decimals: a plain binary up to 8 bytes,
// BINQ groups of 10^19 (as BINQ18) above; false when it is left out (zero with sem_zeros, or unreadable).
bool texto_numero(const unsigned char *f, int n, int decimals, bool sem_zeros, std::string &out);
// The value x 10^decimals of an unsigned decimal text, as digits without leading zeros; false when it has none.
bool digitos_escalados(const char *t, int decimals, std::string &out);
// Stores digits into an unsigned number field of n bytes; false, the field unchanged, when they do not fit.
bool grava_digitos(unsigned char *f, int n, const std::string &digitos);
// The two's complement over n bytes (1 to 8) of minus the digits' value; false when it does not fit.
bool negativo_em(const std::string &digitos, int n, uint64_t &complemento);

}  // namespace pvrecxml

#endif

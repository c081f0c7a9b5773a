// The handle record behind ZXML and helpers shared by the helper's sources.
#ifndef XML_INTERNAL_H
#define XML_INTERNAL_H

#include <string>

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include "pvxml.h"

struct ZXMLREG {
    xmlDocPtr doc;
    xmlNodePtr raiz;
    xmlBufferPtr saida;
    xmlTextWriterPtr escritor;
    xmlNodePtr slot[6];
};

namespace pvxml {

inline const xmlChar *X(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// Creates the record on first use; false when memory runs out.
bool garante_registro(ZXML *h);
void descarta_documento(ZXMLREG *r);
void aponta_raiz(ZXMLREG *r);
// Saves the node (or the whole document for NULL) into a new text; 0 or the save codes.
int salva_texto(xmlDocPtr doc, int options, std::string &out);

}  // namespace pvxml

#endif

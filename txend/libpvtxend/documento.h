// An XML handle of libpvxml that discards its document with the object.
#ifndef FIMTRN_DOCUMENTO_H
#define FIMTRN_DOCUMENTO_H

#include <string>

#include "pvxml.h"

namespace fimtrn {

struct Documento {
    ZXML h;
    Documento() { ZXML_inicializa(&h); }
    ~Documento() { ZXML_descarta(&h); }
    Documento(const Documento &) = delete;
    Documento &operator=(const Documento &) = delete;
    bool carrega(const std::string &texto) { return ZXML_carrega_string(&h, texto.c_str()) == 0; }
};

}  // namespace fimtrn

#endif  // FIMTRN_DOCUMENTO_H

// The direct road to the loyalty server: the request body and the evaluation of its answer (apart, so that the
// evaluation can be fuzzed on its own).
#ifndef PVBACKOFFICE_FIDELIZACAO_H
#define PVBACKOFFICE_FIDELIZACAO_H

#include <string>

#include "pvxml.h"

namespace fidelizacao {

// The document-style envelope around the terminal's document (inside CDATA, a "]]>" of its own split across
// two sections) and the sending store and terminal.
std::string corpo(const std::string &documento, int loja, int pdv);

// The answer: its root's Body, holding FidelizAcessoResult directly, whose text is the answer document, parsed
// into *resposta (left empty otherwise). 0; 53 the answer is no XML document, 54 no Body, 55 no result under
// Body, 50 the result is empty, 57 it is no XML document.
int avalia(const char *resposta, ZXML *documento);

}  // namespace fidelizacao

#endif  // PVBACKOFFICE_FIDELIZACAO_H

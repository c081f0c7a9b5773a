// The builds without an electronic journal: no context is ever made, so no block is ever written.
#include "nucleo.h"

namespace ktrcb {
namespace arquivo_jornal {

ZFDET_contexto *cria() { return nullptr; }

void destroi(ZFDET_contexto *) {}

void bloco(ZFDET_contexto *, const char *, const void *, int, int) {}

void constantes(ZFDET_contexto *, const char *, const char *, int) {}

}  // namespace arquivo_jornal
}  // namespace ktrcb

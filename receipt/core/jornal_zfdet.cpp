// The journal store of the builds that keep one: the electronic-journal library.
#include "nucleo.h"

namespace ktrcb {
namespace arquivo_jornal {

ZFDET_contexto *cria() { return ZFDET_cria(); }

void destroi(ZFDET_contexto *c) { ZFDET_destroi(c); }

void bloco(ZFDET_contexto *c, const char *chave, const void *dados, int n, int tipo) {
  ZFDET_mais_um_bloco(c, chave, dados, n, tipo);
}

void constantes(ZFDET_contexto *c, const char *chave, const char *texto, int n) {
  ZFDET_grava_constantes(c, chave, texto, n);
}

}  // namespace arquivo_jornal
}  // namespace ktrcb

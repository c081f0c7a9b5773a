// The vendor library of a device layer, bound by name one function at a time.
#include "dispimp_comum.h"
#include "pvktrcb.h"

namespace dispimp {

int liga_funcao(Biblioteca &b, void *funcao, int slot, const char *nome) {
  if (b.ligacao == nullptr) {
    b.ligacao = VARIASLB_cria(1, b.slots);
    if (b.ligacao == nullptr) return KTRCB_ERRO_LIGACAO;
    const int c = VARIASLB_registra_biblioteca(b.ligacao, b.alias, b.arquivo);
    if (c != 0) {
      VARIASLB_destroi(b.ligacao);
      b.ligacao = nullptr;
      return KTRCB_ERRO_LIGACAO + c;
    }
  }
  int c = VARIASLB_registra_funcao(b.ligacao, slot, nome);
  if (c == 0) c = VARIASLB_pega_funcao(b.ligacao, slot, b.alias, funcao);
  return c == 0 ? 0 : KTRCB_ERRO_LIGACAO + c;
}

}  // namespace dispimp

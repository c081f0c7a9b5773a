// Binding of the vendor library by slot.
#include <cstring>
#include <map>
#include <utility>

#include "fpcomum.h"
#include "pvfpbase.h"

namespace fpcomum {

namespace {

// The binding service keeps the first name registered into a slot, so a second function given the same slot
// would silently be called through the first one's address. Each slot's name is kept here to refuse that.
bool slot_de_outra_funcao(const Driver &d, int slot, const char *nome) {
  static std::map<std::pair<const Driver *, int>, const char *> nomes;
  try {
    const char *&registrado = nomes[{&d, slot}];
    if (registrado == nullptr) registrado = nome;
    return std::strcmp(registrado, nome) != 0;
  } catch (...) {
    return false;  // out of memory: the check is a guard only
  }
}

}  // namespace

int pega_funcao(Driver &d, void *funcao, int slot, const char *nome) {
  int r = 0;
  if (d.ligacao == nullptr) {
    d.ligacao = VARIASLB_cria(1, d.slots);
    if (d.ligacao == nullptr) {
      r = ECFIF_ERRO_LIGACAO;
    } else {
      const int c = VARIASLB_registra_biblioteca(d.ligacao, d.alias, d.biblioteca);
      if (c != 0) r = ECFIF_ERRO_LIGACAO + c;
    }
  }
  if (r == 0 && nome != nullptr && slot_de_outra_funcao(d, slot, nome)) r = ECFIF_ERRO_LIGACAO + VARIASLB_SLOT_INVALIDO;
  if (r == 0) {
    int c = VARIASLB_registra_funcao(d.ligacao, slot, nome);
    if (c == 0) c = VARIASLB_pega_funcao(d.ligacao, slot, d.alias, funcao);
    if (c != 0) r = ECFIF_ERRO_LIGACAO + c;
  }
  if (r != 0) {
    log(d.bit_ligacao, "pega_funcao(,,%d,%s,%s,%d,%s)=%d.", d.slots, d.alias, d.biblioteca, slot, nome, r);
  }
  return r;
}

void destroi_ligacao(Driver &d) {
  VARIASLB_destroi(d.ligacao);
  d.ligacao = nullptr;
}

}  // namespace fpcomum

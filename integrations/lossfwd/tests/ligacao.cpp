// The binding service as the forwarder finds it in the test program: these definitions come first, give the
// failures a test asks for, and otherwise hand over to the service.
#include <dlfcn.h>

#include "perdas_teste.h"
#include "pvdynlib.h"

namespace {

template <typename F>
F original(const char *nome) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

}  // namespace

namespace perdas {

FalhasDaLigacao &falhas_da_ligacao() {
    static FalhasDaLigacao f;
    return f;
}

}  // namespace perdas

extern "C" VARIASLB *VARIASLB_cria(int bibliotecas, int slots) {
    if (perdas::falhas_da_ligacao().cria) return nullptr;
    static auto f = original<VARIASLB *(*)(int, int)>("VARIASLB_cria");
    return f(bibliotecas, slots);
}

extern "C" int VARIASLB_registra_biblioteca(VARIASLB *ligacao, const char *alias, const char *arquivo) {
    if (perdas::falhas_da_ligacao().biblioteca) return VARIASLB_BIBLIOTECAS_CHEIA;
    static auto f = original<int (*)(VARIASLB *, const char *, const char *)>("VARIASLB_registra_biblioteca");
    return f(ligacao, alias, arquivo);
}

extern "C" int VARIASLB_registra_funcao(VARIASLB *ligacao, int slot, const char *simbolo) {
    if (slot == perdas::falhas_da_ligacao().slot) return VARIASLB_SEM_MEMORIA_FUNCAO;
    static auto f = original<int (*)(VARIASLB *, int, const char *)>("VARIASLB_registra_funcao");
    return f(ligacao, slot, simbolo);
}

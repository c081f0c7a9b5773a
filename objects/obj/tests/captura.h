// Tests' try block: runs a body and reports the exception that left it, by class, message and position.
#ifndef PVOBJ_TESTS_CAPTURA_H
#define PVOBJ_TESTS_CAPTURA_H

#include <string>

#include "pvobj.h"
#include "pvtest_espera.h"

namespace pvobjteste {

using pvtest::kSeguranca_ms;

struct Pego {
    bool pegou = false;
    const ZDefinicaoRtti *classe = nullptr;
    std::string mensagem;
    std::string arquivo;
    int linha = 0;
    int codigo = 0;
    std::string nome() const { return classe != nullptr ? classe->nome : ""; }
};

// The body must hold no object with a destructor while it may throw: the jump passes over its frame.
template <typename F>
Pego captura(F corpo) {
    Pego p;
    ZContextoTry ctx;
    ZTRY(ctx) { corpo(); }
    ZCATCH(ctx, ZExc_rtti) {
        p.pegou = true;
        p.classe = controleGeral.classe;
        p.mensagem = controleGeral.mensagem;
        p.arquivo = controleGeral.arquivo != nullptr ? controleGeral.arquivo : "";
        p.linha = controleGeral.linha;
        p.codigo = controleGeral.codigo;
    }
    ZTRY_FIM(ctx);
    return p;
}

// An object of a class, freed at the end of the test's scope.
template <typename T>
struct Objeto {
    T *p = nullptr;
    explicit Objeto(ZRtti rtti) { ZalocaObjeto(&p, rtti); }
    ~Objeto() { ZliberaObjeto(p); }
    Objeto(const Objeto &) = delete;
    Objeto &operator=(const Objeto &) = delete;
    T *operator->() const { return p; }
    T *get() const { return p; }
};

inline std::string texto(ZStream *s) {
    unsigned int n = 0;
    const char *d = ZStream_strTam(s, &n);
    return d != nullptr ? std::string(d, n) : std::string();
}

}  // namespace pvobjteste

#endif  // PVOBJ_TESTS_CAPTURA_H

// Tests' look at the loader: whether the process holds a library, asked without loading it, a function of one
// it holds, and the journal of a simulated library reached so.
#ifndef PVTEST_CARREGADA_H
#define PVTEST_CARREGADA_H

#include <dlfcn.h>

#include <string>

namespace pvtest {

// arquivo is the name the library was loaded by (or its SONAME).
inline bool biblioteca_carregada(const char *arquivo) {
    void *h = dlopen(arquivo, RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr) return false;
    dlclose(h);
    return true;
}

// Points f at the function of that name in a library the process holds (null when it lacks one).
template <typename F>
void liga(void *biblioteca, F *&f, const char *nome) {
    f = reinterpret_cast<F *>(dlsym(biblioteca, nome));
}

// The journal of a simulated library reached through a record of its functions found by name (R::carrega(),
// with the members reinicia, diario, limpa_diario and chamadas), as the driver fixture's TesteDeBiblioteca takes it.
template <typename R>
struct DiarioCarregado {
    static void reinicia() { R::carrega().reinicia(); }
    static std::string diario() { return R::carrega().diario(); }
    static void limpa_diario() { R::carrega().limpa_diario(); }
    static int chamadas(const char *funcao) { return R::carrega().chamadas(funcao); }
};

}  // namespace pvtest

#endif  // PVTEST_CARREGADA_H

// Tests' look at the loader: whether the process holds a library, asked without loading it, and a function of
// one it holds.
#ifndef PVTEST_CARREGADA_H
#define PVTEST_CARREGADA_H

#include <dlfcn.h>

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

}  // namespace pvtest

#endif  // PVTEST_CARREGADA_H

// Tests' look at the loader: whether the process holds a library, asked without loading it.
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

}  // namespace pvtest

#endif  // PVTEST_CARREGADA_H

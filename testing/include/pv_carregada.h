// Tests' look at the loader: whether the process holds a library, asked without loading it.
#ifndef PV_TESTING_PV_CARREGADA_H
#define PV_TESTING_PV_CARREGADA_H

#include <dlfcn.h>

namespace pvteste {

// arquivo is the name the library was loaded by (or its SONAME).
inline bool biblioteca_carregada(const char *arquivo) {
    void *h = dlopen(arquivo, RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr) return false;
    dlclose(h);
    return true;
}

}  // namespace pvteste

#endif  // PV_TESTING_PV_CARREGADA_H

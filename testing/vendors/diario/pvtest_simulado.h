// A simulated plug-in library as tests reach it: loaded from its build's own folder under the stand-ins
// ("gcplug", "cash_sem_2", ...), so that the library under test, opening the file by name, finds the loaded copy
// by its SONAME and nothing when no test loaded one; its journal and faults found with dlsym under the
// stand-in's prefix ("GCSIM", "TCSIM").
#ifndef PVTEST_SIMULADO_H
#define PVTEST_SIMULADO_H

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace pvtest {

class Simulado {
  public:
    // Loads PV_STAND_IN_DIR/pasta/arquivo; carregado() tells whether it came.
    Simulado(const char *pasta, const char *arquivo, const char *prefixo) : prefixo_(prefixo) {
        const char *standins = std::getenv("PV_STAND_IN_DIR");
        const std::string caminho = std::string(standins != nullptr ? standins : ".") + "/" + pasta + "/" + arquivo;
        h_ = dlopen(caminho.c_str(), RTLD_NOW | RTLD_GLOBAL);
        reinicia = funcao<void (*)()>("reinicia");
        falha = funcao<void (*)(const char *, int, int)>("falha");
        diario_ = funcao<const char *(*)()>("diario");
        chamadas = funcao<int (*)(const char *)>("chamadas");
        limpa_diario = funcao<void (*)()>("limpa_diario");
        estado_ = funcao<const char *(*)()>("estado");
    }

    bool carregado() const { return h_ != nullptr && reinicia != nullptr; }
    // A control function of the stand-in by its name without the prefix; nullptr when it has none.
    template <typename F>
    F funcao(const char *nome) const {
        if (h_ == nullptr) return nullptr;
        return reinterpret_cast<F>(dlsym(h_, (prefixo_ + "_" + nome).c_str()));
    }

    std::string diario() const { return diario_(); }
    std::string estado() const { return estado_(); }

    void (*reinicia)() = nullptr;
    void (*falha)(const char *funcao, int resultado, int vezes) = nullptr;
    int (*chamadas)(const char *funcao) = nullptr;
    void (*limpa_diario)() = nullptr;

  private:
    std::string prefixo_;
    void *h_ = nullptr;
    const char *(*diario_)() = nullptr;
    const char *(*estado_)() = nullptr;
};

}  // namespace pvtest

#endif

// The simulated E1 library as tests reach it: its control functions found with dlsym in the copy that the E1
// device layer loads by name (loaded here first when the layer has not yet).
#ifndef PVTEST_E1_H
#define PVTEST_E1_H

#include <dlfcn.h>

#include <string>

#include "e1sim.h"

namespace pvtest {

struct SimuladorE1 {
  void (*reinicia)();
  const char *(*papel)();
  int (*cortes)();
  const char *(*papel_do_corte)(int);
  void (*sensor_papel)(int);
  void (*sensor_gaveta)(int);
  void (*enfileira)(const char *, int, int);
  void (*recusa_conexao)(int);
  int (*conectada)();
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  bool carregado() const { return reinicia != nullptr; }

  static SimuladorE1 &carrega() {
    static SimuladorE1 s = [] {
      SimuladorE1 x{};
      void *h = dlopen("libE1_Impressora.so.01", RTLD_NOW);
      if (h == nullptr) return x;
      pega(h, x.reinicia, "E1SIM_reinicia");
      pega(h, x.papel, "E1SIM_papel");
      pega(h, x.cortes, "E1SIM_cortes");
      pega(h, x.papel_do_corte, "E1SIM_papel_do_corte");
      pega(h, x.sensor_papel, "E1SIM_sensor_papel");
      pega(h, x.sensor_gaveta, "E1SIM_sensor_gaveta");
      pega(h, x.enfileira, "E1SIM_enfileira");
      pega(h, x.recusa_conexao, "E1SIM_recusa_conexao");
      pega(h, x.conectada, "E1SIM_conectada");
      pega(h, x.diario, "E1SIM_diario");
      pega(h, x.chamadas, "E1SIM_chamadas");
      pega(h, x.limpa_diario, "E1SIM_limpa_diario");
      return x;
    }();
    return s;
  }

 private:
  template <typename F>
  static void pega(void *h, F &f, const char *nome) {
    f = reinterpret_cast<F>(dlsym(h, nome));
  }
};

}  // namespace pvtest

#endif

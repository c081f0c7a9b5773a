// The simulated vendor library as the driver tests reach it: its control functions found with dlsym in the
// copy the driver loads, and the test fixture that starts each test on a fresh printer and driver.
#ifndef BEMATECH_TESTS_SIMULADOR_H
#define BEMATECH_TESTS_SIMULADOR_H

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bemafiscal_sim.h"
#include "pvfpbematech.h"
#include "pvfplog.h"
#include "pvtest_filho.h"

namespace bematest {

struct Simulador {
  void (*reinicia)();
  void (*modelo)(const char *);
  BEMASIM_ESTADO *(*estado)();
  void (*falha)(const char *, int, const BEMASIM_FALHA *);
  void (*falha_simples)(const char *, int, int, int, int, int, int);
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  // The library the driver binds by the same name (loaded here first when the driver has not yet).
  static Simulador &carrega() {
    static Simulador s = [] {
      Simulador x{};
      void *h = dlopen("libbemafiscal.so.7", RTLD_NOW);
      if (h == nullptr) return x;
      x.reinicia = reinterpret_cast<void (*)()>(dlsym(h, "BEMASIM_reinicia"));
      x.modelo = reinterpret_cast<void (*)(const char *)>(dlsym(h, "BEMASIM_modelo"));
      x.estado = reinterpret_cast<BEMASIM_ESTADO *(*)()>(dlsym(h, "BEMASIM_estado"));
      x.falha = reinterpret_cast<void (*)(const char *, int, const BEMASIM_FALHA *)>(dlsym(h, "BEMASIM_falha"));
      x.falha_simples =
          reinterpret_cast<void (*)(const char *, int, int, int, int, int, int)>(dlsym(h, "BEMASIM_falha_simples"));
      x.diario = reinterpret_cast<const char *(*)()>(dlsym(h, "BEMASIM_diario"));
      x.chamadas = reinterpret_cast<int (*)(const char *)>(dlsym(h, "BEMASIM_chamadas"));
      x.limpa_diario = reinterpret_cast<void (*)()>(dlsym(h, "BEMASIM_limpa_diario"));
      return x;
    }();
    return s;
  }
};

// The whole content of a file ("" when it cannot be read).
inline std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// What the driver wrote to its log (the log folder is the test's working folder).
inline std::string texto_do_log() {
  ECFLOG_flush();
  std::string tudo;
  if (DIR *d = opendir(".")) {
    while (dirent *e = readdir(d)) {
      const std::string nome = e->d_name;
      if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".ZL1") == 0) tudo += conteudo(nome.c_str());
    }
    closedir(d);
  }
  return tudo;
}

// The clock runs a thousand times faster from now on (the test set is preloaded with libfaketime), so that
// the driver's 5-second waits take a few milliseconds.
inline void acelera_relogio() {
  std::ofstream(std::string(std::getenv("PV_TEST_DIR") != nullptr ? std::getenv("PV_TEST_DIR") : ".") +
                "/faketime.rc")
      << "+0 x1000\n";
}

// Runs one test of this program in a child process whose loader path is caminho (see pvtest_filho.h).
using pvtest::no_filho;
using pvtest::roda_filho;

// A fresh simulated printer of the given model and a driver with its port closed, block zeroed and no
// firmware version read; the log goes to the test's folder, off until a test sets ECFLOG_modo.
class Bematech : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0;
    ECFIF_fim_protocolo();
    sim().reinicia();
    std::memset(ECFIF_nvmem.bloco, 0, ECFIF_nvmem.tamanho);
    ECFIF_nvmem.flags = 0;
    ECFIF_versao_firmware = 0;
    ECFIF_inicio_dia_com_lx = 0;
    ECFBEMAT2_colunas_ecf = 0;
  }

  // A printer of the model whose driver port is open (model detected).
  void modelo(const char *texto) {
    sim().modelo(texto);
    ECFIF_fim_protocolo();
  }
  static void falha(const char *funcao, int vezes, int resultado, int ack = 6, int st1 = 0, int st2 = 0,
                    int st3 = 0) {
    sim().falha_simples(funcao, vezes, resultado, ack, st1, st2, st3);
  }
  static Simulador &sim() { return Simulador::carrega(); }
  static BEMASIM_ESTADO &impressora() { return *sim().estado(); }
  static std::string diario() { return sim().diario(); }
};

}  // namespace bematest

#endif

// The bench the Daruma and Epson vendor-library drivers' tests share, on the fiscal drivers' shared fixture: each
// test on a fresh simulated printer with the application's notice and waiting hooks, under a faked clock that moves
// one second at every wait, the driver's persistent block read by offset. A driver's fixture adds its simulated
// library; the tables over every driver reach that fixture as fpteste::Motorista (its tests' "motorista_teste.h").
#ifndef FPCOMUM_TESTS_FPCOMUM_TESTE_H
#define FPCOMUM_TESTS_FPCOMUM_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvecfif.h"
#include "pvtest_carregada.h"
#include "pvtest_conteudo.h"
#include "pvtest_driver.h"

namespace fpteste {

inline std::string conteudo(const char *arquivo) { return pvtest::conteudo(arquivo); }
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

using pvtest::em_ordem;

// How many times a text occurs in another.
inline int ocorrencias(const std::string &texto, const std::string &procurado) {
  int n = 0;
  for (size_t pos = texto.find(procurado); pos != std::string::npos; pos = texto.find(procurado, pos + 1)) ++n;
  return n;
}

inline std::string nome_do_modelo(const ::testing::TestParamInfo<const char *> &info) {
  std::string n = info.param;
  for (char &c : n) {
    if (c == ' ' || c == '-') c = '_';
  }
  return n;
}

// The shared driver fixture over a driver's simulated library S (its control functions, loaded by S::carrega)
// with printer state E, and the driver's persistent block read by offset.
template <typename S, typename E>
class BancadaCom : public pvtest::TesteDeBiblioteca<pvtest::DiarioCarregado<S>> {
 protected:
  void monta() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    sim().reinicia();
  }

  void muda_modelo(const char *modelo) { sim().modelo(modelo); }
  void esquece_diario() { sim().limpa_diario(); }

  // The printer of the model with its version read by the driver, the journal, the waits and the notices cleared.
  void pronto(const char *modelo) {
    muda_modelo(modelo);
    ECFIF_versao_firmware = 0;
    this->identificada();
  }

  // pronto, and the day opened.
  void dia_aberto(const char *modelo) {
    pronto(modelo);
    this->com_dia_aberto();
  }

  static uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }
  static std::string texto_do_bloco(int offset) { return reinterpret_cast<const char *>(bloco() + offset); }
  static uint64_t u64(int offset) {
    uint64_t v = 0;
    std::memcpy(&v, bloco() + offset, sizeof v);
    return v;
  }
  static int32_t i32(int offset) {
    int32_t v = 0;
    std::memcpy(&v, bloco() + offset, sizeof v);
    return v;
  }

  static S &sim() { return S::carrega(); }
  static E &impressora() { return *sim().estado(); }
};

}  // namespace fpteste

#endif

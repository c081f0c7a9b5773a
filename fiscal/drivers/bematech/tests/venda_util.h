// What the sale tests share: a driver opened on a printer of one model group, faults that refuse a command
// or leave it done behind an error answer, and reads of the persistent block and of the journal.
#ifndef BEMATECH_TESTS_VENDA_UTIL_H
#define BEMATECH_TESTS_VENDA_UTIL_H

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "simulador.h"

namespace bematest {

constexpr const char *kPrimeiraGeracao = "MP20FI";
constexpr const char *kMp4200 = "MP4200FI";
constexpr const char *kMfd = "MP4000FI";

class Venda : public Bematech {
 protected:
  void SetUp() override {
    Bematech::SetUp();
    ECFIF_tratou_argumento("ECFBEMATECH_MULTIPLIC=0");
    std::strcpy(ECFBEMAT2_unidade_do_item, "UN");
  }

  // The driver opened on a printer of the model (day open), with an empty journal.
  static void abre(const char *modelo) {
    sim().modelo(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    sim().limpa_diario();
  }

  // The next calls of the function are refused without acting (failure 1 on first-generation printers, 2 on
  // the others).
  static void recusa(const char *funcao, int vezes = 1) { sim().falha_simples(funcao, vezes, -27, 6, 0x02, 0, 1); }

  // The next call acts, then reports paper out (failure 11): the step is done behind an error answer.
  static void feito_com_erro(const char *funcao) {
    BEMASIM_FALHA f{};
    f.resultado = -27;
    f.executa = 1;
    f.com_status = 1;
    f.ack = 6;
    f.st1 = 0x80;
    f.st3 = 11;
    sim().falha(funcao, 1, &f);
  }

  // The next call reports paper out without acting.
  static void nao_feito_com_erro(const char *funcao) { sim().falha_simples(funcao, 1, -27, 6, 0x80, 0, 11); }

  // The next calls do not answer (result 0); with executa the first of them acts all the same.
  static void sem_resposta(const char *funcao, int vezes, bool executa) {
    BEMASIM_FALHA f{};
    f.executa = executa ? 1 : 0;
    sim().falha(funcao, vezes, &f);
  }

  static const uint8_t *bloco() { return static_cast<const uint8_t *>(ECFIF_nvmem.bloco); }
  static std::string texto(size_t offset) { return reinterpret_cast<const char *>(bloco() + offset); }
  static uint32_t u32(size_t offset) {
    uint32_t v;
    std::memcpy(&v, bloco() + offset, sizeof v);
    return v;
  }
  static uint64_t u64(size_t offset) {
    uint64_t v;
    std::memcpy(&v, bloco() + offset, sizeof v);
    return v;
  }

  // The journal lines of one function, in order.
  static std::vector<std::string> chamadas_de(const std::string &funcao) {
    std::vector<std::string> linhas;
    std::istringstream d(diario());
    for (std::string l; std::getline(d, l);) {
      if (l.compare(0, funcao.size() + 1, funcao + "(") == 0) linhas.push_back(l);
    }
    return linhas;
  }
};

}  // namespace bematest

#endif

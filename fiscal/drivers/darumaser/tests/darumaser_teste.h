// The Daruma serial driver's tests: the shared serial driver fixture over the simulated Daruma printer, the
// driver's block offsets and the application's reading functions. The operating system's sleep of the error-140
// retry moves the faked clock too.
#ifndef DARUMASER_TESTS_DARUMASER_TESTE_H
#define DARUMASER_TESTS_DARUMASER_TESTE_H

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "pvfpdarumaser.h"
#include "pvtest_conteudo.h"
#include "pvtest_driver_serial.h"

namespace darumasertest {

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 400;
constexpr int kQtdGuardados = 600;
constexpr int kVeraoPendente = 601;
constexpr int kGuardados = 602;
constexpr int kConsumidor = 1322;
constexpr int kLinhas = 1450;
constexpr int kNumeroCnf = 1931;
constexpr int kCnfAberto = 2230;
constexpr int kDiaAberto = 2231;

// The clock the retry's sleep moves.
inline pvtest::RelogioFixo *&relogio_do_sono() {
  static pvtest::RelogioFixo *r = nullptr;
  return r;
}
inline int &sonos() {
  static int n = 0;
  return n;
}

// A file's bytes ("" when it is missing).
inline std::string arquivo(const char *nome) { return pvtest::conteudo(nome); }

// The argument text of the last frame of a command ("F201") in the printer's journal, "<nenhum>" without one.
inline std::string argumentos(const std::vector<std::string> &diario, const std::string &comando) {
  for (auto it = diario.rbegin(); it != diario.rend(); ++it) {
    if (it->compare(0, comando.size() + 1, comando + "(") == 0) {
      return it->substr(comando.size() + 1, it->rfind(")=") - comando.size() - 1);
    }
  }
  return "<nenhum>";
}
inline bool tem(const std::vector<std::string> &diario, const std::string &comando) {
  return argumentos(diario, comando) != "<nenhum>";
}

// The application's reading functions: the characters and progress texts they got; para() asks to stop once it has
// been called parar_em() times.
inline std::string &recebidos() {
  static std::string s;
  return s;
}
inline std::vector<std::string> &progressos() {
  static std::vector<std::string> v;
  return v;
}
inline size_t &parar_em() {
  static size_t n = 2;
  return n;
}
inline int caracter(int c) {
  recebidos().push_back(static_cast<char>(c));
  return 0;
}
inline int progresso(const char *t) {
  progressos().push_back(t);
  return 0;
}
inline int para(const char *t) {
  progressos().push_back(t);
  return progressos().size() >= parar_em() ? 1 : 0;
}

// Six documents on the tape memory (three on the 1st, three on the 31st of December), one with code page 850
// accents.
inline void fita(simecf::Estado &e) {
  for (int i = 1; i <= 6; ++i) {
    simecf::Documento d;
    d.coo = i;
    d.data = i <= 3 ? "011226" : "311226";
    d.hora = "093000";
    d.texto = "DOCUMENTO " + std::to_string(i) + (i == 2 ? " \xC3\xE7\xC9" : "") + " " + std::string(50, 'x') + "\n";
    e.fita.push_back(d);
  }
}

class Daruma : public pvtest::TesteSerial {
 protected:
  Daruma() : TesteSerial("daruma") {}

  void monta() override {
    relogio_do_sono() = relogio_.get();
    TesteSerial::monta();
  }
  void desmonta() override {
    TesteSerial::desmonta();
    relogio_do_sono() = nullptr;
  }
};

}  // namespace darumasertest

#endif

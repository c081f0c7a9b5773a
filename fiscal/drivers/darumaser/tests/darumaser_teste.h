// The Daruma serial driver's tests: the application harness over the driver, the simulated Daruma printer on port
// 1 of the serial bench (in this process, on the same faked clock), and a waiting hook that moves that clock a
// second whenever the printer has nothing left to do but wait. The operating system's sleep of the error-140 retry
// moves the faked clock too.
#ifndef DARUMASER_TESTS_DARUMASER_TESTE_H
#define DARUMASER_TESTS_DARUMASER_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "pvbancada.h"
#include "pvfpdarumaser.h"
#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "simecf.h"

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
inline std::string arquivo(const char *nome) {
  std::ifstream f(nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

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

class Daruma : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0x03;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    relogio_do_sono() = relogio_.get();
    sim_ = std::make_unique<simecf::Simulador>("daruma", "/dev/ttyS0");
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_envelope();
    app_->instala_escalador();
    app_->ao_esperar([this] {
      if (sim_->ocioso(1000)) relogio_->avanca(1);
      if (ao_esperar_) ao_esperar_();
    });
    ECFIF_veloc_serial = 11;
  }

  void TearDown() override {
    if (HasFailure()) {
      const std::string l = pvtest::texto_do_log_fiscal();
      std::printf("LOG %s\n", l.substr(l.size() > 3000 ? l.size() - 3000 : 0).c_str());
    }
    app_.reset();
    sim_.reset();
    relogio_do_sono() = nullptr;
    relogio_.reset();
  }

  // The printer identified, its trace and the notices forgotten.
  void pronto() {
    ASSERT_EQ(ECFIF_versao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }

  simecf::Simulador &sim() { return *sim_; }
  uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }

  // What the driver sent, all together.
  std::string enviado() {
    std::string s;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '>') s += t.bytes;
    }
    return s;
  }
  std::string recebido() {
    std::string s;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '<') s += t.bytes;
    }
    return s;
  }
  // The commands the printer took, as its journal names them.
  std::vector<std::string> diario() { return sim().diario(); }

  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, int64_t ms = 0, int vezes = 1) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.ms = ms;
    f.vezes = vezes;
    sim().falha(f);
  }

  template <typename F>
  auto com_estado(F f) {
    auto trava = sim().trava();
    return f(sim().estado());
  }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  std::function<void()> ao_esperar_;
};

}  // namespace darumasertest

#endif

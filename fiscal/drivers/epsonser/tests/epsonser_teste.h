// The Epson serial driver's tests: the application harness over the driver, the simulated Epson printer on port 1 of
// the serial bench (in this process, on the same faked clock), and a waiting hook that moves that clock a second
// whenever the driver is waiting with nothing to read or to send and the printer has nothing left to do but wait.
#ifndef EPSONSER_TESTS_EPSONSER_TESTE_H
#define EPSONSER_TESTS_EPSONSER_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "epson_quadro.h"
#include "pvbancada.h"
#include "pvfpepsonser.h"
#include "pvfplog.h"
#include "pvserial.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace epsontest {

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 416;
constexpr int kQtdVinculaveis = 624;
constexpr int kVerao = 625;
constexpr int kVinculaveis = 626;
constexpr int kConsumidor = 1376;
constexpr int kLinhas = 1508;
constexpr int kNumeroCnf = 2260;
constexpr int kCnfAberto = 2264;
constexpr int kDiaAberto = 2265;

// Bytes the driver has read from its port so far (the test program's nSERIALleRX counts them).
long bytes_lidos();

class Epson : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0x03;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("epson", "/dev/ttyS0");
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_envelope();
    app_->instala_escalador();
    app_->ao_esperar([this] { espera(); });
    veloc_ao_carregar_ = ECFIF_veloc_serial;
    ECFIF_veloc_serial = 11;
  }

  void TearDown() override {
    if (HasFailure()) {
      const std::string l = pvtest::texto_do_log_fiscal();
      std::printf("LOG %s\n", l.substr(l.size() > 4000 ? l.size() - 4000 : 0).c_str());
      std::printf("DIARIO\n");
      for (const std::string &d : sim_->diario()) std::printf("  %s\n", d.c_str());
    }
    app_.reset();
    sim_.reset();
    relogio_.reset();
  }

  // The faked clock stands while the driver reads or sends, and while the printer still works in real time.
  void espera() {
    const long lidos = bytes_lidos();
    if (lidos != lidos_) {
      lidos_ = lidos;
      return;
    }
    if (nSERIALstatusTX(ECFIF_porta_serial) > 0) return;
    // Idle, and every byte it sent already taken from the terminal by the serial layer.
    if (sim_->ocioso(1000) && sim_->dispositivo().a_ler() == 0) relogio_->avanca(1);
    if (ao_esperar_) ao_esperar_();
  }

  // The printer identified, its trace and the notices forgotten.
  void pronto() {
    ASSERT_EQ(ECFIF_versao(), 0);
    sim().ocioso();  // the last ACK read before the trace is cleared
    sim().limpa_registros();
    app_->esquece();
  }

  // A receipt of one item of that price in cents (on T1), paid with the forms and amounts given, closed.
  void cupom(const char *preco, std::initializer_list<std::pair<unsigned, const char *>> pagamentos) {
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", preco, "T1"), 0);
    for (const auto &p : pagamentos) ASSERT_EQ(ECFIF_forma_de_pagamento(p.first, p.second, nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
  }

  simecf::Simulador &sim() { return *sim_; }
  uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }
  std::string texto_do_bloco(int posicao) { return reinterpret_cast<const char *>(bloco() + posicao); }

  // The commands the printer took, as its journal lists them: "0A02(0000|...)=0000".
  std::vector<std::string> diario() { return sim().diario(); }
  // Only the command codes of the journal.
  std::vector<std::string> codigos() {
    std::vector<std::string> v;
    for (const std::string &d : sim().diario()) v.push_back(d.substr(0, d.find('(')));
    return v;
  }
  // The frames the driver sent, decoded.
  std::vector<simecf::epson::Comando> enviados() {
    std::vector<simecf::epson::Comando> v;
    simecf::epson::Decodificador d;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido != '>') continue;
      for (unsigned char b : t.bytes) {
        simecf::epson::Comando c;
        if (d.recebe(b, &c) == simecf::epson::Leitura::quadro) v.push_back(c);
      }
    }
    return v;
  }
  // The fields (from the third) of the last frame of that command the driver sent.
  std::vector<std::string> campos(int codigo) {
    std::vector<std::string> r;
    for (const simecf::epson::Comando &c : enviados()) {
      if (c.codigo() == codigo) r.assign(c.campos.begin() + 2, c.campos.end());
    }
    return r;
  }

  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, int64_t ms = 0) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.ms = ms;
    sim().falha(f);
  }

  template <typename F>
  auto com_estado(F f) {
    auto trava = sim().trava();
    return f(sim().estado());
  }

  // The tape memory of the printer (its documents' text).
  std::string fita() {
    std::string t;
    com_estado([&t](simecf::Estado &e) {
      for (const simecf::Documento &d : e.fita) t += d.texto;
      return 0;
    });
    return t;
  }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  std::function<void()> ao_esperar_;
  long lidos_ = -1;
  int32_t veloc_ao_carregar_ = 0;
};

}  // namespace epsontest

#endif

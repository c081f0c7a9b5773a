// The Epson serial driver's tests: the shared serial driver fixture over the simulated Epson printer, its clock
// moving only while the driver waits with nothing to read or to send, and the driver's block offsets.
#ifndef EPSONSER_TESTS_EPSONSER_TESTE_H
#define EPSONSER_TESTS_EPSONSER_TESTE_H

#include <gmock/gmock.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "epson_quadro.h"
#include "pvfpepsonser.h"
#include "pvserial.h"
#include "pvtest_conteudo.h"
#include "pvtest_driver_serial.h"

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

class Epson : public pvtest::TesteSerial {
 protected:
  Epson() : TesteSerial("epson") {}

  void SetUp() override {
    veloc_ao_carregar_ = ECFIF_veloc_serial;
    TesteSerial::SetUp();
  }

  // The faked clock stands while the driver reads or sends, and while the printer still works in real time.
  void espera() override {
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
    for (unsigned char b : enviado()) {
      simecf::epson::Comando c;
      if (d.recebe(b, &c) == simecf::epson::Leitura::quadro) v.push_back(c);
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

  // The tape memory of the printer (its documents' text).
  std::string fita() {
    std::string t;
    com_estado([&t](simecf::Estado &e) {
      for (const simecf::Documento &d : e.fita) t += d.texto;
      return 0;
    });
    return t;
  }

  long lidos_ = -1;
  int32_t veloc_ao_carregar_ = 0;
};

}  // namespace epsontest

#endif

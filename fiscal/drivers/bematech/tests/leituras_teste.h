// Fixture of the reading, reduction and information tests: a simulated printer of the chosen model, the
// application's callbacks, the driver's block, and a terminal clock a test sets, held by libfaketime, that moves
// on by one second at every call of the application's waiting hook.
#ifndef BEMATECH_TESTS_LEITURAS_TESTE_H
#define BEMATECH_TESTS_LEITURAS_TESTE_H

#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simulador.h"

namespace bematest {

// Model texts of the three groups.
constexpr const char *kPrimeiraGeracao = "MP20FI";   // family 1
constexpr const char *kMp4200 = "MP4200FI";          // family 10
constexpr const char *kMfd = "MP4000FI";             // family 9

// Block offsets read by the tests.
constexpr std::size_t kPago = 617;
constexpr std::size_t kNPagamentos = 625;
constexpr std::size_t kTotalizador = 3946;
constexpr std::size_t kValor = 3950;
constexpr std::size_t kDocumento = 3965;
constexpr std::size_t kDia = 3966;

using pvtest::ocorrencias;

class Leituras : public Bematech {
 protected:
  Leituras() { ganchos_ = pvtest::kAviso | pvtest::kEnvelope | pvtest::kEscalador | pvtest::kAssinatura; }

  void SetUp() override {
    Bematech::SetUp();
    ECFIF_modo_reducao = 0;
  }

  // The printer's model, its port closed, the journal empty.
  void usa_modelo(const char *texto) {
    modelo(texto);
    sim().limpa_diario();
  }

  // The next vezes calls of the function are refused (failure 1 on every model group).
  void recusa(const char *funcao, int vezes = 1) { sim().falha_simples(funcao, vezes, -27, 6, 0x02, 0, 2); }

  // A day with sales in every totalizer that the readings carry (cents).
  void movimenta_o_dia() {
    BEMASIM_ESTADO &e = impressora();
    e.aliquotas[0].total = 10000;
    e.aliquotas[1].total = 2500;
    e.aliquotas[2].total = 700;
    BEMASIM_LEITURAS &l = e.leituras;
    const int64_t fixos[BEMASIM_FIXOS] = {300, 200, 100, 30, 20, 10};  // F, I, N, FS, IS, NS
    std::memcpy(l.fixos, fixos, sizeof fixos);
    e.descontos = 150;
    l.descontos_iss = 15;
    e.acrescimos = 80;
    l.acrescimos_iss = 8;
    e.cancelamentos = 400;
    l.cancelamentos_iss = 40;
    e.venda_bruta = 14313;
    e.grande_total = 1000000;
    std::strcpy(e.data_movimento, "101226");
  }

  uint8_t *bloco() const { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }

  // Holds the terminal's clock at a local time "YYYY-MM-DD HH:MM:SS"; every wait moves it on by a second.
  void relogio(const std::string &quando) {
    std::tm local{};
    ASSERT_NE(strptime(quando.c_str(), "%Y-%m-%d %H:%M:%S", &local), nullptr) << quando;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                     local.tm_hour, local.tm_min, local.tm_sec);
    local.tm_isdst = -1;
    ASSERT_EQ(std::time(nullptr), std::mktime(&local)) << "the clock is not faked: is libfaketime preloaded?";
  }

  // The journal lines of one vendor function, oldest first.
  std::vector<std::string> chamadas(const std::string &funcao) const {
    std::vector<std::string> linhas;
    std::istringstream diario(Bematech::diario());
    for (std::string linha; std::getline(diario, linha);) {
      if (linha.compare(0, funcao.size() + 1, funcao + "(") == 0) linhas.push_back(linha);
    }
    return linhas;
  }
  int quantas(const std::string &funcao) const { return static_cast<int>(chamadas(funcao).size()); }
};

}  // namespace bematest

#endif

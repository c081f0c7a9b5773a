// The KQV driver's tests: the shared serial driver fixture over the simulated KQV printer, and the driver's block
// offsets.
#ifndef KQV_TESTS_KQV_TESTE_H
#define KQV_TESTS_KQV_TESTE_H

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "pvfpkqv.h"
#include "pvtest_driver_serial.h"

namespace kqvtest {

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 400;
constexpr int kQtdVinculaveis = 600;
constexpr int kVinculaveis = 601;
constexpr int kItemCodigo = 1291;
constexpr int kConsumidor = 1647;
constexpr int kLinhas = 1789;
constexpr int kItemNumero = 2382;
constexpr int kValor = 2394;
constexpr int kDocumento = 2667;
constexpr int kDia = 2668;

class Kqv : public pvtest::TesteSerial {
 protected:
  Kqv() : TesteSerial("kqv") { sem_erros_ = true; }

  // The frames the driver sent, in order.
  std::vector<std::string> enviados() {
    std::vector<std::string> v;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido != '>') continue;
      for (size_t i = 0; i < t.bytes.size();) {
        const size_t fim = t.bytes.find('}', i);
        if (fim == std::string::npos) break;
        v.push_back(t.bytes.substr(i, fim - i + 1));
        i = fim + 1;
      }
    }
    return v;
  }

  // The frames sent of one command, in order.
  std::vector<std::string> enviados_de(const std::string &comando) {
    std::vector<std::string> v;
    for (const std::string &q : enviados()) {
      if (q.find(";" + comando) != std::string::npos) v.push_back(q);
    }
    return v;
  }

  // The journal without the readings of registers.
  std::vector<std::string> comandos_do_diario() {
    std::vector<std::string> v;
    for (const std::string &d : sim().diario()) {
      if (d.compare(0, 2, "Le") != 0) v.push_back(d);
    }
    return v;
  }
};

}  // namespace kqvtest

#endif

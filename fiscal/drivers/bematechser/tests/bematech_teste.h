// The Bematech serial driver's tests: the shared serial driver fixture over the simulated Bematech printer, a
// printer of either protocol.
#ifndef BEMATECHSER_TESTS_BEMATECH_TESTE_H
#define BEMATECHSER_TESTS_BEMATECH_TESTE_H

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "pvfpbematechser.h"
#include "pvtest_driver_serial.h"

namespace bematechtest {

// The printer a case runs on: its model text, and the protocol the driver speaks to it.
struct Impressora {
  const char *modelo;
  bool estendido;
  const char *serie;
};
constexpr Impressora kMfd = {"MP-4000 TH FI", true, "BE091010100011234567"};
constexpr Impressora kAntiga = {"MP-20 FI II", false, "4708000000012345"};

class Bematech : public pvtest::TesteSerial {
 protected:
  Bematech() : TesteSerial("bematech") { modo_log_ = 0x13; }

  // The printer of the case, the driver speaking its protocol.
  void impressora(const Impressora &i) {
    ASSERT_EQ(sim().controle(std::string("modelo ") + i.modelo), "ok");
    ASSERT_EQ(sim().controle(std::string("serie ") + i.serie), "ok");
    if (!i.estendido) {
      ASSERT_EQ(sim().controle("firmware 0326"), "ok");
    }
    ECFBMTCAUX_modo_protocolo = i.estendido ? 1 : 0;
  }

  // The printer identified, its journal and the notices forgotten.
  void pronto(const Impressora &i = kMfd) {
    impressora(i);
    TesteSerial::pronto();
  }

  // Only the codes and arguments of the journal's "code(arguments)=result".
  std::vector<std::string> comandos() {
    std::vector<std::string> v;
    for (const std::string &l : sim().diario()) v.push_back(l.substr(0, l.rfind('=')));
    return v;
  }

  // A refusal with the status bytes and extended status given.
  void recusa(const std::string &comando, uint8_t st1, uint8_t st2, uint16_t estendido = 0) {
    falha(simecf::TipoFalha::erro, comando, st1 | st2 << 8 | estendido << 16);
  }

  std::string log() { return pvtest::texto_do_log_fiscal(); }
};

}  // namespace bematechtest

#endif

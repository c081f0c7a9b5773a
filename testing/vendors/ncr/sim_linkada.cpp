// The linked library's face of the simulated NCR printer (libncr.so): the port opened by its text, and one call
// that sends the request in a buffer and leaves there the answer: the status word as four upper-case hexadecimal
// digits, a blank and the data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ncrsim.h"

namespace {

constexpr int kSemLigacao = 10;

}  // namespace

extern "C" {

int NCREcfOpen(const char *porta) {
  simnucleo::Chamada c("NCREcfOpen");
  c.texto(porta);
  int r = 0;
  if (ncrsim::falha_da_funcao("NCREcfOpen", &r)) return c.fim(r);
  NCRSIM_ESTADO &e = ncrsim::estado();
  std::snprintf(e.porta, sizeof e.porta, "%s", porta != nullptr ? porta : "");
  e.porta_aberta = 1;
  ++e.aberturas;
  return c.fim(0);
}

int NCREcfSendRecv(char *buffer) {
  simnucleo::Chamada c("NCREcfSendRecv");
  int r = 0;
  if (ncrsim::falha_da_funcao("NCREcfSendRecv", &r)) {
    buffer[0] = '\0';
    return c.fim(r);
  }
  if (ncrsim::estado().porta_aberta == 0) {
    buffer[0] = '\0';
    return c.fim(kSemLigacao);
  }
  c.fim(0);
  // The request: the command number in three characters, then its argument text.
  char numero[4] = {};
  std::memcpy(numero, buffer, 3);
  const int comando = std::atoi(numero);
  const std::string argumentos = std::strlen(buffer) > 3 ? buffer + 3 : "";
  std::string resposta;
  const uint16_t status = ncrsim::executa(comando, argumentos.empty() ? nullptr : argumentos.c_str(), &resposta);
  std::snprintf(buffer, 6, "%04X ", static_cast<unsigned>(status));
  std::memcpy(buffer + 5, resposta.c_str(), resposta.size() + 1);
  return 0;
}

int NCREcfClose(int modo) {
  simnucleo::Chamada c("NCREcfClose");
  c.numero(modo);
  ncrsim::estado().porta_aberta = 0;
  return c.fim(0);
}

}  // extern "C"

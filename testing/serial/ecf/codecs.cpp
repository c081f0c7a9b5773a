// The protocols of the serial simulator, one row each.
#include "simecf_codec.h"

namespace simecf {

std::unique_ptr<Codec> cria_kqv();
std::unique_ptr<Codec> cria_epson();
std::unique_ptr<Codec> cria_sweda();

namespace {

struct Protocolo {
  const char *nome;
  std::unique_ptr<Codec> (*cria)();
};

const Protocolo kProtocolos[] = {
    {"kqv", &cria_kqv},
    {"epson", &cria_epson},
    {"sweda", &cria_sweda},
};

}  // namespace

std::unique_ptr<Codec> cria_codec(const std::string &protocolo) {
  for (const Protocolo &p : kProtocolos) {
    if (protocolo == p.nome) return p.cria();
  }
  return nullptr;
}

std::vector<std::string> Simulador::protocolos() {
  std::vector<std::string> v;
  for (const Protocolo &p : kProtocolos) v.push_back(p.nome);
  return v;
}

}  // namespace simecf

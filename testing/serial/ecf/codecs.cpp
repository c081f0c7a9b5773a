// The protocols of the serial simulator, one row each.
#include <map>

#include "simecf_codec.h"

namespace simecf {

// The built-in factories, one for each row of kProtocolos.
std::unique_ptr<Codec> cria_bematech();
std::unique_ptr<Codec> cria_kqv();
std::unique_ptr<Codec> cria_epson();
std::unique_ptr<Codec> cria_daruma();
std::unique_ptr<Codec> cria_sweda();

namespace {

struct Protocolo {
  const char *nome;
  std::unique_ptr<Codec> (*cria)();
};

// This table is searched before the registered ones, so a registered name that equals a built-in
// one is never created.
const Protocolo kProtocolos[] = {
    {"bematech", &cria_bematech},
    {"kqv", &cria_kqv},
    {"epson", &cria_epson},
    {"daruma", &cria_daruma},
    {"sweda", &cria_sweda},
};

// Being a function-local static, the map is built on its first use, even when registra_codec is
// called during static initialization.
std::map<std::string, std::unique_ptr<Codec> (*)()> &registrados() {
  static std::map<std::string, std::unique_ptr<Codec> (*)()> m;
  return m;
}

}  // namespace

std::unique_ptr<Codec> cria_codec(const std::string &protocolo) {
  for (const Protocolo &p : kProtocolos) {
    if (protocolo == p.nome) return p.cria();
  }
  const auto r = registrados().find(protocolo);
  // An unknown name gives nullptr.
  return r != registrados().end() ? r->second() : nullptr;
}

// Registering a name again replaces its factory.
void registra_codec(const std::string &protocolo, std::unique_ptr<Codec> (*cria)()) { registrados()[protocolo] = cria; }

// Lists the built-ins in table order, then the registered names in the map's sorted order.
std::vector<std::string> Simulador::protocolos() {
  std::vector<std::string> v;
  for (const Protocolo &p : kProtocolos) v.push_back(p.nome);
  for (const auto &r : registrados()) v.push_back(r.first);
  return v;
}

}  // namespace simecf

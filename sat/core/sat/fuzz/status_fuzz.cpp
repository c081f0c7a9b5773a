// Fuzz target: outside bytes as a status document, and as the text of DH_ATUAL and NSERIE in one; reading the
// serial number and the device's clock from them answers a code and never overflows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "pvsat.h"

namespace {

void le(const std::string &xml) {
  ZXML doc = nullptr;
  if (ZXML_carrega_string(&doc, xml.c_str()) == 0) {
    char serie[12];
    std::memset(serie, 'x', sizeof serie);
    const int r = MRVSAT_extrai_numero_de_serie_de_status_operacional(&doc, serie, 10);
    if (r == 0 && (std::memchr(serie, '\0', 10) == nullptr || serie[10] != 'x')) std::abort();
    time_t t = 0;
    const int d = MRVSAT_extrai_DH_ATUAL_de_status_operacional(&doc, &t);
    if (d != 0 && (d < 25235 || d > 25238)) std::abort();
    if (d == 0 && t < 0) std::abort();
  }
  ZXML_descarta(&doc);
}

// The bytes as element text: the characters that XML reserves escaped.
std::string escapado(const std::string &bytes) {
  std::string t;
  for (char ch : bytes) {
    if (ch == '<') t += "&lt;";
    else if (ch == '&') t += "&amp;";
    else if (ch != '\0') t += ch;
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  le(bytes);
  const std::string texto = escapado(bytes);
  le("<pdv><info_sat><NSERIE>" + texto + "</NSERIE><DH_ATUAL>" + texto + "</DH_ATUAL></info_sat></pdv>");
  return 0;
}

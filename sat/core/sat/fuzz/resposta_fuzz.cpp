// Fuzz target: outside bytes as a device's answer, split into fields; the fields joined again give the text (up
// to the 30th field) and the numbers read never fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pvsat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string texto(reinterpret_cast<const char *>(data), size);
  const char *c = texto.c_str();  // the answer ends at its first zero byte, as the device's text does
  MRVSATRESP *r = nullptr;
  if (MRVSATRESP_cria(&r, c) != 0) std::abort();
  const int n = MRVSATRESP_contador(r);
  if (n < 0 || n > 30 || MRVSATRESP_campo(r, n) != nullptr) std::abort();
  std::string junto;
  for (int i = 0; i < n; ++i) junto += std::string(i > 0 ? "|" : "") + MRVSATRESP_campo(r, i);
  if (std::string(c).compare(0, junto.size(), junto) != 0) std::abort();
  MRVSATRESP_basico b;
  MRVSATRESP_extrai_basico(r, &b, MRVSATRESP_OPC_CCCC);
  if ((n > 1) != (b.EEEEE == MRVSATRESP_pega_EEEEE(r) && n > 1)) std::abort();
  MRVSATRESP_sessao(r);
  MRVSATRESP_pega_CCCC(r);
  MRVSATRESP_destroi(r);
  return 0;
}

// The slicers of the NCR printer's answers and of "NCRBANCO.CFG" on arbitrary bytes: the four-digit status of the
// linked library's answers, fixed-position pieces, the 18-digit differences and sums, the tape memory's free share,
// the reduction record's three answers, and the bank-layout lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ncr_recortes.h"

namespace {

struct Nada : ncr::AnotaRz {
  void campo(const char *) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  using namespace ncr;
  const std::string texto(reinterpret_cast<const char *>(dados), n);
  const char *t = texto.c_str();
  const int k = n > 0 ? dados[0] : 0;
  uint16_t palavra = 0;
  palavra_de_status(t, &palavra);
  pedaco(t, k, k % 40);
  const size_t meio = n / 2;
  const std::string a = texto.substr(0, meio), b = texto.substr(meio);
  diferenca(a.c_str(), b.c_str());
  soma(a.c_str(), b.c_str());
  inteiro(t);
  fracao_livre(t);
  BIN8 registro[120] = {};
  Nada nada;
  recorta_rz60(t, registro, nada);
  recorta_rz61(k % 16, t, registro, nada);
  int icms = k % 21, iss = (k / 2) % 21;
  recorta_rz62(t, registro, &icms, &iss, nada);
  std::string linha;
  linha_do_banco(texto, codigo_do_banco(a.c_str()).c_str(), &linha);
  return 0;
}

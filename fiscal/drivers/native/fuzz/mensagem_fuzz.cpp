// Any bytes as the redirector's answer file: ECFARQ_recebeu_msg takes it (renamed to the work path, read and
// removed) and accepts it only whole, within the capacity, with its check and end bytes; it never writes past the
// capacity and leaves neither file behind (what follows the end byte is not looked at).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "pvfpnative.h"

namespace {

constexpr unsigned char kGuarda = 0x5A;

char g_pasta[] = "/tmp/fuzz_ecfarq_XXXXXX";

void remove_pasta() {
  for (const char *nome : {"/QQQQ0020.XXX", "/QQQQ0022.XXX"}) std::remove((std::string(g_pasta) + nome).c_str());
  rmdir(g_pasta);
}

// A folder of this process's own, made once and removed at exit.
const std::string &pasta() {
  static const std::string p = [] {
    if (mkdtemp(g_pasta) == nullptr) std::abort();
    std::atexit(remove_pasta);
    return std::string(g_pasta);
  }();
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  const std::string chegada = pasta() + "/QQQQ0020.XXX", trabalho = pasta() + "/QQQQ0022.XXX";
  if (std::FILE *f = std::fopen(chegada.c_str(), "wb")) {
    std::fwrite(dados, 1, tamanho, f);
    std::fclose(f);
  }
  const int capacidade = tamanho > 0 ? dados[0] % 128 : 0;
  unsigned char cabecalho[8];
  char buffer[128 + 16];
  std::memset(buffer, kGuarda, sizeof buffer);
  const int r = ECFARQ_recebeu_msg(trabalho.c_str(), chegada.c_str(), cabecalho, buffer, capacidade);
  for (size_t i = static_cast<size_t>(capacidade); i < sizeof buffer; ++i) {
    if (static_cast<unsigned char>(buffer[i]) != kGuarda) std::abort();
  }
  if (r == 1) {
    const size_t n = static_cast<size_t>(cabecalho[5] | cabecalho[6] << 8);
    if (tamanho < n + 9 || dados[n + 8] != ECFARQ_FIM || cabecalho[0] != ECFARQ_INICIO) std::abort();
    if (std::memcmp(buffer, dados + 8, n) != 0) std::abort();
  }
  if (ECFARQ_arquivo_existe(chegada.c_str()) || ECFARQ_arquivo_existe(trabalho.c_str())) std::abort();
  return 0;
}

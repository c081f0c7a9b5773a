// Fuzz target: arbitrary bytes as the lines of "EMUL.INI" and "KTRCB.CFG": every word through the device options
// that every layer shares, every line through the installation values. Values must stay inside their fields:
// texts terminated, the 44-character lines without control characters, BCD numbers valid.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dispimp_comum.h"
#include "nucleo.h"

namespace {

void confere(const ktrcb::Instalacao &i, const dispimp::Opcoes &o) {
  if (std::memchr(o.linux_device, 0, sizeof o.linux_device) == nullptr) std::abort();
  if (std::memchr(i.marca, 0, sizeof i.marca) == nullptr || std::memchr(i.modelo, 0, sizeof i.modelo) == nullptr) {
    std::abort();
  }
  for (const auto *linhas : {i.cabecalho, i.estabelecimento}) {
    for (int l = 0; l < ktrcb::img::kLinhasConfig; ++l) {
      bool vazia = true;
      for (uint8_t c : linhas[l]) vazia = vazia && c == 0;
      if (vazia) continue;
      for (uint8_t c : linhas[l]) {
        if (c < 32) std::abort();
      }
    }
  }
  if (ktrcb::bcd_valido(i.numero_ecf, 2) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  ktrcb::Instalacao instalacao;
  ktrcb::instalacao_padrao(instalacao);
  dispimp::Opcoes opcoes{};
  const std::string texto(reinterpret_cast<const char *>(dados), tamanho);
  size_t inicio = 0;
  while (inicio <= texto.size()) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = texto.substr(inicio, fim - inicio);
    ktrcb::trata_instalacao(instalacao, linha.c_str());
    size_t p = 0;
    while (p < linha.size()) {
      const size_t q = linha.find_first_of(" \t\r", p);
      const std::string palavra = linha.substr(p, q == std::string::npos ? std::string::npos : q - p);
      if (!palavra.empty()) dispimp::trata_opcao(opcoes, palavra.c_str());
      if (q == std::string::npos) break;
      p = q + 1;
    }
    inicio = fim + 1;
  }
  confere(instalacao, opcoes);
  return 0;
}

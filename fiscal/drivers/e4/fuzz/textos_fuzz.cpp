// Fuzz target: any text as the E4 library's answer (first byte: the reader): the getters' value cleaning with the
// second byte as the width, the header lines (with and without the second generation's sequences), the
// identification fields, the CMC-7 line, the reduction record, and the first generation's item quantity (the
// application's text), rate and version texts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pvcharset.h"
#include "pvecfif.h"
#include "textos.h"

// The character filter the driver exports.
extern "C" int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }

namespace {

// The library's answer in a zero-filled buffer of the size the driver reads it with.
std::vector<char> resposta(const uint8_t *data, size_t size, size_t tamanho) {
  std::vector<char> v(tamanho + 1, '\0');
  std::memcpy(v.data(), data, size < tamanho ? size : tamanho);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const uint8_t escolha = data[0];
  const int n = data[1] % 24;
  data += 2;
  size -= 2;
  switch (escolha % 6) {
    case 5: {
      // The first generation's item quantity, rate and version texts.
      const std::vector<char> texto = resposta(data, size, 64);
      char saida[e4::kTamQuantidadeItem + 1];
      if (e4::quantidade_de_item(saida, texto.data()) &&
          (std::strlen(saida) != static_cast<size_t>(e4::kTamQuantidadeItem) || saida[3] != ',')) {
        std::abort();
      }
      char taxa[6];
      if (e4::taxa_de_registro(taxa, texto.data()) && (taxa[2] != '.' || taxa[5] != '\0')) std::abort();
      // Any text gives a version; an empty one 0.
      const uint16_t versao = e4::versao_de_firmware(texto.data(), n % 10, 6);
      if (texto[0] == '\0' && versao != 0) std::abort();
      break;
    }
    case 0: {
      const std::vector<char> texto = resposta(data, size, 128);
      char saida[24];
      std::memset(saida, 'x', sizeof saida);
      e4::limpa_valor(saida, texto.data(), n);
      const size_t k = strnlen(saida, sizeof saida);
      if (k >= sizeof saida || k > static_cast<size_t>(n < 20 ? n : 20)) std::abort();
      // The records' reading keeps digits only, at most n of them.
      std::memset(saida, 'x', sizeof saida);
      e4::digitos_do_valor(saida, texto.data(), n);
      if (strnlen(saida, sizeof saida) > static_cast<size_t>(n) ||
          std::strspn(saida, "0123456789") != std::strlen(saida)) {
        std::abort();
      }
      break;
    }
    case 1: {
      const std::vector<char> texto = resposta(data, size, e4::kTamCabecalho);
      char saida[e4::kTamCabecalho + 1];
      e4::cabecalho_primeira_linha(saida, texto.data());
      if (std::strlen(saida) > 56 || std::strchr(saida, '\n') != nullptr) std::abort();
      e4::cabecalho_linhas_seguintes(saida, texto.data());
      if (std::strlen(saida) > 112 || std::strchr(saida, '\r') != nullptr) std::abort();
      // The second generation's readers, with and without its sequences.
      e4::cabecalho_kqv_primeira_linha(saida, texto.data());
      if (std::strlen(saida) > 48 || std::strchr(saida, '\n') != nullptr) std::abort();
      e4::cabecalho_kqv_linhas_seguintes(saida, texto.data());
      if (std::strlen(saida) > 96 || std::strchr(saida, '\n') != nullptr) std::abort();
      e4::cabecalho_cru_primeira_linha(saida, texto.data());
      if (std::strlen(saida) > 48 || std::strchr(saida, '\n') != nullptr) std::abort();
      e4::cabecalho_cru_linhas_seguintes(saida, texto.data());
      if (std::strlen(saida) > 96 || std::strchr(saida, '\n') != nullptr) std::abort();
      break;
    }
    case 2: {
      const std::vector<char> texto = resposta(data, size, 60);
      char campos[3][21];
      e4::campos_identificacao(campos, texto.data());
      for (const auto &c : campos) {
        if (strnlen(c, 21) > 20) std::abort();
      }
      break;
    }
    case 3: {
      const std::vector<char> texto = resposta(data, size, 128);
      char saida[e4::kTamCmc7 + 1];
      e4::converte_cmc7(saida, texto.data());
      if (std::strlen(saida) > static_cast<size_t>(e4::kTamCmc7) || std::strpbrk(saida, "=/^") != nullptr) std::abort();
      break;
    }
    default: {
      const std::vector<char> registro = resposta(data, size, e4::kTamRegistroReducao);
      BIN8 slots[ECFIF_RZ_SLOTS] = {};
      e4::recorta_reducao(slots, registro.data(), nullptr);
      break;
    }
  }
  return 0;
}

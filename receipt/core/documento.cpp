// Fields of the current document in the memory image and the printed-line helpers of the document commands.
#include "documento.h"

#include <cstring>

#include "pvclock.h"

namespace ktrcb {

void valor_liquido(const uint8_t *registro, uint8_t *valor) {
  // soma8 writes value plus surcharge into valor, and subtrai8_em then takes the discount from
  // that sum.
  soma8(valor, registro + item::kValor, registro + item::kAcrescimo);
  subtrai8_em(valor, registro + item::kDesconto);
}

int itens_com_registro() {
  // Items beyond kMaxItens are counted but have no record, so loops over registro_item stop at
  // this bound.
  const int n = quantos_itens();
  return n < img::kMaxItens ? n : img::kMaxItens;
}

// The count is 16-bit little-endian, so define_itens keeps only the low 16 bits of n.
int quantos_itens() { return *im(img::kItens) | *im(img::kItens + 1) << 8; }

void define_itens(int n) {
  *im(img::kItens) = static_cast<uint8_t>(n);
  *im(img::kItens + 1) = static_cast<uint8_t>(n >> 8);
}

void define_ultimo_item(const uint8_t *valor, int totalizador) {
  // The totalizer byte sits right after the kTamValor value bytes.
  std::memcpy(ultimo_item(), valor, kTamValor);
  *im(img::kUltimoItem + kTamValor) = static_cast<uint8_t>(totalizador);
}

void nenhum_ultimo_item() {
  static const uint8_t kZero[kTamValor] = {};
  define_ultimo_item(kZero, tot::kNenhum);
}

void lembra_valor(const uint8_t *valor) {
  std::memcpy(im(img::kValorAutenticacao), valor, kTamValor);
  *im(img::kAutenticacoes) = 0;
}

void esquece_valor() {
  std::memset(im(img::kValorAutenticacao), 0, kTamValor);
  *im(img::kAutenticacoes) = 6;
}

void guarda_valor_lido(const uint8_t *valor) { std::memcpy(im(img::kUltimoValor), valor, kTamValor); }

void limpa_linhas_descricao() { std::memset(im(img::kLinhasG), 0, img::kNumLinhasG * img::kTamLinhaGuardada); }

void limpa_subtotal_pendente() {
  // A single memset starting at kTamSubtotalPendente covers 2 + kTamPendente bytes.
  std::memset(im(img::kTamSubtotalPendente), 0, 2 + img::kTamPendente);
}

bool tem_subtotal_pendente() { return *im(img::kSubtotalPendente) != 0; }

// Little-endian, matching grava32: the bytes 01 02 03 04 read as 0x04030201.
uint32_t le32(int offset) {
  const uint8_t *p = im(offset);
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void grava32(int offset, uint32_t valor) {
  uint8_t *p = im(offset);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(valor >> (8 * i));
}

namespace {
// One whole-image copy shared by reserva_imagem and restaura_imagem, so a second reserva_imagem
// replaces the first.
uint8_t reserva[img::kTamanho];
}  // namespace

void reserva_imagem() { std::memcpy(reserva, imagem(), sizeof reserva); }

void restaura_imagem() { std::memcpy(imagem(), reserva, sizeof reserva); }

uint32_t tique() { return BIOSRTC_instante(); }

int copia_linha(const char *argumento, char *linha) {
  int n = colunas_uteis();
  if (n < 0) n = 0;
  // The whole buffer is zeroed first, so the line is NUL-padded past the argument; a negative
  // width is treated as 0.
  std::memset(linha, 0, kMaxColunas + 1);
  if (argumento != nullptr) std::memcpy(linha, argumento, strnlen(argumento, static_cast<size_t>(n)));
  return n;
}

bool poe_rotulo(char *linha, int inicio_valor, const char *palavra) {
  const int tam = static_cast<int>(std::strlen(palavra));
  // Needs one blank column between the word and the amount. With inicio_valor 12 and the
  // 9-character surcharge word, the word fills columns 2..10 and column 11 stays blank.
  if (inicio_valor - 1 < tam) return false;
  std::memset(linha, ' ', static_cast<size_t>(inicio_valor));
  std::memcpy(linha + inicio_valor - 1 - tam, palavra, static_cast<size_t>(tam));
  return true;
}

void imprime_tracos(int inicio) {
  const int n = colunas_uteis();
  char linha[kMaxColunas + 1];
  std::memset(linha, ' ', kMaxColunas);
  // Dashes stop four columns before n, so n = 48 with inicio 30 fills columns 30..44.
  for (int i = inicio < 0 ? 0 : inicio; i <= n - 4 && i < kMaxColunas; ++i) linha[i] = '-';
  linha[n > 0 && n <= kMaxColunas ? n : kMaxColunas] = '\0';
  imprime_linha_doc(linha);
}

void imprime_linhas_guardadas(int offset, int max) {
  for (int i = 0; i < max; ++i) {
    // Each stored line is a fixed slot that may lack a NUL, so it is copied into a buffer one byte
    // longer and terminated.
    const auto *guardada = reinterpret_cast<const char *>(im(offset + i * img::kTamLinhaGuardada));
    if (guardada[0] == '\0') break;
    char linha[img::kTamLinhaGuardada + 1];
    std::memcpy(linha, guardada, img::kTamLinhaGuardada);
    linha[img::kTamLinhaGuardada] = '\0';
    imprime_linha_doc(linha);
  }
}

}  // namespace ktrcb

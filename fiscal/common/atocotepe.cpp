// The Ato COTEPE generation as the drivers share it: the work area the application keeps between records, the
// record line with its fixed-width fields, the CNPJ and the next reduction as the records carry them.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

namespace {
constexpr int kSemMemoria = 42;
}

int atocotepe_termina(const Driver &d, void *registro) {
  log(d.bit_resultado, "atocotepe_termina.");
  auto *r = static_cast<ECFIF_ATOCOTEPE *>(registro);
  if (r == nullptr) return 0;
  std::free(r->buffer);
  r->buffer = nullptr;
  return 0;
}

int atocotepe_aloca(void *registro, int tamanho) {
  auto *r = static_cast<ECFIF_ATOCOTEPE *>(registro);
  r->tamanho = tamanho;
  r->buffer = std::calloc(1, static_cast<size_t>(tamanho));
  return r->buffer != nullptr ? 0 : kSemMemoria;
}

void cnpj_do_registro(char *saida, const char *texto) {
  int k = 0;
  if (texto != nullptr) {
    while (*texto == ' ') ++texto;
    for (; *texto != '\0' && k < 14; ++texto) {
      if (*texto != '.' && *texto != '/' && *texto != '-') saida[k++] = *texto;
    }
  }
  saida[k] = '\0';
}

uint32_t proxima_reducao(uint64_t crz) {
  const uint32_t z = static_cast<uint32_t>((crz + 1) % 1000000);
  return z == 0 ? 1 : z;
}

RegistroAtoCotepe::RegistroAtoCotepe(const Driver &d, const char *tipo) : d_(d), tipo_(tipo), cursor_(linha_) {
  linha_[0] = '\0';
  texto(tipo, 3);
}

RegistroAtoCotepe &RegistroAtoCotepe::texto(const char *valor, int largura) {
  // The line keeps room for its line feed; a field that would not fit is left out.
  if (cursor_ + largura + 2 > linha_ + sizeof linha_) return *this;
  formata_campo(&cursor_, valor != nullptr ? valor : "", CAMPO_COMPLETO, largura, 0);
  return *this;
}

RegistroAtoCotepe &RegistroAtoCotepe::numero(const char *valor, int largura) {
  if (cursor_ + largura + 2 > linha_ + sizeof linha_) return *this;
  if (valor == nullptr) valor = "";
  while (*valor == '0') ++valor;
  formata_campo(&cursor_, valor, CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO, largura, 0);
  return *this;
}

RegistroAtoCotepe &RegistroAtoCotepe::numero(uint64_t valor, int largura) {
  char t[24];
  std::snprintf(t, sizeof t, "%" PRIu64, valor);
  return numero(t, largura);
}

int RegistroAtoCotepe::grava(const char *arquivo) { return grava_registro_atocotepe(d_, tipo_, arquivo, linha_, cursor_); }

}  // namespace fpcomum

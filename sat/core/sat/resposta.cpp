// The splitter of the device's answers: a copy of the text cut at "|" into up to 30 fields.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "pvsat.h"

namespace {

constexpr int kMaxCampos = 30;

// A decimal number with optional blanks and sign in front; 0 when the text does not start with one.
int numero(const char *texto) {
  const long n = std::strtol(texto, nullptr, 10);
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

}  // namespace

struct MRVSATRESP {
  char *copia;
  char *campos[kMaxCampos];
  int contador;
};

extern "C" {

int MRVSATRESP_cria(MRVSATRESP **out, const char *texto) {
  if (out == nullptr) return MRVSATRESP_ERRO_SEM_SAIDA;
  *out = nullptr;
  if (texto == nullptr) return MRVSATRESP_ERRO_SEM_TEXTO;
  auto *r = static_cast<MRVSATRESP *>(std::calloc(1, sizeof(MRVSATRESP)));
  if (r == nullptr) return MRVSATRESP_ERRO_MEMORIA;
  r->copia = strdup(texto);
  if (r->copia == nullptr) {
    std::free(r);
    return MRVSATRESP_ERRO_MEMORIA_COPIA;
  }
  // Two separators in a row hold an empty field; one at the very end starts none.
  char *resto = r->copia;
  while (r->contador < kMaxCampos && *resto != '\0') {
    r->campos[r->contador++] = resto;
    char *barra = std::strchr(resto, '|');
    if (barra == nullptr) break;
    *barra = '\0';
    resto = barra + 1;
  }
  *out = r;
  return 0;
}

void MRVSATRESP_destroi(MRVSATRESP *r) {
  if (r == nullptr) return;
  std::free(r->copia);
  std::free(r);
}

int MRVSATRESP_contador(const MRVSATRESP *r) { return r != nullptr ? r->contador : 0; }

const char *MRVSATRESP_campo(const MRVSATRESP *r, int indice) {
  if (r == nullptr || indice < 0 || indice >= r->contador) return nullptr;
  return r->campos[indice];
}

int MRVSATRESP_sessao(const MRVSATRESP *r) {
  const char *c = MRVSATRESP_campo(r, 0);
  return c != nullptr ? numero(c) : 0;
}

int MRVSATRESP_pega_EEEEE(const MRVSATRESP *r) {
  const char *c = MRVSATRESP_campo(r, 1);
  return c != nullptr ? numero(c) : -1;
}

int MRVSATRESP_pega_CCCC(const MRVSATRESP *r) {
  const char *c = MRVSATRESP_campo(r, 2);
  return c != nullptr ? numero(c) : -1;
}

void MRVSATRESP_extrai_basico(const MRVSATRESP *r, MRVSATRESP_basico *basico, int opcoes) {
  if (basico == nullptr) return;
  basico->sessao = -1;
  basico->EEEEE = -1;
  basico->CCCC = -1;
  if (r == nullptr) return;
  if (r->contador > 0) basico->sessao = numero(r->campos[0]);
  if (r->contador > 1) basico->EEEEE = numero(r->campos[1]);
  if ((opcoes & MRVSATRESP_OPC_CCCC) != 0 && r->contador > 2) basico->CCCC = numero(r->campos[2]);
}

}  // extern "C"

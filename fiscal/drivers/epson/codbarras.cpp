// Bar codes in an open management report or linked receipt: the code checked against the type's row, the bar
// size from the options, the lines still pending printed first, the text sent with the prefix of its type.
#include <cstring>

#include "epson_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace epson {

namespace {

constexpr int kMaximoEnviado = 51;

// The ESC/POS code of each type and the prefix its text is sent with.
struct Simbologia {
  int32_t tipo;
  int codigo;
  const char *prefixo;
};

constexpr Simbologia kSimbologias[] = {{1, 3, ""}, {2, 2, ""}, {3, 4, ""}, {4, 73, "{B"}, {5, 6, ""}, {6, 5, ""}};

const Simbologia *simbologia(int32_t tipo) {
  for (const Simbologia &s : kSimbologias) {
    if (s.tipo == tipo) return &s;
  }
  return nullptr;
}

int dispara() { return fpcomum::dispara_impressao_linhas(driver); }

bool tem_simbologia(int32_t tipo) { return simbologia(tipo) != nullptr; }

int envia(int32_t tipo, const char *codigo, int, int32_t altura, int32_t largura) {
  const Simbologia *s = simbologia(tipo);
  // An odd number of digits of an ITF code is made even with a leading zero.
  const char *prefixo = s->tipo == 6 && std::strlen(codigo) % 2 != 0 ? "0" : s->prefixo;
  const int limite = colunas() < kMaximoEnviado ? colunas() : kMaximoEnviado;
  char enviado[kMaximoEnviado + 1];
  int n = 0;
  for (const char *p = prefixo; *p != '\0' && n < limite; ++p) enviado[n++] = *p;
  enviado[n] = '\0';
  fpcomum::copia_ajustando(enviado + n, codigo, limite - n);
  return chama(fn::ImprimirCodigoBarras, s->codigo, static_cast<int>(altura), static_cast<int>(largura), 2, 1,
               static_cast<const char *>(enviado));
}

constexpr fpcomum::FormaCodBarras kForma = {true, true, {64, 1, 255}, {2, 2, 6}, &dispara, &abre_porta, &tem_simbologia,
                                            &envia};

}  // namespace

// The types in the order of the table routine's rows: EAN rows hold the length without the check digit.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras] = {
    {5, 20, 1, 0}, {4, 40, 1, 0}, {3, 15, 1, 0}, {2, 12, 0, 1}, {1, 7, 0, 1}, {6, 30, 1, 1}};

}  // namespace epson

using namespace epson;

FPCOMUM_DEFINE_CODBARRAS(driver, kForma, opcoes(), "permite_imprimir_codbarras().")

// Bar codes in an open management report or linked receipt: the code checked against the type's row, the bar size
// from the options, the lines still pending printed first, the code sent cut at its counted length and whole as the
// text printed under it.
#include <cstdio>
#include <cstring>

#include "daruma_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

constexpr int kMaximoEnviado = 48;

// The framework's symbology of each type, types 1 to 6.
constexpr const char *kTipoFramework[] = {"2", "1", "6", "5", "9", "4"};

int dispara() { return fpcomum::dispara_impressao_linhas(driver); }

bool simbologia(int32_t tipo) { return tipo >= 1 && tipo <= 6; }

int envia(int32_t tipo, const char *codigo, int comprimento, int32_t altura, int32_t largura) {
  const int limite = colunas() > 0 && colunas() < kMaximoEnviado ? colunas() : kMaximoEnviado;
  char inteiro[kMaximoEnviado + 1], cortado[kMaximoEnviado + 1];
  fpcomum::copia_ajustando(inteiro, codigo, limite);
  fpcomum::copia_ajustando(cortado, codigo, comprimento < limite ? comprimento : limite);
  char a[8], l[8];
  std::snprintf(a, sizeof a, "%d", static_cast<int>(altura));
  std::snprintf(l, sizeof l, "%d", static_cast<int>(largura));
  const char *tf = kTipoFramework[tipo - 1];
  log(LOG_CHAMADA, "iImprimirCodigoBarras_ECF_Daruma(%s,%s,%s,%s,%s,%s,%s)...", tf, l, a, "0", cortado, "h", inteiro);
  return chama(fn::ImprimirCodigoBarras, tf, static_cast<const char *>(l), static_cast<const char *>(a), "0",
               static_cast<const char *>(cortado), "h", static_cast<const char *>(inteiro));
}

constexpr fpcomum::FormaCodBarras kForma = {false, false, {60, 50, 200}, {2, 2, 5}, &dispara, &conecta, &simbologia,
                                            &envia};

}  // namespace

// EAN rows hold the length without the check digit.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras] = {
    {1, 7, 0, 1}, {2, 12, 0, 1}, {3, 15, 1, 0}, {4, 42, 1, 0}, {5, 20, 1, 0}, {6, 30, 1, 1}};

}  // namespace daruma

using namespace daruma;

FPCOMUM_DEFINE_CODBARRAS(driver, kForma, opcoes(), "permite_imprimir_codbarras()...")

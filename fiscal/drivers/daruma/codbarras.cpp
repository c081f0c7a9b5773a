// Bar codes in an open management report or linked receipt: the code checked against the type's row, the bar size
// from the options, the lines still pending printed first, the code sent cut at its counted length and whole as the
// text printed under it.
#include <cstdio>
#include <cstring>

#include "daruma_internal.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

constexpr int kNaoHaDocumento = 24;
constexpr int kSemFuncao = 69;
constexpr int kMaximoEnviado = 48;

// The framework's symbology of each type, types 1 to 6.
constexpr const char *kTipoFramework[] = {"2", "1", "6", "5", "9", "4"};

int dispara() { return fpcomum::dispara_impressao_linhas(driver); }

int fim(int r) {
  log(LOG_RESULTADO, "imprime_codbarras()=%d.", r);
  return r;
}

}  // namespace

// EAN rows hold the length without the check digit.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras] = {
    {1, 7, 0, 1}, {2, 12, 0, 1}, {3, 15, 1, 0}, {4, 42, 1, 0}, {5, 20, 1, 0}, {6, 30, 1, 1}};

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_permite_imprimir_codbarras(void) {
  return fpcomum::permite_codbarras(driver, opcoes().proibe_codbar != 0, "permite_imprimir_codbarras()...");
}

int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {
  log(LOG_ENTRADA, "imprime_codbarras(%d,%s,%s)...", tipo, ou_null(codigo), ou_null(texto));
  int r = ECFIF_permite_imprimir_codbarras();
  if (r != 0) return fim(r);
  // The code goes after the lines still waiting for the document; while they cannot be printed neither is the
  // code, and the lines stay pending.
  r = fpcomum::descarrega_pendentes(driver, &dispara);
  if (r != 0) return fim(r);
  if (codigo == nullptr || codigo[0] == '\0') return fim(FALHA_ARGUMENTO);
  const int32_t t = tipo == 0 ? opcoes().tipo_codbar : tipo;
  fpcomum::CodBarras linha;
  if (fpcomum::busca_tipo_codbarras(driver, &linha, t) == 0) return fim(FALHA_ARGUMENTO);
  const int comprimento = fpcomum::comprimento_codbarras(linha, codigo);
  r = fpcomum::confere_codbarras(driver, linha, codigo, comprimento);
  if (r != 0) return fim(r);
  int32_t altura, largura;
  fpcomum::valor_na_faixa(&altura, 60, 50, 200, &opcoes().altura_codbar);
  fpcomum::valor_na_faixa(&largura, 2, 2, 5, &opcoes().largura_codbar);
  uint8_t estado = 0;
  if (ECFIF_le_estado_do_ecf(&estado) == 0 && estado != ECFIF_ESTADO_CNF_VINCULADO &&
      estado != ECFIF_ESTADO_RELATORIO) {
    return fim(kNaoHaDocumento);
  }
  r = conecta();
  if (r != 0) return fim(r);
  const int limite = colunas() > 0 && colunas() < kMaximoEnviado ? colunas() : kMaximoEnviado;
  char inteiro[kMaximoEnviado + 1], cortado[kMaximoEnviado + 1];
  fpcomum::copia_ajustando(inteiro, codigo, limite);
  fpcomum::copia_ajustando(cortado, codigo, comprimento < limite ? comprimento : limite);
  if (t < 1 || t > 6) return fim(kSemFuncao);
  char a[8], l[8];
  std::snprintf(a, sizeof a, "%d", static_cast<int>(altura));
  std::snprintf(l, sizeof l, "%d", static_cast<int>(largura));
  const char *tf = kTipoFramework[t - 1];
  log(LOG_CHAMADA, "iImprimirCodigoBarras_ECF_Daruma(%s,%s,%s,%s,%s,%s,%s)...", tf, l, a, "0", cortado, "h", inteiro);
  r = chama(fn::ImprimirCodigoBarras, tf, static_cast<const char *>(l), static_cast<const char *>(a), "0",
            static_cast<const char *>(cortado), "h", static_cast<const char *>(inteiro));
  log(LOG_RESULTADO, "imprime_codbarras(%d,%s,%s)=%d.", tipo, codigo, ou_null(texto), r);
  return r;
}

}  // extern "C"

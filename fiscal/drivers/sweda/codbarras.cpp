// Bar codes in a voucher or report on models 2, 5 and 6: the code checked against its type, the bar size from the
// options, and a code the printer cannot print kept as an ordinary print line.
#include <cstdio>
#include <cstring>

#include "convecf.h"
#include "pvfpbase.h"
#include "sweda_internal.h"

namespace sweda {

namespace {

constexpr int kNaoHaDocumento = 24;
constexpr int kSemFuncao = 69;
constexpr int kMaximoEnviado = 47;

int fim_tratado(int r) {
  log(LOG_RESULTADO, "imprime_codbarras()=%d, tratado como OK.", r);
  return 0;
}

int configura(int altura, int largura, int margem) {
  const int r = mapeia(ECF_ConfiguraCodigoBarrasMFD(altura, largura, 2, 0, margem));
  log(LOG_CONSULTA, "ECF_ConfiguraCodigoBarrasMFD(%d,%d,2,0,%d)=%d.", altura, largura, margem, r);
  return r;
}

// The printing step: the state, the bar size and margin, the code passed through ECFIF_ajusta_carac.
int imprime(int tipo, const char *codigo, int comprimento, int altura, int largura) {
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  if (estado != ECFIF_ESTADO_CNF_VINCULADO && estado != ECFIF_ESTADO_RELATORIO) return kNaoHaDocumento;
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  const int margem = 113 - 2 * comprimento;
  char texto[kMaximoEnviado + 1];
  fpcomum::copia_ajustando(texto, codigo, kMaximoEnviado);
  int (*funcao)(const char *) = nullptr;
  switch (tipo) {
    case 1: case 2:
      r = configura(altura, largura, margem);
      texto[comprimento < kMaximoEnviado ? comprimento : kMaximoEnviado] = '\0';
      funcao = tipo == 1 ? &ECF_CodigoBarrasEAN8MFD : &ECF_CodigoBarrasEAN13MFD;
      break;
    case 3: r = configura(altura, comprimento > 9 ? 0 : largura, margem); funcao = &ECF_CodigoBarrasCODE39MFD; break;
    case 5: r = configura(altura, comprimento > 12 ? 0 : largura, margem); funcao = &ECF_CodigoBarrasCODABARMFD; break;
    case 6: r = configura(altura, comprimento > 20 ? 0 : largura, margem); funcao = &ECF_CodigoBarrasITFMFD; break;
    default: return kSemFuncao;
  }
  if (r != 0) return r;
  r = mapeia(funcao(texto));
  log(LOG_CONSULTA, "codigo_de_barras(%d,%s)=%d.", tipo, texto, r);
  return r;
}

}  // namespace

// EAN rows hold the length without the check digit.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras] = {
    {1, 7, 0, 1}, {2, 12, 0, 1}, {3, 15, 1, 0}, {4, 42, 1, 0}, {5, 20, 1, 0}, {6, 30, 1, 1}};

}  // namespace sweda

using namespace sweda;

extern "C" {

int ECFIF_permite_imprimir_codbarras(void) {
  log(LOG_ENTRADA, "permite_imprimir_codbarras()...");
  int r = ECFSWAUX_proibe_codbar != 0 || SWDCONLOCAL_configura_porta() != 0 ? FALHA_NAO_SUPORTADO : 0;
  if (r == 0) {
    const int m = ECF_VerificaModeloEcf();
    log(LOG_RESULTADO, "ECF_VerificaModeloEcf()=%d.", m);
    r = m == 2 || m == 5 || m == 6 ? 0 : FALHA_NAO_SUPORTADO;
  }
  log(LOG_RESULTADO, "permite_imprimir_codbarras()=%d.", r);
  return r;
}

int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {
  log(LOG_ENTRADA, "imprime_codbarras(%d,%s,%s)...", tipo, ou_null(codigo), ou_null(texto));
  int r = ECFIF_permite_imprimir_codbarras();
  if (r != 0) return fim_tratado(r);
  // The code goes after the lines still waiting; while they cannot be printed neither is the code.
  r = fpcomum::descarrega_pendentes(driver, &dispara_impressao_linhas);
  if (r != 0) return r;
  const int t = tipo == 0 ? ECFSWAUX_tipo_codbar : tipo;
  fpcomum::CodBarras linha;
  if (codigo == nullptr || codigo[0] == '\0' || fpcomum::busca_tipo_codbarras(driver, &linha, t) == 0) {
    return fim_tratado(FALHA_ARGUMENTO);
  }
  const int comprimento = fpcomum::comprimento_codbarras(linha, codigo);
  r = fpcomum::confere_codbarras(driver, linha, codigo, comprimento);
  if (r != 0) return r;
  const int altura = ECFSWAUX_alt_codbar >= 1 && ECFSWAUX_alt_codbar <= 255 ? ECFSWAUX_alt_codbar : 82;
  const int largura = ECFSWAUX_lar_codbar >= 0 && ECFSWAUX_lar_codbar <= 2 ? ECFSWAUX_lar_codbar : 1;
  r = imprime(t, codigo, comprimento, altura, largura);
  log(LOG_RESULTADO, "imprime_codbarras(%d,%s,%s)=%d.", tipo, codigo, ou_null(texto), r);
  // What the printer cannot print as a bar code goes out as a line of text.
  return r != 0 ? ECFIF_imprime_linha(codigo) : 0;
}

}  // extern "C"

// Bar codes inside an open management report or linked non-fiscal receipt: the code checked against the
// symbology table, the bar size from the options, the pending lines sent first.
#include <cstring>

#include "bematech_internal.h"

namespace bema {

namespace {

constexpr int kConfiguraCodigoBarrasMfd = 41;
constexpr int kNaoHaDocumento = 24;   // no report or linked receipt open
constexpr int kSemFuncao = 69;        // a type without a vendor function
constexpr int kMaximoImpresso = 48;

// The vendor function of each type, and the code length above which the bars are printed at width 0.
struct Simbologia {
  int32_t tipo;
  int slot;
  const char *funcao;
  int largura_zero_acima;  // 0: never
};

constexpr Simbologia kSimbologias[] = {
    {1, 39, "Bematech_FI_CodigoBarrasEAN8MFD", 0},     {2, 38, "Bematech_FI_CodigoBarrasEAN13MFD", 0},
    {3, 37, "Bematech_FI_CodigoBarrasCODE39MFD", 9},   {4, 36, "Bematech_FI_CodigoBarrasCODE128MFD", 28},
    {5, 35, "Bematech_FI_CodigoBarrasCODABARMFD", 12}, {6, 40, "Bematech_FI_CodigoBarrasITFMFD", 20},
};

const Simbologia *simbologia(int32_t tipo) {
  for (const Simbologia &s : kSimbologias) {
    if (s.tipo == tipo) return &s;
  }
  return nullptr;
}

bool eh_ean(int32_t tipo) { return tipo == 1 || tipo == 2; }

using FnConfigura = int (*)(int, int, int, int, int);

int imprime(int32_t tipo, const char *codigo, int comprimento, int altura, int largura) {
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  if (estado != ECFIF_ESTADO_RELATORIO && estado != ECFIF_ESTADO_CNF_VINCULADO) return kNaoHaDocumento;
  int r = abre_porta();
  if (r != 0) return r;
  char copia[kMaximoImpresso + 1];
  fpcomum::copia_ajustando(copia, codigo, colunas() < kMaximoImpresso ? colunas() : kMaximoImpresso);
  const Simbologia *s = simbologia(tipo);
  if (s != nullptr && s->largura_zero_acima > 0 && comprimento > s->largura_zero_acima) largura = 0;
  const char *nome = "Bematech_FI_ConfiguraCodigoBarrasMFD";
  FnConfigura configura;
  r = pega_funcao(&configura, kConfiguraCodigoBarrasMfd, nome);
  if (r == 0) r = mapeia_resultado(configura(altura, largura, 2, 0, 0), nome);
  if (r != 0) return r;
  if (eh_ean(tipo) && comprimento < kMaximoImpresso) copia[comprimento] = '\0';
  if (s == nullptr) return kSemFuncao;
  FnConstTexto barras;
  r = pega_funcao(&barras, s->slot, s->funcao);
  return r != 0 ? r : mapeia_resultado(barras(copia), s->funcao);
}

// The code's own checks: 0, or 2 with the reason logged.
int confere_codigo(const fpcomum::CodBarras &linha, const char *codigo, int comprimento) {
  if (comprimento > linha.maximo) {
    log(LOG_RESULTADO, "imprime_codbarras(), tamanho do codigo maior que o suportado.");
    return FALHA_ARGUMENTO;
  }
  if (comprimento < linha.maximo && linha.permite_menor == 0) {
    log(LOG_RESULTADO, "imprime_codbarras(), tamanho do codigo menor que o suportado.");
    return FALHA_ARGUMENTO;
  }
  if (linha.so_digitos != 0) {
    for (int i = 0; i < comprimento; ++i) {
      if (codigo[i] < '0' || codigo[i] > '9') {
        log(LOG_RESULTADO, "imprime_codbarras(), codigo nao suportado.");
        return FALHA_ARGUMENTO;
      }
    }
  }
  return 0;
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_permite_imprimir_codbarras(void) {
  log(LOG_ENTRADA, "permite_imprimir_codbarras()...");
  int r = abre_porta();
  if (r == 0 && familia() >= 1 && familia() <= 5) r = ECFIF_NAO_SUPORTADO;
  log(LOG_RESULTADO, "permite_imprimir_codbarras()=%d.", r);
  return r;
}

int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {
  using fpcomum::ou_null;
  log(LOG_ENTRADA, "imprime_codbarras(%d,%s,%s)...", tipo, ou_null(codigo), ou_null(texto));
  int r = ECFIF_permite_imprimir_codbarras();
  if (r != 0) {
    log(LOG_RESULTADO, "imprime_codbarras()=%d.", r);
    return r;
  }
  // The bar code goes after the lines still waiting for the document; while they cannot be printed, neither
  // is the code, and the lines stay pending.
  r = descarrega_pendentes();
  if (r != 0) {
    log(LOG_RESULTADO, "imprime_codbarras()=%d.", r);
    return r;
  }
  const int32_t t = tipo == 0 ? opcoes().tipo_codbar : tipo;
  fpcomum::CodBarras linha;
  if (codigo == nullptr || codigo[0] == '\0' || fpcomum::busca_tipo_codbarras(driver, &linha, t) == 0) {
    log(LOG_RESULTADO, "imprime_codbarras()=%d.", FALHA_ARGUMENTO);
    return FALHA_ARGUMENTO;
  }
  int comprimento = static_cast<int>(std::strlen(codigo));
  // An EAN code given with its check digit is printed without it: the printer computes its own.
  if ((t == 1 && comprimento == 8) || (t == 2 && comprimento == 13)) --comprimento;
  r = confere_codigo(linha, codigo, comprimento);
  if (r != 0) return r;
  int32_t altura, largura;
  fpcomum::valor_na_faixa(&altura, 82, 1, 255, &opcoes().altura_codbar);
  fpcomum::valor_na_faixa(&largura, 1, 0, 2, &opcoes().largura_codbar);
  r = imprime(t, codigo, comprimento, altura, largura);
  log(LOG_RESULTADO, "imprime_codbarras(%d,%s,%s)=%d.", tipo, codigo, ou_null(texto), r);
  return r;
}

}  // extern "C"

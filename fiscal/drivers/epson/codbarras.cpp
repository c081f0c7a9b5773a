// Bar codes in an open management report or linked receipt: the code checked against the type's row, the bar
// size from the options, the lines still pending printed first, the text sent with the prefix of its type.
#include <cstring>

#include "epson_internal.h"
#include "pvfpbase.h"

namespace epson {

namespace {

constexpr int kNaoHaDocumento = 24;
constexpr int kSemFuncao = 69;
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

int fim(int r) {
  log(LOG_RESULTADO, "imprime_codbarras()=%d.", r);
  return r;
}

}  // namespace

// The types in the order of the table routine's rows: EAN rows hold the length without the check digit.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras] = {
    {5, 20, 1, 0}, {4, 40, 1, 0}, {3, 15, 1, 0}, {2, 12, 0, 1}, {1, 7, 0, 1}, {6, 30, 1, 1}};

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_permite_imprimir_codbarras(void) {
  return fpcomum::permite_codbarras(driver, opcoes().proibe_codbar != 0, "permite_imprimir_codbarras().");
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
  const int32_t t = tipo == 0 || opcoes().tipo_codbar > 0 ? opcoes().tipo_codbar : tipo;
  fpcomum::CodBarras linha;
  if (fpcomum::busca_tipo_codbarras(driver, &linha, t) == 0) return fim(FALHA_ARGUMENTO);
  r = fpcomum::confere_codbarras(driver, linha, codigo, fpcomum::comprimento_codbarras(linha, codigo));
  if (r != 0) return fim(r);
  int32_t altura, largura;
  fpcomum::valor_na_faixa(&altura, 64, 1, 255, &opcoes().altura_codbar);
  fpcomum::valor_na_faixa(&largura, 2, 2, 6, &opcoes().largura_codbar);
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  if (estado != ECFIF_ESTADO_CNF_VINCULADO && estado != ECFIF_ESTADO_RELATORIO) return fim(kNaoHaDocumento);
  r = abre_porta();
  if (r != 0) return fim(r);
  const Simbologia *s = simbologia(t);
  if (s == nullptr) return fim(kSemFuncao);
  // An odd number of digits of an ITF code is made even with a leading zero.
  const char *prefixo = s->tipo == 6 && std::strlen(codigo) % 2 != 0 ? "0" : s->prefixo;
  const int limite = colunas() < kMaximoEnviado ? colunas() : kMaximoEnviado;
  char enviado[kMaximoEnviado + 1];
  int n = 0;
  for (const char *p = prefixo; *p != '\0' && n < limite; ++p) enviado[n++] = *p;
  enviado[n] = '\0';
  fpcomum::copia_ajustando(enviado + n, codigo, limite - n);
  r = chama(fn::ImprimirCodigoBarras, s->codigo, static_cast<int>(altura), static_cast<int>(largura), 2, 1,
            static_cast<const char *>(enviado));
  log(LOG_RESULTADO, "imprime_codbarras(%d,%s,%s)=%d.", tipo, codigo, ou_null(texto), r);
  return r;
}

}  // extern "C"

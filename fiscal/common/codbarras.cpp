// ECFIF_imprime_codbarras of the vendor-library drivers: the checks and the bar size before the driver's own call.
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

namespace {
constexpr int kArgumento = 2;
constexpr int kNaoHaDocumento = 24;
constexpr int kSemFuncao = 69;

int fim(const Driver &d, int r) {
  log(d.bit_resultado, "imprime_codbarras()=%d.", r);
  return r;
}
}  // namespace

int imprime_codbarras(const Driver &d, const FormaCodBarras &f, const OpcoesCodBarras &o, int tipo, const char *codigo,
                      const char *texto) {
  log(d.bit_entrada, "imprime_codbarras(%d,%s,%s)...", tipo, ou_null(codigo), ou_null(texto));
  int r = ECFIF_permite_imprimir_codbarras();
  if (r != 0) return fim(d, r);
  // The code goes after the lines still waiting for the document; while they cannot be printed neither is the
  // code, and the lines stay pending.
  r = descarrega_pendentes(d, f.dispara);
  if (r != 0) return fim(d, r);
  if (codigo == nullptr || codigo[0] == '\0') return fim(d, kArgumento);
  const int32_t t = tipo == 0 || (f.opcao_prevalece && *o.tipo > 0) ? *o.tipo : tipo;
  CodBarras linha;
  if (busca_tipo_codbarras(d, &linha, t) == 0) return fim(d, kArgumento);
  const int comprimento = comprimento_codbarras(linha, codigo);
  r = confere_codbarras(d, linha, codigo, comprimento);
  if (r != 0) return fim(d, r);
  int32_t altura, largura;
  valor_na_faixa(&altura, f.altura[0], f.altura[1], f.altura[2], o.altura);
  valor_na_faixa(&largura, f.largura[0], f.largura[1], f.largura[2], o.largura);
  uint8_t estado = 0;
  const bool lido = ECFIF_le_estado_do_ecf(&estado) == 0;
  if ((lido || f.sem_estado_recusa) && estado != ECFIF_ESTADO_CNF_VINCULADO && estado != ECFIF_ESTADO_RELATORIO) {
    return fim(d, kNaoHaDocumento);
  }
  r = f.conecta();
  if (r != 0) return fim(d, r);
  if (!f.simbologia(t)) return fim(d, kSemFuncao);
  r = f.envia(t, codigo, comprimento, altura, largura);
  log(d.bit_resultado, "imprime_codbarras(%d,%s,%s)=%d.", tipo, codigo, ou_null(texto), r);
  return r;
}

}  // namespace fpcomum

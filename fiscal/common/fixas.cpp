// Fixed answers and the summer-time entries of the drivers that share them.
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

// These four entries only log their call and answer ECFIF_NAO_SUPORTADO. The printer is never
// reached.
int canc_desconto(const Driver &d, const char *texto) {
  log(d.bit_entrada, "canc_desconto(%s)...", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}

int cancela(const Driver &d, const char *texto) {
  log(d.bit_entrada, "cancela(%s)...", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}

int inicio_nao_icms(const Driver &d) {
  log(d.bit_entrada, "inicio_nao_icms()");
  return ECFIF_NAO_SUPORTADO;
}

int final_nao_icms(const Driver &d) {
  log(d.bit_entrada, "final_nao_icms()");
  return ECFIF_NAO_SUPORTADO;
}

// The fixed answers are logged under the result bit, so they show with the other entry results.
int pode_desc_item(const Driver &d) {
  log(d.bit_resultado, "pode_desc_item()=%d.", 0);
  return 0;
}

int pode_acres_item(const Driver &d) {
  log(d.bit_resultado, "pode_acres_item()=%d.", 0);
  return 0;
}

int tem_relger(const Driver &d) {
  log(d.bit_resultado, "tem_relger()=%d.", 1);
  return 1;
}

// Any nonzero entra counts as entering summer time. The driver's hook gets exactly 1 or 0, and its
// result is returned unchanged.
int verao(const Driver &d, int entra) {
  const char *nome = entra != 0 ? "entra_verao" : "sai_verao";
  log(d.bit_entrada, "%s()...", nome);
  const int r = d.ajusta_verao(entra != 0 ? 1 : 0);
  log(d.bit_entrada, "%s()=%d.", nome, r);
  return r;
}

}  // namespace fpcomum

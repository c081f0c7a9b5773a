// Binding of the vendor library by slot, and the waits that keep the application's waiting hook running.
#include "fpcomum.h"
#include "pvclock.h"
#include "pvfpbase.h"

namespace fpcomum {

int pega_funcao(Driver &d, void *funcao, int slot, const char *nome) {
  int r = 0;
  if (d.ligacao == nullptr) {
    d.ligacao = VARIASLB_cria(1, d.slots);
    if (d.ligacao == nullptr) {
      r = ECFIF_ERRO_LIGACAO;
    } else {
      const int c = VARIASLB_registra_biblioteca(d.ligacao, d.alias, d.biblioteca);
      if (c != 0) r = ECFIF_ERRO_LIGACAO + c;
    }
  }
  if (r == 0) {
    int c = VARIASLB_registra_funcao(d.ligacao, slot, nome);
    if (c == 0) c = VARIASLB_pega_funcao(d.ligacao, slot, d.alias, funcao);
    if (c != 0) r = ECFIF_ERRO_LIGACAO + c;
  }
  if (r != 0) {
    log(d.bit_ligacao, "pega_funcao(,,%d,%s,%s,%d,%s)=%d.", d.slots, d.alias, d.biblioteca, slot, nome, r);
  }
  return r;
}

void destroi_ligacao(Driver &d) {
  VARIASLB_destroi(d.ligacao);
  d.ligacao = nullptr;
}

void retardo(const Driver &d, long milissegundos) {
  if (milissegundos <= 0) return;
  log(d.bit_espera, "retardo(%ldms)...", milissegundos);
  BIOSRTC_FTIME inicio{};
  BIOSRTC_ftime(&inicio);
  const long long t0 = static_cast<long long>(inicio.segundos) * 1000 + inicio.milisegundos;
  for (;;) {
    ECFCOMUM_escalador();
    BIOSRTC_FTIME agora{};
    BIOSRTC_ftime(&agora);
    const long long t = static_cast<long long>(agora.segundos) * 1000 + agora.milisegundos;
    // A clock set back ends the wait rather than stretching it.
    if (t - t0 > milissegundos || t < t0) break;
  }
  log(d.bit_espera, "retardo().");
}

void espera_segundos(const Driver &d, int segundos) { retardo(d, static_cast<long>(segundos) * 1000); }

}  // namespace fpcomum

// What the core offers its device layers: the port number, the wait routine, the device texts, the
// authentication sizes and the emulated printer's numbered files.
#include <time.h>

#include "dispimp.h"
#include "nucleo.h"
#include "pvclock.h"
#include "pvfpbase.h"

using ktrcb::nucleo;

int KTRCB_pega_porta_serial(void) { return nucleo.porta_serial; }

void KTRCB_espera(int milissegundos) {
  constexpr long kPassoNs = 2 * 1000 * 1000;
  BIOSRTC_FTIME inicio{};
  BIOSRTC_ftime(&inicio);
  const long long t0 = static_cast<long long>(inicio.segundos) * 1000 + inicio.milisegundos;
  for (;;) {
    DISPIMP_escalador();
    ECFCOMUM_escalador();
    BIOSRTC_FTIME agora{};
    BIOSRTC_ftime(&agora);
    const long long t = static_cast<long long>(agora.segundos) * 1000 + agora.milisegundos;
    // A clock set back ends the wait rather than stretching it.
    if (t - t0 >= milissegundos || t < t0) break;
    const timespec passo{0, kPassoNs};
    nanosleep(&passo, nullptr);
    DISPIMP_escalador();
  }
}

void KTRCB_atualiza_textos_dispositivo(void) { ktrcb::copia_textos_dispositivo(); }

void KTRCB_guarda_autenticacao(int colunas, int linhas) {
  nucleo.autent_colunas = colunas;
  nucleo.autent_linhas = linhas;
}

int KTRCB_existe_arquivo(int numero) { return ktrcb::existe_estado(numero) ? 1 : 0; }

void KTRCB_cria_sinalizador(int numero) { ktrcb::cria_sinalizador(numero); }

void KTRCB_remove_arquivo(int numero) { ktrcb::remove_estado(numero); }

int KTRCB_renomeia_arquivo(int de, int para) { return ktrcb::renomeia_estado(de, para) ? 0 : 1; }

int KTRCB_acrescenta_arquivo(int numero, const void *dados, int tamanho, int texto) {
  if (dados == nullptr || tamanho < 0) return 1;
  return ktrcb::acrescenta_estado(numero, dados, static_cast<size_t>(tamanho), texto != 0) ? 0 : 1;
}

int KTRCB_grava_arquivo(int numero, const void *dados, int tamanho) {
  if (dados == nullptr || tamanho < 0) return 1;
  return ktrcb::grava_estado(numero, dados, static_cast<size_t>(tamanho)) ? 0 : 1;
}

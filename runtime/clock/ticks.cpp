// 55 ms ticks, polled delays and the millisecond counter and timers of the BIOS-style clock.
#include "pvclock.h"

#include "relogio.h"

uint16_t BIOSRTC_ms_divisor = 0;

namespace {

constexpr int64_t kMsPorTick = 55;
constexpr uint8_t kLimiteMaximo = 250;

// Process-wide and unguarded: the wall-clock second of the first reading, and the last reading made.
int64_t g_base_segundos = 0;
bool g_tem_base = false;
int64_t g_ult_segundos = 0;
int64_t g_ult_microssegundos = 0;

uint16_t limita_contagem(int contagem) {
  if (contagem < 2) {
    return 2;
  }
  return contagem > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(contagem);
}

// The delays read this directly, not through the exported name, so that they count on this library's own base.
uint32_t le_ticks() {
  timeval agora{};
  if (pvclock::le_relogio(agora)) {
    if (!g_tem_base) {
      g_base_segundos = agora.tv_sec;
      g_tem_base = true;
    }
    const int64_t passados = int64_t{agora.tv_sec} - g_base_segundos;
    g_ult_segundos = passados > 0 ? passados : 0;
    g_ult_microssegundos = agora.tv_usec;
  }
  return static_cast<uint32_t>((g_ult_segundos * 1000 + g_ult_microssegundos / 1000) / kMsPorTick);
}

}  // namespace

uint32_t BIOSRTC_ticks(void) {
  return le_ticks();
}

void BIOSRTC_retardo_comeca(BIOSRTC_RETARDO *r, int limite) {
  if (r == nullptr) {
    return;
  }
  const auto byte = static_cast<uint8_t>(limite & 0xFF);
  r->limite = byte > kLimiteMaximo ? kLimiteMaximo : byte;
  r->passados = 0;
  r->inicio = le_ticks();
}

int BIOSRTC_retardo_terminou(BIOSRTC_RETARDO *r) {
  if (r == nullptr) {
    return 1;
  }
  if (r->limite > kLimiteMaximo) {
    r->limite = kLimiteMaximo;
  }
  if (r->limite == 0) {
    return 1;
  }
  const uint32_t agora = le_ticks();
  if (agora < r->inicio) {
    // The clock went back: wait out what is left of the delay from the present reading.
    if (r->passados >= r->limite) {
      return 1;
    }
    r->limite = static_cast<uint8_t>(r->limite - r->passados);
    r->passados = 0;
    r->inicio = agora;
    return 0;
  }
  const uint32_t vistos = agora - r->inicio;
  if (vistos < r->limite) {
    r->passados = static_cast<uint8_t>(vistos);
    return 0;
  }
  return 1;
}

int BIOSRTC_le_contador_0(void) {
  timeval agora{};
  if (!pvclock::le_relogio(agora)) {
    return 0;
  }
  return static_cast<int>(agora.tv_usec / 1000);
}

uint16_t BIOSRTC_ms_le_contador(void) {
  if (BIOSRTC_ms_divisor == 0) {
    BIOSRTC_ms_divisor = 1;
  }
  return static_cast<uint16_t>(BIOSRTC_le_contador_0());
}

uint16_t BIOSRTC_1mstimer_inicia(BIOSRTC_1MSTIMER *t, int contagem) {
  const uint16_t leitura = BIOSRTC_ms_le_contador();
  if (t != nullptr) {
    t->contagem = limita_contagem(contagem);
    t->leitura = leitura;
  }
  return leitura;
}

int BIOSRTC_1mstimer_estourou(BIOSRTC_1MSTIMER *t) {
  if (t == nullptr || t->contagem == 0) {
    return 1;
  }
  const uint16_t leitura = BIOSRTC_ms_le_contador();
  if (leitura == t->leitura) {
    return 0;
  }
  t->contagem = static_cast<uint16_t>(t->contagem - 1);
  if (t->contagem == 0) {
    return 1;
  }
  t->leitura = leitura;
  return 0;
}

void BIOSRTC_encerra_leitor(void) {}

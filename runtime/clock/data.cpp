// BCD date records, moments and second counts of the BIOS-style clock.
#include "pvclock.h"

#include <cstring>

#include "pvcalendar.h"
#include "relogio.h"

namespace pvclock {

// gettimeofday returns 0 when it succeeds, and any other value counts as an unreadable clock.
bool le_relogio(timeval &agora) {
  return gettimeofday(&agora, nullptr) == 0;
}

// When the clock cannot be read, time() supplies whole seconds and the microseconds are 0, so
// callers always get a value.
timeval le_agora() {
  timeval agora{};
  if (!le_relogio(agora)) {
    agora.tv_sec = std::time(nullptr);
    agora.tv_usec = 0;
  }
  return agora;
}

void le_local(std::tm &local, long &microssegundos) {
  const timeval agora = le_agora();
  // Clearing the record first means that a failed localtime_r leaves all fields at zero rather
  // than leftover stack contents.
  std::memset(&local, 0, sizeof local);
  const std::time_t segundos = agora.tv_sec;
  localtime_r(&segundos, &local);
  microssegundos = agora.tv_usec;
}

}  // namespace pvclock

namespace {

// The ftime count starts at 00:00 of 31 December 1995, so that 1 January 1996 is its day 1.
constexpr int kAnoZeroFtime = 1995;

// The seconds of the process's first BIOSRTC_ftime_exec call.
int32_t g_base_ftime_exec = 0;
// The base is kept in a separate flag because a base of 0 seconds is a valid reading.
bool g_tem_base_ftime_exec = false;

// Added to a moment for BIOSRTC_time whatever the local zone, as the stored times have always been counted.
constexpr int64_t kDeslocamentoTime = 315464400;

// The tens digit goes in the high nibble and the units digit in the low one, so 59 becomes 0x59.
// Only two digits are kept, so 123 becomes 0x23.
unsigned char para_bcd(int v) {
  return static_cast<unsigned char>(((v / 10) % 10) << 4 | (v % 10));
}

// The inverse of para_bcd: 0x59 gives 5 * 10 + 9 = 59. The nibbles are not checked to be 0 to 9.
int de_bcd(unsigned char b) {
  return (b >> 4) * 10 + (b & 0x0F);
}

// tm_mon counts from 0 and tm_year from 1900. December 2026 is therefore stored as month 0x12 and
// year 126 % 100, which is 0x26. Bytes 6 and 7 are not touched.
void preenche_data(unsigned char *data, const std::tm &t) {
  data[BIOSRTC_DIA] = para_bcd(t.tm_mday);
  data[BIOSRTC_MES] = para_bcd(t.tm_mon + 1);
  data[BIOSRTC_ANO] = para_bcd(t.tm_year % 100);
  data[BIOSRTC_HORA] = para_bcd(t.tm_hour);
  data[BIOSRTC_MINUTO] = para_bcd(t.tm_min);
  data[BIOSRTC_SEGUNDO] = para_bcd(t.tm_sec);
}

void le_data(unsigned char *data) {
  std::tm local;
  long microssegundos;
  pvclock::le_local(local, microssegundos);
  preenche_data(data, local);
}

}  // namespace

void BIOSRTC_le(unsigned char *data) {
  if (data != nullptr) {
    le_data(data);
  }
}

// The two-digit year is widened by BIOSRTC_ano_com_quatro before the day number is looked up. For
// 01/01/80 00:00:00, day 1 gives 1 * 86400 = 86400.
uint32_t BIOSRTC_calc_momento(const unsigned char *data) {
  if (data == nullptr) {
    return 0;
  }
  const int ano = BIOSRTC_ano_com_quatro(de_bcd(data[BIOSRTC_ANO]));
  const auto dias = static_cast<uint32_t>(BIOSRTC_zuliano(de_bcd(data[BIOSRTC_DIA]), de_bcd(data[BIOSRTC_MES]), ano));
  const auto hora = static_cast<uint32_t>(de_bcd(data[BIOSRTC_HORA]));
  const auto minuto = static_cast<uint32_t>(de_bcd(data[BIOSRTC_MINUTO]));
  const auto segundo = static_cast<uint32_t>(de_bcd(data[BIOSRTC_SEGUNDO]));
  return ((dias * 24u + hora) * 60u + minuto) * 60u + segundo;
}

uint32_t BIOSRTC_instante(void) {
  return BIOSRTC_tempo_sistema(nullptr);
}

uint32_t BIOSRTC_tempo_sistema(unsigned char *data) {
  // The record is zeroed before it is filled, so the two trailing bytes copied to the caller are
  // zeros. The moment is computed from this same reading, so the record and the return value
  // always agree.
  unsigned char agora[BIOSRTC_TAMANHO_DATA] = {};
  le_data(agora);
  if (data != nullptr) {
    std::memcpy(data, agora, sizeof agora);
  }
  return BIOSRTC_calc_momento(agora);
}

time_t BIOSRTC_time(time_t *out) {
  // The moment is widened to 64 bits before the offset is added, so the sum cannot wrap in 32
  // bits.
  const auto agora = static_cast<time_t>(int64_t{BIOSRTC_instante()} + kDeslocamentoTime);
  if (out != nullptr) {
    *out = agora;
  }
  return agora;
}

int32_t BIOSRTC_ftime(BIOSRTC_FTIME *t) {
  std::tm local;
  long microssegundos;
  pvclock::le_local(local, microssegundos);
  uint32_t segundos = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  const int ano = local.tm_year + 1900;
  // For 1995 and earlier, only the seconds of the day are counted. For 1996-01-01 00:00:00 the day
  // difference is 1, which gives 86400.
  if (ano > kAnoZeroFtime) {
    const int dias = BIOSRTC_zuliano(local.tm_mday, local.tm_mon + 1, ano) - BIOSRTC_zuliano(31, 12, kAnoZeroFtime);
    segundos += static_cast<uint32_t>(dias) * 86400u;
  }
  const auto resultado = static_cast<int32_t>(segundos);
  if (t != nullptr) {
    t->segundos = resultado;
    // Microseconds are truncated to milliseconds, so 250999 µs gives 250.
    t->milisegundos = static_cast<uint16_t>(microssegundos / 1000);
  }
  return resultado;
}

int32_t BIOSRTC_ftime_exec(BIOSRTC_FTIME *t) {
  const int32_t segundos = BIOSRTC_ftime(t);
  if (!g_tem_base_ftime_exec) {
    g_base_ftime_exec = segundos;
    g_tem_base_ftime_exec = true;
  }
  // The subtraction is done unsigned and the result cast back, so a time earlier than the base
  // comes out negative: one second before the base gives -1. The milliseconds written by
  // BIOSRTC_ftime are left as they were.
  const auto relativos = static_cast<int32_t>(static_cast<uint32_t>(segundos) - static_cast<uint32_t>(g_base_ftime_exec));
  if (t != nullptr) {
    t->segundos = relativos;
  }
  return relativos;
}

// The emulated clock (relogio_bcd), its elapsed-time units and the order of dates and times.
#include <ctime>

#include "nucleo.h"
#include "pvclock.h"

namespace ktrcb {

namespace {

// Keeps only the last two decimal digits: 2024 gives 0x24 and 7 gives 0x07.
uint8_t bcd(int v) { return static_cast<uint8_t>((v / 10 % 10) << 4 | v % 10); }

// Days before each month in a common year.
constexpr int kDiasAntes[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Two-digit years 91-99 come before 00-90.
int ano_completo(uint8_t ano_bcd) {
  const int a = bcd_byte_para_int(ano_bcd);
  // 0x95 gives 1995 and 0x05 gives 2005.
  return a >= 91 ? 1900 + a : 2000 + a;
}

int sinal(int d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

}  // namespace

// The century byte is (year - 1) / 100 + 1, so 2024 stores 0x21 and 2000 stores 0x20; a leap
// second of 60 is stored as 59, and the hour is one ahead while the daylight-saving state exists.
void atualiza_relogio() {
  const bool verao = existe_estado(arq::kHorarioVerao);
  std::time_t t = std::time(nullptr);
  if (verao) t += 3600;
  std::tm tm{};
  BIOSRTC_localtime(&t, &tm);
  const int ano = tm.tm_year + 1900;
  uint8_t *r = im(img::kRelogio);
  r[rel::kSeculo] = bcd((ano - 1) / 100 + 1);
  r[rel::kAno] = bcd(ano % 100);
  r[rel::kMes] = bcd(tm.tm_mon + 1);
  r[rel::kDia] = bcd(tm.tm_mday);
  r[rel::kHora] = bcd(tm.tm_hour);
  r[rel::kMinuto] = bcd(tm.tm_min);
  r[rel::kSegundo] = bcd(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  r[7] = 0;
  r[rel::kVerao] = verao ? 1 : 0;
}

// The hundreds of the full year from the century byte: 0x21 with year 0x24 gives 20 (2024), with
// year 00 gives 21; an unknown century gives 0.
int seculo_do_ano(uint8_t seculo, uint8_t ano) {
  if (seculo == 0x20) return ano == 0 ? 20 : 19;
  if (seculo == 0x21) return ano == 0 ? 21 : 20;
  return 0;
}

// Counts two-second units, 43200 per day, so 1 January 1996 at 00:00:00 gives 43200; the year is
// rebuilt as in seculo_do_ano, years before 1996 give 0, and leap days count 1996, one per four
// years after it and the current year's after February.
uint32_t tempo_decorrido(const uint8_t *relogio) {
  const int aa = bcd_byte_para_int(relogio[rel::kAno]);
  const int ano = bcd_byte_para_int(relogio[rel::kSeculo]) * 100 + aa - (aa != 0 ? 100 : 0);
  if (ano < 1996) return 0;
  const int mes = bcd_byte_para_int(relogio[rel::kMes]);
  const int bissextos = ano == 1996 ? 0 : (ano - 1997) / 4 + 1;
  long dias = bcd_byte_para_int(relogio[rel::kDia]) + (mes >= 1 && mes <= 12 ? kDiasAntes[mes - 1] : 0) +
              365L * (ano - 1996) + bissextos + (aa % 4 == 0 && mes > 2 ? 1 : 0);
  return static_cast<uint32_t>(dias * 43200 + bcd_byte_para_int(relogio[rel::kHora]) * 1800 +
                               bcd_byte_para_int(relogio[rel::kMinuto]) * 30 +
                               bcd_byte_para_int(relogio[rel::kSegundo]) / 2);
}

// Dates are day, month and year bytes; years pass through ano_completo, so 31/12/99 comes before
// 01/01/00. Results are -1, 0 or 1.
int compara_datas(const uint8_t *a, const uint8_t *b) {
  if (int d = sinal(ano_completo(a[2]) - ano_completo(b[2]))) return d;
  if (int d = sinal(bcd_byte_para_int(a[1]) - bcd_byte_para_int(b[1]))) return d;
  return sinal(bcd_byte_para_int(a[0]) - bcd_byte_para_int(b[0]));
}

// Hours, then minutes; seconds are not compared.
int compara_horas(const uint8_t *a, const uint8_t *b) {
  if (int d = sinal(bcd_byte_para_int(a[0]) - bcd_byte_para_int(b[0]))) return d;
  return sinal(bcd_byte_para_int(a[1]) - bcd_byte_para_int(b[1]));
}

}  // namespace ktrcb

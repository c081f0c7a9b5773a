// BCD values, month lengths, date-time records moved by seconds, option ranges and the bar-code table.
#include <cstring>

#include "fpcomum.h"
#include "pvfpbase.h"

namespace fpcomum {

namespace {

// One byte holds two decimal digits, one per nibble: 0x59 gives 59. para_bcd expects values from 0
// to 99.
int de_bcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
uint8_t para_bcd(int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); }

// Writes the six-byte record from its parts; 45296 seconds of the day give 12:34:56.
void escreve_registro(uint8_t *r, int dia, int mes, int ano, long segundos_do_dia) {
  r[0] = para_bcd(dia);
  r[1] = para_bcd(mes);
  r[2] = para_bcd(ano);
  r[3] = para_bcd(static_cast<int>(segundos_do_dia / 3600));
  r[4] = para_bcd(static_cast<int>(segundos_do_dia / 60 % 60));
  r[5] = para_bcd(static_cast<int>(segundos_do_dia % 60));
}

}  // namespace

// Four nibbles, most significant first: 0x1234 gives 1234.
int bcd4_para_int(uint16_t valor) {
  return ((valor >> 12) & 0x0F) * 1000 + ((valor >> 8) & 0x0F) * 100 + ((valor >> 4) & 0x0F) * 10 + (valor & 0x0F);
}

// Wraps from 99 to 00.
void incrementa_bcd(uint8_t *bcd) {
  const int v = de_bcd(*bcd);
  *bcd = para_bcd(v >= 99 ? 0 : v + 1);
}

// Wraps from 00 to 99.
void decrementa_bcd(uint8_t *bcd) {
  const int v = de_bcd(*bcd);
  *bcd = para_bcd(v <= 0 ? 99 : v - 1);
}

// Every year divisible by 4 gets a 29-day February, which matches two-digit years. A month outside
// 1..12 gives 0.
int dias_do_mes(int mes, int ano) {
  static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mes < 1 || mes > 12) return 0;
  return dias[mes - 1] + (mes == 2 && ano % 4 == 0 ? 1 : 0);
}

// Keeps *valor only when it is present and within minimo..maximo inclusive; otherwise the default
// is used.
void valor_na_faixa(int32_t *resultado, int32_t padrao, int32_t minimo, int32_t maximo, const int32_t *valor) {
  *resultado = (valor != nullptr && *valor >= minimo && *valor <= maximo) ? *valor : padrao;
}

// Record: day, month, two-digit year, hour, minute, second, in BCD.
void atrasa_relogio(uint8_t *r, int segundos) {
  // Subtracts the seconds, then adds whole days back while the total is negative, stepping the
  // date back each time. The year wraps from 00 to 99. Taking 60 s from 01/03/24 00:00:30 gives
  // -30, then 86370, with the day going to 0 and so to 29/02/24: the result is 29/02/24 23:59:30.
  int dia = de_bcd(r[0]), mes = de_bcd(r[1]), ano = de_bcd(r[2]);
  long total = de_bcd(r[3]) * 3600L + de_bcd(r[4]) * 60L + de_bcd(r[5]) - segundos;
  while (total < 0) {
    total += 86400;
    if (--dia < 1) {
      if (--mes < 1) {
        mes = 12;
        ano = ano == 0 ? 99 : ano - 1;
      }
      dia = dias_do_mes(mes, ano);
    }
  }
  escreve_registro(r, dia, mes, ano, total);
}

// Adds the seconds, carrying whole days into day, month and year, with the year wrapping from 99
// to 00. Adding 20 s to 31/12/99 23:59:50 gives 01/01/00 00:00:10.
void adianta_relogio(uint8_t *r, int segundos) {
  int dia = de_bcd(r[0]), mes = de_bcd(r[1]), ano = de_bcd(r[2]);
  long total = de_bcd(r[3]) * 3600L + de_bcd(r[4]) * 60L + de_bcd(r[5]) + segundos;
  while (total >= 86400) {
    total -= 86400;
    if (++dia > dias_do_mes(mes, ano)) {
      dia = 1;
      if (++mes > 12) {
        mes = 1;
        ano = ano == 99 ? 0 : ano + 1;
      }
    }
  }
  escreve_registro(r, dia, mes, ano, total);
}

// Copies the first of the kLinhasCodBarras rows whose tipo matches and returns 1, or returns 0
// when none matches.
int busca_tipo_codbarras(const Driver &d, CodBarras *registro, int tipo) {
  for (int i = 0; i < kLinhasCodBarras; ++i) {
    if (d.codbarras[i].tipo == tipo) {
      std::memcpy(registro, &d.codbarras[i], sizeof *registro);
      return 1;
    }
  }
  return 0;
}

// When shorter codes are not allowed, a code one character longer than maximo is counted without
// that character. With maximo 12, a 13-character code counts as 12.
int comprimento_codbarras(const CodBarras &linha, const char *codigo) {
  const int n = static_cast<int>(std::strlen(codigo));
  return linha.permite_menor == 0 && n == linha.maximo + 1 ? n - 1 : n;
}

// Logs the entry line and the result, which is ECFIF_NAO_SUPORTADO when bar codes are forbidden
// and 0 otherwise.
int permite_codbarras(const Driver &d, bool proibido, const char *linha_de_entrada) {
  log(d.bit_entrada, "%s", linha_de_entrada);
  const int r = proibido ? ECFIF_NAO_SUPORTADO : 0;
  log(d.bit_resultado, "permite_imprimir_codbarras()=%d.", r);
  return r;
}

// Checks in this order: too long, then too short when shorter codes are not allowed, then
// non-digits when so_digitos is set. The first reason found is logged and 2 returned.
int confere_codbarras(const Driver &d, const CodBarras &linha, const char *codigo, int comprimento) {
  const char *motivo = nullptr;
  if (comprimento > linha.maximo) {
    motivo = "tamanho do codigo maior que o suportado";
  } else if (comprimento < linha.maximo && linha.permite_menor == 0) {
    motivo = "tamanho do codigo menor que o suportado";
  } else if (linha.so_digitos != 0) {
    for (int i = 0; i < comprimento && motivo == nullptr; ++i) {
      if (codigo[i] < '0' || codigo[i] > '9') motivo = "codigo nao suportado";
    }
  }
  if (motivo == nullptr) return 0;
  log(d.bit_resultado, "imprime_codbarras(), %s.", motivo);
  return 2;
}

}  // namespace fpcomum

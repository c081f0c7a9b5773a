// Packed dates DATAC (legacy decimal and bit layouts), times HORAC and HHMMSS: building, text and calendar.
#include "pvfields.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fields_internal.h"
#include "pvcalendar.h"
#include "pvclock.h"

// Layout used by DATAC_monta, DATAC_atod and every routine below that writes its result back
// through them, including the day and month arithmetic and the searches.
int DATAC_formato = DATAC_FORMATO_ANTIGO;

// Indexed by the value DATAC_dia_da_semana returns, 0 to 6.
const char *const DATAC_txt_semana[7] = {"S\xE1" "bado",      "Domingo",        "Segunda-feira",
                                         "Ter\xE7" "a-feira", "Quarta-feira",   "Quinta-feira",
                                         "Sexta-feira"};

namespace {

// Bit 23 of the three-byte value: when set, the date is in the bit layout; when clear, the value
// is the decimal number DDMMYY.
constexpr uint32_t kBitsLayout = 0x800000;
// Bit-layout marker above the 12 year bits: with it, the low five bits k decode to day and month
// 11k and year 1111k, so k = 2 reads as 22/22/2222.
constexpr uint32_t kMarca = 0x200000;
// Room for "DD/MM/YYYY" and the terminating zero.
constexpr size_t kTextoData = 11;
// Room for "HH:MM:SS" and the terminating zero.
constexpr size_t kTextoHora = 9;

// Days before the first of each month in a common year, indexed 1..12; for example entry 3 is 31 +
// 28 = 59.
constexpr int kDiasAntes[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// February holds 28 here; DATAC_dias_no_mes adds the leap day.
constexpr int kDiasNoMes[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Every fourth year is a leap year; there is no century rule.
bool bissexto(int ano) { return ano % 4 == 0; }
bool mes_valido(int mes) { return mes >= 1 && mes <= 12; }

// Only three bytes are stored, so every layout fits in 24 bits.
uint32_t le_v(const void *d) { return static_cast<uint32_t>(pvfields::le_bytes(d, 3)); }
void grava_v(void *d, uint32_t v) { pvfields::grava_bytes(d, v, 3); }

// Decoded parts. They can be out of range: zero for an empty date, marker values, or whatever a
// decimal value holds.
struct Data {
    int dia;
    int mes;
    int ano;
};

// Decimal example: 251299 gives day 25, month 12 and the four-digit year that
// BIOSRTC_ano_com_quatro makes of 99. A day of zero keeps the year at 0, so the value 0 decodes to
// 0/0/0.
Data decodifica(const void *d) {
    const uint32_t v = le_v(d);
    if ((v & kBitsLayout) == 0) {
        const int dia = static_cast<int>((v / 10000) % 100);
        return {dia, static_cast<int>((v / 100) % 100), dia == 0 ? 0 : BIOSRTC_ano_com_quatro(static_cast<int>(v % 100))};
    }
    if (v & kMarca) {
        const int k = static_cast<int>(v & 31);
        return {11 * k, 11 * k, 1111 * k};
    }
    // Day in bits 0-4, month in bits 5-8, year in bits 9-20. The lone layout bit decodes to 0/0/0.
    return {static_cast<int>(v & 31), static_cast<int>((v >> 5) & 15), static_cast<int>((v >> 9) & 0xFFF)};
}

// Writes in the current DATAC_formato, not the layout the date was read from, so the arithmetic
// below can change a date's layout.
void *monta(void *d, const Data &x) { return DATAC_monta(d, x.dia, x.mes, x.ano); }

// Two-digit year as the legacy layout keeps it, without going through a negative remainder.
uint32_t ano_mod_100(int ano) { return static_cast<uint32_t>((ano % 100 + 100) % 100); }

int compara_inteiros(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Year first, then month, then day; the empty date 0/0/0 sorts before any date with a positive
// year.
int compara(const Data &a, const Data &b) {
    if (a.ano != b.ano) return compara_inteiros(a.ano, b.ano);
    if (a.mes != b.mes) return compara_inteiros(a.mes, b.mes);
    return compara_inteiros(a.dia, b.dia);
}

// Signed decimal number after blanks and a sign, up to the first non-digit; large values saturate.
int64_t le_numero(const char *texto) {
    // A null text reads as an empty one and gives 0.
    const char *p = texto != nullptr ? texto : "";
    while (pvfields::eh_branco(*p)) ++p;
    bool negativo = false;
    if (*p == '-' || *p == '+') negativo = *p++ == '-';
    int64_t n = 0;
    for (; pvfields::eh_digito(*p); ++p)
        if (n < INT64_C(100000000000000000)) n = n * 10 + (*p - '0');
    return negativo ? -n : n;
}

// Formatted text cut to the room that callers give (tamanho bytes with the terminating zero): fields that hold
// no valid date or time can otherwise print wider numbers than their texts allow for.
__attribute__((format(printf, 3, 4))) char *escreve(char *out, size_t tamanho, const char *formato, ...) {
    char texto[64];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(texto, sizeof texto, formato, args);
    va_end(args);
    // tamanho must be at least 1, or tamanho - 1 wraps around.
    const size_t len = pvfields::menor(std::strlen(texto), tamanho - 1);
    std::memcpy(out, texto, len);
    out[len] = '\0';
    return out;
}

// The four-year cycle is 1461 days in this calendar, so whole cycles move only the year.
constexpr int kDiasCiclo = 1461;

}  // namespace

// Bit example: 25/12/2023 packs as 2023 << 9 | 12 << 5 | 25 with the layout bit set. The year is
// masked to 12 bits, so only 0..4095 are kept.
void *DATAC_fmt_monta(void *d, int layout, int day, int month, int year) {
    uint32_t v = 0;
    if (layout == DATAC_FORMATO_BITS) {
        if (mes_valido(month) && day >= 1 && day <= DATAC_dias_no_mes(month, year)) {
            v = (static_cast<uint32_t>(year) & 0xFFF) << 9 | (static_cast<uint32_t>(month) & 15) << 5 |
                (static_cast<uint32_t>(day) & 31) | kBitsLayout;
        } else if (day == month && day == year && day % 11 == 0 && day / 11 >= 2 && day / 11 <= 9) {
            v = static_cast<uint32_t>(day / 11) | kMarca | kBitsLayout;
        } else {
            // Any other invalid date is stored as the empty bit-layout value.
            v = kBitsLayout;
        }
    } else {
        // The decimal layout does no validation: 25/12/2023 becomes 251223.
        v = static_cast<uint32_t>(day) * 10000u + static_cast<uint32_t>(month) * 100u + ano_mod_100(year);
    }
    grava_v(d, v & 0xFFFFFF);
    return d;
}

void *DATAC_monta(void *d, int day, int month, int year) { return DATAC_fmt_monta(d, DATAC_formato, day, month, year); }

int DATAC_dia(const void *d) { return decodifica(d).dia; }
int DATAC_mes(const void *d) { return decodifica(d).mes; }
// Four-digit year: the stored one in the bit layout, or the one BIOSRTC_ano_com_quatro expands in
// the decimal layout.
int DATAC_ano1(const void *d) { return decodifica(d).ano; }
int DATAC_ano(const void *d) { return DATAC_ano1(d) % 100; }

// The layout bit is ignored, so the empty bit-layout value counts as zero, just like the decimal
// 0.
int DATAC_nao_zero(const void *d) { return (le_v(d) & ~kBitsLayout) != 0 ? 1 : 0; }

int DATAC_valida(const void *d) {
    const Data x = decodifica(d);
    return mes_valido(x.mes) && x.dia >= 1 && x.dia <= DATAC_dias_no_mes(x.mes, x.ano) ? 1 : 0;
}

// Dates are compared by their decoded parts, so two dates in different layouts compare by
// calendar.
int DATAC_compara(const void *a, const void *b) { return compara(decodifica(a), decodifica(b)); }

int DATAC_igual(const void *a, const void *b) { return DATAC_compara(a, b) == 0 ? 1 : 0; }

// Decimal values are returned as stored. Bit-layout dates are rebuilt as DDMMYY, so 25/12/2023
// gives 251223.
uint32_t DATAC_ulong(const void *d) {
    const uint32_t v = le_v(d);
    if ((v & kBitsLayout) == 0) return v;
    const Data x = decodifica(d);
    return static_cast<uint32_t>(x.dia) * 10000u + static_cast<uint32_t>(x.mes) * 100u + ano_mod_100(x.ano);
}

int DATAC_ddmmaa_igual(const void *d, uint32_t n) { return DATAC_ulong(d) == n ? 1 : 0; }

// Returns 1 only when the date was rewritten. An unknown layout, or a date already in the target
// layout, returns 0. Going to decimal keeps only the year modulo 100, and going to bits turns an
// invalid date into the empty value.
int DATAC_converteu_formato(void *d, int layout) {
    const bool em_bits = (le_v(d) & kBitsLayout) != 0;
    const bool para_bits = layout == DATAC_FORMATO_BITS;
    if (layout != DATAC_FORMATO_ANTIGO && !para_bits) return 0;
    if (em_bits == para_bits) return 0;
    const Data x = decodifica(d);
    DATAC_fmt_monta(d, layout, x.dia, x.mes, x.ano);
    return 1;
}

// Returns 0 for a month outside 1..12.
int DATAC_dias_no_mes(int month, int year) {
    if (!mes_valido(month)) return 0;
    return month == 2 && bissexto(year) ? 29 : kDiasNoMes[month];
}

// ---- Texts ----

char *DATAC_edita_1sep(char *out, const void *d, char separator, int flags) {
    const Data x = decodifica(d);
    // Bit 0 of flags selects a four-digit year. Longer numbers from invalid fields are cut at
    // kTextoData.
    if (flags & 1) {
        escreve(out, kTextoData, "%02u%c%02u%c%04u", static_cast<unsigned>(x.dia), separator,
                      static_cast<unsigned>(x.mes), separator, static_cast<unsigned>(x.ano));
    } else {
        escreve(out, kTextoData, "%02u%c%02u%c%02u", static_cast<unsigned>(x.dia), separator,
                      static_cast<unsigned>(x.mes), separator, static_cast<unsigned>(x.ano % 100));
    }
    return out;
}

char *DATAC_edita_sep(char *out, const void *d, char separator) { return DATAC_edita_1sep(out, d, separator, 0); }
char *DATAC_edita(char *out, const void *d) { return DATAC_edita_sep(out, d, '/'); }
char *DATAC_edita4(char *out, const void *d) { return DATAC_edita_1sep(out, d, '/', 1); }

// Decimal values print as their raw six digits, zero-padded, so 10199 gives "010199".
char *DATAC_dtoa(char *out, const void *d) {
    const uint32_t v = le_v(d);
    if ((v & kBitsLayout) == 0) {
        escreve(out, 7, "%06u", static_cast<unsigned>(v % 1000000));
    } else {
        const Data x = decodifica(d);
        escreve(out, 7, "%02d%02d%02d", x.dia, x.mes, x.ano % 100);
    }
    return out;
}

// Eight digits, DDMMYYYY, plus the terminating zero.
char *DATAC_dtoa_DDMMAAAA(char *out, const void *d) {
    const Data x = decodifica(d);
    escreve(out, 9, "%02d%02d%04d", x.dia, x.mes, x.ano);
    return out;
}

void *DATAC_fmt_atod(void *d, int layout, int four_digit_year, const char *text) {
    int64_t n = le_numero(text);
    // The decimal layout with a two-digit year stores the parsed number as it is, masked to 23
    // bits so the layout bit stays clear.
    if (layout != DATAC_FORMATO_BITS && !four_digit_year) {
        grava_v(d, static_cast<uint32_t>(static_cast<uint64_t>(n) & 0x7FFFFF));
        return d;
    }
    int ano = 0;
    // With four digits, "25122023" splits into year 2023, then n = 2512, which gives day 25 and
    // month 12.
    if (four_digit_year) {
        ano = static_cast<int>(n % 10000);
        n /= 10000;
    } else {
        ano = BIOSRTC_ano_com_quatro(static_cast<int>(n % 100));
        n /= 100;
    }
    return DATAC_fmt_monta(d, layout, static_cast<int>((n / 100) % 100), static_cast<int>(n % 100), ano);
}

void *DATAC_atod(void *d, const char *text) { return DATAC_fmt_atod(d, DATAC_formato, 0, text); }
void *DATAC_atod_DDMMAAAA(void *d, const char *text) { return DATAC_fmt_atod(d, DATAC_formato, 1, text); }

// ---- Calendar ----

int DATAC_zuliano(const void *d) {
    const Data x = decodifica(d);
    return static_cast<int>(BIOSRTC_zuliano(x.dia, x.mes, x.ano));
}

// Uses 1980 as the base year. The fuzz target checks the round trip with DATAC_zuliano for valid
// dates from 1980 to 3999.
void *DATAC_de_zuliano(void *d, int n) { return DATAC_de_zuliano_desde(d, n, 1980); }

// Day 1 is 1 January of base_year, and the leap-day count assumes base_year is itself a multiple
// of 4. Example with base 1980: 1/3/1981 gives 365 + 1 + 59 + 1 = 426. Dates before the base, or
// with an invalid month, give 0.
int DATAC_zuliano_desde(const void *d, int base_year) {
    const Data x = decodifica(d);
    const int y = x.ano - base_year;
    if (y < 0 || !mes_valido(x.mes)) return 0;
    int dias = 365 * y + x.dia + kDiasAntes[x.mes];
    if (y > 0) dias += (y - 1) / 4 + 1;
    if (y % 4 == 0 && x.mes > 2) ++dias;
    return dias;
}

void *DATAC_de_zuliano_desde(void *d, int n, int base_year) {
    // Numbers below 1 write the empty date.
    if (n < 1) return DATAC_monta(d, 0, 0, 0);
    int r = n - 1;
    // Example with base 1980: n = 1462 leaves r = 1461, which is one whole cycle, so the result is
    // 1 January 1984.
    int ano = base_year + 4 * (r / kDiasCiclo);
    r %= kDiasCiclo;
    for (;;) {
        const int dias_no_ano = bissexto(ano) ? 366 : 365;
        if (r < dias_no_ano) break;
        r -= dias_no_ano;
        ++ano;
    }
    int mes = 1;
    while (mes < 12) {
        // Finds the first month whose end, leap day included, lies past r. For n = 60 in 1980, r =
        // 59 stops at February, and 59 - 31 + 1 gives 29/2/1980.
        const int fim = kDiasAntes[mes + 1] + (mes + 1 > 2 && bissexto(ano) ? 1 : 0);
        if (fim > r) break;
        ++mes;
    }
    const int antes = kDiasAntes[mes] + (mes > 2 && bissexto(ano) ? 1 : 0);
    return DATAC_monta(d, r - antes + 1, mes, ano);
}

// The result, 0..6, indexes DATAC_txt_semana.
int DATAC_dia_da_semana(const void *d) { return (DATAC_zuliano(d) + 2) % 7; }

void *DATAC_avanca_dias(void *d, int n) {
    Data x = decodifica(d);
    // An invalid month leaves the date untouched and unwritten.
    if (!mes_valido(x.mes)) return d;
    int64_t resta = n;
    // From a valid date whole cycles move only the year; an invalid day becomes valid at the first step.
    auto salta_ciclos = [&]() {
        if (x.dia < 1 || x.dia > DATAC_dias_no_mes(x.mes, x.ano)) return;
        // Division truncates toward zero, so a negative count moves back whole cycles and keeps a
        // negative remainder.
        x.ano += static_cast<int>(4 * (resta / kDiasCiclo));
        resta %= kDiasCiclo;
    };
    salta_ciclos();
    while (resta > 0) {
        // Example: 30 January plus 5 uses 2 days to reach 1 February, then 3 more gives 4
        // February. An over-long day gives zero or less here, so 32/1 plus 1 becomes 2/2.
        const int ate_o_fim = DATAC_dias_no_mes(x.mes, x.ano) - x.dia + 1;
        if (ate_o_fim <= resta) {
            resta -= ate_o_fim;
            x.dia = 1;
            if (++x.mes > 12) {
                x.mes = 1;
                ++x.ano;
            }
        } else {
            x.dia += static_cast<int>(resta);
            resta = 0;
        }
        salta_ciclos();
    }
    // Backwards a month at a time lands where going back one day at a time would.
    while (resta < 0) {
        // Example: 3/3/2023 minus 5 steps back to 28/2 with -2 left, then lands on 26/2.
        if (x.dia + resta >= 1) {
            x.dia += static_cast<int>(resta);
            resta = 0;
        } else {
            resta += x.dia;
            if (--x.mes < 1) {
                x.mes = 12;
                --x.ano;
            }
            x.dia = DATAC_dias_no_mes(x.mes, x.ano);
        }
        salta_ciclos();
    }
    return monta(d, x);
}

namespace {

// An invalid month leaves the date untouched and unwritten. Division truncates toward zero, so one
// month back from January gives month index -1, which wraps to December of the year before.
void *avanca_meses(void *d, int n, bool dentro) {
    Data x = decodifica(d);
    if (!mes_valido(x.mes)) return d;
    x.ano += n / 12;
    int mes = x.mes - 1 + n % 12;
    if (mes < 0) {
        mes += 12;
        --x.ano;
    } else if (mes > 11) {
        mes -= 12;
        ++x.ano;
    }
    x.mes = mes + 1;
    const int dias = DATAC_dias_no_mes(x.mes, x.ano);
    // When the day does not fit the new month, dentro clamps it (31/1 plus one month gives 28/2 or
    // 29/2). Otherwise the date rolls to the first of the next month (1/3).
    if (x.dia > dias) {
        if (dentro) {
            x.dia = dias;
        } else {
            x.dia = 1;
            if (++x.mes > 12) {
                x.mes = 1;
                ++x.ano;
            }
        }
    }
    return monta(d, x);
}

// A day and month recur at least every four years; past that the search gives up. Years in which they do not
// form a date (29 February, or day 31 of a short month) are passed over, so that neither an invalid date nor
// the empty date that the bit layout makes of one is taken for the answer.
constexpr int kAnosDeBusca = 8;

// ddmm 2902 means day 29, month 2. An equal date returns 0; a date on the searched side returns
// sentido. When no year within the range fits, the empty date is written and -sentido is returned.
int busca_ddmm(void *out, const void *ref, int ddmm, int sentido) {
    const int dia = ddmm / 100;
    const int mes = ddmm % 100;
    int ano = decodifica(ref).ano;
    for (int i = 0; i <= kAnosDeBusca; ++i, ano += sentido) {
        // An invalid month gives 0 days, so every year is skipped.
        if (dia < 1 || dia > DATAC_dias_no_mes(mes, ano)) continue;
        DATAC_monta(out, dia, mes, ano);
        const int c = DATAC_compara(out, ref);
        // Accepts the candidate unless it lies strictly on the wrong side of ref.
        if (c != -sentido) return c;
    }
    DATAC_monta(out, 0, 0, 0);
    return -sentido;
}

}  // namespace

void *DATAC_avanca_meses(void *d, int n) { return avanca_meses(d, n, false); }
void *DATAC_avanca_meses_dentro(void *d, int n) { return avanca_meses(d, n, true); }

int DATAC_proximo_ddmm(void *out, const void *ref, int ddmm) { return busca_ddmm(out, ref, ddmm, 1); }
int DATAC_ultimo_ddmm(void *out, const void *ref, int ddmm) { return busca_ddmm(out, ref, ddmm, -1); }

time_t DATAC_para_time_t(const void *d) {
    const Data x = decodifica(d);
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_mday = x.dia;
    t.tm_mon = x.mes - 1;
    t.tm_year = x.ano - 1900;
    // Noon keeps any hour that mktime's normalisation moves on the same date.
    t.tm_hour = 12;
    t.tm_isdst = 0;
    return mktime(&t);
}

void *DATAC_de_time_t(void *d, time_t t) {
    struct tm partes;
    std::memset(&partes, 0, sizeof partes);
    // A failed conversion writes the empty date.
    if (BIOSRTC_localtime(&t, &partes) == nullptr) return DATAC_monta(d, 0, 0, 0);
    return DATAC_monta(d, partes.tm_mday, partes.tm_mon + 1, partes.tm_year + 1900);
}

// ---- Times ----

int HORAC_valida(HORAC h) { return h / 100 <= 23 && h % 100 < 60 ? 1 : 0; }

// HHMM number: 930 prints as " 9:30", with the hour padded by a blank. The value is not validated,
// and wider numbers are cut at kTextoHora.
char *HORAC_edita_sep(char *out, HORAC h, char separator) {
    escreve(out, kTextoHora, "%2u%c%02u", static_cast<unsigned>(h / 100), separator, static_cast<unsigned>(h % 100));
    return out;
}

char *HORAC_edita(char *out, HORAC h) { return HORAC_edita_sep(out, h, ':'); }

// Three binary bytes: hour, minute and second.
int HHMMSS_valida(const void *t) {
    const auto *p = static_cast<const uint8_t *>(t);
    return p[0] < 24 && p[1] < 60 && p[2] < 60 ? 1 : 0;
}

// Bit 0 of flags drops the seconds. The bytes {7, 5, 9} print as " 7:05:09".
char *HHMMSS_edita_sep(char *out, const void *t, char separator, int flags) {
    const auto *p = static_cast<const uint8_t *>(t);
    if (flags & 1) {
        escreve(out, kTextoHora, "%2u%c%02u", p[0], separator, p[1]);
    } else {
        escreve(out, kTextoHora, "%2u%c%02u%c%02u", p[0], separator, p[1], separator, p[2]);
    }
    return out;
}

char *HHMMSS_edita(char *out, const void *t) { return HHMMSS_edita_sep(out, t, ':', 0); }
char *HHMMSS_edita_hhmm(char *out, const void *t) { return HHMMSS_edita_sep(out, t, ':', 1); }

// Percentages PORC0, PORC1, PORC2 and PORC4 applied to VALOR and VALOR4M amounts, and the rounding steps ARRED_*.
#include "pvfields.h"

#include <unistd.h>

#include <cstdio>

#include "fields_internal.h"
#include "pvvalue.h"
#include "pvvalue4.h"

namespace {

// Upper limit of the amounts tried by menor_que_alcanca. When even this amount does not reach the
// target, the search returns it.
constexpr int64_t kMaiorValor = (INT64_C(1) << 47) - 1;

// Whether "NBR_COM_ERRO.TXT" stood in the working directory when a rounding step first asked.
bool nbr_com_erro() {
    // The static is set on the first call only, so creating or removing the file later in the
    // process has no effect.
    static const bool com_erro = access("NBR_COM_ERRO.TXT", F_OK) == 0;
    return com_erro;
}

int64_t potencia10(int n) {
    int64_t p = 1;
    // Callers pass n of at most 18, and 10^18 still fits in int64_t.
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// For an odd negative x, x % 2 is -1, which still counts as odd.
bool impar(int64_t x) { return (x % 2) != 0; }

// Drops the digits of factor 10^n from a VALOR by NBR; in error mode only the two highest dropped digits count.
void nbr_valor(void *v, int n, int ignorados_com_erro) {
    // The largest n used is 5, so the factor fits in 32 bits.
    const int32_t fator = static_cast<int32_t>(potencia10(n));
    int32_t resto = 0;
    _VALOR_div_long(v, &resto, v, fator);
    int32_t examinado = resto;
    int32_t metade = fator / 2;
    // In error mode, the lowest dropped digits are discarded from both the remainder and the half.
    // Take n = 3 with one digit ignored: a remainder of 505 becomes 50, the half becomes 50, and
    // the result is decided by parity instead of rounding up as 505 > 500 would.
    if (ignorados_com_erro > 0 && nbr_com_erro()) {
        const int32_t descarte = static_cast<int32_t>(potencia10(ignorados_com_erro));
        examinado = resto / descarte;
        metade = metade / descarte;
    }
    // Round half to even. With n = 2, a remainder of 50 leaves a quotient of 12 unchanged and
    // raises a quotient of 13 to 14.
    if (examinado > metade || (examinado == metade && impar(pvfields::unidades(v)))) _VALOR_som_long(v, v, 1);
    _VALOR_trunca(v);
}

// The enumerator values 0, 1 and 2 index Precisao::fatores and also give the count of extra
// decimals in produto_v4, so their order must not change.
enum class Regra { corte, meio, nbr };

// One precision: field width, 100 %, the factor of each product and how its share is scaled.
struct Precisao {
    int bytes;
    // The raw value that means 100 %.
    uint32_t cem;
    // Each step up in the rule multiplies by 10 more, adding one extra digit that the rounding
    // step later removes. The cut factor brings the percentage to hundredths of a percent: 5 in
    // PORC0 times 100 is 500, the same as 5.00 % in PORC2.
    int32_t fatores[3];  // cut, half up, NBR
    bool centesimos;     // PORC4: products divided by 100, shares of a * 100, base amount 10000
    int32_t divisor;     // share in hundredths of a percent to the field's unit
};

// PORC4's factors leave its percentages 100 times the hundredths scale, and centesimos removes
// that factor after the product. For example, 12.5 % is stored as 125000.
constexpr Precisao kPorc0{1, 100, {100, 1000, 10000}, false, 100};
constexpr Precisao kPorc1{2, 1000, {10, 100, 1000}, false, 10};
constexpr Precisao kPorc2{2, 10000, {1, 10, 100}, false, 1};
constexpr Precisao kPorc4{4, 1000000, {1, 10, 100}, true, 1};

uint32_t le_porc(const Precisao &pr, const void *p) { return static_cast<uint32_t>(pvfields::le_bytes(p, pr.bytes)); }

void grava_porc(const Precisao &pr, void *p, uint32_t valor) { pvfields::grava_bytes(p, valor, pr.bytes); }

// Factors above 32 bits wrap as the 32-bit percentage argument always did.
int32_t fator(const Precisao &pr, uint32_t p, Regra r) {
    return static_cast<int32_t>(p * static_cast<uint32_t>(pr.fatores[static_cast<int>(r)]));
}

void produto(const Precisao &pr, void *dst, const void *v, uint32_t p, Regra r) {
    _VALOR_porc_mul(dst, v, fator(pr, p, r));
    if (pr.centesimos) _VALOR_div_byte(dst, dst, 100);
    // The meio factor of 10 is removed by ARRED_div10_5sobe and the nbr factor of 100 by
    // ARRED_div100_nbr. The two steps round half up and half to even.
    switch (r) {
        case Regra::corte: _VALOR_trunca(dst); break;
        case Regra::meio: ARRED_div10_5sobe(dst); break;
        case Regra::nbr: ARRED_div100_nbr(dst); break;
    }
}

void produto_v4(const Precisao &pr, void *dst, const void *v, const void *p, int decimals, Regra r) {
    VALOR4M_porc_mul(dst, v, fator(pr, le_porc(pr, p), r));
    // PORC4 skips the division by 100 here, so its two digits are added to the decimals being
    // dropped. For example, PORC4 with Regra::nbr drops 4 extra decimals.
    const int extra = static_cast<int>(r) + (pr.centesimos ? 2 : 0);
    switch (r) {
        case Regra::corte: ARRED_v4_trunc(dst, decimals, extra); break;
        case Regra::meio: ARRED_v4_5sobe(dst, decimals, extra); break;
        case Regra::nbr: ARRED_v4_nbr(dst, decimals, extra); break;
    }
}

uint32_t parcela(const Precisao &pr, const void *a, const void *b) {
    int32_t r = 0;
    // For PORC4, a is scaled by 100 before the division so that the share comes out in the field's
    // 0.0001 % unit. The other precisions divide the hundredths result by divisor, truncating:
    // 12.50 % in PORC0 becomes 12.
    if (pr.centesimos) {
        VALOR vezes_cem;
        _VALOR_mul_byte(vezes_cem, a, 100);
        _VALOR_porc_div(&r, vezes_cem, b);
    } else {
        _VALOR_porc_div(&r, a, b);
        r /= pr.divisor;
    }
    return static_cast<uint32_t>(r);
}

uint32_t parcela_v4(const Precisao &pr, const void *a, const void *b) {
    int32_t r = 0;
    if (pr.centesimos) {
        uint8_t vezes_cem[6];
        VALOR4M_mul_byte(vezes_cem, a, 100);
        VALOR4M_porc_div(&r, vezes_cem, b);
    } else {
        VALOR4M_porc_div(&r, a, b);
        r /= pr.divisor;
    }
    return static_cast<uint32_t>(r);
}

void base(const Precisao &pr, void *v) { _VALOR_atr_long(v, pr.centesimos ? 10000 : 100); }

// Produces q with q % of (p % of the base) equal to the base. For PORC2 with p = 2500 (25 %), 25 %
// of 100 is 25, and the share of 100 in 25 is 400.00 %, written as 40000. When _VALOR_se_zero does
// not report the product as above zero (for example p = 0), 100 % is written instead.
void inverte(const Precisao &pr, void *out, const void *p) {
    VALOR cem, x;
    base(pr, cem);
    produto(pr, x, cem, le_porc(pr, p), Regra::corte);
    grava_porc(pr, out, _VALOR_se_zero(x) > 0 ? parcela(pr, cem, x) : pr.cem);
}

// The smallest amount from `comeco` on whose product by p reaches v. Products grow with the amount, so a
// doubling search followed by halving finds the amount that counting up one unit at a time would reach.
int64_t menor_que_alcanca(const Precisao &pr, int64_t comeco, const void *v, uint32_t p, Regra r) {
    // True when the product of x reaches v. It is the monotone test that both search phases rely
    // on.
    auto alcanca = [&](int64_t x) {
        VALOR a, produto_de_a;
        pvfields::grava_unidades(a, x);
        produto(pr, produto_de_a, a, p, r);
        return _VALOR_comp(produto_de_a, v) >= 0;
    };
    // The search only moves upward, so a start that already reaches v is returned as it is.
    if (alcanca(comeco)) return comeco;
    int64_t abaixo = comeco;
    int64_t acima = comeco;
    // The step doubles and abaixo advances each time, so the amounts tried are comeco+1, +3, +7
    // and so on, capped at kMaiorValor.
    for (int64_t passo = 1;; passo *= 2) {
        acima = abaixo > kMaiorValor - passo ? kMaiorValor : abaixo + passo;
        if (alcanca(acima)) break;
        if (acima == kMaiorValor) return kMaiorValor;
        abaixo = acima;
    }
    // Invariant: abaixo does not reach v and acima does. Suppose comeco = 10 and 13 is the first
    // amount that reaches: 11 fails, 13 reaches, 12 fails, and the result is 13.
    while (acima - abaixo > 1) {
        const int64_t meio = abaixo + (acima - abaixo) / 2;
        (alcanca(meio) ? acima : abaixo) = meio;
    }
    return acima;
}

void inv_multiplica(const Precisao &pr, void *dst, const void *v, const void *p, Regra r) {
    VALOR alvo;
    _VALOR_copia(alvo, v);
    const uint32_t pv = le_porc(pr, p);
    // A percentage of 0 or of exactly 100 % returns v unchanged.
    if (pv == 0 || pv == pr.cem) {
        _VALOR_copia(dst, alvo);
        return;
    }
    VALOR cem, x;
    base(pr, cem);
    produto(pr, x, cem, pv, r);
    if (_VALOR_se_zero(x) <= 0) {
        _VALOR_copia(dst, alvo);
        return;
    }
    // Four bytes hold the widest percentage field.
    uint8_t inverso[4];
    grava_porc(pr, inverso, parcela(pr, cem, x));
    VALOR comeco;
    // The inverse percentage applied to v gives a starting estimate. The search then steps up from
    // it to the smallest amount whose product by p reaches v.
    produto(pr, comeco, alvo, le_porc(pr, inverso), r);
    pvfields::grava_unidades(dst, menor_que_alcanca(pr, pvfields::unidades(comeco), alvo, pv, r));
}

}  // namespace

namespace pvfields {

int64_t unidades(const void *v) {
    uint8_t operando[8];
    // The VALOR is converted to an 8-byte operand, which is read as a signed 64-bit count of
    // units. grava_unidades does the reverse.
    VALORMi_conv_para_operando(operando, v);
    return com_sinal(le_bytes(operando, 8));
}

void grava_unidades(void *v, int64_t x) {
    uint8_t operando[8];
    grava_bytes(operando, static_cast<uint64_t>(x), 8);
    VALORMi_conv_de_operando(v, operando);
}

}  // namespace pvfields

// Each n defines the twelve entry points on kPorc##n. The three multiply forms and the three
// inverse forms differ only in the Regra passed.
#define PV_PORC(n)                                                                                            \
    void PORC##n##_multiplica(void *dst, const void *v, const void *p) {                                      \
        produto(kPorc##n, dst, v, le_porc(kPorc##n, p), Regra::corte);                                        \
    }                                                                                                         \
    void PORC##n##_multipl_arred(void *dst, const void *v, const void *p) {                                   \
        produto(kPorc##n, dst, v, le_porc(kPorc##n, p), Regra::meio);                                         \
    }                                                                                                         \
    void PORC##n##_multipl_arr_nbr(void *dst, const void *v, const void *p) {                                 \
        produto(kPorc##n, dst, v, le_porc(kPorc##n, p), Regra::nbr);                                          \
    }                                                                                                         \
    void PORC##n##_divide(void *out, const void *a, const void *b) {                                          \
        grava_porc(kPorc##n, out, parcela(kPorc##n, a, b));                                                   \
    }                                                                                                         \
    void PORC##n##_inverte(void *out, const void *p) { inverte(kPorc##n, out, p); }                           \
    void PORC##n##_inv_multiplica(void *dst, const void *v, const void *p) {                                  \
        inv_multiplica(kPorc##n, dst, v, p, Regra::corte);                                                    \
    }                                                                                                         \
    void PORC##n##_inv_multipl_arred(void *dst, const void *v, const void *p) {                               \
        inv_multiplica(kPorc##n, dst, v, p, Regra::meio);                                                     \
    }                                                                                                         \
    void PORC##n##_inv_multipl_arr_nbr(void *dst, const void *v, const void *p) {                             \
        inv_multiplica(kPorc##n, dst, v, p, Regra::nbr);                                                      \
    }                                                                                                         \
    void PORC##n##_v4_multiplica(void *dst, const void *v, const void *p, int decimals) {                     \
        produto_v4(kPorc##n, dst, v, p, decimals, Regra::corte);                                              \
    }                                                                                                         \
    void PORC##n##_v4_multipl_arred(void *dst, const void *v, const void *p, int decimals) {                  \
        produto_v4(kPorc##n, dst, v, p, decimals, Regra::meio);                                               \
    }                                                                                                         \
    void PORC##n##_v4_multipl_arr_nbr(void *dst, const void *v, const void *p, int decimals) {                \
        produto_v4(kPorc##n, dst, v, p, decimals, Regra::nbr);                                                \
    }                                                                                                         \
    void PORC##n##_v4_divide(void *out, const void *a, const void *b) {                                       \
        grava_porc(kPorc##n, out, parcela_v4(kPorc##n, a, b));                                                \
    }

// There is no precision 3, so no PORC3 functions are defined.
PV_PORC(0)
PV_PORC(1)
PV_PORC(2)
PV_PORC(4)

// ---- Texts ----

char *PORC0_edita(char *out, const void *p) {
    // For example, 7 gives "7%".
    std::sprintf(out, "%u%%", le_porc(kPorc0, p));
    return out;
}

char *PORC1_edita(char *out, const void *p) {
    const uint32_t v = le_porc(kPorc1, p);
    // For example, 125 gives "12.5%".
    std::sprintf(out, "%u.%u%%", v / 10, v % 10);
    return out;
}

char *PORC1_edita_exato(char *out, const void *p) {
    const uint32_t v = le_porc(kPorc1, p);
    // A whole percentage drops the decimal: 120 gives "12%", while 125 still gives "12.5%".
    if (v % 10 != 0) return PORC1_edita(out, p);
    std::sprintf(out, "%u%%", v / 10);
    return out;
}

char *PORC2_edita(char *out, const void *p) {
    const uint32_t v = le_porc(kPorc2, p);
    std::sprintf(out, "%u.%02u%%", v / 100, v % 100);
    return out;
}

char *PORC2_edita_exato(char *out, const void *p) {
    const uint32_t v = le_porc(kPorc2, p);
    // Trailing zero decimals are removed: 1200 gives "12%", 1250 gives "12.5%" and 1234 gives
    // "12.34%".
    if (v % 100 == 0) {
        std::sprintf(out, "%u%%", v / 100);
    } else if (v % 10 == 0) {
        std::sprintf(out, "%u.%u%%", v / 100, (v % 100) / 10);
    } else {
        std::sprintf(out, "%u.%02u%%", v / 100, v % 100);
    }
    return out;
}

char *PORC4_edita(char *out, const void *p) {
    const uint32_t v = le_porc(kPorc4, p);
    std::sprintf(out, "%u.%04u%%", v / 10000, v % 10000);
    return out;
}

// The decimals are cut to the last one that is not zero. For example, 125000 gives "12.5%", 120500
// gives "12.05%" and 10050 gives "1.005%".
char *PORC4_edita_exato(char *out, const void *p) {
    const uint32_t v = le_porc(kPorc4, p);
    const uint32_t inteiro = v / 10000;
    const uint32_t fracao = v % 10000;
    if (fracao == 0) {
        std::sprintf(out, "%u%%", inteiro);
    } else if (fracao % 1000 == 0) {
        std::sprintf(out, "%u.%u%%", inteiro, fracao / 1000);
    } else if (fracao % 100 == 0) {
        std::sprintf(out, "%u.%02u%%", inteiro, fracao / 100);
    } else if (fracao % 10 == 0) {
        std::sprintf(out, "%u.%03u%%", inteiro, fracao / 10);
    } else {
        std::sprintf(out, "%u.%04u%%", inteiro, fracao);
    }
    return out;
}

// ---- Rounding steps ----

void ARRED_div10_5sobe(void *v) {
    int32_t resto = 0;
    _VALOR_div_long(v, &resto, v, 10);
    // For example, 1235 becomes 124 and 1234 becomes 123.
    if (resto >= 5) _VALOR_som_long(v, v, 1);
    _VALOR_trunca(v);
}

void ARRED_div10_nbr(void *v) { nbr_valor(v, 1, 0); }
void ARRED_div100_nbr(void *v) { nbr_valor(v, 2, 0); }
// The third argument is how many of the lowest dropped digits error mode ignores, so only the two
// highest dropped digits are compared.
void ARRED_div1000_nbr(void *v) { nbr_valor(v, 3, 1); }
void ARRED_div10000_nbr(void *v) { nbr_valor(v, 4, 2); }
void ARRED_div100000_nbr(void *v) { nbr_valor(v, 5, 3); }

namespace {

// A VALOR4M with VALOR4M_fixo + extra decimals: the digits to drop for `decimals` kept, and the kept count.
struct Passo {
    int descartar;
    int devolver;  // places given back so the result is again in VALOR4M_fixo decimals
};

// Keeps potencia10 within int64_t, since 10^18 fits and 10^19 does not.
constexpr int kMaiorPotencia = 18;

// Example: with decimals = VALOR4M_fixo - 2 and extra = 1, three digits are dropped and two zero
// digits are given back.
Passo passo_v4(int decimals, int extra) {
    const int manter = pvfields::menor(decimals, VALOR4M_fixo);
    return {pvfields::menor(extra + VALOR4M_fixo - manter, kMaiorPotencia),
            pvfields::menor(VALOR4M_fixo - manter, kMaiorPotencia)};
}

void arredonda_v4(void *v, int decimals, int extra, Regra r) {
    const Passo passo = passo_v4(decimals, extra);
    const int n = passo.descartar;
    // When decimals is at least VALOR4M_fixo and extra is 0, there is nothing to drop and v is
    // left unchanged.
    if (n <= 0) return;
    const int64_t x = pvfields::unidades(v);
    int64_t q = 0;
    switch (r) {
        case Regra::corte: q = x / potencia10(n); break;
        case Regra::meio: {
            // t keeps the highest dropped digit, and a digit above 4 rounds up. For example, with
            // n = 2, x = 1257 gives t = 125 and q = 13.
            const int64_t t = x / potencia10(n - 1);
            q = t / 10;
            if (t % 10 > 4) ++q;
            break;
        }
        case Regra::nbr: {
            int64_t examinado = 0;
            int64_t abaixo = 0;
            // A single dropped digit is scaled to two digits so it can be compared with 50. For n
            // of 2 or more, abaixo holds the lower dropped digits.
            if (n == 1) {
                examinado = (x % 10) * 10;
                q = x / 10;
            } else {
                abaixo = x % potencia10(n - 2);
                const int64_t t = x / potencia10(n - 2);
                examinado = t % 100;
                q = t / 100;
            }
            // Above half rounds up. At exactly 50, the value rounds up in error mode or when any
            // lower digit is not zero; otherwise it goes to the even q. With n = 3: 12500 gives
            // 12, 12501 gives 13 and 13500 gives 14.
            if (examinado > 50 || (examinado == 50 && (nbr_com_erro() || abaixo > 0 || impar(q)))) ++q;
            break;
        }
    }
    // The kept digits are shifted back with zeros, so the result is again in VALOR4M_fixo
    // decimals.
    const uint64_t volta = static_cast<uint64_t>(potencia10(pvfields::maior(passo.devolver, 0)));
    pvfields::grava_unidades(v, pvfields::com_sinal(static_cast<uint64_t>(q) * volta));
}

}  // namespace

void ARRED_v4_trunc(void *v, int decimals, int extra) { arredonda_v4(v, decimals, extra, Regra::corte); }
void ARRED_v4_5sobe(void *v, int decimals, int extra) { arredonda_v4(v, decimals, extra, Regra::meio); }
void ARRED_v4_nbr(void *v, int decimals, int extra) { arredonda_v4(v, decimals, extra, Regra::nbr); }

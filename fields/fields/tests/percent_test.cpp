// Tests of the percentages PORC0..PORC4 on VALOR and VALOR4M amounts, and of the rounding steps ARRED_*.
#include "pvfields.h"
#include "pvvalue.h"
#include "pvvalue4.h"

#include <gtest/gtest.h>

#include "pvtest_valor.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using pvtest::grava;
using pvtest::unidades;

// A percentage field of any precision holding p (little-endian, the field's width).
struct Porc {
    // The percentage bytes, lowest first; a field narrower than four bytes reads only its leading
    // bytes.
    uint8_t b[4];
    // Stores p lowest byte first: 1250 becomes {0xE2, 0x04, 0, 0}.
    explicit Porc(uint32_t p) {
        for (int i = 0; i < 4; ++i, p >>= 8) b[i] = static_cast<uint8_t>(p);
    }
};

// Reads a 1, 2 or 4 byte field back into an integer, from the highest byte down.
uint32_t le_porc(const uint8_t *p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

using Produto = void (*)(void *, const void *, const void *);

struct CasoProduto {
    const char *nome;
    Produto f;
    int64_t valor;
    uint32_t p;
    int64_t esperado;
};

// Expands to the function's name as a string followed by the function itself, filling nome and f
// in one step.
#define F(x) #x, x

// A PORCn field stores the percentage times 10^n, so PORC2 1250 is 12.50 % and 1000 at that rate
// gives 125. The plain product truncates: 999 at 10 % is 99.9, which becomes 99. The arred forms
// round halves up, so 1.5 gives 2 and -1.5 gives -1. The arr_nbr forms round halves to even, so
// 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The one-byte field reaches 255 %.
TEST(Percent, ProductsCutRoundHalfUpOrByNbr) {
    const CasoProduto casos[] = {
        {F(PORC2_multiplica), 1000, 1250, 125},
        {F(PORC0_multiplica), 999, 10, 99},
        {F(PORC0_multipl_arred), 15, 10, 2},
        {F(PORC0_multipl_arred), 14, 10, 1},
        {F(PORC0_multipl_arred), -15, 10, -1},
        {F(PORC0_multipl_arr_nbr), 25, 10, 2},
        {F(PORC0_multipl_arr_nbr), 35, 10, 4},
        {F(PORC0_multipl_arr_nbr), -25, 10, -2},
        {F(PORC1_multiplica), 1000, 125, 125},
        {F(PORC1_multipl_arred), 15, 100, 2},
        {F(PORC1_multipl_arr_nbr), 25, 100, 2},
        {F(PORC2_multipl_arred), 15, 1000, 2},
        {F(PORC2_multipl_arr_nbr), 12345, 333, 411},
        {F(PORC2_multipl_arr_nbr), 45, 1000, 4},
        {F(PORC4_multiplica), 1000, 125000, 125},
        {F(PORC4_multiplica), 999, 100000, 99},
        {F(PORC4_multipl_arred), 15, 100000, 2},
        {F(PORC4_multipl_arr_nbr), 25, 100000, 2},
        {F(PORC4_multipl_arr_nbr), 35, 100000, 4},
        {F(PORC0_multiplica), 1000, 0, 0},
        {F(PORC0_multiplica), 1000, 255, 2550},
    };
    for (const CasoProduto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.valor) + " by " + std::to_string(c.p));
        VALOR v, dst;
        grava(v, c.valor);
        const Porc p(c.p);
        c.f(dst, v, p.b);
        EXPECT_EQ(unidades(dst), c.esperado);
        // Running again with the amount as its own destination checks that the result does not
        // depend on the two being separate buffers.
        c.f(v, v, p.b);  // dst may be the amount itself
        EXPECT_EQ(unidades(v), c.esperado);
    }
}

using Parcela = void (*)(void *, const void *, const void *);

struct CasoParcela {
    const char *nome;
    Parcela f;
    int bytes;
    int64_t a, b;
    uint32_t esperado;
};

// The result is a / b in the field's unit, truncated: PORC1 50 / 200 = 25.0 % is stored as 250,
// and PORC0 999 / 1000 gives 99. A zero divisor gives 0, and 300 % in one byte is kept as 300 mod
// 256 = 44.
TEST(Percent, ShareOfOneAmountInAnotherInTheFieldsUnit) {
    const CasoParcela casos[] = {
        {F(PORC0_divide), 1, 50, 200, 25},        {F(PORC1_divide), 2, 50, 200, 250},
        {F(PORC2_divide), 2, 125, 1000, 1250},    {F(PORC4_divide), 4, 50, 200, 250000},
        {F(PORC0_divide), 1, 999, 1000, 99},      {F(PORC2_divide), 2, 5, 0, 0},
        {F(PORC0_divide), 1, 300, 100, 44},  // 300 % kept modulo 256
        {F(PORC4_v4_divide), 4, 12500, 100000, 125000}, {F(PORC2_v4_divide), 2, 12500, 100000, 1250},
        {F(PORC0_v4_divide), 1, 1, 3, 33},
    };
    for (const CasoParcela &c : casos) {
        SCOPED_TRACE(c.nome);
        VALOR a, b;
        grava(a, c.a);
        grava(b, c.b);
        // The 0xEE filler past the field's width must survive, which shows the function writes
        // only its own bytes.
        uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        c.f(out, a, b);
        EXPECT_EQ(le_porc(out, c.bytes), c.esperado);
        if (c.bytes < 4) {
            EXPECT_EQ(out[c.bytes], 0xEE);
        }
    }
}

using Inverte = void (*)(void *, const void *);

struct CasoInverte {
    const char *nome;
    Inverte f;
    int bytes;
    uint32_t p;
    uint32_t esperado;
};

// The result is 100 % divided by p, truncated and kept within the field. PORC0 50 gives 200, and
// PORC0 30 gives 333, stored mod 256 as 77. PORC0 0 gives 100 %, and 100 % gives itself.
TEST(Percent, InversePercentageUndoesAnother) {
    const CasoInverte casos[] = {
        {F(PORC2_inverte), 2, 5000, 20000}, {F(PORC0_inverte), 1, 0, 100},  {F(PORC0_inverte), 1, 30, 77},
        {F(PORC0_inverte), 1, 50, 200},     {F(PORC1_inverte), 2, 500, 2000}, {F(PORC4_inverte), 4, 500000, 2000000},
        {F(PORC2_inverte), 2, 1, 10000},  // too small to give a product: 100 %
        {F(PORC4_inverte), 4, 1000000, 1000000},
    };
    for (const CasoInverte &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.p));
        const Porc p(c.p);
        uint8_t out[4] = {};
        c.f(out, p.b);
        EXPECT_EQ(le_porc(out, c.bytes), c.esperado);
    }
}

struct CasoInverso {
    const char *nome;
    Produto inv;
    Produto f;
    int64_t valor;
    uint32_t p;
    int64_t esperado;
};

// inv_multiplica must return the smallest amount whose product reaches the value. At 50 %, 100
// needs 200, and 101 needs 202 because 201 × 50 % truncates to 100. A negative value gives the
// negative answer.
TEST(Percent, InverseProductIsTheSmallestAmountThatReachesTheValue) {
    const CasoInverso casos[] = {
        {F(PORC2_inv_multiplica), PORC2_multiplica, 100, 5000, 200},
        {F(PORC2_inv_multiplica), PORC2_multiplica, 101, 5000, 202},
        {F(PORC2_inv_multiplica), PORC2_multiplica, 100, 10000, 100},  // 100 %: the amount itself
        {F(PORC2_inv_multiplica), PORC2_multiplica, 100, 0, 100},
        {F(PORC2_inv_multiplica), PORC2_multiplica, 100, 1, 100},  // too small a percentage
        // Inverses that wrap in their field start far below the answer: found without counting one unit at a time.
        {F(PORC0_inv_multiplica), PORC0_multiplica, 100000000, 30, 333333334},
        {F(PORC2_inv_multiplica), PORC2_multiplica, 10000000, 100, 1000000000},
        {F(PORC2_inv_multipl_arred), PORC2_multipl_arred, 12345, 1234, 100037},
        {F(PORC1_inv_multipl_arr_nbr), PORC1_multipl_arr_nbr, 999, 75, 13314},
        {F(PORC4_inv_multiplica), PORC4_multiplica, 5000, 333333, 15001},
        {F(PORC4_inv_multipl_arr_nbr), PORC4_multipl_arr_nbr, 777, 1500, 517674},  // its inverse's factor wraps
        {F(PORC0_inv_multipl_arred), PORC0_multipl_arred, 123456, 7, 1763650},  // 7 %: the inverse wraps to 148 %
        {F(PORC2_inv_multiplica), PORC2_multiplica, -100, 5000, -200},
    };
    for (const CasoInverso &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.valor) + " by " + std::to_string(c.p));
        VALOR v, dst, volta;
        grava(v, c.valor);
        const Porc p(c.p);
        // Processor time, which other programs on the machine do not lengthen.
        const std::clock_t inicio = std::clock();
        c.inv(dst, v, p.b);
        EXPECT_LT(std::clock() - inicio, CLOCKS_PER_SEC);
        EXPECT_EQ(unidades(dst), c.esperado);
        c.f(volta, dst, p.b);
        // When the answer is the amount itself (at 100 %, at 0 % or at too small a rate), the
        // product need not reach the value, so that check is skipped.
        if (c.esperado != c.valor) {
            EXPECT_GE(unidades(volta), c.valor);
        }
    }
}

struct CasoEdita {
    const char *nome;
    char *(*f)(char *, const void *);
    uint32_t p;
    const char *esperado;
};

// edita always prints every decimal of the precision, as in "12.0%". edita_exato drops trailing
// zeros, and drops the point when no decimal is left, so PORC2 1200 gives "12%". Both use '.' and
// end in '%'.
TEST(Percent, Texts) {
    const CasoEdita casos[] = {
        {F(PORC0_edita), 25, "25%"},
        {F(PORC0_edita), 255, "255%"},
        {F(PORC1_edita), 125, "12.5%"},
        {F(PORC1_edita), 120, "12.0%"},
        {F(PORC1_edita_exato), 120, "12%"},
        {F(PORC1_edita_exato), 125, "12.5%"},
        {F(PORC2_edita), 1250, "12.50%"},
        {F(PORC2_edita), 5, "0.05%"},
        {F(PORC2_edita_exato), 1250, "12.5%"},
        {F(PORC2_edita_exato), 1234, "12.34%"},
        {F(PORC2_edita_exato), 1200, "12%"},
        {F(PORC2_edita_exato), 65535, "655.35%"},
        {F(PORC4_edita), 1000000, "100.0000%"},
        {F(PORC4_edita), 4294967295u, "429496.7295%"},
        {F(PORC4_edita_exato), 1000000, "100%"},
        {F(PORC4_edita_exato), 125000, "12.5%"},
        {F(PORC4_edita_exato), 123400, "12.34%"},
        {F(PORC4_edita_exato), 123450, "12.345%"},
        {F(PORC4_edita_exato), 123456, "12.3456%"},
        {F(PORC4_edita_exato), 5, "0.0005%"},
    };
    for (const CasoEdita &c : casos) {
        SCOPED_TRACE(c.nome);
        const Porc p(c.p);
        // 16 bytes hold the longest text, "429496.7295%", plus its terminating zero.
        char out[16];
        EXPECT_EQ(c.f(out, p.b), out);
        EXPECT_STREQ(out, c.esperado);
    }
}

struct CasoArred {
    const char *nome;
    void (*f)(void *);
    int64_t valor;
    int64_t esperado;
};

// div10_5sobe divides by ten and rounds halves up, so -15 gives -1. The nbr steps divide by their
// power of ten and round exact halves to even, so 250 / 100 gives 2 and 350 / 100 gives 4. Any
// nonzero digit below the half pushes the result up: 251 / 100 gives 3 and 2503 / 1000 gives 3.
TEST(Percent, ValorRoundingSteps) {
    const CasoArred casos[] = {
        {F(ARRED_div10_5sobe), 15, 2},        {F(ARRED_div10_5sobe), 14, 1},
        {F(ARRED_div10_5sobe), -15, -1},      {F(ARRED_div10_nbr), 15, 2},
        {F(ARRED_div10_nbr), 25, 2},          {F(ARRED_div10_nbr), 26, 3},
        {F(ARRED_div100_nbr), 250, 2},        {F(ARRED_div100_nbr), 350, 4},
        {F(ARRED_div100_nbr), 251, 3},        {F(ARRED_div100_nbr), 249, 2},
        {F(ARRED_div1000_nbr), 2503, 3},      {F(ARRED_div1000_nbr), 2500, 2},
        {F(ARRED_div1000_nbr), 3500, 4},      {F(ARRED_div1000_nbr), -2600, -2},
        {F(ARRED_div10000_nbr), 25000, 2},    {F(ARRED_div10000_nbr), 25001, 3},
        {F(ARRED_div100000_nbr), 250000, 2},  {F(ARRED_div100000_nbr), 250001, 3},
        {F(ARRED_div100000_nbr), 350000, 4},  {F(ARRED_div100000_nbr), 149999, 1},
    };
    for (const CasoArred &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.valor));
        VALOR v;
        grava(v, c.valor);
        c.f(v);
        EXPECT_EQ(unidades(v), c.esperado);
    }
}

struct CasoV4 {
    const char *nome;
    void (*f)(void *, int, int);
    int64_t valor;
    int casas;
    int extra;
    int64_t esperado;
};

// The amount carries 4 + extra decimals and is cut to casas decimals, and results come back in
// four decimals. With extra 1, 250000 is 2.50000 and rounds to 2, stored as 20000. With extra 2,
// 123456 is 0.123456 and truncates at 4 decimals to 1234. A casas of 4 or more leaves a plain
// four-decimal amount unchanged.
TEST(Percent, FourDecimalRoundingSteps) {
    const CasoV4 casos[] = {
        {F(ARRED_v4_nbr), 250000, 0, 1, 20000},   {F(ARRED_v4_nbr), 350000, 0, 1, 40000},
        {F(ARRED_v4_nbr), 12350, 2, 0, 12400},    {F(ARRED_v4_nbr), 12250, 2, 0, 12200},
        {F(ARRED_v4_nbr), 12251, 2, 0, 12300},    {F(ARRED_v4_nbr), 122501, 2, 1, 12300},
        {F(ARRED_v4_nbr), 12345, 3, 0, 12340},    {F(ARRED_v4_nbr), 12355, 3, 0, 12360},
        {F(ARRED_v4_nbr), -12350, 2, 0, -12300},  {F(ARRED_v4_trunc), 12349, 2, 0, 12300},
        {F(ARRED_v4_trunc), 12349, 5, 0, 12349},  {F(ARRED_v4_trunc), 123456, 4, 2, 1234},
        {F(ARRED_v4_5sobe), 12350, 2, 0, 12400},  {F(ARRED_v4_5sobe), 12349, 2, 0, 12300},
        {F(ARRED_v4_5sobe), -12350, 2, 0, -12300}, {F(ARRED_v4_5sobe), 1234567, 1, 2, 12000},
        {F(ARRED_v4_nbr), 12345, 4, 0, 12345},
    };
    for (const CasoV4 &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.valor) + " to " + std::to_string(c.casas));
        uint8_t v[6];
        grava(v, c.valor);
        c.f(v, c.casas, c.extra);
        EXPECT_EQ(unidades(v), c.esperado);
    }
}

using ProdutoV4 = void (*)(void *, const void *, const void *, int);

struct CasoProdutoV4 {
    const char *nome;
    ProdutoV4 f;
    int64_t valor;
    uint32_t p;
    int casas;
    int64_t esperado;
};

// A four-decimal amount times the percentage, cut to casas decimals: 1.2345 × 12.50 % = 0.15431,
// which is 1500 at casas 2 and 1543 at casas 4. For 12.5 % of 1.0000 = 0.125, arred gives 0.13,
// while nbr and the plain product give 0.12.
TEST(Percent, FourDecimalProductsRoundToTheGivenDecimals) {
    const CasoProdutoV4 casos[] = {
        {F(PORC2_v4_multiplica), 10000, 1250, 4, 1250},
        {F(PORC2_v4_multiplica), 12345, 1250, 2, 1500},
        {F(PORC2_v4_multipl_arr_nbr), 12345, 1250, 2, 1500},
        {F(PORC2_v4_multipl_arr_nbr), 12345, 1250, 4, 1543},
        {F(PORC4_v4_multipl_arred), 10000, 125000, 2, 1300},
        {F(PORC4_v4_multipl_arr_nbr), 10000, 125000, 2, 1200},
        {F(PORC4_v4_multiplica), 10000, 125000, 2, 1200},
        {F(PORC0_v4_multipl_arred), 15, 10, 4, 2},
        {F(PORC1_v4_multipl_arr_nbr), 250, 10, 3, 0},
        {F(PORC1_v4_multipl_arr_nbr), 25000, 100, 2, 2500},
    };
    for (const CasoProdutoV4 &c : casos) {
        SCOPED_TRACE(c.nome);
        uint8_t v[6], dst[6];
        grava(v, c.valor);
        const Porc p(c.p);
        c.f(dst, v, p.b, c.casas);
        EXPECT_EQ(unidades(dst), c.esperado);
    }
}

TEST(Percent, QuantityTimesDiscountRoundsByNbrIntoFourDecimalMoneyAndBackToValor) {
    // 3.125 kg at 12.352 a kilo, less 12.5 %: the discount 4.825 goes to the even cent.
    BINQ9 quantidade;
    // At 3 decimals the quantity is held as the integer 3125, so its plain text gives the count of
    // thousandths to atol.
    BINQ9_atob_fixo(quantidade, "3.125", 3);
    char milesimos[24];
    BINQ9_btoa(milesimos, quantidade);
    VALOR4M preco, total;
    VALOR4M_atov(preco, "12.352");
    // 12.3520 × 3125 = 38600.0000; dividing by 1000 gives 38.6000, stored as 386000.
    VALOR4M_mul_long(total, preco, static_cast<int32_t>(std::atol(milesimos)));
    VALOR4M_div_long(total, nullptr, total, 1000);
    EXPECT_EQ(unidades(total), 386000);

    PORC2 desconto;
    // The PORC2 field is filled by hand, lowest byte first: 1250 is 12.50 %.
    desconto[0] = 1250 & 0xFF;
    desconto[1] = 1250 >> 8;
    VALOR4M abatimento, meio, liquido;
    PORC2_v4_multipl_arr_nbr(abatimento, total, desconto, 2);
    EXPECT_EQ(unidades(abatimento), 48200);
    PORC2_v4_multipl_arred(meio, total, desconto, 2);
    EXPECT_EQ(unidades(meio), 48300);
    char texto[PVVALUE4_TEXTO_EDITA(2)];
    // The amount editors use a comma as the decimal separator, unlike the '.' of the percentage
    // texts.
    EXPECT_STREQ(VALOR4M_edit_casas(texto, abatimento, 2), "4,82");

    VALOR4M_op_menos(liquido, total, abatimento);
    VALOR em_centavos, mesmo_em_valor, total_em_valor;
    // Four decimals become two: 33.7800 is 3378 cents.
    VALOR4M_para_VALORM(em_centavos, liquido);
    EXPECT_EQ(unidades(em_centavos), 3378);
    char editado[PVVALUE_TEXTO_EDITA];
    EXPECT_STREQ(_VALOR_edita(editado, em_centavos), "33,78");

    // The same discount on the two-decimal amount gives the same cents.
    VALOR4M_para_VALORM(total_em_valor, total);
    // 3860 cents × 12.50 % = 482.5 cents, which rounds to the even 482. Widened back to four
    // decimals, this must equal abatimento exactly.
    PORC2_multipl_arr_nbr(mesmo_em_valor, total_em_valor, desconto);
    EXPECT_EQ(unidades(mesmo_em_valor), 482);
    VALOR4M de_volta;
    VALOR4M_de_VALORM(de_volta, mesmo_em_valor);
    EXPECT_EQ(VALOR4M_comp(de_volta, abatimento), 0);
}

// Runs the checks in a child process whose working folder is new, so the once-per-process look-up of
// "NBR_COM_ERRO.TXT" happens there; the child reports each mismatch on its standard error.
class NbrComErro : public ::testing::Test {
protected:
    // In the "fast" style each death test runs its statement in a child forked from this process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    static void entra_em_pasta_nova() {
        // mkdtemp replaces the six X's with a unique suffix and creates that folder under the
        // current one.
        char modelo[] = "nbrXXXXXX";
        // Exit codes 3 and 4 tell a set-up failure apart from a failed check, which exits with 1.
        if (mkdtemp(modelo) == nullptr || chdir(modelo) != 0) std::_Exit(3);
    }

    static void cria_marcador() {
        std::FILE *f = std::fopen("NBR_COM_ERRO.TXT", "w");
        if (f == nullptr) std::_Exit(4);
        std::fclose(f);
    }

    // Prints each mismatch so the child's standard error names the failing case; the empty matcher
    // in EXPECT_EXIT accepts any output.
    static bool confere(const char *nome, int64_t obtido, int64_t esperado) {
        if (obtido == esperado) return true;
        std::fprintf(stderr, "%s: %lld, expected %lld\n", nome, static_cast<long long>(obtido),
                     static_cast<long long>(esperado));
        return false;
    }

    static int64_t passo(void (*f)(void *), int64_t valor) {
        VALOR v;
        grava(v, valor);
        f(v);
        return unidades(v);
    }

    static int64_t passo_v4(int64_t valor, int casas, int extra) {
        uint8_t v[6];
        grava(v, valor);
        ARRED_v4_nbr(v, casas, extra);
        return unidades(v);
    }
};

// With the marker, ARRED_div1000 judges a tie by the two highest dropped digits only. 2503 sees
// "50", treats it as an exact half and goes to the even 2, while 3503 goes to 4 and 2513 goes up
// to 3. The div10000 and div100000 steps also treat 25099 and 250999 as halves. ARRED_div100 drops
// only two digits, so 251 still rounds up. The four-decimal step goes up on a tie instead, so
// 2.50000 gives 3 and 1.2250 gives 1.23.
TEST_F(NbrComErro, MarkerFileMakesTiesOfTheTwoHighestDroppedDigits) {
    EXPECT_EXIT(
        {
            entra_em_pasta_nova();
            cria_marcador();
            bool ok = confere("div1000 2503 even", passo(ARRED_div1000_nbr, 2503), 2);
            ok &= confere("div1000 3503 odd", passo(ARRED_div1000_nbr, 3503), 4);
            ok &= confere("div1000 2513", passo(ARRED_div1000_nbr, 2513), 3);
            ok &= confere("div10000 25099", passo(ARRED_div10000_nbr, 25099), 2);
            ok &= confere("div100000 250999", passo(ARRED_div100000_nbr, 250999), 2);
            ok &= confere("div100 251 unchanged", passo(ARRED_div100_nbr, 251), 3);
            ok &= confere("v4 2.50000", passo_v4(250000, 0, 1), 30000);
            ok &= confere("v4 12250 goes up", passo_v4(12250, 2, 0), 12300);
            ok &= confere("v4 12249 stays", passo_v4(12249, 2, 0), 12200);
            std::remove("NBR_COM_ERRO.TXT");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NbrComErro, MarkerFileIsLookedUpOnlyAtTheFirstStep) {
    EXPECT_EXIT(
        {
            entra_em_pasta_nova();
            bool ok = confere("before", passo(ARRED_div1000_nbr, 2503), 3);
            cria_marcador();
            ok &= confere("after", passo(ARRED_div1000_nbr, 2503), 3);
            ok &= confere("v4 after", passo_v4(250000, 0, 1), 20000);
            std::remove("NBR_COM_ERRO.TXT");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

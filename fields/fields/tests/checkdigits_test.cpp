// Tests of the rule-driven check digits (CPF, CNPJ, modulo 11), the unique numbers and the letter codes.
#include "pvfields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The published check digits, worked out here on their own: weights 2.. from the right, 11 - r or 0.
char dv_publicado(const std::string &base, int peso_maximo) {
    // The sum runs from the rightmost digit, with weights 2, 3, ... up to peso_maximo and then
    // back to 2.
    int soma = 0;
    int peso = 2;
    for (size_t i = base.size(); i-- > 0;) {
        soma += (base[i] - '0') * peso;
        peso = peso == peso_maximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // A remainder of 0 or 1 gives digit 0 and any other r gives 11 - r; e.g. 529982247 sums to
    // 295, 295 % 11 = 9, so the digit is 2.
    return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
}

std::string completa(std::string base, int peso_maximo) {
    // The second digit is taken over the base plus the first one: 5299822472 sums to 347,
    // remainder 6, digit 5, giving 52998224725.
    base += dv_publicado(base, peso_maximo);
    base += dv_publicado(base, peso_maximo);
    return base;
}

// One input text and the expected return, 1 for valid and 0 for invalid.
struct Caso {
    const char *digitos;
    int esperado;
};

TEST(CheckDigits, Cpf) {
    // Repeated nonzero digits pass while all zeros fail; one leading zero may be added, and a
    // wrong length, punctuation or an empty text fails.
    const Caso casos[] = {
        {"52998224725", 1},  {"52998224724", 0}, {"52998224715", 0}, {"11111111111", 1},
        {"00000000000", 0},  {"052998224725", 1}, {"152998224725", 0}, {"5299822472", 0},
        {"529.982.247-25", 0}, {"", 0},           {"1", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitos);
        std::string texto = c.digitos;
        EXPECT_EQ(ZALGORITM_valida_CPF(&texto[0], 0), c.esperado);
        EXPECT_EQ(texto, c.digitos);  // without store the text is not touched
    }
}

TEST(CheckDigits, Cnpj) {
    // As with CPF, one extra leading zero passes, while a leading nonzero or a short text fails;
    // all zeros fail but 00000000000191 passes.
    const Caso casos[] = {
        {"11222333000181", 1}, {"11222333000182", 0}, {"11222333000191", 0}, {"00000000000191", 1},
        {"011222333000181", 1}, {"111222333000181", 0}, {"00000000000000", 0}, {"1122233300018", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitos);
        std::string texto = c.digitos;
        EXPECT_EQ(ZALGORITM_valida_CNPJ(&texto[0], 0), c.esperado);
    }
}

TEST(CheckDigits, StoreFillsThePublishedDigits) {
    // A fixed seed and a linear congruential step give the same 500 bases on every run; each digit
    // comes from bits 16 and up of the state.
    uint32_t semente = 12345;
    for (int i = 0; i < 500; ++i) {
        std::string cpf, cnpj;
        for (int k = 0; k < 12; ++k) {
            semente = semente * 1103515245u + 12345u;
            const char d = static_cast<char>('0' + (semente >> 16) % 10);
            // The CPF base is the first 9 of the 12 digits drawn for the CNPJ base, so the CNPJ
            // base is never all zeros when the CPF base is not.
            if (k < 9) cpf += d;
            cnpj += d;
        }
        if (cpf.find_first_not_of('0') == std::string::npos) continue;  // a zero sum fails the rules
        const std::string cpf_certo = completa(cpf, 11);   // CPF weights never wrap
        const std::string cnpj_certo = completa(cnpj, 9);  // CNPJ weights run 2..9 and start again

        // The two trailing zeros are placeholders that store mode overwrites with both check
        // digits.
        std::string texto = cpf + "00";
        EXPECT_EQ(ZALGORITM_valida_CPF(&texto[0], 1), 1);
        EXPECT_EQ(texto, cpf_certo);
        texto = cnpj + "00";
        EXPECT_EQ(ZALGORITM_valida_CNPJ(&texto[0], 1), 1);
        EXPECT_EQ(texto, cnpj_certo);
    }
}

TEST(CheckDigits, StoreWritesBothDigitsOfANineDigitCpf) {
    char texto[] = "52998224700";
    // Store mode on a valid base returns 1 and rewrites both placeholders, not just the last one.
    EXPECT_EQ(ZALGORITM_valida_CPF(texto, 1), 1);
    EXPECT_STREQ(texto, "52998224725");
    char cnpj[] = "11222333000100";
    EXPECT_EQ(ZALGORITM_valida_CNPJ(cnpj, 1), 1);
    EXPECT_STREQ(cnpj, "11222333000181");
}

TEST(CheckDigits, ModuloElevenOfAZeroSumKeepsThePlaceholder) {
    char zeros[] = "00000";
    // The last character is the check digit; with 1 it is written, but a zero sum returns 0 and
    // leaves the text as it was.
    EXPECT_EQ(DIGVERIF_monta_dv_modulo11(zeros, 1), 0);
    EXPECT_STREQ(zeros, "00000");
    char texto[] = "00120";
    EXPECT_EQ(DIGVERIF_monta_dv_modulo11(texto, 1), 1);
    // Over 0012 the weights from the right are 2, 3, 4, 5, so the sum is 2·2 + 1·3 = 7 and the
    // digit is 11 - 7 = 4.
    EXPECT_STREQ(texto, "00124");
    // With 0 the digit is only checked, so changing it to 5 makes the check fail.
    EXPECT_EQ(DIGVERIF_monta_dv_modulo11(texto, 0), 1);
    texto[4] = '5';
    EXPECT_EQ(DIGVERIF_monta_dv_modulo11(texto, 0), 0);
}

// Luhn rule: modulo 10, weights alternating 2 and 1 from index 1 with index 0 left zero, and
// resultados mapping remainder i to (10 - i % 10) % 10, e.g. 3 to 7 and 0 to 0.
ZALGORITM_REGRA luhn(uint8_t flags) {
    ZALGORITM_REGRA r{};
    r.posicao = 0;
    r.modulo = 10;
    r.flags = flags;
    for (int i = 1; i < 50; ++i) r.pesos[i] = i % 2 == 1 ? 2 : 1;
    for (int i = 0; i < 16; ++i) r.resultados[i] = static_cast<uint8_t>((10 - i % 10) % 10);
    return r;
}

TEST(CheckDigits, RuleFlagsGiveTheLuhnCheck) {
    const char *validos[] = {"79927398713", "4539578763621486", "0000000000000018"};
    // The test expects the same results with either flag for reducing a doubled product above 9.
    for (const uint8_t flags : {uint8_t{ZALGORITM_MENOS_9}, uint8_t{ZALGORITM_SOMA_DIGITOS}}) {
        const ZALGORITM_REGRA regra = luhn(flags);
        for (const char *v : validos) {
            SCOPED_TRACE(v);
            std::string texto = v;
            EXPECT_EQ(ZALGORITM_trata(&texto[0], &regra, 0), 1);
            // Bumping the last digit, with 9 wrapping to 0, always breaks a valid number; store
            // mode then writes the original digit back.
            texto.back() = texto.back() == '9' ? '0' : static_cast<char>(texto.back() + 1);
            EXPECT_EQ(ZALGORITM_trata(&texto[0], &regra, 0), 0);
            EXPECT_EQ(ZALGORITM_trata(&texto[0], &regra, 1), 1);
            EXPECT_EQ(texto, v);
        }
    }
}

TEST(CheckDigits, RuleFailures) {
    ZALGORITM_REGRA r = luhn(ZALGORITM_MENOS_9);
    char texto[] = "79927398713";
    // A modulo of 17 or 0 makes the rule fail even in store mode.
    r.modulo = 17;
    EXPECT_EQ(ZALGORITM_trata(texto, &r, 1), 0);
    r.modulo = 0;
    EXPECT_EQ(ZALGORITM_trata(texto, &r, 1), 0);
    r.modulo = 10;
    char um[] = "7";
    // A one-digit text fails, and texts of up to 50 digits pass while 51 digits fail.
    EXPECT_EQ(ZALGORITM_trata(um, &r, 1), 0);
    std::string longo(51, '1');
    EXPECT_EQ(ZALGORITM_trata(&longo[0], &r, 1), 0);
    std::string cinquenta(50, '1');
    EXPECT_EQ(ZALGORITM_trata(&cinquenta[0], &r, 1), 1);
    char letra[] = "7992739a713";
    EXPECT_EQ(ZALGORITM_trata(letra, &r, 1), 0);
    // A letter fails the rule, and store mode leaves the text unchanged.
    EXPECT_STREQ(letra, "7992739a713");
    // A posicao equal to the text length fails.
    r.posicao = 11;
    EXPECT_EQ(ZALGORITM_trata(texto, &r, 1), 0);

    ZALGORITM_REGRA zero = luhn(0);
    char zeros[] = "0000";
    // With flags 0 a zero sum fails; ZALGORITM_SOMA_ZERO lets it pass.
    EXPECT_EQ(ZALGORITM_trata(zeros, &zero, 1), 0);
    zero.flags = ZALGORITM_SOMA_ZERO;
    EXPECT_EQ(ZALGORITM_trata(zeros, &zero, 1), 1);
    // A null text returns 0.
    EXPECT_EQ(ZALGORITM_trata(nullptr, &zero, 1), 0);
}

TEST(CheckDigits, DecimalUniqueNumber) {
    const int terceiro = 12, primeiro = 3, segundo = 45;
    char out[32];
    EXPECT_EQ(ZALGORITM_gera_numero_unico(out, sizeof out, &primeiro, &segundo, &terceiro, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(out, "0012030454");
    std::strcpy(out, "junk");
    // The text has 10 characters, so size 10 leaves no room for the terminator: the call returns 1
    // and leaves an empty string, while size 11 succeeds.
    EXPECT_EQ(ZALGORITM_gera_numero_unico(out, 10, &primeiro, &segundo, &terceiro, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ZALGORITM_gera_numero_unico(out, 11, &primeiro, &segundo, &terceiro, nullptr, nullptr, nullptr), 0);
    std::strcpy(out, "junk");
    // Leaving out segundo while terceiro is given fails the same way, as do a null output and a
    // zero size.
    EXPECT_EQ(ZALGORITM_gera_numero_unico(out, sizeof out, &primeiro, nullptr, &terceiro, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ZALGORITM_gera_numero_unico(nullptr, 10, &primeiro, &segundo, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(ZALGORITM_gera_numero_unico(out, 0, &primeiro, &segundo, nullptr, nullptr, nullptr, nullptr), 1);

    const int quarto = 123456, quinto = 0, sexto = 98765;
    EXPECT_EQ(ZALGORITM_gera_numero_unico(out, sizeof out, nullptr, &segundo, nullptr, &quarto, &quinto, &sexto), 0);
    // 045, then the check digits of 1234560, of 0000 (a zero sum keeps its "0") and of 87650.
    char dv4[] = "1234560", dv6[] = "87650";
    // Each placeholder's last character is overwritten by its modulo 11 digit, which the expected
    // text picks out at index 6 and index 4.
    DIGVERIF_monta_dv_modulo11(dv4, 1);
    DIGVERIF_monta_dv_modulo11(dv6, 1);
    EXPECT_EQ(std::string(out), std::string("045") + dv4[6] + "0" + dv6[4]);
}

TEST(CheckDigits, PackedUniqueNumber) {
    const int segundo = 5, primeiro = 1;
    char out[16];
    // Packed numbers print as 11 decimal digits padded with zeros; segundo alone gives 5.
    EXPECT_EQ(ZALGORITM_gera_numeroB_unico(out, sizeof out, nullptr, &segundo, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(out, "00000000005");
    EXPECT_EQ(ZALGORITM_gera_numeroB_unico(out, sizeof out, &primeiro, &segundo, nullptr, nullptr, nullptr), 0);
    // 262149 = 262144 + 5, so primeiro is weighted by 262144 (2^18) above segundo.
    EXPECT_STREQ(out, "00000262149");
    int a = -1, b = -1, c = -1, d = -1, e = -1, f = -1;
    // Extraction recovers each part and sets the parts that were not packed to 0.
    EXPECT_EQ(ZALGORITM_extrai_numeroB_unico(out, &a, &b, &c, &d, &e, &f), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(f, 0);

    const int terceiro = 2047, quinto = 255, segundo_max = 1023, primeiro_max = 127;
    EXPECT_EQ(ZALGORITM_gera_numeroB_unico(out, 12, &primeiro_max, &segundo_max, &terceiro, nullptr, &quinto), 0);
    // The four maxima set every one of 36 bits, giving 2^36 - 1 = 68719476735, which still fits in
    // the 11 digits.
    EXPECT_STREQ(out, "68719476735");
    // Null outputs skip those parts.
    ZALGORITM_extrai_numeroB_unico(out, &a, &b, &c, nullptr, &e, nullptr);
    EXPECT_EQ(a, 127);
    EXPECT_EQ(b, 1023);
    EXPECT_EQ(c, 2047);
    EXPECT_EQ(e, 255);

    // Size 11 leaves no room for the terminator, a missing segundo fails, and extracting from a
    // null text fails.
    EXPECT_EQ(ZALGORITM_gera_numeroB_unico(out, 11, &primeiro, &segundo, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(ZALGORITM_gera_numeroB_unico(out, 12, &primeiro, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(ZALGORITM_extrai_numeroB_unico(nullptr, &a, &b, &c, &d, &e, &f), 1);
}

struct CasoLetra {
    const char *nome;
    int (*f)(int);
    int c;
    int esperado;
};

// Passes both the function's name as text and the function itself, so each trace shows which
// converter failed.
#define F(x) #x, x

TEST(CheckDigits, LetterCodes) {
    // Letters map regardless of case: LETRABIN gives A..Z as 0..25 and LETR0BIN as 1..26, LETRNBIN
    // puts digits at 26..35 and LETR0NBIN at 27..36; characters outside a code give 0.
    const CasoLetra para_binario[] = {
        {F(LETRABIN_para_binario), 'A', 0},   {F(LETRABIN_para_binario), 'z', 25},
        {F(LETRABIN_para_binario), '5', 0},   {F(LETR0BIN_para_binario), 'a', 1},
        {F(LETR0BIN_para_binario), 'Z', 26},  {F(LETR0BIN_para_binario), '5', 0},
        {F(LETRNBIN_para_binario), '0', 26},  {F(LETRNBIN_para_binario), '9', 35},
        {F(LETR0NBIN_para_binario), 'b', 2},  {F(LETR0NBIN_para_binario), '7', 34},
        {F(LETR0NBIN_para_binario), '-', 0},  {F(LETR0NBIN_para_binario), 0xE7, 0},
    };
    for (const CasoLetra &c : para_binario) {
        SCOPED_TRACE(std::string(c.nome) + " " + static_cast<char>(c.c));
        EXPECT_EQ(c.f(c.c), c.esperado);
    }
    // Letters come back in upper case; codes out of range give 'A' for LETRABIN and LETRNBIN, and
    // a space for the two codes that map 0 to a space.
    struct {
        const char *nome;
        int (*f)(unsigned);
        unsigned codigo;
        int esperado;
    } const para_letra[] = {
        {F(LETRABIN_para_letra), 0, 'A'},   {F(LETRABIN_para_letra), 25, 'Z'}, {F(LETRABIN_para_letra), 40, 'A'},
        {F(LETR0BIN_para_letra), 0, ' '},   {F(LETR0BIN_para_letra), 1, 'A'},  {F(LETR0BIN_para_letra), 27, ' '},
        {F(LETRNBIN_para_letra), 26, '0'},  {F(LETRNBIN_para_letra), 35, '9'}, {F(LETRNBIN_para_letra), 36, 'A'},
        {F(LETR0NBIN_para_letra), 0, ' '},  {F(LETR0NBIN_para_letra), 40, ' '}, {F(LETR0NBIN_para_letra), 34, '7'},
        {F(LETR0NBIN_para_letra), 26, 'Z'},
    };
    for (const auto &c : para_letra) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.codigo));
        EXPECT_EQ(c.f(c.codigo), c.esperado);
    }
}

}  // namespace

// C linkage matches the definition compiled as C, so the name links without C++ name mangling.
extern "C" int pvfields_c_chamadas(char *data, char *codigo, char *quantidade);

TEST(CHeader, CallsFromC) {
    char data[11], codigo[6], quantidade[40];
    // The CPF in the C caller must be valid, the date is edited with a four-digit year, the letter
    // code comes back in upper case, and the 24-digit quantity reads back unchanged.
    EXPECT_EQ(pvfields_c_chamadas(data, codigo, quantidade), 1);
    EXPECT_STREQ(data, "05/03/2021");
    EXPECT_STREQ(codigo, "AB-1");
    EXPECT_STREQ(quantidade, "123456789012345678901234");
}

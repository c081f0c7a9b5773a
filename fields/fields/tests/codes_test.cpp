// Tests of the code fields: packed 6-bit codes, run-time code fields, character fields, digit strings, flags.
#include "pvfields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each character's code is its position here plus one, as the codes in the packing test show: A,
// at position 11, has code 12, and "!", the 50th character, has code 50.
const std::string kAlfabeto = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-._/+,:#@*$%!";

// One row per fixed-width type, so one loop runs the same texts through every width; bytes is the
// storage size, used to place a guard byte just after the field.
struct CodAlf {
    int n;
    size_t bytes;
    int (*atob)(void *, const char *, int);
    char *(*btoa)(char *, const void *, int, int);
    int (*compara)(const void *, const void *);
    int (*igual)(const void *, const void *);
    int (*nao_zero)(const void *, int);
};

// nn is pasted into the type and function names, so CODALF05 keeps its leading zero; n is passed
// apart as the plain character count.
#define CODALF(nn, n) \
    {n, sizeof(CODALF##nn), CODALF##nn##_opc_atob, CODALF##nn##_opc_btoa, CODALF##nn##_compara, CODALF##nn##_igual, \
     CODALF##nn##_nao_zero}
const CodAlf kCampos[] = {CODALF(05, 5),   CODALF(12, 12), CODALF(14, 14), CODALF(17, 17),
                          CODALF(20, 20), CODALF(32, 32), CODALF(36, 36), CODALF(40, 40)};
#undef CODALF

// The text is copied into a std::string before the local buffer the extractor fills goes out of
// scope.
std::string extrai(const void *campo, int n, int opcoes = 0, int largura = 0) {
    char out[128];
    return CODALFA_opc_extrai(out, campo, n, opcoes, largura);
}

TEST(Codes, EveryWidthRoundTripsItsTexts) {
    for (const CodAlf &c : kCampos) {
        SCOPED_TRACE("CODALF" + std::to_string(c.n));
        // The last case takes the final n/2 alphabet characters: for width 5, substr(48) gives
        // "%!".
        const std::string casos[] = {
            "AB-1", "Z", "0", " LEADING BLANK", "A B", kAlfabeto.substr(1, static_cast<size_t>(c.n)),
            kAlfabeto.substr(50 - static_cast<size_t>(c.n) / 2),
        };
        for (const std::string &t : casos) {
            SCOPED_TRACE(t);
            // The byte after the field is filled with 0xEE and must come back unchanged, which
            // catches any write past sizeof of the type.
            std::vector<uint8_t> campo(c.bytes + 1, 0xEE);
            EXPECT_EQ(c.atob(campo.data(), t.c_str(), 0), 1);
            EXPECT_EQ(campo[c.bytes], 0xEE);
            char out[64];
            // Long texts come back cut to n characters, with leading blanks kept: " LEADING BLANK"
            // in width 5 reads back as " LEAD".
            EXPECT_EQ(std::string(c.btoa(out, campo.data(), 0, 0)), t.substr(0, static_cast<size_t>(c.n)));
        }
    }
}

TEST(Codes, PacksSixBitsACharacterMostSignificantFirst) {
    CODALF05 campo;
    EXPECT_EQ(CODALF05_opc_atob(campo, "ab-1", 0), 1);
    // A = 12, B = 13, "-" = 38, "1" = 3, then the end code.
    const uint8_t esperado[] = {0x30, 0xD9, 0x83, 0x00};
    EXPECT_EQ(0, std::memcmp(campo, esperado, sizeof esperado));
    char out[8];
    EXPECT_STREQ(CODALF05_btoa(out, campo), "AB-1");

    CODALF12 doze;
    CODALF12_opc_atob(doze, "!!", 0);  // code 50 = 110010
    const uint8_t exclamacoes[] = {0xCB, 0x20, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(doze, exclamacoes, sizeof exclamacoes));
}

TEST(Codes, EveryAlphabetCharacterSurvives) {
    CODALF40 a;
    CODALF12 b;
    // The leading blank is kept: only trailing blanks become end codes.
    EXPECT_EQ(CODALF40_opc_atob(a, kAlfabeto.substr(0, 40).c_str(), 0), 1);
    EXPECT_EQ(CODALF12_opc_atob(b, kAlfabeto.substr(40).c_str(), 0), 1);
    char inicio[41], fim[13];
    EXPECT_EQ(std::string(CODALF40_btoa(inicio, a)) + CODALF12_btoa(fim, b), kAlfabeto);
}

struct CasoPacote {
    const char *texto;
    int opcoes;
    const char *guardado;  // the text read back with no options
    int retorno;
};

TEST(Codes, PackingOptions) {
    // As these cases show, option 2 pads on the left with zeros to the width, and adding 8 limits
    // that to all-digit texts, so "A2" and the empty text stay as given. Option 4 keeps the
    // rightmost characters, so "123456" holds "23456". Trailing blanks are dropped. A tab between
    // significant characters is skipped and makes the call return 0, so "1\t2345678" under 4 holds
    // "45678". A null text, or one with no alphabet character, stores the empty field and returns
    // 1.
    const CasoPacote casos[] = {
        {"12", 2, "00012", 1},
        {"12", 2 | 8, "00012", 1},
        {"A2", 2 | 8, "A2", 1},
        {"A2", 2, "000A2", 1},
        {"123456", 0, "12345", 1},
        {"123456", 4, "23456", 1},
        {"A B  ", 0, "A B", 1},
        {"A\tB", 0, "AB", 0},
        {"A\t", 0, "A", 1},       // a stray after the last significant character is never read
        {"1\t2345678", 4, "45678", 0},
        {"", 2, "00000", 1},
        {"", 2 | 8, "", 1},
        {nullptr, 0, "", 1},
        {"\xE7", 0, "", 1},
    };
    for (const CasoPacote &c : casos) {
        SCOPED_TRACE(std::string(c.texto ? c.texto : "(null)") + " options " + std::to_string(c.opcoes));
        CODALF05 campo;
        EXPECT_EQ(CODALF05_opc_salvou(campo, c.texto, c.opcoes), c.retorno);
        EXPECT_EQ(extrai(campo, 5), c.guardado);
    }
}

struct CasoExtrai {
    const char *guardado;
    int opcoes;
    int largura;
    const char *esperado;
};

TEST(Codes, ExtractionOptions) {
    // Option 2 drops leading zeros ("00012" gives "12", "00000" gives ""), but not when 8 is
    // added. A width pads with blanks on the right, or with zeros on the left under option 2
    // alone. Option 4 with width 3 keeps the rightmost three characters, while without it a
    // smaller width cuts nothing.
    const CasoExtrai casos[] = {
        {"00012", 2, 0, "12"},
        {"00000", 2, 0, ""},
        {"00012", 0, 8, "00012   "},
        {"12", 2, 5, "00012"},
        {"A2", 2 | 8, 5, "A2   "},
        {"A2", 2, 5, "000A2"},
        {"", 2 | 8, 3, "   "},
        {"ABCDE", 4, 3, "CDE"},
        {"ABCDE", 0, 3, "ABCDE"},
        {"00012", 2 | 8, 0, "00012"},
    };
    for (const CasoExtrai &c : casos) {
        SCOPED_TRACE(std::string(c.guardado) + " options " + std::to_string(c.opcoes));
        CODALF05 campo;
        CODALF05_opc_atob(campo, c.guardado, 0);
        char out[16];
        EXPECT_STREQ(CODALF05_opc_btoa(out, campo, c.opcoes, c.largura), c.esperado);
    }
}

TEST(Codes, EmptinessTest) {
    CODALF05 campo;
    // The second argument of nao_zero decides whether zeros count as content: "000" is not empty
    // with 0 but empty with 1, "0 " is empty with 1 because its trailing blank is dropped, and the
    // 1 in "0 1" makes it non-empty.
    CODALF05_opc_atob(campo, "000", 0);
    EXPECT_EQ(CODALF05_nao_zero(campo, 0), 1);
    EXPECT_EQ(CODALF05_nao_zero(campo, 1), 0);
    CODALF05_opc_atob(campo, "", 0);
    EXPECT_EQ(CODALF05_nao_zero(campo, 0), 0);
    CODALF05_opc_atob(campo, "0 ", 0);
    EXPECT_EQ(CODALF05_nao_zero(campo, 1), 0);
    CODALF05_opc_atob(campo, "0 1", 0);
    EXPECT_EQ(CODALF05_nao_zero(campo, 1), 1);
}

struct CasoCompara {
    const char *a;
    const char *b;
    int esperado;
};

TEST(Codes, CompareByCharacterValueWithEndedFieldsFirst) {
    // Order follows the byte values of the characters, not their codes: "-" has code 38 and "0"
    // code 2, yet "-" sorts first. A field that ends sorts before a longer one, and "ab" equals
    // "AB".
    const CasoCompara casos[] = {
        {"A", "AB", -1}, {"Z", "_", -1}, {"-", "0", -1}, {"AB", "AB", 0}, {"", "", 0},
        {"B", "A", 1},   {" A", "A", -1}, {"ab", "AB", 0},
    };
    for (const CasoCompara &c : casos) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        CODALF05 a, b;
        CODALF05_opc_atob(a, c.a, 0);
        CODALF05_opc_atob(b, c.b, 0);
        EXPECT_EQ(CODALF05_compara(a, b), c.esperado);
        EXPECT_EQ(CODALF05_compara(b, a), -c.esperado);
        EXPECT_EQ(CODALF05_igual(a, b), c.esperado == 0 ? 1 : 0);
    }
}

TEST(Codes, CodesAboveTheAlphabetEndTheText) {
    const uint8_t campo[4] = {0x33, 0xFF, 0xFF, 0xFF};  // A, then code 63
    EXPECT_EQ(extrai(campo, 5), "A");
    CODALF05 a;
    CODALF05_opc_atob(a, "A", 0);
    // CODALFA_compara takes the character count as its third argument, so a raw byte array
    // compares with a typed field; the code above the alphabet counts as the end, which makes the
    // two equal.
    EXPECT_EQ(CODALFA_compara(campo, a, 5), 0);
}

// These bounds agree with ordering by byte value: the blank is the smallest alphabet character and
// "_" the largest, although "!" has the highest code.
TEST(Codes, AlphabetBounds) {
    EXPECT_EQ(CODALFA_menor_caracter(), ' ');
    EXPECT_EQ(CODALFA_menor_carac_para_trailler(), '0');
    EXPECT_EQ(CODALFA_maior_caracter(), '_');
}

TEST(Codes, RunTimeWidthField) {
    // CODALFNN takes its character count and options at run time from CODALFNN_cria; the option
    // given there applies on storing, so "42" becomes "000042".
    CODALFNN a, b;
    ASSERT_NE(CODALFNN_cria(&a, 6, CODALFA_OPC_ZEROS_ESQUERDA), nullptr);
    ASSERT_NE(CODALFNN_cria(&b, 5, 0), nullptr);
    EXPECT_EQ(CODALFNN_ok(&a), 1);
    EXPECT_EQ(CODALFNN_numero_de_caracteres(&a), 6);
    EXPECT_EQ(CODALFNN_atob(&a, "42"), 1);
    char out[16];
    EXPECT_STREQ(CODALFNN_opc_btoa(out, &a, 0, 0), "000042");
    // CODALFNN_btoa shows the text without the zeros that storing added, while opc_btoa with
    // options 0 shows what is stored.
    EXPECT_STREQ(CODALFNN_btoa(out, &a), "42");
    EXPECT_EQ(CODALFNN_nao_zero(&a, 1), 1);
    CODALFNN_opc_atob(&b, "zz", 0);
    EXPECT_EQ(CODALFNN_compara(&a, &b), 0);  // different counts compare equal

    CODALFNN c;
    CODALFNN_cria(&c, 6, 0);
    CODALFNN_atob(&c, "000043");
    EXPECT_EQ(CODALFNN_compara(&a, &c), -1);

    // After CODALFNN_destroi the field has no codes and a count of 0. It sorts after the live a
    // and equal to itself, refuses to store, is empty, and reads back as the empty string over
    // whatever out held.
    CODALFNN_destroi(&b);
    EXPECT_EQ(b.codigos, nullptr);
    EXPECT_EQ(b.quantidade, 0);
    EXPECT_EQ(CODALFNN_ok(&b), 0);
    EXPECT_EQ(CODALFNN_compara(&a, &b), -1);
    EXPECT_EQ(CODALFNN_compara(&b, &a), 1);
    EXPECT_EQ(CODALFNN_compara(&b, &b), 0);
    EXPECT_EQ(CODALFNN_atob(&b, "1"), 0);
    EXPECT_EQ(CODALFNN_nao_zero(&b, 0), 0);
    EXPECT_EQ(CODALFNN_numero_de_caracteres(&b), 0);
    std::strcpy(out, "junk");
    EXPECT_STREQ(CODALFNN_btoa(out, &b), "");

    CODALFNN d;
    // A count of 0 makes cria return null, and d is still left in a state that CODALFNN_ok reports
    // as 0, even though d was never set before.
    EXPECT_EQ(CODALFNN_cria(&d, 0, 0), nullptr);
    EXPECT_EQ(CODALFNN_ok(&d), 0);
    CODALFNN_destroi(&a);
    CODALFNN_destroi(&c);
}

TEST(Codes, CharacterFieldsKeepTextUnchanged) {
    const std::string sessenta = "0123456789abcdefghijABCDEFGHIJ0123456789abcdefghijKLMNOPQRST";
    // CODSTR fields hold raw bytes: the 50 bytes get exactly the first 50 characters, and
    // CODSTR_OPC_DIREITA keeps the last 50 instead, here from position 10 on.
    CODSTR50 campo;
    std::memset(campo, 'x', sizeof campo);
    EXPECT_EQ(CODSTR50_atob(campo, sessenta.c_str()), campo);
    EXPECT_EQ(std::string(campo, 50), sessenta.substr(0, 50));
    char out[51];
    EXPECT_EQ(std::string(CODSTR50_btoa(out, campo)), sessenta.substr(0, 50));
    CODSTR50_opc_atob(campo, sessenta.c_str(), CODSTR_OPC_DIREITA);
    EXPECT_EQ(std::string(campo, 50), sessenta.substr(10));

    CODSTR52 curto;
    std::memset(curto, 'x', sizeof curto);
    // Bytes above 127 are stored unchanged, and the terminator of this 15-character text lands at
    // position 15.
    CODSTR52_atob(curto, "Caf\xE9 com a\xE7\xFA" "car");
    EXPECT_STREQ(curto, "Caf\xE9 com a\xE7\xFA" "car");
    EXPECT_EQ(curto[16], 'x');  // bytes after the terminator keep what they held
    char out52[53];
    // The third argument of opc_btoa is a character count and the fourth the options: 3 takes
    // "Caf" from the left, and with CODSTR_OPC_DIREITA the last three, "car".
    EXPECT_STREQ(CODSTR52_opc_btoa(out52, curto, 3, 0), "Caf");
    EXPECT_STREQ(CODSTR52_opc_btoa(out52, curto, 3, CODSTR_OPC_DIREITA), "car");
    // Both extractors return out52 + 15, the position of the terminator written after the
    // 15-character text.
    EXPECT_EQ(CODSTR_opc_extrai(out52, curto, 52, 100, 0), out52 + 15);
    EXPECT_EQ(CODSTR_extrai(out52, curto, 52), out52 + 15);
    EXPECT_EQ(CODSTR52_nao_zero(curto, 0), 1);
    CODSTR52_atob(curto, "");
    EXPECT_EQ(CODSTR52_nao_zero(curto, 0), 0);
}

TEST(Codes, CharacterFieldsCompareEveryByte) {
    CODSTR50 a, b;
    std::memset(a, 0, sizeof a);
    std::memset(b, 0, sizeof b);
    CODSTR50_atob(a, "ABC");
    CODSTR50_atob(b, "ABC");
    EXPECT_EQ(CODSTR50_igual(a, b), 1);
    b[10] = 'z';  // after the terminator, still compared
    EXPECT_EQ(CODSTR50_compara(a, b), -1);
    EXPECT_EQ(CODSTR50_igual(a, b), 0);
    a[0] = '\xE9';
    EXPECT_EQ(CODSTR50_compara(a, b), 1);  // unsigned bytes
}

struct DigitString {
    int maximo;
    size_t bytes;
    int (*atob)(void *, const char *);
    char *(*btoa)(char *, const void *);
};

#define BSTR(nn) {nn, sizeof(BSTR##nn), BSTR##nn##_atob, BSTR##nn##_btoa}
const DigitString kDigitos[] = {BSTR(21), BSTR(23), BSTR(26), BSTR(28), BSTR(31), BSTR(33), BSTR(35), BSTR(38)};
#undef BSTR

TEST(Codes, DigitStringsKeepLeadingZeros) {
    for (const DigitString &d : kDigitos) {
        SCOPED_TRACE("BSTR" + std::to_string(d.maximo));
        // The cases are leading zeros, one digit, the most digits the type holds, and 3 zeros
        // followed by maximo - 4 fives and a 1, which is again exactly maximo digits.
        const std::string casos[] = {"007", "0", "1", std::string(static_cast<size_t>(d.maximo), '9'),
                                     "000" + std::string(static_cast<size_t>(d.maximo) - 4, '5') + "1"};
        for (const std::string &t : casos) {
            SCOPED_TRACE(t);
            std::vector<uint8_t> campo(d.bytes);
            EXPECT_EQ(d.atob(campo.data(), t.c_str()), 1);
            // The first byte holds the number of digits taken, which is how "007" keeps its zeros.
            EXPECT_EQ(campo[0], t.size());
            char out[40];
            EXPECT_EQ(std::string(d.btoa(out, campo.data())), t);
        }
        std::vector<uint8_t> campo(d.bytes);
        const std::string longo(static_cast<size_t>(d.maximo) + 3, '7');
        d.atob(campo.data(), longo.c_str());
        EXPECT_EQ(campo[0], d.maximo);
    }
}

TEST(Codes, DigitStringEdges) {
    BSTR21 campo;
    // After the count, byte 1 holds the digits as a number: 7 for "007", and 12 for "12a3", where
    // the letter stops the reading and the call still returns 1.
    EXPECT_EQ(BSTR21_atob(campo, "007"), 1);
    EXPECT_EQ(campo[0], 3);
    EXPECT_EQ(campo[1], 7);
    EXPECT_EQ(BSTR21_atob(campo, "12a3"), 1);
    EXPECT_EQ(campo[0], 2);
    EXPECT_EQ(campo[1], 12);
    EXPECT_EQ(BSTR21_atob(campo, " 12"), 0);  // no blanks are skipped
    EXPECT_EQ(campo[0], 0);
    EXPECT_EQ(BSTR21_atob(campo, ""), 0);
    char out[32];
    EXPECT_STREQ(BSTR21_btoa(out, campo), "");

    // A null text returns 0 and zeroes every byte of the field, overwriting the 0xEE fill.
    std::memset(campo, 0xEE, sizeof campo);
    EXPECT_EQ(BSTR21_atob(campo, nullptr), 0);
    for (const uint8_t b : campo) EXPECT_EQ(b, 0);

    BSTR21_atob(campo, "123");
    campo[0] = 22;
    EXPECT_STREQ(BSTR21_btoa(out, campo), "");
    campo[0] = 2;  // fewer digits than the value has: its first ones
    EXPECT_STREQ(BSTR21_btoa(out, campo), "12");
}

TEST(Codes, FlagTableAllocatesAtItsFirstChange) {
    TABBOOL t;
    // The arguments are the count of flags, the first index and the default. t.bits stays null
    // until a flag changes, and until then testa returns the default for any index.
    TABBOOL_cria(&t, 10, 100, 1);
    EXPECT_EQ(t.bits, nullptr);
    EXPECT_EQ(TABBOOL_testa(&t, 105), 1);
    // Clearing 101 is the first change and allocates the bits. Indexes outside 100 to 109, such as
    // 99 and 110, still return the default, and clearing 110 has no effect.
    TABBOOL_reseta(&t, 101);
    ASSERT_NE(t.bits, nullptr);
    EXPECT_EQ(TABBOOL_testa(&t, 105), 1);
    EXPECT_EQ(TABBOOL_testa(&t, 101), 0);
    EXPECT_EQ(TABBOOL_testa(&t, 99), 1);
    EXPECT_EQ(TABBOOL_testa(&t, 110), 1);
    TABBOOL_reseta(&t, 110);
    EXPECT_EQ(TABBOOL_testa(&t, 110), 1);
    TABBOOL_seta(&t, 101);
    EXPECT_EQ(TABBOOL_testa(&t, 101), 1);
    TABBOOL_destroi(&t);
    EXPECT_EQ(t.bits, nullptr);

    TABBOOL z;
    TABBOOL_cria(&z, 20, -5, 0);
    // With first index -5, index -5 is flag 0, bit 0 of byte 0, and index 14 is flag 19 = 2 * 8 +
    // 3, bit 3 of byte 2; the checks on z.bits show that the low bit of each byte comes first.
    TABBOOL_seta(&z, -5);
    TABBOOL_seta(&z, 14);
    EXPECT_EQ(TABBOOL_testa(&z, -5), 1);
    EXPECT_EQ(TABBOOL_testa(&z, 14), 1);
    EXPECT_EQ(TABBOOL_testa(&z, 0), 0);
    EXPECT_EQ(z.bits[0], 0x01);
    EXPECT_EQ(z.bits[2], 0x08);
    TABBOOL_destroi(&z);

    TABBOOL m;
    TABBOOL_cria(&m, 4, 0, 7);
    EXPECT_EQ(TABBOOL_testa(&m, 2), 7);  // the default byte as it was given
    TABBOOL_seta(&m, 2147483647);
    EXPECT_EQ(m.bits, nullptr);
}

}  // namespace

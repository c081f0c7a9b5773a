// Tests of the binary text codec, by tables of texts both ways and a round trip over every length.
#include "pvbincode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The largest group value, 2^64 - 1 written in its full 20 digits; one more makes the reader
// refuse the text.
const std::string kMaxGrupo = "18446744073709551615";
// Forty 0xFF bytes make five groups, each at that largest value, so the opening and closing letter
// is "u" and the groups run "p" to "t". That is 2 + 1 + 5 * 21 + 1 = 109 characters, the longest
// text possible with the default prefix.
const std::string kTudoFF = "!_u" + ("p" + kMaxGrupo) + ("q" + kMaxGrupo) + ("r" + kMaxGrupo) + ("s" + kMaxGrupo) +
                            ("t" + kMaxGrupo) + "u";

// One row is checked both ways: encoding dados with prefixo must give texto, and reading texto
// with the length of dados must give dados back. A null prefixo stands for the default "!_".
struct Caso {
    std::vector<uint8_t> dados;
    const char *prefixo;
    std::string texto;
};

// Each group is the little-endian value of 8 bytes. For example, {0x01, 0x02} is 0x0201 = 513 in
// one group, giving "q". Eight zero bytes leave no group that is not zero, so the text is just
// "pp". A 5 at byte 8 makes the groups 0 and 5 under "r".
std::vector<Caso> casos() {
    return {
        {{1}, nullptr, "!_qp1q"},
        {std::vector<uint8_t>(8, 0), nullptr, "!_pp"},
        {{0x01, 0x02}, nullptr, "!_qp513q"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 5}, nullptr, "!_rp0q5r"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2A}, nullptr, "!_sp0q0r42s"},
        {std::vector<uint8_t>(40, 0xFF), nullptr, kTudoFF},
        {{1}, "!_", "!_qp1q"},
        {{7}, "#", "#qp7q"},
        {{7}, "", "qp7q"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "PRE:", "PRE:qp4294967295q"},
    };
}

TEST(Codifica, WritesTheLetteredGroups) {
    for (const auto &c : casos()) {
        SCOPED_TRACE(c.texto);
        // Room for the longest prefix among the rows ("PRE:"), which also covers the all-0xFF text
        // with its 2-character prefix.
        char out[CODIFBIN_TAM_TEXTO_PREFIXO(4)];
        EXPECT_EQ(CODIFBIN_codifica(out, c.dados.data(), static_cast<int>(c.dados.size()), c.prefixo), out);
        EXPECT_EQ(std::string(out), c.texto);
    }
}

TEST(Codifica, LongestTextFitsTheDeclaredSize) {
    EXPECT_EQ(kTudoFF.size() + 1, static_cast<size_t>(CODIFBIN_TAM_TEXTO));
}

// The buffer starts as "lixo", so an empty result shows that the function wrote its zero rather
// than leaving the buffer as it was.
TEST(Codifica, LengthOutsideOneToFortyGivesAnEmptyText) {
    const uint8_t dados[41] = {1};
    for (int tamanho : {0, -1, 41, 1000}) {
        char out[CODIFBIN_TAM_TEXTO] = "lixo";
        EXPECT_EQ(CODIFBIN_codifica(out, dados, tamanho, nullptr), out);
        EXPECT_STREQ(out, "") << tamanho;
    }
    char out[CODIFBIN_TAM_TEXTO] = "lixo";
    // A length that is valid does not help when the data pointer is null.
    EXPECT_STREQ(CODIFBIN_codifica(out, nullptr, 4, nullptr), "");
}

TEST(Extraiu, ReadsTheTextsBack) {
    for (const auto &c : casos()) {
        SCOPED_TRACE(c.texto);
        // The buffer is filled with 0xEE and sized to exactly the expected bytes, so any byte the
        // reader fails to write stays 0xEE and breaks the comparison.
        std::vector<uint8_t> lido(c.dados.size(), 0xEE);
        ASSERT_EQ(CODIFBIN_extraiu(lido.data(), static_cast<int>(lido.size()), c.texto.c_str(), c.prefixo), 1);
        EXPECT_EQ(lido, c.dados);
    }
}

TEST(Extraiu, AcceptsTheWholeDigitRangeAndZeroGroups) {
    struct Aceito {
        const char *texto;
        int tamanho;
        std::vector<uint8_t> esperado;
    };
    // These texts differ from what the encoder writes and are still accepted. The 20-digit group
    // keeps its leading zeros. "!_rp0q0r" has a last group of zero where the encoder would write
    // "!_pp". With tamanho 8, the 5 in byte 8 of "!_rp0q5r" is dropped. "!_pp" read as 40 bytes
    // gives 40 zero bytes.
    const Aceito aceitos[] = {
        {"!_qp00000000000000000001q", 2, {1, 0}},  // 20 digits
        {"!_rp0q0r", 9, std::vector<uint8_t>(9, 0)},  // a last group of zero
        {"!_rp0q5r", 8, std::vector<uint8_t>(8, 0)},  // only the bytes asked for
        {"!_pp", 40, std::vector<uint8_t>(40, 0)},
    };
    for (const auto &a : aceitos) {
        SCOPED_TRACE(a.texto);
        std::vector<uint8_t> lido(a.esperado.size(), 0xEE);
        EXPECT_EQ(CODIFBIN_extraiu(lido.data(), a.tamanho, a.texto, nullptr), 1);
        EXPECT_EQ(lido, a.esperado);
    }
}

TEST(Extraiu, RefusesEveryOtherFormAndLeavesTheDestinationAlone) {
    const char *recusados[] = {
        "",
        "!_",
        "?_qp1q",             // another prefix
        "!_qp1",              // no closing letter
        "!_qp1r",             // closing letter differs
        "!_qq1q",             // group letter out of order
        "!_rq1p2r",
        "!_rp1r",             // a group missing
        "!_qpq",              // group without digits
        "!_qp-1q",
        "!_qp 1q",
        "!_qp1qx",            // something after the text
        "!_vp1v",             // more than five groups
        "!_op1o",
        "!_qp18446744073709551616q",   // beyond 64 bits
        "!_qp99999999999999999999q",
        "!_qp000000000000000000001q",  // 21 digits
    };
    for (const char *texto : recusados) {
        SCOPED_TRACE(texto);
        uint8_t lido[8];
        std::memset(lido, 0xEE, sizeof lido);
        // A refused text must return 0 without touching any of the eight bytes.
        EXPECT_EQ(CODIFBIN_extraiu(lido, 8, texto, nullptr), 0);
        for (uint8_t b : lido) EXPECT_EQ(b, 0xEE);
    }
}

TEST(Extraiu, RefusesABadLengthOrMissingArguments) {
    uint8_t lido[41];
    EXPECT_EQ(CODIFBIN_extraiu(lido, 0, "!_qp1q", nullptr), 0);
    EXPECT_EQ(CODIFBIN_extraiu(lido, 41, "!_qp1q", nullptr), 0);
    EXPECT_EQ(CODIFBIN_extraiu(nullptr, 1, "!_qp1q", nullptr), 0);
    EXPECT_EQ(CODIFBIN_extraiu(lido, 1, nullptr, nullptr), 0);
}

// The byte pattern (i * 37 + 11) mod 256 makes each position differ from its neighbours, so a byte
// out of place in any group shows up at every length from 1 to 40.
TEST(Codec, EveryLengthTripsBothWays) {
    uint8_t dados[CODIFBIN_MAX_BYTES];
    for (int i = 0; i < CODIFBIN_MAX_BYTES; ++i) dados[i] = static_cast<uint8_t>(i * 37 + 11);
    for (int tamanho = 1; tamanho <= CODIFBIN_MAX_BYTES; ++tamanho) {
        SCOPED_TRACE(tamanho);
        char texto[CODIFBIN_TAM_TEXTO];
        CODIFBIN_codifica(texto, dados, tamanho, nullptr);
        uint8_t lido[CODIFBIN_MAX_BYTES] = {};
        ASSERT_EQ(CODIFBIN_extraiu(lido, tamanho, texto, nullptr), 1);
        EXPECT_EQ(std::memcmp(lido, dados, static_cast<size_t>(tamanho)), 0);
    }
}

}  // namespace

// This function is defined in the file compiled as C; the extern "C" declaration lets the two link
// together.
extern "C" int pvbincode_c_ida_e_volta(char *texto, unsigned char *lido);

// The C side writes with a NULL prefix and reads with CODIFBIN_PREFIXO, so both spellings of the
// default must agree on "!_qp513q".
TEST(CHeader, CallerWrittenInCTripsBothWays) {
    char texto[CODIFBIN_TAM_TEXTO];
    unsigned char lido[2] = {0, 0};
    EXPECT_EQ(pvbincode_c_ida_e_volta(texto, lido), 1);
    EXPECT_STREQ(texto, "!_qp513q");
    EXPECT_EQ(lido[0], 1);
    EXPECT_EQ(lido[1], 2);
}

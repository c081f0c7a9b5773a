// EPC decoding (SGTIN-96 into GTIN-13 and serial) and the reader's line assembly.
#include <gtest/gtest.h>

#include <string>

#include "rfid_internal.h"

// Both functions are defined in c_header_test.c, which is compiled as C; extern "C" keeps their
// names unmangled so this C++ test links to them.
extern "C" size_t pvrfid_c_tamanhos(void);
extern "C" int pvrfid_c_transfere(MRVRFID_TAG *tag);

namespace {

TEST(CHeader, TheRecordsHaveTheirSizesInC) {
    // 8, 52 and 21 are the sizes the public header asserts, so the same sum seen from C shows that
    // C lays the records out as C++ does.
    EXPECT_EQ(pvrfid_c_tamanhos(), 8u + 52u + 21u);
    MRVRFID_TAG tag{};
    // No reader has been configured in this test, so nothing waits and the call answers 0.
    EXPECT_EQ(pvrfid_c_transfere(&tag), 0) << "no tag waits";
}

// One decoding case: when decodifica is false, gtin and serie are not checked.
struct CasoEpc {
    const char *nome;
    const char *epc;
    bool decodifica;
    const char *gtin;
    const char *serie;
};

TEST(Epc, DecodesSgtin96OfFilter1) {
    // In the invalid-digits case the two trailing "zz" count as 0, so the serial 0x3039 = 12345 of
    // the first case becomes 0x3000 = 12288.
    const CasoEpc casos[] = {
        {"partition 5", "3035E1A48837754000003039", true, "7891234567895", "12345"},
        {"lower-case digits", "3035e1a48837754000003039", true, "7891234567895", "12345"},
        {"partition 4", "30325A0DAC8134803ADE68B1", true, "7891234512345", "987654321"},
        {"partition 4, the indicator digit dropped", "30325A0DACBBCC803ADE68B1", true, "7891234512345",
         "987654321"},
        {"partition 6, the largest serial", "303B02A0C078903FFFFFFFFF", true, "7891231234561", "274877906943"},
        {"partition 6, indicator 9", "303B02A0E2CDA00000000001", true, "7891231234561", "1"},
        {"a 302 line: partition 1", "30264BF15AC9C30000000007", true, "7891234567826", "7"},
        {"a 350 line: another header", "3505E1A48837754000003039", false, "", ""},
        {"filter 2", "3055E1A48837754000003039", false, "", ""},
        {"partition 7", "303FE1A48837754000003039", false, "", ""},
        {"missing digits count as 0", "3035E1A4883775400000", true, "7891234567895", "0"},
        {"invalid digits count as 0", "3035E1A488377540000030zz", true, "7891234567895", "12288"},
        {"empty", "", false, "", ""},
    };
    for (const CasoEpc &c : casos) {
        SCOPED_TRACE(c.nome);
        rfid::Mercadoria m{};
        ASSERT_EQ(rfid::decodifica(c.epc, &m), c.decodifica);
        if (!c.decodifica) continue;
        EXPECT_STREQ(m.gtin, c.gtin);
        EXPECT_STREQ(m.serie, c.serie);
        // The numeric fields must agree with the text ones; stoull reads the expected decimal
        // strings.
        EXPECT_EQ(m.gtin_numero, std::stoull(c.gtin));
        EXPECT_EQ(m.serie_numero, std::stoull(c.serie));
    }
}

// Only the first three characters decide: "3026" and "3505" fail on them, and "30" is too short to
// hold them.
TEST(Epc, ATagLineBeginsWith303) {
    EXPECT_TRUE(rfid::linha_de_tag("3035E1A48837754000003039"));
    EXPECT_TRUE(rfid::linha_de_tag("303"));
    EXPECT_FALSE(rfid::linha_de_tag("3026"));
    EXPECT_FALSE(rfid::linha_de_tag("3505"));
    EXPECT_FALSE(rfid::linha_de_tag("30"));
    EXPECT_FALSE(rfid::linha_de_tag(""));
}

// The lines the assembler completes from a byte stream, each as "[text]".
std::string linhas(const std::string &bytes) {
    rfid::Montador m;
    std::string r;
    for (unsigned char c : bytes) {
        // texto() is read right after the byte that completed the line, since it holds the line
        // only until the next byte.
        if (m.poe(c)) r += "[" + std::string(m.texto()) + "]";
    }
    return r;
}

TEST(Linhas, CrEndsALineAndLfThrowsAwayWhatWasBegun) {
    // In "A\rB\r\nC" the LF after B's CR has nothing begun to discard, and C never gets a CR, so
    // only two lines come out.
    const std::pair<std::string, std::string> casos[] = {
        {"ABC\r", "[ABC]"},
        {"AB\nCD\r", "[CD]"},
        {"\r\r", "[][]"},
        {"123456789012345678901234XYZ\r", "[123456789012345678901234]"},
        {"A\rB\r\nC", "[A][B]"},
    };
    for (const auto &c : casos) EXPECT_EQ(linhas(c.first), c.second) << c.first;
}

TEST(Linhas, ALineCarriesOverBetweenFeeds) {
    rfid::Montador m;
    // Sixteen characters after these eight make the 24-character line; no byte before the CR
    // completes anything.
    for (char c : std::string("3035E1A4")) EXPECT_FALSE(m.poe(c));
    for (char c : std::string("8837754000003039")) EXPECT_FALSE(m.poe(c));
    ASSERT_TRUE(m.poe('\r'));
    EXPECT_EQ(m.texto(), "3035E1A48837754000003039");
}

}  // namespace

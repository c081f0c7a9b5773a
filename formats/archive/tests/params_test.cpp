// Tests of the process-wide parameters and of the entries that are not available.
#include "pvarchive.h"

#include "archive_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace pvarchive_teste;

// Reads parameter numero as text through a 16-byte buffer. The buffer starts as an empty string,
// so a read that writes nothing gives "". A failed read is recorded by EXPECT without stopping the
// calling test.
std::string parametro(int numero) {
    char texto[16] = "";
    EXPECT_EQ(ZZIP_param_get(numero, texto, sizeof texto), 0);
    return texto;
}

// Every test leaves the parameters at their defaults.
class Parametros : public ::testing::Test {
protected:
    // Puts parameter 0 back to "6" and parameter 1 back to "16". SetAcceptsOnlyValuesInRange also
    // calls it after each row, so every row starts from these values and a refused set can be
    // checked against them.
    void TearDown() override {
        ZZIP_param_set(0, "6");
        ZZIP_param_set(1, "16");
    }
};

// The defaults test relies on TearDown having run after every other test, since parameters are
// process-wide and each test would otherwise see values left by an earlier one.
TEST_F(Parametros, DefaultsAreLevel6AndA16KiBBuffer) {
    EXPECT_EQ(parametro(0), "6");
    EXPECT_EQ(parametro(1), "16");
}

// One row: the parameter number, the text handed to set, the code set must return, and the text
// the following get must read back.
struct CasoParametro {
    int numero;
    const char *texto;
    int resultado;
    const char *lido;
};

// The rows mark the ranges. Parameter 0 takes "0" to "9". Parameter 1 takes "1" upward, but "64"
// is accepted and read back as "32". Out-of-range, negative, non-numeric or null text is refused
// and keeps the default. Parameter 2 is refused outright.
TEST_F(Parametros, SetAcceptsOnlyValuesInRange) {
    const CasoParametro casos[] = {
        {0, "9", 0, "9"},   {0, "0", 0, "0"},   {0, "10", ZZIP_ERRO_ARGUMENTO, "6"},
        {0, "-1", ZZIP_ERRO_ARGUMENTO, "6"},    {0, nullptr, ZZIP_ERRO_ARGUMENTO, "6"},
        {1, "1", 0, "1"},   {1, "32", 0, "32"}, {1, "64", 0, "32"},
        {1, "0", ZZIP_ERRO_ARGUMENTO, "16"},    {1, "abc", ZZIP_ERRO_ARGUMENTO, "16"},
    };
    for (const CasoParametro &caso : casos) {
        // Labels each failure with its row, writing "(null)" for the null text because a null
        // pointer cannot be appended to a std::string.
        SCOPED_TRACE(std::to_string(caso.numero) + " " + (caso.texto ? caso.texto : "(null)"));
        EXPECT_EQ(ZZIP_param_set(caso.numero, caso.texto), caso.resultado);
        EXPECT_EQ(parametro(caso.numero), caso.lido);
        TearDown();
    }
    EXPECT_EQ(ZZIP_param_set(2, "1"), ZZIP_ERRO_ARGUMENTO);
}

// A size of 3 is needed for both parameters and 2 is refused, even while parameter 0 holds the
// one-digit "6". A null buffer and a negative number are refused too.
TEST_F(Parametros, GetNeedsRoomForTheText) {
    char texto[8];
    EXPECT_EQ(ZZIP_param_get(0, texto, 2), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_param_get(0, texto, 3), 0);
    EXPECT_EQ(ZZIP_param_get(1, texto, 2), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_param_get(1, texto, 3), 0);
    EXPECT_STREQ(texto, "16");
    EXPECT_EQ(ZZIP_param_get(1, nullptr, 8), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_param_get(-1, texto, 8), ZZIP_ERRO_ARGUMENTO);
}

// Parameters set between calls reach the next compression. Level 0 makes the 64 KiB of zeros grow,
// level 9 shrinks them below 1024 bytes, and the level-0 file still expands to the same zeros.
TEST_F(Parametros, LevelAndBufferReachTheArchives) {
    const std::string zeros(64 * 1024, '\0');
    grava_arquivo("zeros", zeros);
    ASSERT_EQ(ZZIP_param_set(0, "0"), 0);
    ASSERT_EQ(ZZIP_param_set(1, "1"), 0);
    ASSERT_EQ(ZZIP_puro_zip_arq("zeros", "nivel0.gz"), 0);
    ASSERT_EQ(ZZIP_param_set(0, "9"), 0);
    ASSERT_EQ(ZZIP_puro_zip_arq("zeros", "nivel9.gz"), 0);
    EXPECT_GT(le_arquivo("nivel0.gz").size(), zeros.size());
    EXPECT_LT(le_arquivo("nivel9.gz").size(), 1024u);
    ASSERT_EQ(ZZIP_puro_unzip_arq("nivel0.gz", "copia"), 0);
    EXPECT_EQ(le_arquivo("copia"), zeros);
}

// Nonzero arguments, even negative ones, get ZZIP_ERRO_INDISPONIVEL, but 0 gets
// ZZIP_ERRO_ARGUMENTO, so zero is refused before availability is considered.
TEST(MiniBeta, NotAvailable) {
    EXPECT_EQ(ZZIP_mini_beta_unzipa_um_arquivo(1), ZZIP_ERRO_INDISPONIVEL);
    EXPECT_EQ(ZZIP_mini_beta_unzipa_um_arquivo(0), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_mini_beta_unzipa_com_subdirs(-5), ZZIP_ERRO_INDISPONIVEL);
    EXPECT_EQ(ZZIP_mini_beta_unzipa_com_subdirs(0), ZZIP_ERRO_ARGUMENTO);
}

}  // namespace

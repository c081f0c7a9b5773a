// Tests of the preloaded texts of the keyboard entry windows.
#include "pvformat.h"

#include "registro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every byte of the window is set to 0x5A, so any write outside the preloaded text shows up.
class Janela : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&janela_, 0x5A, sizeof janela_);
        janela_.pre_carregado[0] = '\0';
    }
    // Every byte but the preloaded text is as it was.
    void confere_intacta() const {
        // Only the bytes before pre_carregado and the texto field are compared.
        JANELA esperada;
        std::memset(&esperada, 0x5A, sizeof esperada);
        EXPECT_EQ(std::memcmp(&janela_, &esperada, offsetof(JANELA, pre_carregado)), 0);
        EXPECT_EQ(std::memcmp(janela_.texto, esperada.texto, sizeof janela_.texto), 0);
    }
    JANELA janela_;
};

// The number is written in plain decimal with snprintf, with no separators.
TEST_F(Janela, FormIntiWritesTheDecimalText) {
    _form_inti(&janela_, -1234);
    EXPECT_STREQ(janela_.pre_carregado, "-1234");
    _form_inti(&janela_, 0);
    EXPECT_STREQ(janela_.pre_carregado, "0");
    confere_intacta();
}

// The value is rounded to the decimals given, so 1234.6 with 0 decimals gives "1.235" with no
// decimal point.
TEST_F(Janela, FormDoubiEditsTheFixedForm) {
    const double v = 1234.5;
    _form_doubi(&janela_, &v, 2);
    EXPECT_STREQ(janela_.pre_carregado, "1.234,50");
    const double w = 1234.6;
    _form_doubi(&janela_, &w, 0);
    EXPECT_STREQ(janela_.pre_carregado, "1.235");
    confere_intacta();
}

TEST_F(Janela, FormDoubiFollowsTheActiveRecord) {
    ZFORMDEF proprio = registro_suico();
    RegistroAtivo ativo(&proprio);
    const double v = -1234.5;
    _form_doubi(&janela_, &v, 1);
    EXPECT_STREQ(janela_.pre_carregado, "1'234.5- CHF");
}

// The edit of 1e50 is longer than the preloaded text can hold, so it is cut to exactly
// JANELA_TEXTO characters.
TEST_F(Janela, FormDoubiCutsWhatTheTextCannotHold) {
    const double v = 1e50;
    _form_doubi(&janela_, &v, 2);
    EXPECT_EQ(std::strlen(janela_.pre_carregado), static_cast<size_t>(JANELA_TEXTO));
    confere_intacta();
}

// When the text is longer than JANELA_TEXTO, only its last JANELA_TEXTO characters are kept, so
// the ten leading x characters are dropped.
TEST_F(Janela, FormChariKeepsTheLastFortyCharacters) {
    const std::string longo = std::string(10, 'x') + std::string(40, 'y');
    _form_chari(&janela_, longo.c_str());
    EXPECT_EQ(janela_.pre_carregado, std::string(40, 'y'));
    _form_chari(&janela_, "abc");
    EXPECT_STREQ(janela_.pre_carregado, "abc");
    confere_intacta();
}

}  // namespace

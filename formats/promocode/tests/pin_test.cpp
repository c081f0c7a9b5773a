// Tests of promotional PIN codes: the check digit, the cipher block checked with the openssl tool, reading
// back, and the PINs that are refused.
#include "pvpromocode.h"
#include "pvtest_openssl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace {

// Decimal texts of the keys whose little-endian bytes are 01 23 45 67 89 AB CD EF and 13 34 57 79 9B BC DF F1.
const char kChave[] = "17279655951921914625";
const char kOutra[] = "17428856458888819731";
const char kNumero[] = "2345007234567003050";  // sale numbers 12345, 7, 1234567, 3 coupons, campaign 5
// The check digit of kNumero: from the right, the weights 0, 2, 3, … give the sum 312, and 312 mod
// 11 = 4 maps to 7.
const char kComDigito[] = "2345007234567003057";

std::string gera(const char *numero, int flags = 0) {
    // Zero-filled, so a failed call returns an empty string, since gera_pin writes nothing before
    // its checks pass.
    char pin[PINCZ_TAM_PIN] = {};
    EXPECT_EQ(PINCZ_EXTR_gera(pin, numero, kChave, flags), PINCZ_OK);
    return pin;
}

int extrai(const std::string &pin, std::string *numero, const char *chave = kChave, int flags = 0) {
    // Zero-filled because PINCZ_EXTR_extrai copies out only on success, so a failure leaves numero
    // empty.
    char saida[PINCZ_TAM_NUMERO] = {};
    const int rc = PINCZ_EXTR_extrai(saida, pin.c_str(), 0, chave, flags);
    if (numero != nullptr) *numero = saida;
    return rc;
}

TEST(Pin, CipherBlockIsTheNumberUnderDesAsTheOpensslToolReadsIt) {
    const std::string pin = gera(kNumero);
    // 14 letters: 26^14 is above 2^64 but 26^13 (about 2.5 × 10^18) is not, so 14 is the fewest
    // letters that hold any 64-bit block.
    ASSERT_EQ(pin.size(), 14u);
    uint64_t v = 0;
    for (const char c : pin) {
        ASSERT_TRUE(c >= 'A' && c <= 'Z') << pin;
        v = v * 26 + static_cast<uint64_t>(c - 'A');
    }
    std::string bloco;
    // The value's little-endian bytes, as grava64 in pin.cpp writes them, form the DES block.
    for (int i = 0; i < 8; ++i, v >>= 8) bloco += static_cast<char>(v & 0xFF);
    ASSERT_TRUE(pvtest::grava_arquivo("pin.bin", bloco));
    ASSERT_TRUE(pvtest::openssl("enc -des-ecb -d -nopad -K 0123456789ABCDEF -provider legacy -provider default "
                                "-in pin.bin -out numero.bin"));
    const std::string claro = pvtest::le_arquivo("numero.bin");
    ASSERT_EQ(claro.size(), 8u);
    uint64_t numero = 0;
    // The deciphered block, read back little-endian, is the number itself with its check digit.
    for (int i = 7; i >= 0; --i) numero = numero << 8 | static_cast<uint8_t>(claro[static_cast<size_t>(i)]);
    EXPECT_EQ(std::to_string(numero), kComDigito);
}

TEST(Pin, LengthLetterAndReadingBehindTwoCharacters) {
    const std::string pin = gera(kNumero, PINCZ_FLAG_LETRA_TAMANHO);
    ASSERT_EQ(pin.size(), 15u);
    // 'O' is 'A' + 14, the letter count; "PZ" stands for the two leading characters, which are
    // skipped unread.
    EXPECT_EQ(pin[0], 'O');
    EXPECT_EQ(pin.substr(1), gera(kNumero));
    std::string numero;
    ASSERT_EQ(extrai("PZ" + pin, &numero, kChave, PINCZ_FLAG_LETRA_TAMANHO), PINCZ_OK);
    EXPECT_EQ(numero, kComDigito);
}

TEST(Pin, SmallLettersReadTheSame) {
    std::string pin = gera(kNumero);
    for (char &c : pin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string numero;
    ASSERT_EQ(extrai("xx" + pin, &numero), PINCZ_OK);
    EXPECT_EQ(numero, kComDigito);
}

TEST(Pin, NumbersWithoutADigitInPlaceGetTheirCheckDigit) {
    // All zeros sum to 0, which bit 1 of the options accepts and maps to digit 0.
    // 9999999999999999999 still fits in 64 bits (below 1.8 × 10^19). Only the first 18 digits are
    // compared, because the last is replaced.
    for (const char *numero : {"0000000000000000000", "9999999999999999999", "1000000000000000001"}) {
        SCOPED_TRACE(numero);
        std::string lido;
        ASSERT_EQ(extrai("--" + gera(numero), &lido), PINCZ_OK);
        EXPECT_EQ(lido.substr(0, 18), std::string(numero).substr(0, 18));
    }
}

TEST(Pin, NumbersThatAreRefused) {
    char pin[PINCZ_TAM_PIN];
    for (const char *numero : {"23450072345670030500", "234500723456700305", "23450072345670030a0", ""}) {
        SCOPED_TRACE(numero);
        EXPECT_EQ(PINCZ_EXTR_gera(pin, numero, kChave, 0), PINCZ_NUMERO_INVALIDO);
    }
    EXPECT_EQ(PINCZ_EXTR_gera(pin, nullptr, kChave, 0), PINCZ_NUMERO_INVALIDO);
}

TEST(Pin, KeysThatAreRefused) {
    const struct {
        const char *chave;
        int esperado;
    } casos[] = {
        {"0", PINCZ_CHAVE_PARIDADE},
        {"17279655951921914624", PINCZ_CHAVE_PARIDADE},
        {"72340172838076673", PINCZ_CHAVE_FRACA},  // 01 01 01 01 01 01 01 01
        {nullptr, PINCZ_CHAVE_ERRO},
    };
    const std::string pin = gera(kNumero);
    // Each case gives the same code both ways, since this PIN's letters parse and the key is
    // checked before deciphering. 17279655951921914624 is kChave less 1, whose low byte 0x01
    // becomes 0x00, with even parity.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chave == nullptr ? "null" : c.chave);
        char saida[PINCZ_TAM_PIN];
        EXPECT_EQ(PINCZ_EXTR_gera(saida, kNumero, c.chave, 0), c.esperado);
        EXPECT_EQ(extrai("--" + pin, nullptr, c.chave), c.esperado);
    }
}

TEST(Pin, AnotherKeyIsRefused) {
    const int rc = extrai("--" + gera(kNumero), nullptr, kOutra);
    // A wrong key deciphers to an unrelated 64-bit value, which is either a 20-digit number
    // refused by range or one whose check digit fails.
    EXPECT_TRUE(rc == PINCZ_PIN_FAIXA || rc == PINCZ_PIN_DIGITO) << rc;
}

TEST(Pin, MistypedPinsAreRefused) {
    const std::string pin = gera(kNumero);
    std::string trocada = pin;
    // Swapping one letter changes the cipher block, so the deciphered number is unrelated.
    trocada[5] = trocada[5] == 'A' ? 'B' : 'A';
    std::string com_digito = pin;
    com_digito[3] = '7';
    const struct {
        const char *nome;
        std::string texto;
        int flags;
        int esperado;
    } casos[] = {
        {"a digit among the letters", "--" + com_digito, 0, PINCZ_PIN_CARACTER},
        {"nothing after the two characters", "--", 0, PINCZ_PIN_CARACTER},
        {"shorter than the two characters", "-", 0, PINCZ_PIN_CARACTER},
        {"length letter is a digit", "--5" + pin, PINCZ_FLAG_LETRA_TAMANHO, PINCZ_PIN_LETRA_TAM},
        {"length letter for 13 letters", "--N" + pin, PINCZ_FLAG_LETRA_TAMANHO, PINCZ_PIN_TAMANHO},
        {"letters worth more than 64 bits", "--ZZZZZZZZZZZZZZ", 0, PINCZ_PIN_CARACTER},
    };
    // '-' alone is shorter than the two skipped characters, so the skip stops at its NUL and no
    // letters remain. 'N' announces 13 letters but 14 follow. Fourteen Z's are worth 26^14 − 1,
    // past 2^64.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(extrai(c.texto, nullptr, kChave, c.flags), c.esperado);
    }
    const int rc = extrai("--" + trocada, nullptr);
    EXPECT_TRUE(rc == PINCZ_PIN_FAIXA || rc == PINCZ_PIN_DIGITO) << rc;
}

}  // namespace

// Defined in the C test file with C linkage.
extern "C" int pvpromocode_c_ida_e_volta(char *numero);

namespace {

TEST(Pin, CallableFromC) {
    char numero[PINCZ_TAM_NUMERO];
    ASSERT_EQ(pvpromocode_c_ida_e_volta(numero), PINCZ_OK);
    // Only 18 digits are compared, because the number's trailing 0 is replaced by its check digit.
    EXPECT_EQ(std::string(numero).substr(0, 18), "123456789012345678");
}

}  // namespace

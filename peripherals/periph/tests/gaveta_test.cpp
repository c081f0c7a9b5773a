// The POS4000 drawer and scale, the key reading over the keyboard buffer, and the beep.
#include "periferico.h"
#include "pvbeep.h"

namespace {

using periferico::Periferico;

// While ECF9POS4000_ativo is 0, neither the read nor the opening reaches the terminal. Once it is
// active, only model 3 is served: model 2 reads 0 and its opening is not counted. With K4StatGv
// made to fail, the read falls back to 0.
TEST_F(Periferico, DrawerOfThePos4000) {
    EXPECT_EQ(ECF9GAV_le(3), 0) << "nothing while the terminal is not active";
    ECF9GAV_abre(3);
    EXPECT_EQ(K4SIM_aberturas_gaveta(), 0);
    ECF9POS4000_ativo = 1;
    K4SIM_status_gaveta(0x21);
    ECF9GAV_abre(2);
    EXPECT_EQ(ECF9GAV_le(2), 0) << "another model";
    ECF9GAV_abre(3);
    EXPECT_EQ(K4SIM_aberturas_gaveta(), 1);
    EXPECT_EQ(ECF9GAV_le(3), 0x21);
    EXPECT_EQ(ECF9GAV_le_temp(3), 0x21);
    K4SIM_falha("K4StatGv", 1, 1);
    EXPECT_EQ(ECF9GAV_le(3), 0);
}

// lido is the scale's raw text, resultado is what ECF9BAL_le returns, and texto is the weight text
// it must write.
struct CasoBalanca {
    const char *lido;
    int resultado;
    const char *texto;
};

TEST_F(Periferico, ScaleWeightText) {
    // Digits get a point three places from the right, padded to 0.000 ("12" gives "0.012").
    // Leading zeros are kept, and the letters and spaces of "P 01.234 kg" are dropped. Twelve
    // digits still fit, but thirteen give 2 and an empty text.
    const CasoBalanca casos[] = {
        {"1234", 0, "1.234"},         {"12", 0, "0.012"},          {"", 0, "0.000"},
        {"000500", 0, "000.500"},     {"P 01.234 kg", 0, "01.234"}, {"123456789012", 0, "123456789.012"},
        {"1234567890123", 2, ""},
    };
    for (const CasoBalanca &c : casos) {
        K4SIM_dado(512, "999");  // a reading left from before is dropped
        K4SIM_peso(c.lido);
        // The "x" start shows that the call writes the text even when it writes nothing but the
        // terminator.
        char texto[16] = "x";
        EXPECT_EQ(ECF9BAL_le(1, texto), c.resultado) << c.lido;
        EXPECT_STREQ(texto, c.texto) << c.lido;
    }
    // A failed K4Read gives 2, device 2 gives 1, and a null text gives 1; in the first two cases
    // the text is emptied.
    K4SIM_falha("K4Read", 3, 1);
    char texto[16] = "x";
    EXPECT_EQ(ECF9BAL_le(1, texto), 2);
    EXPECT_STREQ(texto, "");
    EXPECT_EQ(ECF9BAL_le(2, texto), 1);
    EXPECT_STREQ(texto, "");
    EXPECT_EQ(ECF9BAL_le(1, nullptr), 1);
}

TEST_F(Periferico, KeyReading) {
    // Each pair is a buffer word and the byte read back. The extended keys 0x48E0 and 0x3B00 come
    // out as 0xC8 and 0xBB, 0x0300 comes out as 0, and plain keys keep their low byte.
    const std::pair<int, int> casos[] = {{0x48E0, 0xC8}, {0x1E41, 0x41}, {0x0300, 0}, {0x3B00, 0xBB}, {0x1C0D, 0x0D}};
    for (const auto &c : casos) {
        BIOSTEC_poe_no_buffer(c.first);
        uint8_t k = 0xEE;
        EXPECT_EQ(vetec(&k), 1);
        EXPECT_EQ(k, c.second);
        k = 0xEE;
        EXPECT_EQ(vetec(&k), 1) << "vetec leaves the key";
        EXPECT_EQ(k, c.second);
        k = 0xEE;
        EXPECT_EQ(letec(&k), 1);
        EXPECT_EQ(k, c.second);
    }
    uint8_t k = 0x77;
    EXPECT_EQ(letec(&k), 0);
    EXPECT_EQ(vetec(&k), 0);
    EXPECT_EQ(k, 0x77) << "no key: the byte is left alone";
}

TEST_F(Periferico, BeepGoesThroughTheBeeper) {
    // With the beeper disabled, bip must give exactly what ZBIP_bip gives.
    ZBIP_habilitado = 0;
    EXPECT_EQ(bip(), ZBIP_bip());
}

}  // namespace

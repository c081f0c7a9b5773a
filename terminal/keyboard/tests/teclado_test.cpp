// The keyboard buffer and its translations; built against both libraries (with and without the remote source).
#include "pvkeyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One translation case: the key code, the value stored in the global BIOSTEC_teclado_numerico
// before the call, and the character BIOSTEC_traduz must return, with -1 for a code that has none.
struct CasoTraducao {
    int tecla;
    int numerico;  // BIOSTEC_teclado_numerico
    int caracter;
};

// With a nonzero low byte, that byte comes back: 0x1E41 gives 0x41, and 0x0031 gives 0x31 even
// with the keypad flag at 1. The flag does change 0x4F31, which gives 0x31 at 0 and 0xE8 at 1.
// With a zero low byte, the high byte decides: 0x3B00 gives 0xBB, the same as 0x00BB, while
// 0x0200, 0x7200 and 0x0300 give -1.
TEST(Traducao, KeyCodesToKeyCharacters) {
    const CasoTraducao casos[] = {
        {0xFFFF, 0, -1},   {0x3B00, 0, 0xBB}, {0x00BB, 0, 0xBB}, {0x1E41, 0, 0x41}, {0x48E0, 0, 0xC8},
        {0x0E08, 0, 0x08}, {0x0E00, 0, 0x80}, {0x4C00, 0, 0xB8}, {0x8500, 0, 0xC5}, {0xA600, 0, 0x9C},
        {0x0200, 0, -1},   {0x7200, 0, -1},   {0x7300, 0, 0xF3}, {0x4F31, 0, 0x31}, {0x4F31, 1, 0xE8},
        {0x532E, 1, 0xF2}, {0x0031, 1, 0x31}, {0x5230, 1, 0xF1}, {0x8B00, 0, 0xF2}, {0x0300, 0, -1},
    };
    for (const CasoTraducao &c : casos) {
        // The flag is global and stays set after the loop, so each case sets it before its own
        // call.
        BIOSTEC_teclado_numerico = static_cast<uint8_t>(c.numerico);
        EXPECT_EQ(BIOSTEC_traduz(c.tecla), c.caracter) << std::hex << c.tecla << " keypad " << c.numerico;
    }
}

// Both source translators, when built in, must give the same code. 0x109 becomes 0x3B00, which the
// previous test turns into 0xBB, and 0x107 becomes 0xFFFF. Values below 0x100, such as 0x61 and
// 0xBB, pass through unchanged.
TEST(Traducao, LocalKeyCodes) {
    const struct {
        int fonte, tecla;
    } casos[] = {
        {0x102, 0x5000}, {0x103, 0x4800}, {0x109, 0x3B00}, {0x112, 0x4400}, {0x113, 0x8500}, {0x114, 0x8600},
        {0x115, 0x5400}, {0x11D, 0x5C00}, {0x11E, 0x6700}, {0x120, 0x8800}, {0x14A, 0x5300}, {0x14B, 0x5200},
        {0x152, 0x5100}, {0x153, 0x4900}, {0x168, 0x4F00}, {0x107, 0xFFFF}, {0x61, 0x61},   {0xBB, 0xBB},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(NBIOSTEC_traduz(c.fonte), c.tecla) << std::hex << c.fonte;
#ifndef PVKEYBOARD_SEM_REMOTO
        EXPECT_EQ(KBIOSTEC_traduz(c.fonte), c.tecla) << std::hex << c.fonte;
#endif
    }
}

// Counts the non-null entries of the 256-entry description table. Characters the table lacks, such
// as 0x9A and 0xFF, describe as an empty string, and so do values outside 0..255 such as -1, 256
// and 0x10000.
TEST(Descricoes, TableAndPrintableCharacters) {
    int com = 0;
    for (int i = 0; i < 256; ++i) com += BIOSTEC_tab_descri[i] != nullptr;
    EXPECT_EQ(com, 177) << "every character the table lists";
    const struct {
        int c;
        const char *texto;
    } casos[] = {
        {0xBB, "F1"},         {0x0D, "Enter"},    {0x1B, "Esc"},   {0x22, "\" (aspas)"}, {0x60, "` (crase)"},
        {0xE8, "Alt-F1"},     {0xF2, "Alt-F11"},  {0xC8, "(seta para cima)"}, {0x9C, "Alt-Enter"},
        {0xB9, "Ctrl-5(tec.numerico)"}, {0xFB, "Ctrl-(seta para baixo)"},
        {'a', "a"},           {'7', "7"},         {0x9A, ""},      {0xFF, ""},
        {-1, ""},             {256, ""},          {0x10000, ""},
    };
    for (const auto &c : casos) EXPECT_STREQ(BIOSTEC_descreve(c.c), c.texto) << c.c;
}

// From an empty buffer, the raw reads give 0xFFFF and the translated ones give -1. After 102 puts,
// the fill hint answers 2 on the first ask only. It then answers 1 for ten asks even though the
// buffer is drained, then 0, so it counts asks and does not follow the fill level alone.
TEST(Buffer, EmptyFullAndTheFlowHint) {
    EXPECT_EQ(BIOSTEC_func00(), 0xFFFF);
    EXPECT_EQ(BIOSTEC_func01(), 0xFFFF);
    EXPECT_EQ(BIOSTEC_letec(), -1);
    EXPECT_EQ(BIOSTEC_vetec(), -1);
    for (int i = 0; i < 102; ++i) ASSERT_EQ(BIOSTEC_poe_no_buffer(0x1E41), 0);
    std::string respostas;
    for (int i = 0; i < 13; ++i) {
        respostas += std::to_string(BIOSTEC_buffer_enchendo());
        if (i == 0) {
            // Drains the buffer right after the first answer; the run of 1s must still follow.
            while (BIOSTEC_so_func00() != 0xFFFF) {
            }
        }
    }
    EXPECT_EQ(respostas, "2111111111100") << "2, then ten 1s even with the buffer emptied, then 0";
    for (int i = 0; i < 102; ++i) BIOSTEC_poe_no_buffer(0x1E41);
    EXPECT_EQ(BIOSTEC_buffer_enchendo(), 2);
    // Emptying the buffer ends the run at once, so the next ask answers 0.
    BIOSTEC_limpa_buffer();
    EXPECT_EQ(BIOSTEC_buffer_enchendo(), 0) << "emptying the buffer clears the hold-off";
    // Exactly 128 codes fit, and the 129th put is refused with 2 while the stored codes stay in
    // order.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(BIOSTEC_poe_no_buffer(i), 0);
    EXPECT_EQ(BIOSTEC_poe_no_buffer(0x1E41), 2);
    EXPECT_EQ(BIOSTEC_so_func00(), 0);
    EXPECT_EQ(BIOSTEC_func10(), 1);
    EXPECT_EQ(BIOSTEC_so_func10(), 2);
    EXPECT_EQ(BIOSTEC_tem_extensoes(), 1);
    EXPECT_EQ(BIOSTEC_testa(), 2);
}

// BIOSTEC_pega_buffer moves at most 15 codes per call. It writes the count to saida[0], the codes
// from saida[1] on, and the number still waiting to saida[16]. The 0x55 fill shows which slots get
// written: on the second call, with 5 left, saida[6] and saida[16] come back 0.
TEST(Buffer, TakeFifteenAtATime) {
    for (int i = 1; i <= 20; ++i) BIOSTEC_poe_no_buffer(0x1E00 + i);
    int saida[17];
    std::memset(saida, 0x55, sizeof saida);
    EXPECT_EQ(BIOSTEC_pega_buffer(saida), 15);
    EXPECT_EQ(saida[0], 15);
    EXPECT_EQ(saida[1], 0x1E01);
    EXPECT_EQ(saida[15], 0x1E0F);
    EXPECT_EQ(saida[16], 5);
    EXPECT_EQ(BIOSTEC_pega_buffer(saida), 5);
    EXPECT_EQ(saida[1], 0x1E10);
    EXPECT_EQ(saida[5], 0x1E14);
    EXPECT_EQ(saida[6], 0);
    EXPECT_EQ(saida[16], 0);
}

// BIOSTEC_func01 peeks the raw code 0x0200 even though it has no character. BIOSTEC_vetec instead
// removes that code and returns -1. It then peeks 0xBB twice without removing it, since func11
// still sees 0x3B00; letec takes it and leaves the buffer empty.
TEST(Buffer, PeekAndUntranslatableKeys) {
    BIOSTEC_poe_no_buffer(0x0200);
    BIOSTEC_poe_no_buffer(0x3B00);
    EXPECT_EQ(BIOSTEC_func01(), 0x0200);
    EXPECT_EQ(BIOSTEC_vetec(), -1) << "an untranslatable key is taken out";
    EXPECT_EQ(BIOSTEC_vetec(), 0xBB);
    EXPECT_EQ(BIOSTEC_vetec(), 0xBB);
    EXPECT_EQ(BIOSTEC_func11(), 0x3B00);
    EXPECT_EQ(BIOSTEC_letec(), 0xBB);
    EXPECT_EQ(BIOSTEC_letec(), -1);
}

// The enabled sources default to the build: 1 without the remote source, 3 with it. Nothing starts
// until BIOSTEC_inicializa, which starts only the enabled sources the build has.
TEST(Fontes, StartedLazilyWithTheEnabledOnes) {
#ifdef PVKEYBOARD_SEM_REMOTO
    EXPECT_EQ(BIOSTEC_habilitado, 1);
#else
    EXPECT_EQ(BIOSTEC_habilitado, 3);
#endif
    EXPECT_EQ(BIOSTEC_inicializado, 0);
    BIOSTEC_habilitado = 3;
    BIOSTEC_inicializa();
#ifdef PVKEYBOARD_SEM_REMOTO
    EXPECT_EQ(BIOSTEC_inicializado, 1) << "the remote bit is ignored";
#else
    EXPECT_EQ(BIOSTEC_inicializado, 3);
#endif
    EXPECT_EQ(NBIOSTEC_pega_tecla(), -1) << "no console, no window";
}

}  // namespace

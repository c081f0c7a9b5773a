// The shared variables: values at load, accessors, the folding table and the version text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pvecfif.h"

namespace {

// This test uses no fixture, so the load-time values hold only while every other test puts back
// what it changes. BaseLimpa and AcessorEscreveNaVariavel both do so.
TEST(Estado, ValoresAoCarregar) {
  EXPECT_EQ(ECFIF_porta_serial, 1);
  EXPECT_EQ(ECFIF_veloc_serial, 7);
  EXPECT_EQ(ECFIF_paridade, 0);
  EXPECT_EQ(ECFIF_modo_reducao, 0);
  EXPECT_EQ(ECFIF_inicio_dia_com_lx, 0);
  EXPECT_EQ(ECFIF_versao_firmware, 0);
  EXPECT_EQ(ECFCHQ_largura, 1696);
  EXPECT_EQ(ECFCHQ_altura, 713);
  EXPECT_EQ(ECFCHQ_ano_com_4, 0);
  EXPECT_EQ(ECFIF_usando_8_bits, 0);
  EXPECT_EQ(ECFIF_sem_converter_brascii, 0);
  EXPECT_EQ(ECFIF_modo_driver, 0);
  EXPECT_EQ(ECFIF_usando_driver, 0);
  EXPECT_EQ(ECFIF_pfunc_aviso, nullptr);
  EXPECT_EQ(ECFIF_pfunc_envelope, nullptr);
  EXPECT_EQ(ECFIF_pfunc_assina_paf, nullptr);
  EXPECT_EQ(ECFCOMUM_pfunc_escalador, nullptr);
  const uint8_t zeros[ECFIF_TAM_CFG] = {};
  EXPECT_EQ(std::memcmp(ECFIF_cfg, zeros, sizeof ECFIF_cfg), 0);
  EXPECT_EQ(std::memcmp(ECFIF_conta_falha, zeros, sizeof ECFIF_conta_falha), 0);
  EXPECT_EQ(std::memcmp(ECFIF_datalida, zeros, sizeof ECFIF_datalida), 0);
}

// Each accessor returns the variable's own address, so writing through it changes the shared
// state, as the next test shows.
TEST(Estado, AcessoresDaoOEnderecoDeCadaVariavel) {
  EXPECT_EQ(ECFIF_aponta_porta_serial(), &ECFIF_porta_serial);
  EXPECT_EQ(ECFIF_aponta_veloc_serial(), &ECFIF_veloc_serial);
  EXPECT_EQ(ECFIF_aponta_paridade(), &ECFIF_paridade);
  EXPECT_EQ(ECFIF_aponta_modo_reducao(), &ECFIF_modo_reducao);
  EXPECT_EQ(ECFIF_aponta_inicio_dia_com_lx(), &ECFIF_inicio_dia_com_lx);
  EXPECT_EQ(ECFIF_aponta_versao_firmware(), &ECFIF_versao_firmware);
  EXPECT_EQ(ECFIF_aponta_cfg(), ECFIF_cfg);
  EXPECT_EQ(ECFIF_aponta_conta_falha(), ECFIF_conta_falha);
  EXPECT_EQ(ECFIF_aponta_datalida(), ECFIF_datalida);
  EXPECT_EQ(ECFIF_aponta_tab_brascii(), ECFIF_tab_brascii);
  EXPECT_EQ(ECFIF_aponta_usando_8_bits(), &ECFIF_usando_8_bits);
  EXPECT_EQ(ECFIF_aponta_sem_converter_brascii(), &ECFIF_sem_converter_brascii);
  EXPECT_EQ(ECFIF_aponta_modo_driver(), &ECFIF_modo_driver);
  EXPECT_EQ(ECFIF_aponta_usando_driver(), &ECFIF_usando_driver);
  EXPECT_EQ(ECFCHQ_aponta_largura(), &ECFCHQ_largura);
  EXPECT_EQ(ECFCHQ_aponta_altura(), &ECFCHQ_altura);
  EXPECT_EQ(ECFCHQ_aponta_ano_com_4(), &ECFCHQ_ano_com_4);
  EXPECT_EQ(ECFIF_aponta_pfunc_aviso(), &ECFIF_pfunc_aviso);
  EXPECT_EQ(ECFIF_aponta_pfunc_envelope(), &ECFIF_pfunc_envelope);
  EXPECT_EQ(ECFIF_aponta_pfunc_assina_paf(), &ECFIF_pfunc_assina_paf);
  EXPECT_EQ(ECFCOMUM_aponta_pfunc_escalador(), &ECFCOMUM_pfunc_escalador);
}

TEST(Estado, AcessorEscreveNaVariavel) {
  *ECFIF_aponta_porta_serial() = 3;
  EXPECT_EQ(ECFIF_porta_serial, 3);
  // Restores the load value so ValoresAoCarregar still holds whichever order the tests run in.
  ECFIF_porta_serial = 1;
}

struct Dobra {
  uint8_t byte;
  char letra;
};

class TabelaBrascii : public ::testing::TestWithParam<Dobra> {};

// The table index is byte - 0x80; for example, 0x87 gives index 7, which must hold 'c'.
TEST_P(TabelaBrascii, DobraOByte) {
  EXPECT_EQ(ECFIF_tab_brascii[GetParam().byte - 0x80], GetParam().letra) << std::hex << int(GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Letras, TabelaBrascii,
                         ::testing::Values(Dobra{0x80, 'C'}, Dobra{0x87, 'c'}, Dobra{0x8E, 'A'}, Dobra{0x90, 'E'},
                                           Dobra{0xA4, 'n'}, Dobra{0xA5, 'N'}, Dobra{0xB0, ' '}, Dobra{0xC6, 'a'},
                                           Dobra{0xDE, 'I'}, Dobra{0xE4, 'o'}, Dobra{0xED, 'Y'}, Dobra{0xF0, '-'},
                                           Dobra{0xF9, '"'}, Dobra{0xFF, ' '}));

// Every entry outside the letters and signs holds a space, so counting non-spaces pins the whole
// table to 55 meaningful entries.
TEST(Estado, TabelaTem55LetrasESinais) {
  int nao_brancos = 0;
  for (uint8_t c : ECFIF_tab_brascii) {
    nao_brancos += c != ' ';
  }
  EXPECT_EQ(nao_brancos, 55);
}

TEST(Estado, TextoDaVersao) {
  EXPECT_STREQ(ECFCOMUM_texto_id_versao, "ECFCOMUM 1.11.1");
  // The function must return the array itself, so the two are compared as pointers, not as text.
  EXPECT_EQ(ECFCOMUM_versao_da_biblioteca(), ECFCOMUM_texto_id_versao);
  // Fifteen characters plus the terminator fill the 16 bytes exactly.
  EXPECT_EQ(sizeof ECFCOMUM_texto_id_versao, 16u);
}

}  // namespace

extern "C" int pvfpbase_c_chamadas(void);

TEST(CabecalhoC, ChamadasDeUmProgramaC) {
  // The expected sum is built as follows. aviso_c returns code 3 because text is given, the
  // argument is taken (1), and both driver entries answer 15 (ECFIF_NAO_SUPORTADO). Table entry
  // 0x87 - 0x80 = 7 is 'c'.
  EXPECT_EQ(pvfpbase_c_chamadas(), 3 + 1 + 15 + 15 + static_cast<int>(sizeof(ECFIF_NVMEM)) + 'c');
}

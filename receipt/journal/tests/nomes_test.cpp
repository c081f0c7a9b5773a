// Names of operation files and the parts of keys.
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "jornal_teste.h"
#include "pvfields.h"

namespace {

using jornal_teste::Contexto;
using jornal_teste::kChaveA;

struct Nome {
  const char *chave;
  char letra;
  const char *esperado;
};

class JornalNomes : public ::testing::TestWithParam<Nome> {};

TEST_P(JornalNomes, LetterKeyAndExtension) {
  // ZFDET_TAM_NOME of 28 holds letter (1), key (20), ".ZFDET" (6) and the zero. The 'x' filling
  // shows any byte the function leaves unset, the terminator included.
  char buffer[ZFDET_TAM_NOME];
  std::memset(buffer, 'x', sizeof buffer);  // whatever the buffer held
  EXPECT_STREQ(ZFDET_monta_nome(buffer, GetParam().chave, GetParam().letra), GetParam().esperado);
}

// 'x' is no state letter and becomes '?'. '?' itself is kept. A null key writes twenty '?'.
INSTANTIATE_TEST_SUITE_P(
    Letras, JornalNomes,
    ::testing::Values(Nome{kChaveA, 'P', "P01200000012318122024.ZFDET"},
                      Nome{kChaveA, 'U', "U01200000012318122024.ZFDET"},
                      Nome{kChaveA, 'x', "?01200000012318122024.ZFDET"},
                      Nome{kChaveA, '?', "?01200000012318122024.ZFDET"},
                      Nome{nullptr, 'E', "E????????????????????.ZFDET"}),
    [](const ::testing::TestParamInfo<Nome> &i) { return std::to_string(i.index); });

// No ZFDET.CFG is written here, so the journal directory is expected under the working directory.
TEST(JornalNomes, APathIsTheJournalDirectoryAndTheName) {
  Contexto j;
  char buffer[ZFDET_TAM_BUFFER_PATH];
  ZFDET_monta_nome(buffer, kChaveA, 'T');
  char atual[256];
  ASSERT_NE(getcwd(atual, sizeof atual), nullptr);
  EXPECT_EQ(std::string(ZFDET_monta_path(j.c, buffer)), std::string(atual) + "/ZFDET/T" + kChaveA + ".ZFDET");
}

// Only the first character decides: "?abc" counts as a name, while "Lctrl_zfdet.nvl" starts with
// L, which is no state letter.
TEST(JornalNomes, ANameGivesItsLetterAndKey) {
  ZFDET_chave chave;
  char letra = 0;
  EXPECT_EQ(ZFDET_extraiu_de_nome("R01200000012318122024.ZFDET", chave, &letra), 1);
  EXPECT_EQ(letra, 'R');
  EXPECT_STREQ(chave, kChaveA);
  EXPECT_EQ(ZFDET_extraiu_de_nome("?abc", chave, &letra), 1);
  EXPECT_EQ(letra, '?');
  EXPECT_STREQ(chave, "abc");  // a short name gives what it has
  EXPECT_EQ(ZFDET_extraiu_de_nome("Lctrl_zfdet.nvl", chave, &letra), 0);
  EXPECT_EQ(ZFDET_extraiu_de_nome(nullptr, nullptr, nullptr), 0);
}

struct Partes {
  const char *chave;
  int terminal;
  long numero;
  int dia, mes, ano;
};

class JornalChaves : public ::testing::TestWithParam<Partes> {};

// The outputs start as -1 and 9s, so the invalid keys must actually overwrite them with zeros.
// Only the last two digits of the year are compared.
TEST_P(JornalChaves, TerminalNumberAndDate) {
  int terminal = -1;
  long numero = -1;
  uint8_t data[3] = {9, 9, 9};
  EXPECT_EQ(ZFDET_extraiu_de_chave(GetParam().chave, &terminal, &numero, data), GetParam().numero);
  EXPECT_EQ(terminal, GetParam().terminal);
  EXPECT_EQ(numero, GetParam().numero);
  EXPECT_EQ(DATAC_dia(data), GetParam().dia);
  EXPECT_EQ(DATAC_mes(data), GetParam().mes);
  EXPECT_EQ(DATAC_ano1(data) % 100, GetParam().ano % 100);
}

// "99912345678901012030" splits into terminal 999, number 123456789 and date 01/01/2030. The
// 19-character key, the 21-character kChave1 and the empty string all give zeros.
INSTANTIATE_TEST_SUITE_P(Chaves, JornalChaves,
                         ::testing::Values(Partes{kChaveA, 12, 123, 18, 12, 2024},
                                           Partes{"99912345678901012030", 999, 123456789, 1, 1, 2030},
                                           Partes{"0120000001231812202", 0, 0, 0, 0, 0},
                                           Partes{jornal_teste::kChave1, 0, 0, 0, 0, 0},
                                           Partes{"", 0, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<Partes> &i) { return std::to_string(i.index); });

// Null outputs and a null key must not crash; the null key answers number 0.
TEST(JornalChaves, NullOutputsAreSkipped) {
  ZFDET_decompoe_chave(kChaveA, nullptr, nullptr, nullptr);
  EXPECT_EQ(ZFDET_extraiu_de_chave(nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(JornalVersao, IdentifiesTheLibrary) {
  EXPECT_STREQ(ZFDET_versao_da_biblioteca(), "ZFDET 1.2.0");
  // The function hands back the exported text itself, not a copy.
  EXPECT_EQ(ZFDET_versao_da_biblioteca(), ZFDET_texto_id_versao);
}

}  // namespace

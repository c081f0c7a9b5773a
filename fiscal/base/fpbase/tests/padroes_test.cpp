// The defaults of the driver entries when no loaded driver defines them.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "base_limpa.h"

namespace {

// One row of the table: the entry's name, which also becomes the test name and the failure
// message, a call with fixed arguments, and the code that call must return when no loaded driver
// defines the entry.
struct Padrao {
  const char *nome;
  std::function<int()> chama;
  int resultado;
};

class Padroes : public ::testing::TestWithParam<Padrao> {};

TEST_P(Padroes, Respondem) {
  // The name is streamed into the failure message so that a wrong result points at its row.
  EXPECT_EQ(GetParam().chama(), GetParam().resultado) << GetParam().nome;
}

// A zero-initialized context shared by the three atocotepe rows, which pass it by address.
ECFIF_ATOCOTEPE geracao{};

INSTANTIATE_TEST_SUITE_P(
    Tabela, Padroes,
    ::testing::Values(
        Padrao{"atocotepe_inicia", [] { return ECFIF_atocotepe_inicia(&geracao, 0); }, 15},
        Padrao{"atocotepe_gera", [] { return ECFIF_atocotepe_gera(&geracao, "E06", "ac.txt", 0); }, 15},
        Padrao{"atocotepe_termina", [] { return ECFIF_atocotepe_termina(&geracao); }, 15},
        Padrao{"rz_sem_esperar", [] { return ECFIF_rz_sem_esperar(); }, 15},
        Padrao{"mfd_em_disco_por_coo", [] { return ECFIF_mfd_em_disco_por_coo(nullptr, nullptr, "000001000002"); },
               15},
        Padrao{"mfd_em_arq_por_coo sem saida", [] { return ECFIF_mfd_em_arq_por_coo("m.txt", nullptr, "1"); }, 15},
        Padrao{"espera_terminar_reducao", [] { return ECFIF_espera_terminar_reducao(); }, 0},
        Padrao{"maximo_de_itens", [] { return ECFIF_maximo_de_itens(); }, 0},
        Padrao{"modo_multiplicacao", [] { return ECFIF_modo_multiplicacao(); }, -1},
        Padrao{"imprime_cheque",
               [] { return ECFCHQ_imprime_cheque("A", "B", "101226", "1", "100", nullptr, nullptr, nullptr); }, 61},
        Padrao{"cancela_cheque", [] { return ECFCHQ_cancela_cheque(); }, 61},
        Padrao{"usa_verso_cheque", [] { return ECFCHQ_usa_verso_cheque("A", "B"); }, 61},
        Padrao{"imprime_verso_cheque", [] { return ECFCHQ_imprime_verso_cheque("A", "B", "C"); }, 61}),
    [](const ::testing::TestParamInfo<Padrao> &info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_': "mfd_em_arq_por_coo sem saida" turns into "mfd_em_arq_por_coo_sem_saida".
      std::string nome = info.param.nome;
      for (char &c : nome) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return nome;
    });

// Both file entries still return 15 but first write 0 through the output pointer. The pointer is
// preloaded with 99 so that a skipped write would show.
TEST(PadroesArquivo, ZeramASaidaAntesDe15) {
  int saida = 99;
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("mfd.txt", &saida, "000001000009"), 15);
  EXPECT_EQ(saida, 0);
  saida = 99;
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("mfd.txt", &saida, "010126020126"), 15);
  EXPECT_EQ(saida, 0);
}

TEST(PadroesVersao, TextoDesconhecido) {
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF ?");
}

// The default handles "ECF_PARID=IMPAR": it returns 1 and sets ECFIF_paridade to 1. An argument it
// does not take, such as "ECFBEMATECH_PAPEL=1", returns 0.
TEST_F(BaseLimpa, TratouArgumentoPadraoRepassa) {
  EXPECT_EQ(ECFIF_tratou_argumento("ECF_PARID=IMPAR"), 1);
  EXPECT_EQ(ECFIF_paridade, 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFBEMATECH_PAPEL=1"), 0);
}

}  // namespace

// The start-up arguments common to every driver, handed over by the application harness.
#include <gtest/gtest.h>

#include <string>

#include "base_limpa.h"
#include "pvtest_aplicacao.h"

namespace {

// Each row holds the argument text, the result expected from the base (1 taken, 0 not), the shared
// variable to check and the value it must hold afterwards. Rows that are not taken expect the
// fixture's value, because nothing is written for them.
struct Argumento {
  const char *texto;
  int tomado;
  int32_t *variavel;
  int32_t valor;  // of the variable afterwards
};

class Argumentos : public BaseLimpa, public ::testing::WithParamInterface<Argumento> {};

TEST_P(Argumentos, TomadosPelaBase) {
  pvtest::Aplicacao app;
  const Argumento &a = GetParam();
  // passa_argumentos returns one result per argument, in order, so a one-argument call gives a
  // one-element vector.
  EXPECT_EQ(app.passa_argumentos({a.texto}), std::vector<int>{a.tomado}) << a.texto;
  EXPECT_EQ(*a.variavel, a.valor) << a.texto;
}

// Unknown rates (1200, "rapido") and parities ("sem", "PARX") are still taken, yet the variables
// end at the fixture's 7 and 0. A key must match whole, so "ECF_INICIO_DIA_COM_LX=1" and a bare
// "ECF_VELOC" are not taken. Case is ignored throughout: "Ecf_Veloc=57600" maps to index 10.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Argumentos,
    ::testing::Values(Argumento{"ECF_VELOC=9600", 1, &ECFIF_veloc_serial, 7},
                      Argumento{"ecf_veloc=19200", 1, &ECFIF_veloc_serial, 8},
                      Argumento{"ECF_VELOC=38400", 1, &ECFIF_veloc_serial, 9},
                      Argumento{"Ecf_Veloc=57600", 1, &ECFIF_veloc_serial, 10},
                      Argumento{"ECF_VELOC=115200", 1, &ECFIF_veloc_serial, 11},
                      Argumento{"ECF_VELOC=230400", 1, &ECFIF_veloc_serial, 12},
                      Argumento{"ECF_VELOC=1200", 1, &ECFIF_veloc_serial, 7},
                      Argumento{"ECF_VELOC=rapido", 1, &ECFIF_veloc_serial, 7},
                      Argumento{"ECF_PARID=par", 1, &ECFIF_paridade, 2},
                      Argumento{"ECF_PARID=IMPAR", 1, &ECFIF_paridade, 1},
                      Argumento{"ecf_parid=sem", 1, &ECFIF_paridade, 0},
                      Argumento{"ECF_PARID=PARX", 1, &ECFIF_paridade, 0},
                      Argumento{"ECF_MODO_REDUCAO=1", 1, &ECFIF_modo_reducao, 1},
                      Argumento{"ecf_modo_reducao=27", 1, &ECFIF_modo_reducao, 27},
                      Argumento{"ECF_INICIO_DIA_COM_LX", 1, &ECFIF_inicio_dia_com_lx, 1},
                      Argumento{"ecf_inicio_dia_com_lx", 1, &ECFIF_inicio_dia_com_lx, 1},
                      Argumento{"ECF_INICIO_DIA_COM_LX=1", 0, &ECFIF_inicio_dia_com_lx, 0},
                      Argumento{"ECF_VELOC", 0, &ECFIF_veloc_serial, 7},
                      Argumento{"PORT_COM=2", 0, &ECFIF_porta_serial, 1},
                      Argumento{"", 0, &ECFIF_porta_serial, 1}));

TEST_F(BaseLimpa, ParidadeMudaSoComValorConhecido) {
  pvtest::Aplicacao app;
  // All three are taken, but only PAR changes the parity. PARX and an empty value leave the 2 that
  // PAR set.
  EXPECT_EQ(app.passa_argumentos({"ECF_PARID=PAR", "ECF_PARID=PARX", "ECF_PARID="}), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(ECFIF_paridade, 2);
}

TEST_F(BaseLimpa, ArgumentoNuloNaoETomado) {
  EXPECT_EQ(ECFCOMUM_tratou_argumento(nullptr), 0);
  EXPECT_EQ(ECFIF_tratou_argumento(nullptr), 0);
}

TEST_F(BaseLimpa, PadraoDoDriverRepassaABase) {
  pvtest::Aplicacao app;
  // ECFIF_tratou_argumento hands the base key over: it is taken and the index becomes 8. The
  // unknown "OUTRA=1" is answered with 0.
  EXPECT_EQ(app.passa_argumentos({"ECF_VELOC=19200", "OUTRA=1"}, &ECFIF_tratou_argumento),
            (std::vector<int>{1, 0}));
  EXPECT_EQ(ECFIF_veloc_serial, 8);
}

}  // namespace

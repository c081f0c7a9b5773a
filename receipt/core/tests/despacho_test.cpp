// The command intake and dispatcher: free lines, unknown codes, which commands mark the state for write-back,
// argument fields, and the text buffer and switches of command 'y'.
#include <string>
#include <vector>

#include "nucleo_teste.h"

namespace {

using nucleo_teste::Nucleo;

// Sends one command through DISPIMP_processa_comando and returns its result code; tam starts at
// -1, so checking that it comes back 0 shows the dispatcher always sets the reply length and that
// none of the commands used here leave reply bytes.
int executa(int codigo, const char *texto) {
  char resposta[KTRCB_TAM_RESPOSTA];
  int tam = -1;
  const int r = DISPIMP_processa_comando(codigo, texto, resposta, &tam);
  EXPECT_EQ(tam, 0);
  return r;
}

// '!' prints a normal line and '"' an expanded one. The expanded text is cut to 24 characters,
// half of the fixture's 48 columns: "EXPANDIDA COM MAIS DE VI" is exactly 24. A null text still
// prints an empty line.
TEST_F(Nucleo, FreeLinesPrintUpToTheColumnsOrHalfOfThem) {
  EXPECT_EQ(executa('!', "UMA LINHA LIVRE"), KTRCB_OK);
  EXPECT_EQ(executa('"', "EXPANDIDA COM MAIS DE VINTE E QUATRO"), KTRCB_OK);
  EXPECT_EQ(executa('!', nullptr), KTRCB_OK);
  EXPECT_EQ(dispositivo().chamadas, (std::vector<std::string>{"linha UMA LINHA LIVRE",
                                                              "expandida EXPANDIDA COM MAIS DE VI",
                                                              "linha "}));
  // Free lines are not state-changing commands, so the write-back mark stays clear even though the
  // device printed.
  EXPECT_FALSE(ktrcb::nucleo.estado_alterado);
}

// One dispatcher case: the command code and the result it must return for an empty argument.
struct Codigo {
  int codigo;
  int esperado;
};

class DespachoCodigos : public Nucleo, public ::testing::WithParamInterface<Codigo> {};

// Each listed code must return its expected answer without any device call; 15 is the
// not-supported answer, the same value later checked as KTRCB_NAO_SUPORTADO.
TEST_P(DespachoCodigos, AnswersOfCodesWithoutAHandler) {
  EXPECT_EQ(executa(GetParam().codigo, ""), GetParam().esperado);
  EXPECT_TRUE(dispositivo().chamadas.empty());
}

// Covers unsupported letters, a letter past 'y', codes outside the letter range, blank and '#',
// zero and a negative code. 'N' is the control case that succeeds with an empty argument and still
// prints nothing. Test names are the case index.
INSTANTIATE_TEST_SUITE_P(Codigos, DespachoCodigos,
                         ::testing::Values(Codigo{'=', 15}, Codigo{'C', 15}, Codigo{'z', 15}, Codigo{200, 15},
                                           Codigo{32, 15}, Codigo{35, 15}, Codigo{0, 15}, Codigo{-5, 15},
                                           Codigo{'N', 0}),
                         [](const ::testing::TestParamInfo<Codigo> &i) { return std::to_string(i.index); });

// Sweeps every code from '0' to 'y'. A code must answer KTRCB_NAO_SUPORTADO exactly when it
// appears in sem_suporte, so adding or removing a handler means editing that string.
TEST_F(Nucleo, EveryNativeCodeButTheUnsupportedOnesHasAHandler) {
  // On the test device every capability is on, so no served command answers 15 to an empty argument.
  const std::string sem_suporte = "=CIM`ablmtu";
  for (int c = '0'; c <= 'y'; ++c) {
    char resposta[KTRCB_TAM_RESPOSTA];
    int tam = 0;
    const int r = DISPIMP_processa_comando(c, "", resposta, &tam);
    EXPECT_EQ(r == KTRCB_NAO_SUPORTADO, sem_suporte.find(static_cast<char>(c)) != std::string::npos) << char(c);
  }
}

// altera_estado must be true for every code in the range except those in so_leitura. It is a plain
// TEST with no fixture, so the check does not depend on the core being set up.
TEST(Despacho, TheCommandsThatNeverChangeTheState) {
  const std::string so_leitura = "056ABJKPQRSTUXY]eklmpvwy";
  for (int c = '0'; c <= 'y'; ++c) {
    EXPECT_EQ(ktrcb::altera_estado(c), so_leitura.find(static_cast<char>(c)) == std::string::npos) << char(c);
  }
}

// 'y' is in the read-only list, so filling the text buffer leaves the mark clear. The successful
// 'N' that follows must set it.
TEST_F(Nucleo, ASuccessfulStateChangingCommandMarksTheState) {
  EXPECT_EQ(executa('y', "0000ABC"), KTRCB_OK);
  EXPECT_FALSE(ktrcb::nucleo.estado_alterado);
  EXPECT_EQ(executa('N', ""), KTRCB_OK);
  EXPECT_TRUE(ktrcb::nucleo.estado_alterado);
}

// dois_digitos accepts only two leading digits. "1a" has a non-digit, "7" is too short, and " 1"
// starts with a blank. The value is compared only for accepted cases, because n is not promised on
// failure.
TEST(DespachoArgumento, TwoAndFourDigitFields) {
  struct {
    const char *texto;
    bool dois;
    int valor;
  } casos[] = {{"12", true, 12}, {"1a", false, 0}, {"7", false, 0}, {" 1", false, 0}};
  for (const auto &c : casos) {
    ktrcb::Cursor a(c.texto);
    int n = -1;
    EXPECT_EQ(a.dois_digitos(n), c.dois) << c.texto;
    if (c.dois) {
      EXPECT_EQ(n, c.valor);
    }
  }
  // quatro_digitos reads "0123" as 123 and leaves the cursor on the next character, 'X'. A
  // carriage return counts as the end of the argument; "01\n" is not at its end because the cursor
  // still sits on '0'.
  ktrcb::Cursor a("0123X");
  int n = 0;
  EXPECT_TRUE(a.quatro_digitos(n));
  EXPECT_EQ(n, 123);
  EXPECT_EQ(a.atual(), 'X');
  EXPECT_FALSE(ktrcb::Cursor("01\n").no_fim());
  EXPECT_TRUE(ktrcb::Cursor("\r").no_fim());
}

// The 'y' argument is a four-digit offset followed by text. "0003DEF" writes at offset 3 after
// "ABC", giving "ABCDEF". "0001x" writes at offset 1 and the text ends there, giving "Ax". "0000"
// alone empties the buffer. A non-digit offset ("12a4") and a short one ("99") are invalid.
TEST_F(Nucleo, TheTextBufferOfYIsFilledInPieces) {
  EXPECT_EQ(executa('y', "0000ABC"), KTRCB_OK);
  EXPECT_EQ(executa('y', "0003DEF"), KTRCB_OK);
  EXPECT_STREQ(ktrcb::nucleo.texto_y, "ABCDEF");
  EXPECT_EQ(executa('y', "0001x"), KTRCB_OK);
  EXPECT_STREQ(ktrcb::nucleo.texto_y, "Ax");
  EXPECT_EQ(executa('y', "0000"), KTRCB_OK);
  EXPECT_STREQ(ktrcb::nucleo.texto_y, "");
  EXPECT_EQ(executa('y', "12a4"), KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(executa('y', "99"), KTRCB_ARGUMENTO_INVALIDO);
  // The other codes from 9900 on are SAT extracts: one the device does not know answers 15.
  dispositivo().resultado_sat = 2;
  // With the device reporting 2 for the SAT request, extract 9931 is answered as not supported.
  EXPECT_EQ(executa('y', "9931"), KTRCB_NAO_SUPORTADO);
}

// The buffer holds 5000 characters. 6000 'x' at offset 0 keep only 5000. "4999AB" places 'A' in
// the last slot and drops 'B', so the length stays 5000. Offset 5000 is still accepted; 5001 up to
// 9899, the code just below the extracts, are rejected.
TEST_F(Nucleo, TheTextBufferHoldsFiveThousandCharactersAndNothingPastIt) {
  const std::string longo(6000, 'x');
  EXPECT_EQ(executa('y', ("0000" + longo).c_str()), KTRCB_OK);
  EXPECT_EQ(std::string(ktrcb::nucleo.texto_y).size(), 5000u);
  EXPECT_EQ(executa('y', "4999AB"), KTRCB_OK);
  EXPECT_EQ(std::string(ktrcb::nucleo.texto_y).size(), 5000u);
  EXPECT_EQ(executa('y', "5000AB"), KTRCB_OK);
  // A piece past the buffer is refused and writes nothing.
  const std::string antes = ktrcb::nucleo.texto_y;
  EXPECT_EQ(executa('y', "5001AB"), KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(executa('y', "9899AB"), KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(ktrcb::nucleo.texto_y, antes);
}

// After a successful 'y' the image sum is stored low byte first: a sum of 0x1234 leaves 0x34 at
// kSoma and 0x12 at kSoma + 1.
TEST_F(Nucleo, TheTextOfYStoresTheImageSum) {
  *ktrcb::im(ktrcb::img::kEstado) = 2;
  EXPECT_EQ(executa('y', "0000A"), KTRCB_OK);
  const uint16_t s = ktrcb::soma_imagem();
  EXPECT_EQ(*ktrcb::im(ktrcb::img::kSoma), s & 0xFF);
  EXPECT_EQ(*ktrcb::im(ktrcb::img::kSoma + 1), s >> 8);
}

// One switch case: the two characters placed in the buffer, the journaling and printing states
// expected after 9930, and the buffer afterwards.
struct Chave {
  const char *buffer;
  bool jornal, impressao;
  const char *depois;  // the buffer afterwards
};

class DespachoChaves : public Nucleo, public ::testing::WithParamInterface<Chave> {};

// Journaling is switched on first and the buffer is filled through 'y' before code 9930 reads it.
// Printing is compared inverted because the core keeps a "printing off" flag.
TEST_P(DespachoChaves, Code9930SwitchesJournalingAndPrinting) {
  ktrcb::jornal::liga_jornal(true);
  executa('y', (std::string("0000") + GetParam().buffer).c_str());
  EXPECT_EQ(executa('y', "9930"), KTRCB_OK);
  EXPECT_EQ(ktrcb::nucleo.jornalizando, GetParam().jornal);
  EXPECT_EQ(!ktrcb::nucleo.impressao_desligada, GetParam().impressao);
  EXPECT_STREQ(ktrcb::nucleo.texto_y, GetParam().depois);
}

// "00" turns journaling off and "10" turns printing off; every other pair tried here leaves both
// on. Only "X1" also empties the buffer; the others keep it.
INSTANTIATE_TEST_SUITE_P(Chaves, DespachoChaves,
                         ::testing::Values(Chave{"00", false, true, "00"}, Chave{"01", true, true, "01"},
                                           Chave{"10", true, false, "10"}, Chave{"11", true, true, "11"},
                                           Chave{"02", true, true, "02"}, Chave{"ZA", true, true, "ZA"},
                                           Chave{"X1", true, true, ""}),
                         [](const ::testing::TestParamInfo<Chave> &i) { return std::to_string(i.index); });

}  // namespace

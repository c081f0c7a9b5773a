// The Bematech serial driver's queries against the simulated printer: every command the driver sends and every
// printer variable, on both families; the information codes, the tax-rate records and the operation names.
#include <set>

#include "bematech_teste.h"

namespace bematechtest {
namespace {

// Whether a journal line ("code(arguments)=0" or "=ST1,ST2{extended}") is the refusal of an unknown command.
bool desconhecido(const std::string &linha) {
  const size_t igual = linha.rfind('=');
  // A success line ends "=0" and has no comma. A refusal starts with ST1 as two hex digits
  // followed by ','. Example: "200()=04,00" gives ST1 0x04, bit 2 set, so the line is unknown.
  // "19()=0" fails the size check and returns false.
  if (igual == std::string::npos || linha.size() < igual + 3 || linha[igual + 3] != ',') return false;
  const unsigned st1 = static_cast<unsigned>(std::stoul(linha.substr(igual + 1, 2), nullptr, 16));
  return (st1 & 0x04) != 0;
}

// The arguments can hold zero bytes, so they are sent with their own size, not as C text.
struct Envio {
  int codigo;
  std::string argumentos;
};

// Widths: code 13, description 29, rate 2, then fields of 7, 8 and 8 digits, 67 in all.
std::string item9() { return "0000000000001" + std::string("FEIJAO") + std::string(23, ' ') + "01" + "0001000" + "00000500" + "00000000"; }

// A family's printer with cheques, and the commands it does not have.
struct Familia {
  Impressora impressora;
  // Codes the family's printer must refuse as unknown; every other code in the list must not be.
  std::set<int> ausentes;
};

class TodosOsComandos : public Bematech, public ::testing::WithParamInterface<Familia> {};

// Every command of the driver reaches a printer that knows it, whatever it makes of it in the state it finds; the
// older printers lack the tape-memory family's commands and the CMC-7 reader.
TEST_P(TodosOsComandos, NoneIsRefusedAsUnknown) {
  pronto(GetParam().impressora);
  const std::string d14(14, '0');
  // Each command goes raw through ECFBMTC_exec_argum in whatever state the printer is in. Only
  // whether it is known is checked, never its result.
  const std::vector<Envio> envios = {
      {0, ""}, {9, item9()}, {56, item9()},
      {63, "01000005000001000" + std::string(20, '0') + std::string(21, ' ') + "0UN00000000000001" + std::string(1, '\0') +
               "ARROZ" + std::string(1, '\0')},
      {6273, "0000000000000101UN000100000005000000000000" + std::string(1, '\0') + "00000000" + std::string(1, '\0') +
                 "ARROZ" + std::string(1, '\0')},
      {6287, "0000000000000101UNT000100000005000000000000" + std::string(1, '\0') + "00000000" + std::string(1, '\0') +
                 "ARROZ" + std::string(1, '\0')},
      {6252, "ARROZ LONGO"}, {93, "D00100000010"}, {114, "D001"}, {31, "0001"}, {32, "D0000"}, {29, ""}, {30, ""},
      {72, "01" + d14}, {34, ""}, {14, ""}, {6, ""}, {8, "000000009999I"}, {16, ""}, {18, ""}, {18, ""}, {19, ""},
      {20, "LINHA\n"}, {21, ""}, {22, std::string(1, '\x14')}, {23, ""}, {25, "SU" + d14 + "Dinheiro        "},
      {26, ""}, {27, ""}, {35, "\x11"}, {57, "00000000000100" + std::string(33, 'T')}, {58, std::string(19, 'R')},
      {59, std::string(22, 'R')}, {66, "Dinheiro        " + d14 + "001234"}, {67, "TEXTO\n"},
      {71, "Vale            "}, {76, ""}, {77, ""}, {78, "01" + d14}, {79, "d" + d14}, {81, ""}, {83, "01"},
      {87, ""}, {88, ""}, {91, ""}, {92, ""}, {6248, ""}, {6249, ""}, {6254, ""}, {6255, ""},
      {6260, "kemo19872"}, {6264, std::string(84, ' ')}, {69, ""}, {5, ""},
  };
  for (const Envio &e : envios) {
    sim().limpa_registros();
    ECFBMTC_exec_argum(e.codigo, e.argumentos.data(), static_cast<int>(e.argumentos.size()));
    const std::vector<std::string> d = diario();
    ASSERT_FALSE(d.empty()) << e.codigo << ": nothing reached the printer";
    const bool ausente = GetParam().ausentes.count(e.codigo) != 0;
    EXPECT_EQ(desconhecido(d.back()), ausente) << e.codigo << ": " << d.back();
    // Lines before the last are other commands sent by the same call; none of them may be refused
    // as unknown either.
    for (size_t i = 0; i + 1 < d.size(); ++i) EXPECT_FALSE(desconhecido(d[i])) << e.codigo << ": " << d[i];
  }
  // Which the printer refuses as unknown, for contrast.
  sim().limpa_registros();
  // Code 200 is unknown on both families: the driver answers 15 and the journal shows ST1 bit 2.
  EXPECT_EQ(ECFBMTC_exec(200), 15);
  EXPECT_TRUE(desconhecido(diario().back())) << ::testing::PrintToString(diario());
}

INSTANTIATE_TEST_SUITE_P(Familias, TodosOsComandos,
                         ::testing::Values(Familia{{"MP-7000 TH FI", true, "BE0910"}, {}},
                                           Familia{{"MP-40 FI II", false, "5708000000012345"},
                                                   {76, 77, 78, 79, 81, 83, 87, 88, 91, 92, 93, 114, 6260, 6264,
                                                    6273, 6287}}));

// Every printer variable answers at its length; the older printers have only the variables below 40.
TEST_P(TodosOsComandos, ReadsEveryVariableAtItsLength) {
  const bool mfd = GetParam().impressora.estendido;
  pronto(GetParam().impressora);
  const std::vector<std::pair<int, int>> variaveis = {
      {0, 15},  {1, 2},   {2, 33},  {3, 9},   {4, 7},    {5, 7},    {6, 3},   {7, 3},   {8, 2},   {9, 2},
      {10, 2},  {11, 2},  {12, 2},  {13, 186}, {14, 2},  {15, 2},   {16, 2},  {17, 1},  {18, 2},  {19, 2},
      {20, 1},  {21, 1},  {22, 7},  {23, 6},  {24, 9},   {25, 171}, {26, 6},  {27, 3},  {28, 1},  {29, 2},
      {30, 7},  {31, 3},  {32, 1925}, {33, 1550}, {34, 600}, {40, 20}, {41, 3}, {42, 20}, {43, 20}, {44, 20},
      {45, 2},  {46, 2},  {47, 60}, {48, 570}, {49, 620}, {50, 780}, {51, 570}, {52, 2}, {53, 2},  {54, 3},
      {55, 3},  {56, 3},  {57, 2},  {58, 20}, {59, 2},   {60, 42},  {61, 6},  {62, 10}, {63, 10}, {64, 6},
      {65, 1},  {66, 7},  {67, 3},  {68, 9},  {70, 2},   {71, 2},   {72, 6},  {73, 18}, {74, 1},  {75, 1},
      {253, 3},
  };
  // The count pins the table: removing or adding a row fails here instead of quietly testing less.
  ASSERT_EQ(variaveis.size(), 71u) << "the printer's whole table";
  for (const auto &v : variaveis) {
    const int r = ECFBMTC_le_parametro(v.first);
    // The older family answers 15 for variables 40 and above without the test reading a length.
    if (!mfd && v.first >= 40) {
      EXPECT_EQ(r, 15) << v.first << ": the older printers have the first block only";
      continue;
    }
    ASSERT_EQ(r, 0) << v.first << " " << ::testing::PrintToString(diario());
    // The expected length is the data length plus the ACK and two status bytes: variable 23, with
    // 6 data bytes, gives 9.
    EXPECT_EQ(ECFIF_tam_resposta_ecf, v.second + 3) << v.first;
  }
}

// Information codes after two items (rate 01 ICMS at 18%, rate 03 ISS at 5%) and a payment of 10.00.
TEST_F(Bematech, AnswersTheInformationCodes) {
  // Items of 10.00 and 5.00, so code 1 reads 00000000001500 (15.00 in 14 digits). The payment of
  // 10.00 leaves the receipt open.
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFBMTC_registra_item("1", "FEIJAO", "01", "1000", "1000"), 0);
  ASSERT_EQ(ECFBMTC_registra_item("2", "CORTE", "03", "1000", "500"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFBMTC_pagamento(1, "1000", nullptr, nullptr), 0);
  struct Caso {
    int codigo;
    int resultado;
    const char *texto;
  } casos[] = {
      {0, 0, ""},
      {1, 0, "00000000001500"},
      {2, 0, "1000"},
      {3, 0, "500"},
      {30, 0, "0"},
      {31, 0, "0001"},
      {32, 0, "BE091010100011234567"},
      {33, 0, "BEMATECH       "},
      {34, 0, "MP-4000 TH FI       "},
      {35, 0, "1"},
      {36, 0, "BE"},
      {37, 0, "_"},
      {40, 0, "010002"},
      {41, 0, "20070103090807"},
      {43, 0, "12.345.678/0001-95  "},
      {45, 0, "MERCADO MODELO LTDA"},
      {49, 0, "1250"},
      {51, 0, "001234"},
      {61, 0, "03"},
      {62, 0, "21"},
      {63, 0, "02"},
      {201, 0, "000000000000000"},
      {251, 15, ""},
      {361, 15, ""},
      {500, 15, ""},
      {-1, 15, ""},
  };
  for (const Caso &c : casos) {
    // "lixo" shows that every call rewrites the text, including the refusals, which leave it
    // empty.
    char texto[128] = "lixo";
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado) << c.codigo;
    EXPECT_STREQ(texto, c.texto) << c.codigo;
  }
  // A null destination gives 2.
  EXPECT_EQ(ECFIF_le_info(nullptr, 1), 2);
  // The rate totals once the receipt is closed: the first ICMS rate is rate 01, the first ISS rate 03.
  ASSERT_EQ(ECFBMTC_pagamento(1, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // Rate totals read only after the receipt closes: 10.00 under ICMS rate 01 (code 200) and 5.00
  // under ISS rate 03 (code 250).
  for (const Caso &c : {Caso{200, 0, "000000000001000"}, Caso{250, 0, "000000000000500"}}) {
    char texto[128] = "lixo";
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado) << c.codigo;
    EXPECT_STREQ(texto, c.texto) << c.codigo;
  }
}

TEST_F(Bematech, AnswersTheOlderPrintersCodesFromTheirOwnVariables) {
  pronto(kAntiga);
  struct Caso {
    int codigo;
    int resultado;
    const char *texto;
  } casos[] = {
      {32, 0, "470800000001234"}, {33, 0, "BEMATECH       "},
      {34, 0, "MP-20 FI II ECF-IF  "}, {35, 0, "0"},
      {37, 0, "6"},  {40, 0, "0326"},
      {43, 0, "12.345.678/0001-95"}, {44, 0, "111.222.333.44"},
      {49, 15, ""}, {56, 15, ""},
      {59, 15, ""}, {62, 0, "05"},
      {63, 0, "07"}, {300, 0, "00000000000000"},
  };
  for (const Caso &c : casos) {
    char texto[128] = "lixo";
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado) << c.codigo;
    EXPECT_STREQ(texto, c.texto) << c.codigo;
  }
}

TEST_F(Bematech, ReadsTheTaxRatesAndTheOperationNames) {
  pronto();
  struct Caso {
    int indice;
    int resultado;
    int tipo;
    const char *codigo, *percentual;
  } casos[] = {{0, 0, 0, "01", "18.00"}, {2, 0, 20, "03", "05.00"}, {15, 0, 99, "16", "00.00"},
               {16, 0, 4, "FF", "00.00"}, {18, 0, 6, "NN", "00.00"}, {19, 0, 24, "SF", "00.00"},
               {21, 0, 26, "SN", "00.00"}, {22, 19, 0, "", ""}, {-1, 19, 0, "", ""}};
  for (const Caso &c : casos) {
    // Zeroed so each text is ended. Layout: type byte at 0, two-character code from 1,
    // five-character percentage from 4. Indices 0 to 21 are valid; 22 and -1 give 19.
    uint8_t r[10] = {};
    ASSERT_EQ(ECFIF_le_tributacao(c.indice, r), c.resultado) << c.indice;
    if (c.resultado != 0) continue;
    EXPECT_EQ(r[0], c.tipo) << c.indice;
    EXPECT_STREQ(reinterpret_cast<const char *>(r + 1), c.codigo) << c.indice;
    EXPECT_STREQ(reinterpret_cast<const char *>(r + 4), c.percentual) << c.indice;
  }
}

TEST_F(Bematech, NamesTheOlderPrintersSupplyAndWithdrawalWithoutAsking) {
  pronto(kAntiga);
  char nome[18];
  // nome holds the type byte, a 16-character name and its zero. The journal stays empty because
  // the name of 51 comes without asking the printer; 52 gives 19.
  ASSERT_EQ(ECFIF_le_cnf(51, nome), 0);
  EXPECT_EQ(nome[0], 2);
  EXPECT_STREQ(nome + 1, "SANGRIA         ");
  EXPECT_TRUE(diario().empty());
  EXPECT_EQ(ECFIF_le_cnf(52, nome), 19);
}

}  // namespace
}  // namespace bematechtest

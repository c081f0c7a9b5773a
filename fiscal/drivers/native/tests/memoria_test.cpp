// The fiscal memory read record by record into the text report, the older report and the spreadsheet, byte for
// byte after a day on the printer (a taxpayer, an intervention, one Z reduction) on firmware with and without the
// tax sub-blocks; a callback that stops the dump; and the cheques of the three printer generations.
#include <fstream>

#include "nativo_teste.h"
#include "tests/dia_nativo.h"

namespace nativotest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Collects every character the dump passes to poe.
std::string g_saida;
std::vector<std::string> g_progresso;
int g_para_em = -1;        // the character callback asks to stop at this count
int g_progresso_para = -1;  // the progress callback asks to stop at this count

// Returns 1, which the dump treats as a request to stop, once g_para_em characters have been kept.
// With -1 the size never matches, so it never stops.
int poe(int c) {
  if (static_cast<int>(g_saida.size()) == g_para_em) return 1;
  g_saida += static_cast<char>(c);
  return 0;
}

// Same as poe for progress texts: once g_progresso_para texts are kept, it returns 1 instead of
// storing more.
int progresso(const char *t) {
  if (static_cast<int>(g_progresso.size()) == g_progresso_para) return 1;
  g_progresso.push_back(t);
  return 0;
}

// The text report after the day on firmware 0x0400. It counts events and reductions, and the Z
// reduction carries its tax lines.
const char kRelatorio0400[] =
    "Conteudo da Memoria Fiscal\n"
    "\n"
    "    Marca                       : MORVATH             \n"
    "    Modelo                      : KT7V                \n"
    "    Numero de fabricacao do ECF : 12345678\n"
    "    Versao do Software Basico   : 04.00\n"
    "\n"
    "    Numero de reinicios (CRO)              : 0001\n"
    "    Numero de estabelecimentos disponiveis : 0009   (Total: 0010)\n"
    "    Numero de eventos restantes            : 6997   (Total: 7000)\n"
    "    Numero de reducoes gravadas            : 0001   (Total: 2158)\n"
    "\n"
    "----- Contribuinte 1:\n"
    "\t\tInicio: 10/12/26\n"
    "\t\tIntervencoes: 1\n"
    "\t\tVenda Bruta: 00000000000046,90\n"
    "\n"
    "\t\tRUA DAS FLORES 100                          \n"
    "-----------------------------------------------------------------\n"
    "\n"
    "     1  10/12/26  09:30  0000                          Troca de CGC/IE\n"
    "     2  10/12/26  09:30  0001                          Intervencao\n"
    "\n"
    "Posicao   Data     Hora   CRO   CRZ\n"
    "     3  10/12/26  09:30  0001  0001\n"
    "                  Venda Bruta        00000000000046,90\n"
    "                    T18.00%          00000000000023,90\n"
    "                    Desconto ICMS    00000000000002,00\n"
    "                    Subst.Tributaria 00000000000021,00\n"
    "\n"
    "Fim da leitura da Memoria Fiscal.\n";

// The same memory on firmware 0x0200. Here it counts days rather than events, the start line names
// the ECF, and the reduction shows only its gross sales on its own line.
const char kRelatorio0200[] =
    "Conteudo da Memoria Fiscal\n"
    "\n"
    "    Marca                       : MORVATH             \n"
    "    Modelo                      : KT7V                \n"
    "    Numero de fabricacao do ECF : 12345678\n"
    "    Versao do Software Basico   : 02.00\n"
    "\n"
    "    Numero de reinicios (CRO)              : 0001\n"
    "    Numero de estabelecimentos disponiveis : 0009   (Total: 0010)\n"
    "    Numero de dias restantes               : 6997   (Total: 7000)\n"
    "\n"
    "----- Contribuinte 1:\n"
    "\t\tInicio: 10/12/26 (como ECF 0000)\n"
    "\t\tIntervencoes: 1\n"
    "\t\tVenda Bruta: 00000000000046,90\n"
    "\n"
    "\t\tRUA DAS FLORES 100                          \n"
    "-----------------------------------------------------------------\n"
    "\n"
    "     1  10/12/26  09:30  0000                          Troca de CGC/IE\n"
    "     2  10/12/26  09:30  0001                          Intervencao\n"
    "\n"
    "Posicao   Data     Hora   CRO   CRZ      Venda Bruta\n"
    "     3  10/12/26  09:30  0001  0001  00000000000046,90\n"
    "\n"
    "Fim da leitura da Memoria Fiscal.\n";

// Tab-separated spreadsheet with quoted texts: a header row, then one row per record. The Z
// reduction row adds CRZ, totals, ten ICMS and four ISS rate and value pairs, then cancellations,
// discounts and surcharges.
const char kPlanilha0400[] =
    "\"Pos\"\t\"Marca\"\t\"Modelo\"\t\"Fabricacao\"\t\"Dia\"\t\"Mes\"\t\"Ano\"\t\"Hora\"\t\"Minuto\"\t\""
    "\"\t\"CRO\"\t\"Tipo\"\t\"Evento\"\t\"Versao\"\t\"\"\t\"Usuario\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"CRZ\"\t"
    "\"Venda Bruta\"\t\"Subst.Tributaria\"\t\"Isencao\"\t\"Nao-Incidencia\"\t\"ICMS[0]\"\t\"Valor ICMS[0]"
    "\"\t\"ICMS[1]\"\t\"Valor ICMS[1]\"\t\"ICMS[2]\"\t\"Valor ICMS[2]\"\t\"ICMS[3]\"\t\"Valor ICMS[3]\"\t"
    "\"ICMS[4]\"\t\"Valor ICMS[4]\"\t\"ICMS[5]\"\t\"Valor ICMS[5]\"\t\"ICMS[6]\"\t\"Valor ICMS[6]\"\t\"IC"
    "MS[7]\"\t\"Valor ICMS[7]\"\t\"ICMS[8]\"\t\"Valor ICMS[8]\"\t\"ICMS[9]\"\t\"Valor ICMS[9]\"\t\"ISS[0]"
    "\"\t\"Valor ISS[0]\"\t\"ISS[1]\"\t\"Valor ISS[1]\"\t\"ISS[2]\"\t\"Valor ISS[2]\"\t\"ISS[3]\"\t\"Valo"
    "r ISS[3]\"\t\"Cancelam. ICMS\"\t\"Desconto ICMS\"\t\"Cancelam. ISSQN\"\t\"Desconto ISSQN\"\t\"Acresc"
    "imo ICMS\"\t\"Acrescimo ISSQN\"\n"
    "1\t\"MORVATH\"\t\"KT7V\"\t\"12345678\"\t10\t12\t26\t09\t30\t\" \"\t0\t29\t\"Troca de CGC/IE\"\t\"\""
    "\t1\t\"RUA DAS FLORES 100\"\t\"\"\t\"\"\t\"\"\t\"\"\n"
    "2\t\"MORVATH\"\t\"KT7V\"\t\"12345678\"\t10\t12\t26\t09\t30\t\" \"\t1\t27\t\"Intervencao\"\t\"\"\t1\t"
    "\"RUA DAS FLORES 100\"\t\"\"\t\"\"\t\"\"\t\"\"\n"
    "3\t\"MORVATH\"\t\"KT7V\"\t\"12345678\"\t10\t12\t26\t09\t30\t\" \"\t1\t31\t\"Reducao\"\t\"\"\t1\t\"RU"
    "A DAS FLORES 100\"\t\"\"\t\"\"\t\"\"\t\"\"\t1\t00000000000046,90\t00000000000021,00\t00000000000000,"
    "00\t00000000000000,00\t18,00\t00000000000023,90\t12,00\t00000000000000,00\t00,00\t00000000000000,00"
    "\t00,00\t00000000000000,00\t00,00\t00000000000000,00\t00,00\t00000000000000,00\t00,00\t0000000000000"
    "0,00\t00,00\t00000000000000,00\t00,00\t00000000000000,00\t00,00\t00000000000000,00\t05,00\t000000000"
    "00000,00\t00,00\t00000000000000,00\t00,00\t00000000000000,00\t00,00\t00000000000000,00\t000000000000"
    "00,00\t00000000000002,00\t00000000000000,00\t00000000000000,00\t00000000000000,00\t00000000000000,00"
    "\n";

// On 0x0200 the header and the reduction row end at gross sales.
const char kPlanilha0200[] =
    "\"Pos\"\t\"Marca\"\t\"Modelo\"\t\"Fabricacao\"\t\"Dia\"\t\"Mes\"\t\"Ano\"\t\"Hora\"\t\"Minuto\"\t\""
    "\"\t\"CRO\"\t\"Tipo\"\t\"Evento\"\t\"Versao\"\t\"\"\t\"Usuario\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"CRZ\"\t"
    "\"Venda Bruta\"\n"
    "1\t\"MORVATH\"\t\"KT7V\"\t\"12345678\"\t10\t12\t26\t09\t30\t\" \"\t0\t29\t\"Troca de CGC/IE\"\t\"\""
    "\t1\t\"RUA DAS FLORES 100\"\t\"\"\t\"\"\t\"\"\t\"\"\n"
    "2\t\"MORVATH\"\t\"KT7V\"\t\"12345678\"\t10\t12\t26\t09\t30\t\" \"\t1\t27\t\"Intervencao\"\t\"\"\t1\t"
    "\"RUA DAS FLORES 100\"\t\"\"\t\"\"\t\"\"\t\"\"\n"
    "3\t\"MORVATH\"\t\"KT7V\"\t\"12345678\"\t10\t12\t26\t09\t30\t\" \"\t1\t31\t\"Reducao\"\t\"\"\t1\t\"RU"
    "A DAS FLORES 100\"\t\"\"\t\"\"\t\"\"\t\"\"\t1\t00000000000046,90\n";

TEST_F(Nativo, DumpsTheFiscalMemoryByteForByte) {
  ASSERT_NO_FATAL_FAILURE(dianativo::trabalha_o_dia());
  struct Caso {
    int firmware;
    int (*dump)(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO);
    const char *esperado;
  } casos[] = {
      {0x0400, ECFIF_mf_em_disco, kRelatorio0400},   {0x0400, ECFIF_mf_em_disco_0, kRelatorio0400},
      {0x0400, ECFIF_mf_em_planilha, kPlanilha0400}, {0x0200, ECFIF_mf_em_disco, kRelatorio0200},
      {0x0200, ECFIF_mf_em_disco_0, kRelatorio0200}, {0x0200, ECFIF_mf_em_planilha, kPlanilha0200},
  };
  for (const Caso &c : casos) {
    // Only the firmware changes between cases; the fiscal memory written by the day stays the
    // same.
    com_impressora([&c](simnativa::Impressora &i) { i.config.firmware = c.firmware; });
    g_saida.clear();
    g_progresso.clear();
    // g_progresso is cleared in each case, so after the loop it holds only the last case's
    // progress, the 0x0200 spreadsheet.
    ASSERT_EQ(c.dump(poe, progresso), 0) << std::hex << c.firmware;
    EXPECT_EQ(g_saida, c.esperado) << std::hex << c.firmware;
  }
  EXPECT_THAT(g_progresso, ElementsAre("", "Dias:    0", "Dias:    1", "Dias:    2", "Dias:    3", "",
                                       "Dias:    3 (Fim)"));
  g_progresso.clear();
  // With no character callback the dump still walks the memory and returns 0. Its progress shows a
  // taxpayer pass ("CGC") before the days pass.
  ASSERT_EQ(ECFIF_mf_em_disco(nullptr, progresso), 0) << "nothing written";
  EXPECT_THAT(g_progresso, ElementsAre("CGC:  0", "CGC:  1", "", "CGC:  1 (Fim)", "Dias:    0", "Dias:    1",
                                       "Dias:    2", "Dias:    3", "", "Dias:    3 (Fim)"));
}

TEST_F(Nativo, StopsTheDumpWhenACallbackAsks) {
  struct Caso {
    int para_em, progresso_para;
  } casos[] = {{100, -1}, {0, -1}, {-1, 0}, {-1, 5}};
  for (const Caso &c : casos) {
    g_saida.clear();
    g_progresso.clear();
    g_para_em = c.para_em;
    g_progresso_para = c.progresso_para;
    // Any stop request makes the dump return -1.
    EXPECT_EQ(ECFIF_mf_em_disco(poe, progresso), -1) << c.para_em << " " << c.progresso_para;
    if (c.para_em >= 0) {
      // The output stops exactly at the prefix the callback allowed.
      EXPECT_EQ(g_saida, std::string(kRelatorio0400).substr(0, static_cast<size_t>(c.para_em)));
    }
    g_saida.clear();
    g_progresso.clear();
    // The spreadsheet dump obeys the same stop requests.
    EXPECT_EQ(ECFIF_mf_em_planilha(poe, progresso), -1) << c.para_em << " " << c.progresso_para;
  }
}

TEST_F(Nativo, ReadsTheRecordsOfTheFiscalMemory) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  ECFNAT_USUARIO u;
  std::memset(&u, 0xEE, sizeof u);
  // Taxpayer 0 starts on the three BCD date bytes shown, has a valid CRO range one restart wide,
  // and has a single address line.
  ASSERT_EQ(ECFIF_X_traz_usuario(0, &u, ECFIF_cfg), 0);
  EXPECT_EQ(std::memcmp(u.inicio, "\x10\x12\x26", 3), 0);
  EXPECT_EQ(u.cro_valido, 1);
  EXPECT_EQ(u.cro_fim - u.cro_inicio, 1);
  EXPECT_EQ(std::string(u.linhas[0]).substr(0, 18), "RUA DAS FLORES 100");
  EXPECT_EQ(u.linhas[1][0], '\0');
  // Asking past the last taxpayer or event returns 19.
  EXPECT_EQ(ECFIF_X_traz_usuario(1, &u, ECFIF_cfg), 19) << "no second taxpayer";
  ECFNAT_EVENTO e;
  ASSERT_EQ(ECFIF_X_traz_evento(1, &e, ECFIF_cfg), 0);
  EXPECT_EQ(e.tipo, ECFNAT_EV_INTERVENCAO);
  EXPECT_EQ(e.cro, 1);
  EXPECT_EQ(ECFIF_X_traz_evento(2, &e, ECFIF_cfg), 19);
  // Each byte holds two decimal digits, one per nibble, so 0x12 0x34 reads as 1234.
  EXPECT_EQ(ECFIF_X_conv_bcd4(reinterpret_cast<const uint8_t *>("\x12\x34")), 1234);
  // With no callback given, reporting progress returns 0.
  EXPECT_EQ(ECFIF_X_informa_progresso(1, nullptr, 3), 0);
}

}  // namespace
}  // namespace nativotest

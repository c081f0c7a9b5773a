// Line layout: field formats, templates, the top line by column count, titles, the foot, and the document's
// line counter.
#include <string>
#include <vector>

#include "nucleo_teste.h"

namespace {

using ktrcb::Campo;
using nucleo_teste::Nucleo;

// formata_campo returns how many characters it wrote; the extra 64 bytes give room beyond a full
// line.
std::string formata(const Campo &c) {
  char t[ktrcb::kTamLinha + 64];
  return std::string(t, static_cast<size_t>(ktrcb::formata_campo(t, c)));
}

// One field case: a test name, the descriptor byte (kind plus low bits), the BCD or text bytes,
// and the expected text.
struct Formato {
  const char *nome;
  uint8_t descritor;
  std::vector<uint8_t> valor;
  const char *esperado;
};

class ModeloCampos : public Nucleo, public ::testing::WithParamInterface<Formato> {};

TEST_P(ModeloCampos, FormatsTheFieldAsItsDescriptorSays) {
  EXPECT_EQ(formata({GetParam().descritor, GetParam().valor.data()}), GetParam().esperado);
}

// kValor is 12345678 cents in BCD. kRelogio is a nine-byte clock whose bytes 3, 2 and 1 print as
// day, month and year, 18/12/24, followed by 10:30.
const std::vector<uint8_t> kValor{0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78};
const std::vector<uint8_t> kZero(8, 0);
const std::vector<uint8_t> kRelogio{0x21, 0x24, 0x12, 0x18, 0x10, 0x30, 0x05, 0x00, 0x01};

// For amounts, the low bits pick how many bytes or positions are shown: 24 right-aligns in 14
// positions, 22 uses the last 5 bytes, and 8 keeps the leading zeros. The date cases show how the
// first clock byte and the year print: 0x20/99 gives 1999, 0x20/00 gives 2000, 0x21/00 gives 2100.
// Control bytes in text, 0x01 and 0x00 alike, become blanks.
INSTANTIATE_TEST_SUITE_P(
    Campos, ModeloCampos,
    ::testing::Values(
        Formato{"ValorZeroEm14Posicoes", ktrcb::kCampoValor | 24, kZero, "             0,00"},
        Formato{"ValorEm14Posicoes", ktrcb::kCampoValor | 24, kValor, "        123456,78"},
        Formato{"ValorDosUltimos5Bytes", ktrcb::kCampoValor | 22, kValor, "    123456,78"},
        Formato{"ValorComZeros", ktrcb::kCampoValor | 8, kValor, "00000000123456,78"},
        Formato{"NumeroPreenchido", ktrcb::kCampoNumero | 18, {0x00, 0x07}, "   7"},
        Formato{"NumeroZeroPreenchido", ktrcb::kCampoNumero | 18, {0x00, 0x00}, "   0"},
        Formato{"NumeroComZeros", ktrcb::kCampoNumero | 3, {0x00, 0x01, 0x23}, "000123"},
        Formato{"DataDe1995", ktrcb::kCampoData | ktrcb::kDataCurta, {0x01, 0x02, 0x95}, "01/02/1995"},
        Formato{"DataDe2024", ktrcb::kCampoData | ktrcb::kDataCurta, {0x01, 0x02, 0x24}, "01/02/2024"},
        Formato{"RelogioComHoraEVerao", ktrcb::kCampoData | ktrcb::kDataHora | ktrcb::kDataVerao, kRelogio,
                "18/12/2024 10:30V"},
        Formato{"RelogioComHora", ktrcb::kCampoData | ktrcb::kDataHora, kRelogio, "18/12/2024 10:30"},
        Formato{"RelogioSoData", ktrcb::kCampoData, kRelogio, "18/12/2024"},
        Formato{"Seculo20", ktrcb::kCampoData, {0x20, 0x99, 0x12, 0x31, 0, 0, 0, 0, 0}, "31/12/1999"},
        Formato{"Ano2000", ktrcb::kCampoData, {0x20, 0x00, 0x01, 0x01, 0, 0, 0, 0, 0}, "01/01/2000"},
        Formato{"Ano2100", ktrcb::kCampoData, {0x21, 0x00, 0x01, 0x01, 0, 0, 0, 0, 0}, "01/01/2100"},
        Formato{"TextoSemControles", ktrcb::kCampoTexto | 5, {'A', 0x01, 'B', 0x00, 'C'}, "A B C"}),
    [](const ::testing::TestParamInfo<Formato> &i) { return i.param.nome; });

// Each '@' takes the next field in order. Every carriage return ends a printed line, and a leading
// '!' makes it expanded. Text after the last carriage return ("perdida") is never printed.
TEST_F(Nucleo, ATemplatePrintsEachLineEndedByACarriageReturn) {
  const uint8_t coo[3] = {0x00, 0x04, 0x56};
  const Campo campos[] = {{ktrcb::kCampoNumero | 3, coo}, {ktrcb::kCampoTexto | 3, "XYZ"}};
  ktrcb::imprime_modelo(campos, "COO:@\r!T@\rperdida");
  EXPECT_EQ(pvtest::linhas_impressas(), (std::vector<std::string>{linha("COO:000456"), expandida("TXYZ")}));
}

// At 40 columns, the 46-character text is cut to its first 40 characters.
TEST_F(Nucleo, ALineLongerThanTheColumnsIsCut) {
  dispositivo().colunas = 40;
  ktrcb::imprime_texto("0123456789012345678901234567890123456789ABCDEF\r");
  EXPECT_EQ(pvtest::linhas_impressas(), (std::vector<std::string>{"linha 0123456789012345678901234567890123456789"}));
}

struct Topo {
  int colunas;
  const char *esperado;
};

class ModeloTopo : public Nucleo, public ::testing::WithParamInterface<Topo> {};

// The expected line is built at the device's column count, but never wider than 58.
TEST_P(ModeloTopo, TheTopLineTemplateFollowsTheColumnCount) {
  dispositivo().colunas = GetParam().colunas;
  ktrcb::imprime_cabecalho();
  const int largura = GetParam().colunas > 58 ? 58 : GetParam().colunas;
  EXPECT_EQ(pvtest::linhas_impressas(), (std::vector<std::string>{linha(GetParam().esperado, largura)}));
}

// The gaps between date, terminal and COO grow with the columns, up to 56. 64 columns print the
// same text as 56.
INSTANTIATE_TEST_SUITE_P(Colunas, ModeloTopo,
                         ::testing::Values(Topo{40, "18/12/2024 10:30   Caixa:0012 COO:000123"},
                                           Topo{42, "18/12/2024 10:30   Caixa:0012   COO:000123"},
                                           Topo{45, "18/12/2024 10:30     Caixa:0012    COO:000123"},
                                           Topo{48, "18/12/2024 10:30       Caixa:0012     COO:000123"},
                                           Topo{50, "18/12/2024 10:30       Caixa:0012       COO:000123"},
                                           Topo{56, "18/12/2024 10:30          Caixa:0012          COO:000123"},
                                           Topo{64, "18/12/2024 10:30          Caixa:0012          COO:000123"}),
                         [](const ::testing::TestParamInfo<Topo> &i) { return std::to_string(i.param.colunas); });

// While flag file 4 exists, the top line shows the time one hour later, marked 'V': 10:30 becomes
// 11:30V.
TEST_F(Nucleo, TheTopLineShowsDaylightSavingTimeAnHourLater) {
  std::ofstream("Q91Q0004.XXX") << "\n";
  ktrcb::imprime_cabecalho();
  EXPECT_EQ(pvtest::linhas_impressas(),
            (std::vector<std::string>{linha("18/12/2024 11:30V      Caixa:0012     COO:000123")}));
}

// Options bit 0x01 drops the top line, both alone and before a title. The title is centred in 24
// expanded columns: (24 - 9) / 2 = 7 leading blanks for "LEITURA X".
TEST_F(Nucleo, TheOptionsBitSuppressesTheTopLineButNotInTheFoot) {
  *ktrcb::im(ktrcb::img::kOpcoes) = 0x01;
  ktrcb::imprime_cabecalho();
  ktrcb::imprime_titulo("LEITURA X");
  EXPECT_EQ(pvtest::linhas_impressas(), (std::vector<std::string>{expandida("       LEITURA X")}));
}

// Each title is preceded by the top line. A title longer than 24 characters is cut, not centred.
// imprime_titulo_cmd takes its text up to the carriage return and ignores its second argument.
TEST_F(Nucleo, TitlesAreCentredInExpandedPrint) {
  ktrcb::imprime_titulo("LEITURA X");
  ktrcb::imprime_titulo("UM TITULO MAIOR QUE A METADE");
  ktrcb::imprime_titulo_cmd("DO COMANDO\r", "IGNORADO");
  EXPECT_EQ(pvtest::linhas_impressas(),
            (std::vector<std::string>{linha("18/12/2024 10:30       Caixa:0012     COO:000123"),
                                      expandida("       LEITURA X"),
                                      linha("18/12/2024 10:30       Caixa:0012     COO:000123"),
                                      expandida("UM TITULO MAIOR QUE A ME"),
                                      linha("18/12/2024 10:30       Caixa:0012     COO:000123"),
                                      expandida("       DO COMANDO")}));
}

// The foot prints the top line even with options bit 0x01 set, then the factory line, and clears
// the header notes byte.
TEST_F(Nucleo, TheFootPrintsTheFactoryLineAndClearsTheHeaderNote) {
  *ktrcb::im(ktrcb::img::kNotasCabecalho) = 0x01;
  *ktrcb::im(ktrcb::img::kOpcoes) = 0x01;  // the foot's top line is printed all the same
  ktrcb::imprime_rodape();
  EXPECT_EQ(pvtest::linhas_impressas(), (std::vector<std::string>{linha("18/12/2024 10:30       Caixa:0012     COO:000123"),
                                                                  linha("MORVATH  KT7V   Fabr:00000001")}));
  EXPECT_EQ(*ktrcb::im(ktrcb::img::kNotasCabecalho), 0);
}

// With an identification text set, the factory line is replaced by a different prefix followed by
// that text, '@' included as written.
TEST_F(Nucleo, AnIdentificationTextReplacesTheFactoryLine) {
  ktrcb::nucleo.tem_texto_id = true;
  std::strcpy(ktrcb::nucleo.texto_id, "LOJA 7 @ CAIXA 3");
  ktrcb::imprime_rodape();
  EXPECT_EQ(pvtest::linhas_impressas().back(), linha("Morvath  KTRCB  LOJA 7 @ CAIXA 3"));
}

// Document lines count 1 to 10 and then start again at 1. A leading '!' in imprime_linha_doc is
// printed as text, not taken as expanded. Document type 99 keeps the counter at 0, and
// imprime_linha resets any count to 0.
TEST_F(Nucleo, DocumentLinesCountToTenAndStartAgainExceptInReceipts) {
  uint8_t &contador = *ktrcb::im(ktrcb::img::kLinhasPagina);
  std::vector<int> contagens;
  for (int i = 0; i < 11; ++i) {
    ktrcb::imprime_linha_doc("!NAO EXPANDE");
    contagens.push_back(contador);
  }
  EXPECT_EQ(contagens, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
  EXPECT_EQ(pvtest::linhas_impressas().back(), linha("!NAO EXPANDE"));
  *ktrcb::im(ktrcb::img::kTipoDocumento) = 99;
  ktrcb::imprime_linha_doc("CUPOM");
  EXPECT_EQ(contador, 0);
  contador = 5;
  ktrcb::imprime_linha("QUALQUER");
  EXPECT_EQ(contador, 0);
}

// When the device answers 1 for a line, the same line is sent again, so "DE NOVO" is printed
// twice.
TEST_F(Nucleo, ALineIsSentAgainWhileTheDeviceAsksForIt) {
  dispositivo().resultado_linha = 1;
  ktrcb::imprime_texto("DE NOVO\r");
  EXPECT_EQ(pvtest::linhas_impressas(), (std::vector<std::string>{linha("DE NOVO"), linha("DE NOVO")}));
}

}  // namespace

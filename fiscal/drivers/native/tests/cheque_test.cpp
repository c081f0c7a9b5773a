// Cheques on the three printer generations (the field list, the printer's stored layouts, texts placed by the
// driver), the CMC-7 read, the sensor waits and authentication, and the reads of names from the printer's memory.
#include <fstream>

#include "nativo_teste.h"
#include "pvfpbase.h"
#include "pvinwords.h"

namespace nativotest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

void grava(const std::string &arquivo, const std::string &texto) {
  // Written in binary, so the file holds the text's bytes unchanged.
  std::ofstream f(arquivo, std::ios::binary);
  f << texto;
}

// A "DEFINCHQ.CFG" line for bank 237: two-digit fields at their offsets (lines from 0, columns from the right edge).
std::string linha_237() {
  // A 65-character line: the bank code in columns 0 to 3, and each two-digit field written at its
  // offset.
  std::string l(65, ' ');
  l.replace(0, 4, "0237");
  const std::pair<int, const char *> campos[] = {
      {12, "01"}, {15, "20"}, {17, "02"}, {19, "03"}, {22, "68"}, {24, "02"}, {26, "05"}, {29, "77"}, {31, "09"},
      {33, "07"}, {36, "76"}, {38, "10"}, {40, "09"}, {43, "32"}, {45, "28"}, {47, "20"}, {49, "05"}};
  for (const auto &c : campos) l.replace(static_cast<size_t>(c.first), 2, c.second);
  return l;
}

class Cheque : public Nativo {
 protected:
  void SetUp() override {
    Nativo::SetUp();
    // Each test starts with two-digit years unless it sets ECFCHQ_ano_com_4 itself.
    ECFCHQ_ano_com_4 = 0;
  }
  std::vector<std::string> impressos() {
    return com_impressora([](simnativa::Impressora &i) { return i.cheques; });
  }
  // Sets the firmware and loose-sheet support, and whether the cheque goes as one field list or as
  // the stored layout part by part.
  void geracao(int firmware, bool lista) {
    com_impressora([=](simnativa::Impressora &i) {
      i.config.firmware = firmware;
      i.config.folha_solta = true;
      i.config.cheque_por_lista = lista;
    });
  }
};

TEST_F(Cheque, SendsTheWholeChequeAsAFieldList) {
  geracao(0x0400, true);
  ASSERT_EQ(ECFCHQ_imprime_cheque(" FULANO DE TAL ", "SAO PAULO", "01052024", "0237", "123456", "TEXTO UM", nullptr,
                                  nullptr),
            0);
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "RIO", "010524", "1", "005000", nullptr, "", nullptr), 0);
  // The field list trims the payee and drops the bank code's leading zeros ("0237" becomes "237").
  // The amount is in cents ("123456" becomes "1234,56"). A six-digit date "010524" gives the same
  // "01/05/2024" as the eight-digit one.
  EXPECT_THAT(impressos(), ElementsAre("b=237;v=1234,56;d=01/05/2024;f=FULANO DE TAL;c=SAO PAULO;t=TEXTO UM",
                                       "b=1;v=50,00;d=01/05/2024;f=FULANO;c=RIO;t="));
  sim().limpa_registros();
  struct Caso {
    const char *favorecido, *banco, *valor;
  } recusados[] = {{"FULANO", "0237", "50"}, {"", "0237", "123456"}, {"FULANO", "0000", "123456"},
                   {nullptr, "1", "100"},    {"FULANO", "1", "12a45"}};
  // Each refused cheque returns 2 before any cheque command is sent.
  for (const Caso &c : recusados) {
    EXPECT_EQ(ECFCHQ_imprime_cheque(c.favorecido, "RIO", "010524", c.banco, c.valor, nullptr, nullptr, nullptr), 2)
        << c.valor;
  }
  EXPECT_THAT(comandos(), ::testing::Each(::testing::StartsWith("0"))) << "only the version asked";
}

TEST_F(Cheque, FillsThePrintersStoredLayoutPartByPart) {
  geracao(0x0400, false);
  grava("DEFINCHQ.CFG", "0001 OUTRO BANCO\n" + linha_237() + "\n");
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "010524", "237", "123456", "TEXTO UM", "TEXTO DOIS", nullptr),
            0);
  // After a stored-layout cheque, ECFIF_retornado holds the three bytes 1, 1, 0.
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string("\x01\x01\x00", 3));
  // Not in the file: the bank code alone; the year with four digits takes the second text's fields.
  ECFCHQ_ano_com_4 = 1;
  ASSERT_EQ(ECFCHQ_imprime_cheque("BELTRANO", "RIO", "010524", "999", "5", nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFCHQ_imprime_cheque("BELTRANO", "RIO", "010524", "237", "5", nullptr, nullptr, nullptr), 0);
  // The four-digit year rewrites bank 237's layout fields at offsets 58, 61 and 63 (to "09", "07",
  // "06"), and sends "B=20", the century of 2024.
  std::string com_seculo = "0000" + linha_237().substr(4);
  com_seculo.replace(58, 2, "09").replace(63, 2, "06").replace(61, 2, "07");
  // The currency names are sent as M= and N=, each without a leading blank.
  const std::string moeda = std::string("M=") + (EXTENSO_txt_moeda_sing + (EXTENSO_txt_moeda_sing[0] == ' ' ? 1 : 0));
  const std::string moedas = std::string("N=") + (EXTENSO_txt_moeda_plur + (EXTENSO_txt_moeda_plur[0] == ' ' ? 1 : 0));
  // Each part list starts with the layout after "k=", with the bank code written as "0000". The
  // amount follows padded to 14 digits, then payee, city, date and the two texts.
  EXPECT_THAT(impressos(),
              ElementsAre("k=0000" + linha_237().substr(4) + "|" + moeda + "|" + moedas +
                              "|3=00000000123456|0=FULANO|1=SAO PAULO|2=010524|A=TEXTO UM|B=TEXTO DOIS",
                          "k=0999|" + moeda + "|" + moedas + "|3=00000000000005|0=BELTRANO|1=RIO|2=010524",
                          "k=" + com_seculo + "|" + moeda + "|" + moedas +
                              "|3=00000000000005|0=BELTRANO|1=RIO|2=010524|B=20"));
}

TEST_F(Cheque, SendsTheLayoutAgainWhenTheAmountIsRefused) {
  geracao(0x0400, false);
  grava("DEFINCHQ.CFG", linha_237() + "\n");
  com_impressora([](simnativa::Impressora &i) { i.config.recusa_valor_cheque = 1; });
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "RIO", "010524", "237", "100", nullptr, nullptr, nullptr), 0);
  // On the refusal, the layout is sent again with the field at offset 22 raised from "68" to "69".
  std::string mais_um = "0000" + linha_237().substr(4);
  mais_um.replace(22, 2, "69");
  const std::vector<std::string> c = comandos();
  EXPECT_THAT(c, ::testing::Contains("k" + mais_um));
  // Firmware below 0x0350 takes the refusal as it is.
  geracao(0x0300, false);
  com_impressora([](simnativa::Impressora &i) { i.config.recusa_valor_cheque = 1; });
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "RIO", "010524", "237", "100", nullptr, nullptr, nullptr), 2);
}

// On firmware 0x0160 the driver lays out the loose sheet itself, using bank 1's layout for a bank
// not in the file.
TEST_F(Cheque, PlacesEveryTextOnTheLooseSheetOfOlderPrinters) {
  geracao(0x0160, false);
  ECFCHQ_ano_com_4 = 1;
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO DE TAL", "SAO PAULO", "010524", "999", "123456", "TEXTO", nullptr, nullptr),
            0);
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string("\x00\x00\x00", 3)) << "bank 1 has no extra texts";
  const std::vector<std::string> folhas = impressos();
  ASSERT_EQ(folhas.size(), 1u);
  std::vector<std::string> linhas;
  // The sheet is split at newlines; any text after the last newline is not taken as a line.
  for (size_t i = 0, f; (f = folhas[0].find('\n', i)) != std::string::npos; i = f + 1) {
    linhas.push_back(folhas[0].substr(i, f - i));
  }
  ASSERT_GE(linhas.size(), 12u);
  // Bank 1's layout: the amount ends at column 78 of line 2, the payee from column 4 of line 9, the city ends at
  // column 49 of line 12, the day at 51, the month at 61, the century before the year at 77.
  EXPECT_EQ(linhas[1].substr(68), "(1.234,56)");
  EXPECT_EQ(linhas[8].substr(3), "FULANO DE TAL");
  EXPECT_EQ(linhas[11].substr(40, 9), "SAO PAULO");
  EXPECT_EQ(linhas[11].substr(50, 2), "01");
  EXPECT_EQ(linhas[11].substr(60, 4), "MAIO");
  EXPECT_EQ(linhas[11].substr(74), "2024");
  EXPECT_EQ(linhas[3].size(), 78u) << "the words filled with '*' to the last column";
  EXPECT_EQ(linhas[3].back(), '*');
  EXPECT_EQ(linhas[6].back(), '*');
}

TEST_F(Cheque, PrintsNoMonthNameForMonthZero) {
  geracao(0x0120, false);
  // Month "00" in the date must print no month name.
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "RIO", "010024", "1", "100", nullptr, nullptr, nullptr), 0);
  const std::string folha = impressos().at(0);
  for (const char *mes : {"JANEIRO", "DEZEMBRO", "MAIO"}) EXPECT_EQ(folha.find(mes), std::string::npos) << mes;
}

TEST_F(Cheque, TellsThePrinterWithoutLooseSheetByItsVersion) {
  // The default printer has no loose sheet, so after asking only the version ("0") the cheque
  // returns 61.
  EXPECT_EQ(ECFCHQ_imprime_cheque("F", "C", "010524", "1", "100", nullptr, nullptr, nullptr), 61);
  EXPECT_EQ(comandos(), std::vector<std::string>{"0"});
}

TEST_F(Nativo, ReadsTheChequesCmc7Line) {
  char linha[80];
  // Without a reader the read returns 69.
  EXPECT_EQ(ECFIF_le_cmc7(linha, 30), 69) << "no reader";
  com_impressora([](simnativa::Impressora &i) {
    i.config.cmc7 = true;
    i.config.cmc7_lido = "=00100202=00 90000005^200000000012/";
  });
  sim().limpa_registros();
  std::memset(linha, '#', sizeof linha);
  ASSERT_EQ(ECFIF_le_cmc7(linha, 100), 0);
  EXPECT_EQ(comandos(), (std::vector<std::string>{"0", "v", "P0000A61"}));
  // '=' becomes '<', '^' becomes '>', '/' becomes ':', and the blank is dropped. The 35-character
  // read gives 34 characters, and the '#' after them shows no terminating zero was written.
  EXPECT_EQ(std::string(linha, 35), "<00100202<0090000005>200000000012:#") << "blanks skipped, no zero written";
  std::memset(linha, '#', sizeof linha);
  ASSERT_EQ(ECFIF_le_cmc7(linha, 5), 0);
  // A limit of 5 writes exactly five characters and leaves the sixth byte untouched.
  EXPECT_EQ(std::string(linha, 6), "<0010#");
}

TEST_F(Nativo, WaitsForTheSensorsAMinuteAtMost) {
  EXPECT_EQ(ECFIF_sensores_ok(), 0);
  // With the sensor command failing, the wait ends with 37 only after at least 60 simulated
  // seconds.
  falha(simecf::TipoFalha::erro, "S", 14, 0, 1000);
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFIF_sensores_ok(), 37);
  EXPECT_GE(relogio_->passados() - antes, 60);
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
}

TEST_F(Nativo, AuthenticatesAndTellsWhetherADocumentIsInserted) {
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
  com_impressora([](simnativa::Impressora &i) { i.config.documento_inserido = true; });
  EXPECT_EQ(ECFIF_tem_doc_autent(), 1);
  sim().limpa_registros();
  ECFIF_autenticacao("AUTENTICADO");
  const std::vector<std::string> c = comandos();
  ASSERT_GE(c.size(), 2u);
  // The text goes after an 'n', followed by a version query "0", and no bytes are returned.
  EXPECT_EQ(c[0], "nAUTENTICADO");
  EXPECT_EQ(c[1], "0");
  EXPECT_EQ(c.size(), 2u) << "firmware 0x0400 does not wait for the sensors";
  EXPECT_EQ(ECFIF_tam_retorno, 0);
}

TEST_F(Nativo, ReadsNamesFromThePrintersMemory) {
  char nome[20];
  std::memset(nome, '#', sizeof nome);
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(1, nome), 0);
  EXPECT_EQ(std::string(nome, 6), "CARTAO");
  // The payment form's name ends with a zero at index 16 and leaves the next byte untouched; the
  // CNF name ends at index 17.
  EXPECT_EQ(nome[16], '\0');
  EXPECT_EQ(nome[17], '#');
  uint8_t cnf[20];
  std::memset(cnf, '#', sizeof cnf);
  ASSERT_EQ(ECFIF_le_cnf(0, cnf), 0);
  EXPECT_EQ(cnf[17], '\0');
  EXPECT_EQ(cnf[18], '#');
  EXPECT_THAT(comandos(), ElementsAre("P038816", "P003217"));
  falha(simecf::TipoFalha::erro, "P", 9);
  std::memset(nome, '#', sizeof nome);
  // A failing read returns the printer's code 9 and leaves the caller's buffer untouched.
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 9);
  EXPECT_EQ(nome[0], '#');
}

TEST_F(Nativo, WritesTheNumberFieldsOfTheArguments) {
  ECFIF_espaceja(7);
  ECFIF_espaceja(123);
  ECFIF_canc_item(12, std::string(80, 'c').c_str());
  ECFIF_linha_marcacao(3);
  ECFIF_configura_avulso(12, 1, 23, 4567);
  ECFIF_inicia_cnf(105);
  ECFIF_entra_verao();
  ECFIF_sai_verao();
  // ECFIF_espaceja keeps two digits, so 123 becomes "U23". The 80-character cancel text is cut to
  // 56 characters. Entering and leaving daylight time send "\1" and "\0".
  EXPECT_THAT(comandos(), ElementsAre("U07", "U23", "d0012" + std::string(56, 'c'), "[03", "`0001002345672", "705",
                                      "\\1", "\\0"));
}

}  // namespace
}  // namespace nativotest

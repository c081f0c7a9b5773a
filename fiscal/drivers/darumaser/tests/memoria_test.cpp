// The Daruma serial driver's fiscal memory, tape memory, Ato COTEPE records and cheques against the simulated
// printer.
#include "darumaser_teste.h"

namespace darumasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A by-reduction reading goes to F233 as "3", "00", the four-digit first reduction, "00" and the
// four-digit last one. A simplified by-date reading goes as "2" and the twelve digits. A ten-digit
// date or a seven-digit range returns 2, and the empty journal shows nothing reached the printer.
TEST_F(Daruma, PrintsFiscalMemoryReadings) {
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("00120015"), 0);
  EXPECT_EQ(argumentos(diario(), "F233"), "3" "00" "0012" "00" "0015");
  EXPECT_EQ(ECFIF_mf_le_simpl_por_data("011226311226"), 0);
  EXPECT_EQ(argumentos(diario(), "F233"), "2011226311226");
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_mf_le_por_data("0112263112"), 2);
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("0012001"), 2);
  EXPECT_TRUE(diario().empty());
}

TEST_F(Daruma, SendsFiscalMemoryReadingsLineByLine) {
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  // A null character callback returns 2, and so does a seven-digit reduction range even with a
  // callback.
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 2);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&caracter, nullptr, "0001009", 1), 2);
  // With no range, the whole memory is read: F233 with "1", reductions 0000 to 9999. The first
  // progress report comes before any line, so it counts zero lines.
  ASSERT_EQ(ECFIF_mf_em_disco(&caracter, &progresso), 0);
  EXPECT_EQ(argumentos(diario(), "F233"), "1" "00" "0000" "00" "9999");
  EXPECT_THAT(recebidos(), HasSubstr("CRZ 0011"));
  EXPECT_THAT(recebidos(), HasSubstr("\nFim da leitura da Memoria Fiscal.\n"));
  ASSERT_FALSE(progressos().empty());
  EXPECT_EQ(progressos()[0], "Linhas:        0");
  // A progress function that asks to stop at the second line.
  progressos().clear();
  // The stopping progress function makes the reading return 45.
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, &para, "00010099", 0), 45);
}

TEST_F(Daruma, SendsTheTapeMemoryLineByLine) {
  com_estado([](simecf::Estado &e) { fita(e); return 0; });
  // A tape reading by COO goes to R201 as "023" and the two six-digit numbers. Document 4 lies
  // outside 2 to 3, so it must not appear.
  ASSERT_EQ(ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "000002000003"), 0);
  EXPECT_EQ(argumentos(diario(), "R201"), "023000002000003");
  EXPECT_THAT(recebidos(), HasSubstr("DOCUMENTO 2 Ac\xC9 x"));
  EXPECT_EQ(recebidos().find("DOCUMENTO 4"), std::string::npos);
  recebidos().clear();
  ASSERT_EQ(ECFIF_mfd_em_disco_por_data(&caracter, nullptr, "311226311226"), 0);
  // By date the arguments are "024", the two six-digit dates and a fixed tail. An eleven-digit COO
  // range returns 2.
  EXPECT_EQ(argumentos(diario(), "R201"), "024311226311226111111111111111111110000000000000");
  EXPECT_THAT(recebidos(), HasSubstr("DOCUMENTO 5"));
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "00000200000"), 2);
}

TEST_F(Daruma, WritesReadingsIntoSignedFiles) {
  com_estado([](simecf::Estado &e) { fita(e); return 0; });
  int saida = 7;
  // saida starts at 7 so the test can see the driver write 0 into it on success.
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("MFD.TXT", &saida, "000001000006"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(arquivo("MFD.TXT"), HasSubstr("DOCUMENTO 6"));
  EXPECT_EQ(arquivo("GER_LEIT.TXT"), "") << "renamed without a signing hook";
  app_->instala_assinatura();
  // Once a signing hook is installed and answers 3, the reading into a file returns 4.
  app_->responde_assinatura(3);
  EXPECT_EQ(ECFIF_mf_em_arq_por_reducao("MF.TXT", &saida, "00010099", 1), 4);
  // A failed reading signs nothing, the destination removed all the same.
  { std::ofstream("MFD.TXT") << "velho"; }
  falha(TipoFalha::silencio, "R201");
  saida = 7;
  // A silent R201 gives 37, and saida is still set to 0.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("MFD.TXT", &saida, "011226311226"), 37);
  EXPECT_EQ(saida, 0);
  EXPECT_FALSE(std::ifstream("MFD.TXT").good());
}

// Blocks "001" and four hexadecimal digits, from 0000, each appended from its position 9; the first failed one
// ends the dump. (All 1,024 take a minute and a half on the bench: this runs the first ones.)
TEST_F(Daruma, DumpsTheFiscalMemoryInBlocks) {
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  sim().limpa_registros();
  simecf::Falha f;
  f.tipo = TipoFalha::silencio;
  f.comando = "R201";
  f.quadro = 3;
  sim().falha(f);
  int saida = 7;
  // The third R201 frame is silenced, so the dump stops at block 0002 with 37. Only the two blocks
  // already answered, 2 × 1024 = 2048 bytes, stay in the file, and progress is reported at 0, 1024
  // and 2048 bytes.
  EXPECT_EQ(ECFIF_binMF_em_arq("MF.BIN", &saida, &progresso, 0), 37);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), ElementsAre("R201(0010000)=0", "R201(0010001)=0", "R201(0010002)=silencio"));
  const std::string mf = arquivo("MF.BIN");
  EXPECT_EQ(mf.size(), 2048u);
  EXPECT_EQ(mf.substr(0, 10), "1012260011");
  EXPECT_THAT(progressos(), ElementsAre("Arq.MF         0b", "Arq.MF      1024b", "Arq.MF      2048b"));
  // An output path that cannot be created returns 44.
  EXPECT_EQ(ECFIF_binMF_em_arq("pasta/que/nao/existe", nullptr, nullptr, 0), 44);
}

TEST_F(Daruma, DumpsTheTapeMemoryByteForByte) {
  com_estado([](simecf::Estado &e) { fita(e); return 0; });
  int saida = 7;
  // A five-digit first COO returns 2, and saida is still written as 0.
  EXPECT_EQ(ECFIF_binMFD_por_coo("MFD.BIN", &saida, &progresso, 0, "00001", "000006"), 2);
  EXPECT_EQ(saida, 0);
  ASSERT_EQ(ECFIF_binMFD_por_coo("MFD.BIN", &saida, &progresso, 0, "000001", "000006"), 0);
  // A valid range goes to R201 as "0072" and the two six-digit COOs.
  EXPECT_EQ(argumentos(diario(), "R201"), "0072000001000006");
  // The file: every block as it came, the first without its 7-byte header; a carriage return and a byte equal to
  // the running check inside a block did not end it.
  std::string recebido;
  // Concatenates every byte the simulated printer sent, in order, to compare with the file.
  for (const simecf::Troca &t : sim().trocas()) {
    if (t.sentido == '<') recebido += t.bytes;
  }
  EXPECT_EQ(arquivo("MFD.BIN"), recebido.substr(7));
  for (int i = 1; i <= 6; ++i) EXPECT_THAT(arquivo("MFD.BIN"), HasSubstr("DOCUMENTO " + std::to_string(i)));
  EXPECT_EQ(progressos()[0], "Arq.MFD");
  // By dates: day, month and two-digit year of each.
  sim().limpa_registros();
  // Eight-digit dates are cut to six digits (ddmmyy) after "0071".
  ASSERT_EQ(ECFIF_binMFD_por_data("MFD.BIN", nullptr, nullptr, 0, "01122026", "31122026"), 0);
  EXPECT_EQ(argumentos(diario(), "R201"), "0071011226311226");
}

TEST_F(Daruma, StopsATapeMemoryDumpWhenAsked) {
  com_estado([](simecf::Estado &e) { fita(e); return 0; });
  // A progress callback that asks to stop makes the tape dump return 45.
  EXPECT_EQ(ECFIF_binMFD_por_coo("MFD.BIN", nullptr, &para, 0, "000001", "000006"), 45);
}

// Splits text at newlines and drops them. Through getline, a final newline adds no empty element,
// so "a\nb\n" gives {"a", "b"}.
std::vector<std::string> linhas_de(const std::string &texto) {
  std::vector<std::string> v;
  std::istringstream s(texto);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

TEST_F(Daruma, WritesTheAtoCotepeRecords) {
  pronto();
  ECFIF_ATOCOTEPE ctx = {nullptr, 0};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&ctx, 1), 0);
  // inicia with 1 leaves tamanho at 1278.
  EXPECT_EQ(ctx.tamanho, 1278);
  // Each record from E05 to E10 is one line: the type, this common header, then its own fields.
  const std::string cabeca = std::string("DR0206BR000000012345") + " " + "FS700 H" + std::string(13, ' ');
  struct Caso {
    const char *tipo;
    std::vector<std::string> linhas;
  } casos[] = {
      {"E05", {"E05" + cabeca + "12345678000195" + "20261201" + "093000" + "SOFTHOUSE "}},
      {"E06", {"E06" + cabeca + "12345678000195" + "20261201" + "093000" + "12  "}},
      {"E07", {"E07" + cabeca + "01.02.03  20261201"}},
      {"E08", {"E08" + cabeca + "12345678000195" + "12.345.678/0001-95  "}},
      {"E10", {"E10" + cabeca + "000010" + std::string(8, ' ') + "000000000000" + "12345678000195"}},
  };
  for (const Caso &c : casos) {
    // Each generation rewrites ATO.TXT, so the file holds only the latest record.
    ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, c.tipo, "ATO.TXT", 0), 0) << c.tipo;
    EXPECT_EQ(linhas_de(arquivo("ATO.TXT")), c.linhas) << c.tipo;
  }
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E11", "ATO.TXT", 0), 0);
  const std::vector<std::string> e11 = linhas_de(arquivo("ATO.TXT"));
  ASSERT_EQ(e11.size(), 1u);
  EXPECT_EQ(e11[0].substr(44, 12), "000011000001") << "the next reduction, then the CRO";
  // E17: the withdrawal, then the totalizer names up to the first unused one.
  com_estado([](simecf::Estado &e) {
    // The lambda sets the first non-fiscal totalizer to 88 and change to 77. It also returns 3 as
    // the count of non-fiscal totalizers, so E17 lists exactly three lines.
    e.ecf.nao_fiscais[0].total = 88;
    e.ecf.documentos.troco = 77;
    return e.ecf.n_nao_fiscais = 3;
  });
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E17", "ATO.TXT", 0), 0);
  const std::vector<std::string> e17 = linhas_de(arquivo("ATO.TXT"));
  ASSERT_EQ(e17.size(), 3u);
  EXPECT_EQ(e17[0].substr(44), "01000011Sangria        0000000000088");
  EXPECT_EQ(e17[1].substr(52, 15), "Suprimento     ");
  EXPECT_EQ(e17[2].substr(52, 15), "Recebimento 3  ");
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E18", "ATO.TXT", 0), 0);
  const std::vector<std::string> e18 = linhas_de(arquivo("ATO.TXT"));
  ASSERT_EQ(e18.size(), 5u);
  EXPECT_EQ(e18[0].substr(52, 15), "Dinheiro       ");
  // E18's last line is the change line, carrying the 77 set above.
  EXPECT_EQ(e18[4].substr(52), "TROCO          0000000000077");
  // An unknown type: 15, and the file it names removed.
  EXPECT_EQ(ECFIF_atocotepe_gera(&ctx, "E99", "ATO.TXT", 0), 15);
  EXPECT_FALSE(std::ifstream("ATO.TXT").good());
  // A file that cannot be written: 15.
  EXPECT_EQ(ECFIF_atocotepe_gera(&ctx, "E10", "nao/existe.txt", 0), 15);
  // termina frees the context and leaves buffer null.
  ASSERT_EQ(ECFIF_atocotepe_termina(&ctx), 0);
  EXPECT_EQ(ctx.buffer, nullptr);
}

// The open receipt's subtotal, paid and left amounts (information codes 1 to 3), and the day's withdrawals and
// change in the E17 and E18 records, as the printer counts them while a withdrawal and a sale paid with change go by.
TEST_F(Daruma, FollowsThePrintersAmountsOfTheReceiptAndTheDay) {
  pronto();
  ECFIF_ATOCOTEPE ctx = {nullptr, 0};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&ctx, 1), 0);
  // Returns the 13-digit amount at columns 67 to 79 of the first E17 line and the last E18 line,
  // joined by "/". It returns "?" when either file is empty or too short, so a bad record fails
  // the comparison without reading past the string.
  auto sangria_e_troco = [&ctx] {
    EXPECT_EQ(ECFIF_atocotepe_gera(&ctx, "E17", "ATO.TXT", 0), 0);
    const std::vector<std::string> e17 = linhas_de(arquivo("ATO.TXT"));
    EXPECT_EQ(ECFIF_atocotepe_gera(&ctx, "E18", "ATO.TXT", 0), 0);
    const std::vector<std::string> e18 = linhas_de(arquivo("ATO.TXT"));
    if (e17.empty() || e18.empty() || e17[0].size() < 80 || e18.back().size() < 80) return std::string("?");
    return e17[0].substr(67, 13) + "/" + e18.back().substr(67, 13);
  };
  auto info = [](int codigo) {
    // le_info writes into this 32-byte buffer, which starts empty so a failed read yields "".
    char t[32] = "";
    EXPECT_EQ(ECFIF_le_info(t, codigo), 0) << codigo;
    return std::string(t);
  };
  EXPECT_EQ(sangria_e_troco(), "0000000000000/0000000000000");
  // A non-fiscal receipt on totalizer 1 for 5.00, paid with 5.00, is what the withdrawal amount of
  // 500 below comes from.
  ASSERT_EQ(ECFIF_inicia_cnf(5), 0);
  ASSERT_EQ(ECFDARUMA_registra_em_cnf(1, "500"), 0);
  ASSERT_EQ(ECFIF_imprime_total(""), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", "", ""), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFDARUMA_registra_item("123", "ARROZ", "1000", "KG", "1299", "01"), 0);
  EXPECT_EQ(info(1) + "/" + info(2) + "/" + info(3), "000000001299/000000000000/000000001299");
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", "", ""), 0);
  // After 10.00 of 12.99 is paid, the amounts become subtotal 1299, paid 1000, left 299.
  EXPECT_EQ(info(1) + "/" + info(2) + "/" + info(3), "000000001299/000000001000/000000000299");
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", "", ""), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // The second payment of 5.00 brings the total paid to 1500. Change is 1500 − 1299 = 201, next to
  // the 500 withdrawal.
  EXPECT_EQ(sangria_e_troco(), "0000000000500/0000000000201");
  ASSERT_EQ(ECFIF_atocotepe_termina(&ctx), 0);
}

class Cheque : public Daruma {
 protected:
  void SetUp() override {
    Daruma::SetUp();
    // Setting the model to FS2100T lets pega_configuracao find a cheque station, which the plain
    // Daruma fixture lacks.
    com_estado([](simecf::Estado &e) { return std::snprintf(e.ecf.modelo, sizeof e.ecf.modelo, "FS2100T"); });
  }
};

TEST_F(Cheque, PrintsACheque) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  sim().limpa_registros();
  app_->esquece();
  // forget() clears the notices so only this cheque's are checked.
  ASSERT_EQ(ECFCHQ_imprime_cheque("CEM REAIS", "FULANO", "101226", "1", "0010000", "LINHA 1", nullptr, nullptr), 0);
  const std::vector<std::string> d = diario();
  EXPECT_EQ(argumentos(d, "b"), "001");
  // The payee is padded to 25 columns, the amount in words to 65 and the text line to 40. Each
  // ends with 0xFF, the six-digit date becomes ddmmyyyy, and the amount is padded to 12 digits.
  EXPECT_EQ(argumentos(d, "c"), "FULANO" + std::string(19, ' ') + "\xFF");
  EXPECT_EQ(argumentos(d, "d"), "10122026");
  EXPECT_EQ(argumentos(d, "f"), "CEM REAIS" + std::string(56, ' ') + "\xFF");
  EXPECT_EQ(argumentos(d, "V"), "000000010000");
  EXPECT_EQ(argumentos(d, "t"), "LINHA 1" + std::string(33, ' ') + "\xFF");
  // The last answer is kept as three bytes starting with 1.
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string("\x01\x00\x00", 3));
  // Notice 1 while the cheque stays in the station, then cleared.
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("1", "1", "0"));
  // Without text lines no 't' goes.
  sim().limpa_registros();
  // An eight-digit date is also accepted.
  ASSERT_EQ(ECFCHQ_imprime_cheque("X", "Y", "10122026", "1", "1", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(argumentos(diario(), "t"), "<nenhum>");
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string(3, '\0'));
  // An amount without answer is told to the operator and cancelled, and counts as printed.
  falha(TipoFalha::silencio, "V");
  sim().limpa_registros();
  EXPECT_EQ(ECFCHQ_imprime_cheque("X", "Y", "101226", "1", "1", nullptr, nullptr, nullptr), 0);
  // The "0/24" command goes with empty arguments.
  EXPECT_EQ(argumentos(diario(), "0/24"), "");
  // A field before it without answer: 2.
  falha(TipoFalha::silencio, "c");
  EXPECT_EQ(ECFCHQ_imprime_cheque("X", "Y", "101226", "1", "1", nullptr, nullptr, nullptr), 2);
}

TEST_F(Cheque, PrintsTheBackCancelsAndReadsCmc7) {
  ASSERT_EQ(ECFCHQ_imprime_verso_cheque(nullptr, "ATRAS", "DOIS"), 0);
  // The back lines are each padded to 40 columns and the whole ends with 0xFF.
  EXPECT_EQ(argumentos(diario(), "t"), "ATRAS" + std::string(35, ' ') + "DOIS" + std::string(36, ' ') + "\xFF");
  sim().limpa_registros();
  ASSERT_EQ(ECFCHQ_cancela_cheque(), 0);
  std::string enviado;
  for (const simecf::Troca &t : sim().trocas()) {
    if (t.sentido == '>') enviado += t.bytes;
  }
  // Cancelling sends only these three bytes.
  EXPECT_EQ(enviado, std::string("\x1B\x18\x03", 3));
  // Choosing the back of the cheque returns 61 here.
  EXPECT_EQ(ECFCHQ_usa_verso_cheque("a", "b"), 61);
  sim().limpa_registros();
  char cmc7[64];
  // Reading the CMC7 sends r, three 6 commands and N200, in that order.
  ASSERT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 0);
  EXPECT_STREQ(cmc7, ":<00100017<0000000012>000000000011:");
  EXPECT_THAT(diario(), ElementsAre("r()=0", "6()=0", "6()=0", "6()=0", "N200()=0"));
  // A buffer of 10 bytes or a null buffer returns 2.
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, 10), 2);
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 10), 2);
}

TEST_F(Daruma, RefusesChequesWithoutAStation) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  sim().limpa_registros();
  char cmc7[64];
  // Without a cheque station the cheque functions return 61 and the CMC7 reading 69, and nothing
  // reaches the printer.
  EXPECT_EQ(ECFCHQ_imprime_cheque("X", "Y", "101226", "1", "1", nullptr, nullptr, nullptr), 61);
  EXPECT_EQ(ECFCHQ_imprime_verso_cheque(nullptr, "A", nullptr), 61);
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 69);
  EXPECT_TRUE(diario().empty());
}

}  // namespace
}  // namespace darumasertest

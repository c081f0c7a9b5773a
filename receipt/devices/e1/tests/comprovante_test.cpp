// Non-fiscal vouchers on the simulated E1 at 48 columns, step by step as the whole receipt is: a voucher type
// with a title, its one line, total, payment and end; the separator and silent openings; the linked voucher
// with free lines. Then the header block of '6' (from the installation or from a header file), the
// establishment lines of 'J', and 'A' and '>'.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

const std::string kTracos48(48, '-');
const std::string kNaoFiscal = "COMPROVANTE N\xC3O FISCAL";

class Comprovante : public Documento, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(48);
  }
};

TEST_P(Comprovante, AVoucherTypeWithItsLineTotalPaymentAndEnd) {
  Impressos abertura = cabecalho();
  for (const Impresso &i : Impressos{N(topo("000124", 48)), titulo("TROCO INICIAL", 48),
                                     N("  01:SUPRIMENTO       (0001)")}) {
    abertura.push_back(i);
  }
  const std::vector<Passo> p = {
      {'7', "01TROCO INICIAL", 0, abertura,
       [](ImagemKt7v &m) { abre_comprovante(m, 0, 124, 1, 1, true); }, chave(124)},
      // One line with a blank tax code books on the type's totalizer, without the grand total.
      {';', linha("SUPRIMENTO", "100,00   ", 48), 0, {N(linha("SUPRIMENTO", "100,00   ", 48))},
       [](ImagemKt7v &m) { linha_de_comprovante(m, 10000); }},
      {';', linha("SUPRIMENTO", "5,00   ", 48), 19},
      // The total of a voucher prints nothing.
      {'O', "", 0, {}, [](ImagemKt7v &m) {
         nenhum_item(m);
         m[kt7v::kEstado] = 6;
       }},
      {'i', linha("01 DINHEIRO", "100,00   ", 48), 0, {N(linha("01 DINHEIRO", "100,00   ", 48))},
       [](ImagemKt7v &m) {
         soma_doc(m, 41, 10000);
         m.valor(kt7v::kPago, 10000);
         m[kt7v::kEstado] = 7;
         lancado(m, 10000);
         m[kt7v::kLinhasPagina] = 2;
       }},
      {'9', "", 0, {N(topo("000124", 48)), kFabricacao}, [](ImagemKt7v &m) {
         fecha_documento(m, 124);
         m[kt7v::kLinhasPagina] = 0;
       }},
      // A voucher is no receipt to cancel.
      {'B', "", 1},
  };
  roda(p, carregada(), GetParam());
}

TEST_P(Comprovante, ALinkedVoucherWithFreeLines) {
  const std::vector<Passo> p = {
      {'?', "", 0, {N(kTracos48), N(topo("000124", 48)), titulo(kNaoFiscal, 48)},
       [](ImagemKt7v &m) { abre_comprovante(m, 99, 124, 1, 0, false); }, chave(124)},
      {'?', "", 0},
      {'!', "VIA DO ESTABELECIMENTO", 0, {L("VIA DO ESTABELECIMENTO")}},
      {'"', "APROVADO", 0, {X("APROVADO")}},
      {'9', "", 0, {N(topo("000124", 48)), kFabricacao}, [](ImagemKt7v &m) { m[kt7v::kEstado] = 2; }},
  };
  roda(p, carregada(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Processos, Comprovante, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return i.param ? std::string("EmProcessos") : std::string("NumProcesso");
                         });

class Aberturas : public Documento {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(48);
  }
};

TEST_F(Aberturas, TheSeparatorOptionPrintsDashesInsteadOfTheHeader) {
  const std::vector<Passo> p = {
      {'7', "02]", 0, {N(kTracos48), N(topo("000124", 48)), titulo(kNaoFiscal, 48), N("  02:SANGRIA          (0001)")},
       [](ImagemKt7v &m) { abre_comprovante(m, 1, 124, 1, 1, false); }, chave(124)},
      {';', linha("SANGRIA", "50,00   ", 48), 0, {N(linha("SANGRIA", "50,00   ", 48))},
       [](ImagemKt7v &m) {
         m.valor(kt7v::kSubtotal, 5000);
         soma_doc(m, 22, 5000);
         ultimo_item(m, 5000, 22);
         item(m, 0, 0, 0, 0, 5000, 22);
         m.le16(kt7v::kItens, 1);
         lancado(m, 5000);
         m[kt7v::kLinhasPagina] = 1;
       }},
      // '9' from the open voucher: the total, the rest paid with form 20, the end.
      {'9', "",
       0,
       {tracos_total(48), linha_valor("TOTAL", "50,00", 48), N("20:" + std::string(25, ' ') + campo_valor("50,00")),
        N(topo("000124", 48)), kFabricacao},
       [](ImagemKt7v &m) {
         soma_doc(m, 60, 5000);
         m.valor(kt7v::kPago, 5000);
         fecha_documento(m, 124);
         m[kt7v::kLinhasPagina] = 0;
       }},
  };
  roda(p, carregada(), false);
}

TEST_F(Aberturas, TheSilentOptionPrintsNothingButCountsAll) {
  const std::vector<Passo> p = {
      {'7', "01}TITULO IGNORADO", 0, {}, [](ImagemKt7v &m) { abre_comprovante(m, 0, 124, 1, 1, false); }, chave(124)},
      {'7', "01", 0},
      // Ended without a line: a document of nothing ends as cancelled.
      {'9', "",
       0,
       {tracos_total(48), linha_valor("TOTAL", "0,00", 48), kAvanco, titulo("DOCUMENTO  CANCELADO", 48), kAvanco,
        N(topo("000124", 48)), kFabricacao},
       [](ImagemKt7v &m) {
         m.bcd(kt7v::kCfc, 1, 2);
         fecha_documento(m, 0);
         m[kt7v::kLinhasPagina] = 0;
       }},
  };
  roda(p, carregada(), false);
}

class Cabecalho : public Documento {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(58);
    modo();
  }
};

TEST_F(Cabecalho, TheInstallationLinesAndTheirCount) {
  EXPECT_EQ(executa('6'), KTRCB_OK);
  EXPECT_EQ(resposta(), "4");
  EXPECT_EQ(papel(), papel_de(cabecalho(), 58));
  // '6' never writes the image back.
  EXPECT_EQ(imagem(), pvtest::imagem_kt7v());
}

TEST_F(Cabecalho, AHeaderFileReplacesThemUntilItIsCleared) {
  std::ofstream("cabecalho.txt") << "# comentario\n_LOJA MORVATH CENTRO\r\n!GRANDE ABERTURA\nignorada\n_"
                                 << std::string(100, 'x') << "\n_!NAO EXPANDE\n";
  EXPECT_EQ(y("0000cabecalho.txt"), KTRCB_OK);
  EXPECT_EQ(y("9920"), KTRCB_OK);
  EXPECT_EQ(executa('6'), KTRCB_OK);
  EXPECT_EQ(resposta(), "4");
  const std::string do_arquivo =
      papel_de({N("LOJA MORVATH CENTRO"), E("GRANDE ABERTURA"), N(std::string(58, 'x')), N("!NAO EXPANDE")}, 58);
  EXPECT_EQ(papel(), do_arquivo);
  // A receipt opens with it too.
  EXPECT_EQ(executa('8'), KTRCB_OK);
  EXPECT_EQ(papel(), do_arquivo + do_arquivo + papel_de({N(topo("000124")), titulo("CUPOM")}, 58));
  EXPECT_EQ(executa(':'), KTRCB_OK);
  // A file without printable lines, a missing file and "#" leave the installation's lines.
  std::ofstream("vazio.txt") << "# nada\nignorada\n";
  for (const char *arquivo : {"0000vazio.txt", "0000nao_existe.txt", "0000#"}) {
    const size_t antes = papel().size();
    EXPECT_EQ(y(arquivo), KTRCB_OK);
    EXPECT_EQ(y("9920"), KTRCB_OK);
    EXPECT_EQ(executa('6'), KTRCB_OK);
    EXPECT_EQ(resposta(), "4") << arquivo;
    EXPECT_EQ(papel().substr(antes), papel_de(cabecalho(), 58)) << arquivo;
  }
}

TEST_F(Cabecalho, AHeaderFileCountsNineLinesAtMost) {
  std::ofstream f("longo.txt");
  for (int i = 0; i < 12; ++i) f << "_LINHA " << i << "\n";
  f.close();
  y("0000longo.txt");
  y("9920");
  EXPECT_EQ(executa('6'), KTRCB_OK);
  EXPECT_EQ(resposta(), "9");
  const std::string p = papel();
  EXPECT_EQ(std::count(p.begin(), p.end(), '\n'), 12);
}

TEST_F(Cabecalho, TheEstablishmentLinesOnlyInInterventionMode) {
  EXPECT_EQ(executa('J'), KTRCB_ESTADO_INVALIDO);
  EXPECT_EQ(papel(), "");
  executa(KTRCB_SUBCOMANDO, "21");
  EXPECT_EQ(executa('J'), KTRCB_OK);
  EXPECT_EQ(papel(), papel_de({N("       RUA DAS FLORES 100"), N("       CNPJ 00.000.000/0001-00"), N("18/12/2024 10:30")}, 58) +
                         "\n\n\n\n#corte\n");
  EXPECT_EQ(imagem(), pvtest::imagem_kt7v());
}

TEST_F(Cabecalho, NoOperationAndTheMemoryReference) {
  EXPECT_EQ(executa('A'), KTRCB_OK);
  EXPECT_EQ(tam_, 0);
  EXPECT_EQ(papel(), "");
  ASSERT_EQ(executa('>'), KTRCB_OK);
  const std::string primeira = resposta();
  ASSERT_EQ(primeira.size(), 8u);
  EXPECT_EQ(primeira.substr(4), std::string("\x97\x04\x00\x00", 4));
  EXPECT_NE(primeira.substr(0, 4), std::string(4, '\0'));
  ASSERT_EQ(executa('>'), KTRCB_OK);
  EXPECT_EQ(resposta(), primeira);
}

}  // namespace

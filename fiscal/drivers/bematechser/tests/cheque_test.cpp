// The Bematech serial driver's document slot against the simulated printer: cheques by the bank's layout row,
// CMC-7 reading, the waits for the document on models 7 and 10, and bar codes.
#include <algorithm>
#include <fstream>

#include "bematech_teste.h"

namespace bematechtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// MP-6000 reads CMC-7 at once; MP-7000 polls the slot for the document, as the cases below expect.
const Impressora kMp6000 = {"MP-6000 TH FI", true, "BE0910"};
const Impressora kMp7000 = {"MP-7000 TH FI", true, "BE0910"};

// Raw byte values, so a layout row such as 10, 20, 30 is compared byte for byte rather than as
// digit text.
std::string bytes(std::initializer_list<int> v) {
  std::string r;
  for (int b : v) r += static_cast<char>(b);
  return r;
}

class Documento : public Bematech {
 protected:
  // Clears the configuration reading's journal lines and notices, so each case sees only its own
  // commands.
  void pronto_com_cfg(const Impressora &i) {
    pronto(i);
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }
  // Holds the simulator's lock while reading the argument it recorded for the cheque command.
  std::string cheque_enviado() {
    auto t = sim().trava();
    return sim().estado().registros["bematech.cheque"];
  }
};

// The bank's row from the model's layout file (blanks and bars ignored), else the model's default row; the fields
// before it at their widths.
TEST_F(Documento, PrintsAChequeByTheBanksLayoutRow) {
  pronto_com_cfg(kMp6000);
  // The file mixes a comment line, CRLF and LF endings, and blanks and bars between numbers. Banks
  // 341 and 001 have rows; 237 has none.
  std::ofstream("BTMFDBAN.CFG") << "# bancos\r\n12\n341 | 10 20 | 3\r\n001 99\n";
  // The row expected from the model's defaults when the bank is not in the file.
  const std::string padrao = bytes({51, 10, 1, 6, 18, 50, 54, 65, 2, 5, 8, 10, 12});
  struct Caso {
    const char *banco;
    std::string layout;
  } casos[] = {{"341", bytes({10, 20, 30})}, {"1", bytes({99})}, {"000001", bytes({99})}, {"237", padrao}};
  for (const Caso &c : casos) {
    sim().limpa_registros();
    ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO DE TAL", "SAO PAULO", "011226", c.banco, "12345", "LINHA 1", nullptr,
                                    nullptr),
              0)
        << c.banco;
    const std::string a = cheque_enviado();
    // Fixed fields: value 14 digits at 0, payee 45 at 14, city right-aligned in 27 at 59, date 8
    // at 86. The layout row starts at 94 (14 + 45 + 27 + 8), and the message follows padded to
    // 120.
    EXPECT_EQ(a.substr(0, 14), "00000000012345") << c.banco;
    EXPECT_EQ(a.substr(14, 45), "FULANO DE TAL" + std::string(32, ' ')) << c.banco;
    EXPECT_EQ(a.substr(59, 27), std::string(18, ' ') + "SAO PAULO") << c.banco;
    EXPECT_EQ(a.substr(86, 8), "01122026") << c.banco << ": the century before a two-digit year";
    EXPECT_EQ(a.substr(94, c.layout.size()), c.layout) << c.banco;
    EXPECT_EQ(a.substr(94 + c.layout.size()), "LINHA 1" + std::string(113, ' ')) << c.banco;
    EXPECT_EQ(std::string(ECFIF_retornado, 3), bytes({1, 0, 0}));
    const std::vector<std::string> v = comandos();
    ASSERT_GE(v.size(), 4u);
    // Currency names go out before the cheque, padded to their widths: 19 for the singular, 22 for
    // the plural.
    EXPECT_EQ(v[0], "58(REAL               )");
    EXPECT_EQ(v[1], "59(REAIS                 )");
    EXPECT_EQ(v.back(), "6249()") << "the document released";
  }
  // A date that already has eight digits goes out unchanged.
  ASSERT_EQ(ECFCHQ_imprime_cheque("X", "Y", "01122026", "341", "1", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(cheque_enviado().substr(86, 8), "01122026");
  EXPECT_EQ(std::string(ECFIF_retornado, 3), bytes({0, 0, 0}));
}

TEST_F(Documento, HasNoChequesWithoutASlot) {
  pronto_com_cfg(kMfd);
  // Without a slot both calls are refused before anything is sent: the journal stays empty.
  EXPECT_EQ(ECFCHQ_imprime_cheque("X", "Y", "011226", "341", "1", nullptr, nullptr, nullptr), 61);
  char texto[64];
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 69);
  EXPECT_TRUE(diario().empty());
}

// Model 7 waits for the document, asking for it, reads, releases it and waits for it to be taken.
TEST_F(Documento, ReadsTheCmc7LineWaitingForTheDocument) {
  pronto_com_cfg(kMp7000);
  com_estado([](simecf::Estado &e) {
    std::strcpy(e.ecf.documentos.cmc7, "<001/002=003^004 5>");
    return 0;
  });
  // Counts of 6248 expected: three answers without the document and the one that finds it, then
  // two with it still in and the one that sees it taken, 3 + 1 + 2 + 1 = 7.
  ASSERT_EQ(sim().controle("slot insere 3"), "ok");
  ASSERT_EQ(sim().controle("slot retira 2"), "ok");
  char texto[64];
  ASSERT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  // As this case shows, blanks are dropped and '/', '=' and '^' come back as ':', '<' and '>'.
  EXPECT_STREQ(texto, "<001:002<003>0045>");
  const std::vector<std::string> v = comandos();
  EXPECT_THAT(v, Contains("76(1)"));
  EXPECT_EQ(std::count(v.begin(), v.end(), "6248()"), 3 + 1 + 2 + 1) << ::testing::PrintToString(v);
  const std::vector<std::string> avisos = app_->avisos_em_texto();
  ASSERT_FALSE(avisos.empty());
  EXPECT_EQ(avisos.front(), "2") << "asks for the document";
  EXPECT_THAT(avisos, Contains("1")) << "asks to take it";
  EXPECT_EQ(avisos.back(), "0");

  // Too small a destination: the document is still read and released.
  sim().limpa_registros();
  ASSERT_EQ(sim().controle("slot insere 0"), "ok");
  // A 37-byte destination is refused with 2, but the reading (76) and the release (6249) still
  // happen.
  EXPECT_EQ(ECFIF_le_cmc7(texto, 37), 2);
  EXPECT_THAT(comandos(), Contains("76(1)"));
  EXPECT_THAT(comandos(), Contains("6249()"));
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 40), 2);
}

// Model 6 reads without waiting for the slot.
TEST_F(Documento, ReadsTheCmc7LineAtOnceOnTheOtherModels) {
  pronto_com_cfg(kMp6000);
  char texto[64];
  ASSERT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  // Exactly two commands: no polling, and the reading command has no argument.
  EXPECT_THAT(comandos(), ElementsAre("76()", "6249()"));
}

// Model 10 authenticates a document it waits for, and waits for it to be taken; a printer refusing every try
// (34) is taken as done.
TEST_F(Documento, AuthenticatesWaitingForTheDocumentOnModel10) {
  pronto_com_cfg({"4610-KN4", true, "BE0910"});
  ASSERT_EQ(sim().controle("slot insere 2"), "ok");
  ASSERT_EQ(sim().controle("slot retira 1"), "ok");
  ASSERT_EQ(ECFIF_autenticacao("PAGO"), 0);
  std::vector<std::string> v = comandos();
  // The text is sent once, as "00" plus the text padded to 50.
  EXPECT_EQ(std::count(v.begin(), v.end(), "16(00PAGO" + std::string(44, ' ') + ")"), 1) << ::testing::PrintToString(v);
  const std::vector<std::string> avisos = app_->avisos_em_texto();
  ASSERT_FALSE(avisos.empty());
  EXPECT_EQ(avisos.front(), "2");
  EXPECT_THAT(avisos, Contains("1"));
  EXPECT_EQ(avisos.back(), "0");

  sim().limpa_registros();
  ASSERT_EQ(sim().controle("slot insere 0"), "ok");
  // Every try is refused with ST2 bit 0 set. After ECFBMTC_num_tetativas_autenticacao sends, the
  // result 34 is logged and 0 is returned.
  falha(simecf::TipoFalha::erro, "16", 0x00 | 0x01 << 8, 0, ECFBMTC_num_tetativas_autenticacao);
  EXPECT_EQ(ECFIF_autenticacao("PAGO"), 0);
  v = comandos();
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const std::string &l) { return l.rfind("16(", 0) == 0; }),
            ECFBMTC_num_tetativas_autenticacao);
  EXPECT_THAT(log(), ::testing::HasSubstr("autenticacao()=34, tratado como OK."));
}

TEST_F(Documento, PrintsBarCodes) {
  pronto_com_cfg(kMfd);
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 0);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0) << "bar codes print inside a document";
  struct Caso {
    int tipo;
    const char *codigo;
    int resultado;
  } casos[] = {{2, "78912345678", 2},  {2, "789123456789", 0}, {2, "7891234567890", 2}, {2, "78912345678A", 2},
               {3, "AB-12", 0},        {1, "1234567", 0},     {6, "12X", 2},          {7, "123", 69},
               {0, "123", 69},         {3, "", 2},            {3, nullptr, 2}};
  for (const Caso &c : casos) {
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, nullptr), c.resultado) << c.tipo << " " << (c.codigo ? c.codigo : "null");
    // A refused code sends nothing; an accepted one sends six commands.
    EXPECT_EQ(comandos().size(), c.resultado == 0 ? 6u : 0u) << c.tipo;
  }
  // The settings out of their range take the defaults; the sequences go out unfiltered.
  ECFBMTCAUX_margem_codbar = 300;
  ECFBMTCAUX_altura_codbar = 255;
  ECFBMTCAUX_tipo_codbar = 3;
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_imprime_codbarras(0, "AB", nullptr), 0);
  EXPECT_THAT(comandos(), ElementsAre("67(<1D>w<02>)", "67(<1D><84>,<01>)", "67(<1D>h<3C>)", "67(<1D>f<00>)",
                                      "67(<1D>H<02>)", "67(<1D>kE<02>AB)"));
}

TEST_F(Documento, HasNoBarCodesOnTheOlderPrinters) {
  pronto(kAntiga);
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 15);
  EXPECT_EQ(ECFIF_imprime_codbarras(3, "AB", nullptr), 15);
}

}  // namespace
}  // namespace bematechtest

// The KQV driver's cheques and CMC-7 on the simulated printer: layouts from the bank file or the model's default,
// the cheque's arguments, the document waits, stamping, and the CMC-7 line in both forms.
#include <fstream>

#include "kqv_teste.h"

namespace kqvtest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kLayoutPadrao = "0011600065010800250021002101258021002100210140003500150022002800600065007000080";
const std::string kLayoutPerto = "0010154004901030025000500100123008001250118012500120036002800210006000600210046";

// The positions of a layout as the cheque's items.
std::string posicoes(const std::string &layout) {
  static const char *const kH[] = {"HPosAno", "HPosCidade", "HPosDia", "HPosExtensoLinha1", "HPosExtensoLinha2",
                                   "HPosFavorecido", "HPosMes", "HPosMsgLinha1", "HPosMsgLinha2", "HPosMsgLinha3",
                                   "HPosValor"};
  std::string t;
  for (int i = 0; i < 11; ++i) t += std::string(" ") + kH[i] + "=" + layout.substr(3 + 4 * i, 4);
  return t;
}

class Cheque : public Kqv {
 protected:
  // The model, with a document in the slot; on the models that do not eject it, it is taken out at the second
  // look, the first after the print.
  void modelo(const char *texto) {
    ASSERT_EQ(sim().controle(std::string("modelo ") + texto), "ok");
    pronto();
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
    app_->esquece();
    documento();
  }
  void documento() {
    ASSERT_EQ(sim().controle("documento 1"), "ok");
    if (ECFKQV_modelo_ecf != 11) {
      ASSERT_EQ(sim().controle("documento_apos 2"), "ok");
    }
  }

  std::vector<std::string> cheques() {
    std::vector<std::string> v;
    for (const std::string &d : sim().diario()) {
      if (d.compare(0, 14, "ImprimeCheque(") == 0) v.push_back(d);
    }
    return v;
  }

  std::vector<uint8_t> flags() { return std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 3); }
};

// The cheque as the printer gets it: city, date, payee and messages cut, a missing message as a blank, the amount
// written in twelve, the waiting time, the layout's positions.
TEST_F(Cheque, PrintsACheque) {
  modelo("KQV-300");
  const std::string cidade(30, 'C'), favorecido(50, 'F'), mensagem(80, 'M');
  EXPECT_EQ(ECFCHQ_imprime_cheque(favorecido.c_str(), cidade.c_str(), "050310", "1", "0000012345", mensagem.c_str(),
                                  nullptr, "OBS"),
            0);
  ASSERT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_THAT(flags(), ElementsAre(1, 0, 1));
  EXPECT_THAT(cheques(),
              ElementsAre("ImprimeCheque(Cidade=\"" + std::string(27, 'C') + "\" Data=#05/03/2010# Favorecido=\"" +
                          std::string(45, 'F') + "\"" + posicoes(kLayoutPadrao) + " MensagemDocLinha1=\"" +
                          std::string(70, 'M') + "\" MensagemDocLinha2=\" \" MensagemDocLinha3=\"OBS\" TempoEspera=30 "
                          "Valor=000000123,45 VPosCidade=0350 VPosExtensoLinha1=0150 VPosExtensoLinha2=0220 "
                          "VPosFavorecido=0280 VPosMsgLinha1=0600 VPosMsgLinha2=0650 VPosMsgLinha3=0700 "
                          "VPosValor=0080)=0"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.sensores.documento_inserido; }), 0) << "taken out";
}

// The layout: the bank's line of the layout file (its first 79 characters), the model's default without one; a
// line with a letter, or a bank number with one, prints no cheque.
TEST_F(Cheque, TakesTheLayoutOfTheBank) {
  const std::string meu = "341" + std::string(76, '7');
  struct Caso {
    const char *arquivo;   // null: no file
    const char *banco;
    std::string layout;    // "" when no cheque is printed
  } casos[] = {
      {nullptr, "341", kLayoutPadrao},
      {"001111\n341", "341", kLayoutPadrao},   // a last line without a line feed is not read
      {"34\n", "341", kLayoutPadrao},
      {"001x\n", "341", kLayoutPadrao},
      {"", "1", kLayoutPadrao},
  };
  std::vector<Caso> todos(std::begin(casos), std::end(casos));
  const std::string linhas = "12\n001" + std::string(76, '1') + "\n" + meu + "123456\n";
  todos.push_back({linhas.c_str(), "341", meu});
  todos.push_back({linhas.c_str(), "12341", meu});                       // the last three digits of a longer one
  todos.push_back({linhas.c_str(), "1", "001" + std::string(76, '1')});   // zero-filled
  const std::string com_letra = "341" + std::string(40, '2') + "A" + std::string(35, '2') + "\n";
  todos.push_back({com_letra.c_str(), "341", ""});
  todos.push_back({nullptr, "3A1", ""});
  todos.push_back({nullptr, nullptr, ""});
  modelo("KQV-300");
  for (const Caso &c : todos) {
    SCOPED_TRACE(std::string(c.arquivo != nullptr ? c.arquivo : "(no file)") + " / " + (c.banco ? c.banco : "null"));
    std::remove("KQVBANCO.CFG");
    if (c.arquivo != nullptr) std::ofstream("KQVBANCO.CFG") << c.arquivo;
    documento();
    sim().limpa_registros();
    app_->esquece();
    EXPECT_EQ(ECFCHQ_imprime_cheque("ANA", "RIO", "010126", c.banco, "100", nullptr, nullptr, nullptr), 0);
    if (c.layout.empty()) {
      EXPECT_THAT(cheques(), IsEmpty());
      EXPECT_THAT(app_->avisos_em_texto(), ::testing::Contains("3:ImpressoraFalhou"));
    } else {
      ASSERT_EQ(cheques().size(), 1u);
      EXPECT_THAT(cheques()[0], HasSubstr(posicoes(c.layout)));
      EXPECT_THAT(cheques()[0], HasSubstr("VPosValor=" + c.layout.substr(75, 4) + ")"));
    }
  }
}

// Model 11 reads its own layout file and default, and ejects the document itself.
TEST_F(Cheque, PrintsOnModel11WithItsOwnLayoutAndEjection) {
  modelo("PERTOPAY 2023");
  std::ofstream("KQVBANCO.CFG") << "001" << std::string(76, '9') << "\n";
  EXPECT_EQ(ECFCHQ_imprime_cheque("ANA", "RIO", "010126", "1", "100", "A", "B", "C"), 0);
  EXPECT_THAT(flags(), ElementsAre(1, 1, 1));
  ASSERT_EQ(cheques().size(), 1u);
  EXPECT_THAT(cheques()[0], HasSubstr(posicoes(kLayoutPerto)));
  EXPECT_THAT(sim().diario(), ::testing::Contains("ExpulsaDocumento()=0"));
  std::ofstream("PERBANCO.CFG") << "001" << std::string(76, '9') << "\n";
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  sim().limpa_registros();
  EXPECT_EQ(ECFCHQ_imprime_cheque("ANA", "RIO", "010126", "1", "100", nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(cheques().size(), 1u);
  EXPECT_THAT(cheques()[0], HasSubstr(" HPosAno=9999"));
}

// The document waits: notice 2 until it is put in, 1 until it is taken out; a refused cheque shows the failure.
TEST_F(Cheque, WaitsForTheDocumentAndTellsTheOperator) {
  modelo("KQV-300");
  ASSERT_EQ(sim().controle("documento 0"), "ok");
  ASSERT_EQ(sim().controle("documento_apos 3 3"), "ok");
  app_->esquece();
  EXPECT_EQ(ECFCHQ_imprime_cheque("ANA", "RIO", "010126", "1", "100", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(app_->avisos_em_texto(), (std::vector<std::string>{"2", "2", "0", "1", "1", "0"}));
  falha(TipoFalha::erro, "ImprimeCheque", 15016);
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  ASSERT_EQ(sim().controle("documento_apos 3"), "ok");
  app_->esquece();
  EXPECT_EQ(ECFCHQ_imprime_cheque("ANA", "RIO", "010126", "1", "100", "X", nullptr, nullptr), 0);
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("0", "3:ImpressoraFalhou", "0", "1", "0"));
}

// The models without a slot: nothing is sent, the flags are zero, stamping and CMC-7 are not available.
TEST_F(Cheque, DoesNothingOnModelsWithoutASlot) {
  ASSERT_EQ(sim().controle("modelo 3202DT"), "ok");
  pronto();
  ECFIF_retornado[0] = 9;
  EXPECT_EQ(ECFCHQ_imprime_cheque("ANA", "RIO", "010126", "1", "100", "A", "B", "C"), 0);
  EXPECT_THAT(flags(), ElementsAre(0, 0, 0));
  EXPECT_EQ(ECFCHQ_cancela_cheque(), 61);
  char cmc7[40] = "antes";
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 0);
  EXPECT_STREQ(cmc7, "antes");
  for (const char *comando : {"ImprimeCheque", "ChancelaCheque", "LeTexto;NomeTexto=\"CMC7Documento\""}) {
    EXPECT_THAT(enviados_de(comando), IsEmpty()) << comando;
  }
  EXPECT_EQ(ECFCHQ_usa_verso_cheque("a", nullptr), 61);
  EXPECT_EQ(ECFCHQ_imprime_verso_cheque("a", "b", "c"), 61);
}

TEST_F(Cheque, StampsACheque) {
  modelo("KQV-300");
  EXPECT_EQ(ECFCHQ_cancela_cheque(), 0);
  EXPECT_THAT(comandos_do_diario(), ElementsAre("ChancelaCheque()=0"));
  ASSERT_EQ(sim().controle("documento 0"), "ok");
  EXPECT_EQ(ECFCHQ_cancela_cheque(), 1) << "the printer's refusal";
}

// The CMC-7 line: the other models' text with its separators turned, model 11's digits with the separators put
// in (a longer answer stopped at 34 characters); a buffer of 34 bytes or less is not written.
TEST_F(Cheque, ReadsTheCmc7Line) {
  struct Caso {
    const char *modelo;
    const char *lido;
    int tamanho;
    const char *texto;   // null: the buffer untouched
  } casos[] = {
      {"KQV-300", "=23712345= 0180001234^ 123456789012/", 40, "<23712345<0180001234>123456789012:"},
      {"KQV-300", "=23712345= 0180001234^ 123456789012/9", 40, "<23712345<0180001234>123456789012:"},
      {"KQV-300", "=23712345= 0180001234^ 123456789012/", 34, nullptr},
      {"PERTOPAY 2023", "=23712345= 0180001234^ 123456789012/", 35, "<23712345<0180001234>123456789012:"},
      {"PERTOPAY 2023", "=23712345= 0180001234^ 12345678901234/", 40, "<23712345<0180001234>123456789012:"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.modelo) + " " + c.lido + " " + std::to_string(c.tamanho));
    ECFIF_versao_firmware = 0;
    ECFIF_cfg[2] = ECFIF_cfg[3] = 0;
    modelo(c.modelo);
    com_estado([&c](simecf::Estado &e) { return std::strcpy(e.ecf.documentos.cmc7, c.lido); });
    char cmc7[48];
    std::strcpy(cmc7, "antes");
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_le_cmc7(cmc7, c.tamanho), 0);
    EXPECT_STREQ(cmc7, c.texto != nullptr ? c.texto : "antes");
    EXPECT_THAT(enviados_de("LeTexto;NomeTexto=\"CMC7"),
                ElementsAre(HasSubstr("\"CMC7Documento\""), HasSubstr("\"CMC7Memoria\"")));
  }
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 40), 0);
}

}  // namespace
}  // namespace kqvtest

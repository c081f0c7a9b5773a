// What the device layers share, on its own: the option words, a vendor library bound by name (a stand-in
// library, a missing one, a missing function), the classification of vendor results with the printer-failure
// notice and its pause, the model and barcode tables and the text forms.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispimp_comum.h"
#include "pvktrcb.h"
#include "pvtest_aplicacao.h"
#include "pvtest_dispimp.h"
#include "pvtest_relogio.h"

namespace {

using V = std::vector<std::string>;

// ---- Options ---------------------------------------------------------------------------------------------------

struct Palavra {
  const char *palavra;
  bool tomada;
  // An empty campo means the word must leave every listed field at its default.
  std::string campo;  // the field it set, as "name=value"
};

// Builds a space-separated summary of the fields that differ from a zeroed Opcoes, so each case
// compares one string. veloc uses veloc_dada, so a given speed shows even when it is 0.
std::string campos(const dispimp::Opcoes &o) {
  std::string s;
  // A space goes before every entry except the first.
  auto poe = [&s](const std::string &c) { s += (s.empty() ? "" : " ") + c; };
  if (o.flags != 0) poe("flags=" + std::to_string(o.flags));
  if (o.condensado) poe("condensado");
  if (o.inverte_gaveta) poe("inverte_gaveta");
  if (o.modelo != 0) poe("modelo=" + std::to_string(o.modelo));
  if (o.papel != 0) poe("papel=" + std::to_string(o.papel));
  if (o.porta_usb) poe("porta_usb");
  if (o.veloc_dada) poe("veloc=" + std::to_string(o.veloc_serial));
  if (o.tipo_codbar != 0) poe("tipo=" + std::to_string(o.tipo_codbar));
  if (o.altura_codbar != 0) poe("altura=" + std::to_string(o.altura_codbar));
  if (o.largura_codbar != 0) poe("largura=" + std::to_string(o.largura_codbar));
  if (o.log_biblioteca != 0) poe("log=" + std::to_string(o.log_biblioteca));
  if (o.ativa_log) poe("ativa_log");
  if (o.linux_device_dado) poe(std::string("device=") + o.linux_device);
  return s;
}

class Opcoes : public ::testing::TestWithParam<Palavra> {};

TEST_P(Opcoes, EachKeyWithItsPrefixAnyCaseSwitchesWhole) {
  // Each case starts from a zeroed Opcoes, so campo shows only what this one word set.
  dispimp::Opcoes o{};
  EXPECT_EQ(dispimp::trata_opcao(o, GetParam().palavra), GetParam().tomada);
  EXPECT_EQ(campos(o), GetParam().campo);
}

// Each case is named by its index in the list.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Opcoes,
    ::testing::Values(Palavra{"FW_FLAGS=48", true, "flags=48"}, Palavra{"Fw_Flags=2", true, "flags=2"},
                      Palavra{"fw_inverte_gaveta", true, "inverte_gaveta"},
                      Palavra{"FW_INVERTE_GAVETAX", false, ""}, Palavra{"INVERTE_GAVETA", false, ""},
                      Palavra{"FW_IMPRIME_CONDENSADO", true, "condensado"},
                      Palavra{"FW_MODELO_IMPRESSORA=3", true, "modelo=3"}, Palavra{"FW_PAPEL=2", true, "papel=2"},
                      Palavra{"FW_PORTA_USB", true, "porta_usb"}, Palavra{"FW_PORTA_COMUNIC=USB", true, "porta_usb"},
                      Palavra{"FW_PORTA_COMUNIC=USBX", false, ""},
                      Palavra{"FW_VELOC_SERIAL=19200", true, "veloc=19200"},
                      Palavra{"FW_TIPO_CODBAR=4", true, "tipo=4"}, Palavra{"FW_ALTURA_CODBAR=80", true, "altura=80"},
                      Palavra{"FW_LARGURA_CODBAR=3", true, "largura=3"},
                      Palavra{"FW_LOG_BIBLIOTECA=1", true, "log=1"}, Palavra{"FW_ATIVA_LOG", true, "ativa_log"},
                      Palavra{"FW_LINUX_DEVICE=/dev/usb/lp1", true, "device=/dev/usb/lp1"},
                      Palavra{"FW_DESCONHECIDA=1", false, ""}, Palavra{"LINUX.PATH_SIMULADOR=/tmp", false, ""}),
    [](const ::testing::TestParamInfo<Palavra> &i) { return std::to_string(i.index); });

TEST(OpcoesLongas, ADeviceTooLongForItsFieldIsNotTaken) {
  dispimp::Opcoes o{};
  // 101 characters do not fit linux_device: the word is refused and linux_device_dado stays false.
  EXPECT_FALSE(dispimp::trata_opcao(o, ("FW_LINUX_DEVICE=" + std::string(101, 'd')).c_str()));
  EXPECT_FALSE(o.linux_device_dado);
  // 100 characters fit and are taken whole.
  EXPECT_TRUE(dispimp::trata_opcao(o, ("FW_LINUX_DEVICE=" + std::string(100, 'd')).c_str()));
  EXPECT_EQ(std::string(o.linux_device), std::string(100, 'd'));
}

TEST(NaFaixa, AValueOutsideItsRangeGivesTheDefault) {
  // These checks cover both inclusive edges and one value just past each edge.
  EXPECT_EQ(dispimp::na_faixa(5, 1, 10, 8), 5);
  EXPECT_EQ(dispimp::na_faixa(1, 1, 10, 8), 1);
  EXPECT_EQ(dispimp::na_faixa(10, 1, 10, 8), 10);
  EXPECT_EQ(dispimp::na_faixa(0, 1, 10, 8), 8);
  EXPECT_EQ(dispimp::na_faixa(11, 1, 10, 8), 8);
}

// ---- The vendor library ----------------------------------------------------------------------------------------

TEST(Ligacao, AFunctionIsBoundByNameAndAMissingOneGives20902) {
  // The handle starts null, so the first liga_funcao creates it with four slots and registers the
  // library.
  dispimp::Biblioteca b{"TST1", "libpvbind_a.so", 4, nullptr};
  int (*soma)(int, int) = nullptr;
  ASSERT_EQ(dispimp::liga_funcao(b, &soma, 0, "BIND_soma"), 0);
  EXPECT_EQ(soma(2, 3), 5);
  void (*falta)() = nullptr;
  // The binding service's code is added to KTRCB_ERRO_LIGACAO, giving 20902 for a name the library
  // lacks. The pointer stays null.
  EXPECT_EQ(dispimp::liga_funcao(b, &falta, 1, "BIND_nao_existe"), 20902);
  EXPECT_EQ(falta, nullptr);
  // The others keep working, in the same handle.
  VARIASLB *handle = b.ligacao;
  int (*valor)() = nullptr;
  EXPECT_EQ(dispimp::liga_funcao(b, &valor, 2, "BIND_valor"), 0);
  EXPECT_EQ(valor(), 1);
  EXPECT_EQ(b.ligacao, handle);
  // A slot outside the handle's.
  EXPECT_GT(dispimp::liga_funcao(b, &valor, 9, "BIND_valor"), 20900);
  // The handle belongs to the test, which frees it.
  VARIASLB_destroi(b.ligacao);
}

// The binding service remembers a failed slot (17); another slot tries the library again.
TEST(Ligacao, AMissingLibraryGives20901) {
  dispimp::Biblioteca b{"TST2", "libpvnao_existe.so.1", 4, nullptr};
  int (*soma)(int, int) = nullptr;
  // Registering the missing library fails, so liga_funcao destroys the handle and resets it to
  // null.
  EXPECT_EQ(dispimp::liga_funcao(b, &soma, 0, "BIND_soma"), 20901);
  // The same slot is refused with the service's remembered failure (17), not with a new attempt.
  EXPECT_EQ(dispimp::liga_funcao(b, &soma, 0, "BIND_soma"), 20917);
  // A different slot loads the library again and fails like the first call.
  EXPECT_EQ(dispimp::liga_funcao(b, &soma, 1, "BIND_valor"), 20901);
  EXPECT_EQ(soma, nullptr);
  VARIASLB_destroi(b.ligacao);
}

// ---- Classification ----------------------------------------------------------------------------------------------

constexpr dispimp::Faixa kTabela[] = {{0, 0, 0}, {1, 9, 0}, {-1, -1, 41}, {-2, -2, 37}, {-3, -3, 2}, {-4, -4, 11},
                                      {-5, -5, 40}, {-6, -6, 43}, {-7, -7, 39}};

// Counts calls to fecha, the close routine of the Conexao. It is global, so SetUp resets it.
int fechamentos = 0;
void fecha() { ++fechamentos; }

struct Resultado {
  int vendor;
  int codigo;
  bool falha;
};

class Classificacao : public ::testing::TestWithParam<Resultado> {
 protected:
  // Waits move the fixed clock, so the pause after a printer failure shows up as elapsed seconds.
  void SetUp() override {
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_escalador();
    app_->ao_esperar([this] { relogio_.avanca(); });
    fechamentos = 0;
  }
  // The application goes away after each case, so notices and waits do not carry into the next
  // case.
  void TearDown() override { app_.reset(); }

  std::unique_ptr<pvtest::Aplicacao> app_;
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
};

TEST_P(Classificacao, APrinterFailureTellsTheOperatorWaitsAndDropsTheConnection) {
  dispimp::Conexao c{true, fecha};
  // The sizeof quotient gives the nine rows of kTabela.
  EXPECT_EQ(dispimp::classifica(GetParam().vendor, kTabela, sizeof kTabela / sizeof kTabela[0], c), GetParam().codigo);
  EXPECT_EQ(dispimp::falha_de_impressora(GetParam().codigo), GetParam().falha);
  EXPECT_EQ(c.conectada, !GetParam().falha);
  EXPECT_EQ(fechamentos, GetParam().falha ? 1 : 0);
  // A failure posts exactly these two notice texts. Other results post none.
  EXPECT_EQ(app_->avisos_em_texto(), (GetParam().falha ? V{"3:ImpressoraFalhou", "0"} : V{}));
  if (GetParam().falha) {
    // The pause is 5 to 6 clock seconds, counted by the waits that advance relogio_.
    EXPECT_GE(relogio_.passados(), 5);
    EXPECT_LE(relogio_.passados(), 6);
  } else {
    EXPECT_EQ(relogio_.passados(), 0);
  }
}

// Codes 2 and 11 are not printer failures, so the connection stays up. 7 falls in the row from 1
// to 9 and gives 0. -99 and 10 match no row and give 1177.
INSTANTIATE_TEST_SUITE_P(Tabela, Classificacao,
                         ::testing::Values(Resultado{0, 0, false}, Resultado{7, 0, false}, Resultado{-1, 41, true},
                                           Resultado{-2, 37, true}, Resultado{-3, 2, false},
                                           Resultado{-4, 11, false}, Resultado{-5, 40, true},
                                           Resultado{-6, 43, true}, Resultado{-7, 39, true},
                                           Resultado{-99, 1177, false}, Resultado{10, 1177, false}));

// With the connection already down, the code is still 41, but no close, notice or pause follows.
TEST_F(Classificacao, AFailureWithTheConnectionDownOnlyKeepsItDown) {
  dispimp::Conexao c{false, fecha};
  EXPECT_EQ(dispimp::classifica(-1, kTabela, sizeof kTabela / sizeof kTabela[0], c), 41);
  EXPECT_FALSE(c.conectada);
  EXPECT_EQ(fechamentos, 0);
  EXPECT_EQ(app_->avisos_em_texto(), V{});
  EXPECT_EQ(relogio_.passados(), 0);
}

// ---- Tables ------------------------------------------------------------------------------------------------------

constexpr dispimp::Modelo kModelos[] = {
    {0, "PRIMEIRO MODELO DE NOME LONGO", 48, 64, 1, 3, 0, 0},
    {5, "CHEQUES", 40, 56, 0, 1, 1, 3},
    {5, "REPETIDO", 10, 10, 0, 0, 0, 0},
};

// Key 0 condensed has 64 columns, capped at 58, and its name is cut to 20 characters. Key 5 takes
// "CHEQUES", the first of its two rows. Key 9 gives 39 and leaves r as it was.
TEST(Tabelas, AModelIsTheFirstRowOfItsKeyWithItsColumnsClamped) {
  dispimp::RegistroModelo r{};
  ASSERT_EQ(dispimp::identifica_modelo(kModelos, 3, 0, true, 58, 20, r), 0);
  EXPECT_STREQ(r.nome, "PRIMEIRO MODELO DE N");
  EXPECT_EQ(r.colunas, 58);
  EXPECT_EQ(r.linhas_corte, 3);
  ASSERT_EQ(dispimp::identifica_modelo(kModelos, 3, 5, false, 48, 32, r), 0);
  EXPECT_STREQ(r.nome, "CHEQUES");
  EXPECT_EQ(r.colunas, 40);
  EXPECT_EQ(r.guilhotina, 0);
  EXPECT_EQ(r.cmc7, 1);
  EXPECT_EQ(r.recursos, 3);
  EXPECT_EQ(dispimp::identifica_modelo(kModelos, 3, 9, false, 48, 32, r), 39);
  EXPECT_STREQ(r.nome, "CHEQUES");
}

TEST(Tabelas, ABarcodeIsCheckedForItsLengthAndDigits) {
  // Type 2 allows 12 or 13 digits. Type 3 allows 1 to 28 characters of any kind.
  constexpr dispimp::TipoCodbar kTipos[] = {{2, 12, 13, true, 67}, {3, 1, 28, false, 69}};
  const dispimp::TipoCodbar *ean = dispimp::acha_codbar(kTipos, 2, 2);
  ASSERT_NE(ean, nullptr);
  EXPECT_EQ(ean->codigo_fornecedor, 67);
  EXPECT_EQ(dispimp::acha_codbar(kTipos, 2, 7), nullptr);
  using C = dispimp::Conferencia;
  EXPECT_EQ(dispimp::confere_codbar(*ean, "789100010010"), C::kAceito);
  EXPECT_EQ(dispimp::confere_codbar(*ean, "7891000100103"), C::kAceito);
  // 11 and 14 characters fall outside the 12 to 13 range.
  EXPECT_EQ(dispimp::confere_codbar(*ean, "78910001001"), C::kTamanho);
  EXPECT_EQ(dispimp::confere_codbar(*ean, "78910001001034"), C::kTamanho);
  EXPECT_EQ(dispimp::confere_codbar(*ean, "789100010010X"), C::kNaoDigito);
  // Type 3 has no digit rule, so letters, signs and spaces pass.
  EXPECT_EQ(dispimp::confere_codbar(kTipos[1], "A-1 %"), C::kAceito);
  // An empty code is below the minimum of 1.
  EXPECT_EQ(dispimp::confere_codbar(kTipos[1], ""), C::kTamanho);
}

TEST(Tabelas, APortNumberOutsideTheTableOpensTheFirst) {
  static const char *const kPortas[8] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
  // Ports are numbered from 1, and 0 or 9 falls back to the first entry.
  EXPECT_STREQ(dispimp::nome_porta(kPortas, 1), "COM1");
  EXPECT_STREQ(dispimp::nome_porta(kPortas, 8), "COM8");
  EXPECT_STREQ(dispimp::nome_porta(kPortas, 0), "COM1");
  EXPECT_STREQ(dispimp::nome_porta(kPortas, 9), "COM1");
}

// ---- Text forms and routines ---------------------------------------------------------------------------------

TEST(Textos, TheTextFormsOfABarcodeAndOfAQrCode) {
  // Recorded calls are cleared, so only the lines printed here are compared.
  pvtest::dispositivo_teste().chamadas.clear();
  dispimp::imprime_codbar_como_texto(2, "7891000100103", 40);
  dispimp::imprime_qrcode_como_texto(std::string(45, 'q').c_str(), 40);
  // The title has 46 characters and is cut at 40, which keeps "[02] ------". The 45 q's split into
  // 40 and 5. Both forms close with 46 dashes and a blank line.
  EXPECT_EQ(pvtest::linhas_impressas(),
            (V{"linha ", "linha ------------ C\xF3" "digo de barras[02] ------", "linha 7891000100103",
               "linha " + std::string(46, '-'), "linha ", "linha ",
               "linha ------------------ QR Code  ------------------", "linha " + std::string(40, 'q'),
               "linha qqqqq", "linha " + std::string(46, '-'), "linha "}));
}

TEST(Textos, TheSmallRoutines) {
  char b[6];
  // At most 5 characters are copied, and the terminator makes a sixth byte, so b holds 6.
  dispimp::copia(b, "ABCDEFGH", 5);
  EXPECT_STREQ(b, "ABCDE");
  // A null text gives an empty string.
  dispimp::copia(b, nullptr, 5);
  EXPECT_STREQ(b, "");
  char t[] = "TEXTO   ";
  dispimp::remove_brancos_finais(t);
  EXPECT_STREQ(t, "TEXTO");
  EXPECT_TRUE(dispimp::so_digitos("0123"));
  EXPECT_FALSE(dispimp::so_digitos("01a3"));
  EXPECT_FALSE(dispimp::arquivo_existe("nao_existe.txt"));
}

}  // namespace

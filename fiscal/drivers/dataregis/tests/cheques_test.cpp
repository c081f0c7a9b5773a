// Dataregis cheques, the CMC-7 reading and the fiscal-memory readings against the simulated printer.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dataregis_teste.h"
#include "pvfpbase.h"
#include "pvinwords.h"

namespace dataregistest {
namespace {

using ::testing::ElementsAre;

// Text gathered by the caracter callback; tests clear it before each dump.
std::string &caracteres() {
  static std::string s;
  return s;
}
// Progress texts gathered by progresso and para, cleared by the tests before use.
std::vector<std::string> &progressos() {
  static std::vector<std::string> v;
  return v;
}
int caracter(int c) {
  caracteres() += static_cast<char>(c);
  return 0;
}
int progresso(const char *t) {
  progressos().push_back(t);
  return 0;
}
// Returns 1 where progresso returns 0; with it the memory dump ends with 45.
int para(const char *t) {
  progressos().push_back(t);
  return 1;
}

class Cheques : public Dataregis {
 protected:
  // Sets the model byte with firmware 5, reads the configuration, then clears the trace so each
  // test's journal starts empty.
  void modelo(int byte) {
    simdataregis::define_modelo(byte, 5);
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
  }
  std::string moeda() {
    // Each currency text is taken from its second character on and padded to 30, as the first
    // command of a cheque expects.
    std::string s = EXTENSO_txt_moeda_sing + 1, p = EXTENSO_txt_moeda_plur + 1;
    s.resize(30, ' ');
    p.resize(30, ' ');
    return "U(B" + s + p + ")=0";
  }
};

TEST_F(Cheques, LayoutPadraoEDoArquivo) {
  modelo(2);
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "10122026", "1", "12345", nullptr, nullptr, nullptr), 0);
  // The value gets a leading zero to 14 digits, the name is padded to 50 and the city to 20, and
  // the date "10122026" is sent as the six digits "101226".
  const std::string resto = std::string("0000000012345") .insert(0, "0") + "FULANO" + std::string(44, ' ') +
                            "SAO PAULO" + std::string(11, ' ') + "101226";
  EXPECT_THAT(diario(), ElementsAre(moeda(), "U(A03620712090512061532" + resto + ")=0"));
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  std::FILE *f = std::fopen("DRGBANCO.CFG", "w");
  // Bank 0341 gets ten layout numbers; the cheque for bank "341" is printed with them in place of
  // the default layout.
  std::fputs("12\n0237 | 99 99\n0341 | 01 02 03 04 05 | 06 07 08 09 10\n", f);
  std::fclose(f);
  sim().limpa_registros();
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "341", "12345", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(diario().back(), "U(A01020304050607080910" + resto + ")=0");
}

TEST_F(Cheques, VersoComOTextoDuasVezes) {
  modelo(2);
  ECFDREG_poslinha_adicional = 0;
  ASSERT_EQ(ECFCHQ_imprime_verso_cheque(nullptr, "ABC", nullptr), 0);
  // The text is sent twice, 6 characters plus 114 blanks making 120, with 20 as the position that
  // poslinha_adicional then takes.
  EXPECT_EQ(diario().back(), "U(C20ABCABC" + std::string(114, ' ') + ")=0");
  EXPECT_EQ(ECFDREG_poslinha_adicional, 20);
  // Cancelling returns 61 here, the same code the cheque calls give on model 1.
  EXPECT_EQ(ECFCHQ_cancela_cheque(), 61);
}

TEST_F(Cheques, ModeloSemChequeNemLeitor) {
  modelo(1);
  char linha[64];
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "101226", "1", "1", nullptr, nullptr, nullptr), 61);
  EXPECT_EQ(ECFCHQ_imprime_verso_cheque(nullptr, "ABC", nullptr), 61);
  // Model 1 has no CMC-7 reader: 69, and nothing reaches the printer.
  EXPECT_EQ(ECFIF_le_cmc7(linha, sizeof linha), 69);
  EXPECT_TRUE(diario().empty());
}

TEST_F(Cheques, LeituraCmc7) {
  modelo(5);
  simdataregis::define_cmc7("<00100017<0180000045>123456789012:", 2);
  char linha[64];
  ASSERT_EQ(ECFIF_le_cmc7(linha, sizeof linha), 0);
  EXPECT_STREQ(linha, "<00100017<0180000045>123456789012:");
  // One reading is traced as a D, three E and an F command.
  EXPECT_THAT(diario(), ElementsAre("D()=0", "E()=0", "E()=0", "E()=0", "F()=0"));
  // The line and its zero must fit the caller's buffer.
  EXPECT_EQ(ECFIF_le_cmc7(linha, 34), 2);
  // A null buffer is refused with 2.
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 10), 2);
}

TEST_F(Cheques, MemoriaFiscalImpressaEAosCallbacks) {
  modelo(2);
  // An 11-digit date range is refused with 2; the 12-digit one is sent with the N prefix.
  EXPECT_EQ(ECFIF_mf_le_por_data("01122610122"), 2);
  EXPECT_EQ(ECFIF_mf_le_por_data("011226101226"), 0);
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("00010002"), 0);
  EXPECT_THAT(diario(), ElementsAre("I(N011226101226)=0", "i(N00010002)=0"));
  simdataregis::define_linhas_mf({"LINHA \xAB", "FIM"});
  progressos().clear();
  caracteres().clear();
  ASSERT_EQ(ECFIF_mf_em_disco(nullptr, &progresso), 0);
  // The progress callback gets the line count before each line.
  EXPECT_THAT(progressos(), ElementsAre("Linhas:        0", "Linhas:        1"));
  ASSERT_EQ(ECFIF_mf_em_disco(&caracter, nullptr), 0);
  // Each line ends with a newline, followed by a blank line and the closing message.
  EXPECT_EQ(caracteres(), "LINHA A\nFIM\n\nFim da leitura da Memoria Fiscal.\n");
  // A progress callback that returns 1 stops the dump with 45; with no callback at all the result
  // is 2.
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, &para), 45);
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 2);
  // This counter stays 0 after all four dumps.
  EXPECT_EQ(DREGLOCAL_chamou_em_disco, 0);
  // No file is written by the dump.
  EXPECT_EQ(arquivo("ARQ_MF.TXT"), "");
}

// A printer that ends the fiscal-memory transfer by falling silent after its last line: the transfer ends with
// 0 and every line delivered once, into the file and to the callbacks alike; silence before any line is a failure.
TEST_F(Cheques, MemoriaFiscalTerminadaPorSilencio) {
  modelo(2);
  simdataregis::define_linhas_mf({"LINHA 1", "LINHA 2", "LINHA 3"});
  // The simulated printer sends no last frame and simply stops answering after its third line.
  simdataregis::mf_termina_calado(true);
  // Each mode runs the transfer one way and returns what it delivered, so the same checks apply to
  // the file and to the callbacks.
  struct Modo {
    const char *nome;
    std::function<int()> executa;
    std::function<std::string()> entregue;
  } modos[] = {
      {"arquivo", [] { return ECFDREG_exec_argum('i', "S00009999"); }, [] { return arquivo("ARQ_MF.TXT"); }},
      {"callbacks",
       [] {
         caracteres().clear();
         return ECFIF_mf_em_disco(&caracter, nullptr);
       },
       [] { return caracteres(); }},
  };
  for (const Modo &m : modos) {
    sim().limpa_registros();
    EXPECT_EQ(m.executa(), 0) << m.nome;
    EXPECT_EQ(m.entregue(), "LINHA 1\nLINHA 2\nLINHA 3\n") << m.nome;
    EXPECT_THAT(diario(), ElementsAre("i(S00009999)=0")) << m.nome;
    // No last frame came, so no EOT closes it (the EOT of an earlier answer may still reach the trace first).
    const std::string s = enviado();
    // Finds the transfer's frame (start byte, zero, 'i') in what was sent.
    const size_t quadro = s.find(std::string("\xFE\0i", 3));
    ASSERT_NE(quadro, std::string::npos) << m.nome;
    EXPECT_EQ(s.find('\x04', quadro), std::string::npos) << m.nome;
    // With the printer silent before any line, the transfer fails with 37 and delivers nothing.
    falha(simecf::TipoFalha::silencio, "i");
    EXPECT_EQ(m.executa(), 37) << m.nome;
    EXPECT_EQ(m.entregue(), "") << m.nome;
  }
}

}  // namespace
}  // namespace dataregistest

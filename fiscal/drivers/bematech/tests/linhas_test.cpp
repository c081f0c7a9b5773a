// The pending-lines buffer, its flush by the line-sending rule, and expanded lines printed at once.
#include <gmock/gmock.h>

#include "simulador.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;

// The pending lines are a NUL-terminated text at offset 3425 of the driver block.
char *pendentes() { return static_cast<char *>(ECFIF_nvmem.bloco) + 3425; }
// This is the same offset as kDocumento in leituras_teste.h. It is returned by reference so a test
// can set it as well as read it.
uint8_t &documento() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco)[3965]; }

class Linhas : public Bematech {
 protected:
  void SetUp() override {
    Bematech::SetUp();
    // The port is opened and the journal cleared in SetUp, so the journal checks see only the
    // test's own calls.
    ASSERT_EQ(ECFIF_abre(), 0);
    sim().limpa_diario();
  }
};

TEST_F(Linhas, SemColunasDa2) {
  // With zero columns both entries return 2.
  ECFBEMAT2_colunas_ecf = 0;
  EXPECT_EQ(ECFIF_imprime_linha("x"), 2);
  EXPECT_EQ(ECFIF_imprime_expandido("x"), 2);
}

TEST_F(Linhas, LinhaDoTamanhoDasColunasNaoGanhaQuebra) {
  // The expected text shows 48 columns. A 48-character line gets no newline, a 47-character line
  // gets one, a null line adds an empty line, and a 60-character line is cut to 48.
  const std::string cheia(48, 'A'), quase(47, 'B'), longa(60, 'C');
  EXPECT_EQ(ECFIF_imprime_linha(cheia.c_str()), 0);
  EXPECT_EQ(ECFIF_imprime_linha(quase.c_str()), 0);
  EXPECT_EQ(ECFIF_imprime_linha(nullptr), 0);
  EXPECT_EQ(ECFIF_imprime_linha(longa.c_str()), 0);
  EXPECT_EQ(std::string(pendentes()), cheia + quase + "\n" + "\n" + std::string(48, 'C'));
  EXPECT_STREQ(sim().diario(), "") << "nothing sent while the buffer has room";
}

TEST_F(Linhas, BufferCheioEnviaAntesEMarcaORelatorio) {
  const std::string linha(45, 'x');
  // Ten 45-character lines plus their newlines hold 10 × 46 = 460 bytes. The 37-character line
  // then adds 38 to reach 498, and "abc\n" adds 4 to reach 502.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(ECFIF_imprime_linha(linha.c_str()), 0);
  ASSERT_EQ(std::strlen(pendentes()), 460u);
  ASSERT_EQ(ECFIF_imprime_linha("1234567890123456789012345678901234567"), 0);
  ASSERT_EQ(std::strlen(pendentes()), 498u);
  ASSERT_EQ(ECFIF_imprime_linha("abc"), 0);
  ASSERT_EQ(std::strlen(pendentes()), 502u);
  EXPECT_STREQ(sim().diario(), "");
  const std::string antes = pendentes();
  // The new line needs 21 bytes and does not fit beside the 502 already held, so the buffer's
  // limit lies between 502 and 523. The held text is sent through the managerial report first, and
  // the buffer keeps only the new line.
  EXPECT_EQ(ECFIF_imprime_linha("vinte caracteres ..."), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_UsaRelatorioGerencialMFD"), 1);
  EXPECT_THAT(std::string(impressora().impresso), HasSubstr(antes));
  EXPECT_STREQ(pendentes(), "vinte caracteres ...\n");
  EXPECT_EQ(documento(), 1);
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_RELATORIO);
}

TEST_F(Linhas, ExpandidoEnviaPendentesDepoisALinhaComByte14) {
  ASSERT_EQ(ECFIF_imprime_linha("normal"), 0);
  // The expanded line first sends the held lines and then itself, prefixed with byte 14, which
  // leaves the buffer empty.
  EXPECT_EQ(ECFIF_imprime_expandido("grande"), 0);
  EXPECT_STREQ(pendentes(), "");
  EXPECT_THAT(std::string(impressora().impresso), HasSubstr("normal\n\x0e" "grande\n"));
}

TEST_F(Linhas, FalhaDeEnvioComoOKEsvaziaOBuffer) {
  ASSERT_EQ(ECFIF_imprime_linha("pendente"), 0);
  // Both functions of the line-sending rule answer an error that maps to 1.
  falha("Bematech_FI_UsaRelatorioGerencialMFD", 1, -27, 6, 0, 0, 2);
  falha("Bematech_FI_UsaComprovanteNaoFiscalVinculado", 1, -27, 6, 0, 0, 2);
  // Even with both functions refused the call returns 0, and the held lines are dropped rather
  // than kept.
  EXPECT_EQ(ECFIF_imprime_expandido("x"), 0);
  EXPECT_STREQ(pendentes(), "");
}

TEST_F(Linhas, VinculadoAbertoUsaOComprovantePrimeiro) {
  // When a linked voucher is open, the line is sent with the voucher call instead of the report,
  // and the document byte keeps its value.
  impressora().documento = BEMASIM_DOC_VINCULADO;
  documento() = 4;
  EXPECT_EQ(ECFIF_imprime_expandido("via"), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_UsaComprovanteNaoFiscalVinculado"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_UsaRelatorioGerencialMFD"), 0);
  EXPECT_EQ(documento(), 4);
}

TEST_F(Linhas, PublicidadeEDescritivos) {
  auto *bloco = static_cast<uint8_t *>(ECFIF_nvmem.bloco);
  EXPECT_EQ(ECFIF_descritivo(0, "primeira"), 0);
  EXPECT_EQ(ECFIF_descritivo(3, std::string(60, 'z').c_str()), 0);
  EXPECT_EQ(ECFIF_descritivo(4, "fora"), 0);
  EXPECT_EQ(bloco[400], 1);
  EXPECT_STREQ(reinterpret_cast<char *>(bloco + 401), "primeira");
  EXPECT_EQ(std::strlen(reinterpret_cast<char *>(bloco + 551)), 48u);
  EXPECT_EQ(bloco[600], 0) << "line 4 is ignored";
  EXPECT_EQ(ECFIF_descritivo(0, ""), 0);
  for (int i = 400; i < 600; ++i) ASSERT_EQ(bloco[i], 0) << i;
  EXPECT_EQ(ECFIF_publicit(7, "ultima"), 0);
  EXPECT_EQ(bloco[350], 1);
  ECFBEMAT2_colunas_ecf = 0;
  // With zero columns the call still returns 0 but leaves byte 350 unchanged.
  EXPECT_EQ(ECFIF_publicit(0, ""), 0);
  EXPECT_EQ(bloco[350], 1) << "nothing happens without columns";
}

}  // namespace
}  // namespace bematest

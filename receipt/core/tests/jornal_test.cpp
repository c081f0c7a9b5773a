// The journal feed: blocks written before each device operation while journaling is on, the device constants
// recorded once, and the device answered for while printing is off.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "nucleo_teste.h"
#include "pvtest_jornal.h"

namespace {

using nucleo_teste::Nucleo;

using Bloco = pvtest::BlocoJornal;

// Splits a journal file into its (type, content) blocks using the pvtest helper.
std::vector<Bloco> blocos(const std::string &arquivo) { return pvtest::blocos_do_arquivo(arquivo); }

// The open operation file: 'T' plus the fixture's journal key, inside the ZFDET directory. Once
// closed, it appears with a 'P' prefix instead.
const char *kOperacao = "ZFDET/T01200000012318122024.ZFDET";
// Every operation file begins with this type-0 block.
const Bloco kInicio{0, "#IniciouOP#|v1_0|"};

bool existe(const char *caminho) {
  struct stat st;
  return stat(caminho, &st) == 0;
}

// The fixture's terminal 0012 appears as "012". Terminal 1234 keeps only its last three digits,
// "234". The BCD day, month and year 01 02 25 become "01022025" in the new key.
TEST_F(Nucleo, TheKeyIsTerminalCooAndDate) {
  EXPECT_STREQ(ktrcb::nucleo.chave_jornal, "01200000012318122024");
  ktrcb::im(ktrcb::img::kNumeroEcf)[0] = 0x12;  // terminal 1234: three digits are kept
  ktrcb::im(ktrcb::img::kNumeroEcf)[1] = 0x34;
  const uint8_t hoje[3] = {0x01, 0x02, 0x25};
  ktrcb::jornal::nova_chave(hoje);
  EXPECT_STREQ(ktrcb::nucleo.chave_jornal, "23400000012301022025");
}

// With journaling off, the device still gets every call, but the ZFDET directory is never made.
TEST_F(Nucleo, WithJournalingOffNothingIsWritten) {
  ktrcb::imprime_texto("LINHA\r");
  ktrcb::jornal::corta(0);
  EXPECT_EQ(dispositivo().chamadas, (std::vector<std::string>{linha("LINHA"), "corta 0"}));
  EXPECT_FALSE(existe("ZFDET"));
}

// Each operation writes its block before the device call, and each constant block (type 10) is
// written only the first time its value is needed. Normal lines (type 7) are blank-padded to 48
// and expanded ones (type 8) to 24. Cut counts are two bytes low first: -1 is FF FF and 2 is 02
// 00. SAT code 9910 = 0x26B6 is stored as B6 26 00 00, and the file name keeps its terminating
// zero byte.
TEST_F(Nucleo, EachOperationWritesItsBlockAndConstantsAreRecordedOnce) {
  ktrcb::jornal::liga_jornal(true);
  ktrcb::imprime_texto("UM\r!DOIS\r");
  char nome[32];
  ktrcb::jornal::identificacao(nome, sizeof nome);
  ktrcb::jornal::prepara_autenticacao(0, 0, 0, 1);
  EXPECT_EQ(ktrcb::jornal::status(), 124);
  ktrcb::jornal::abre_gaveta();
  ktrcb::jornal::corta(-1);
  ktrcb::jornal::corta(2);
  EXPECT_EQ(ktrcb::jornal::linhas_corte(), 3);
  EXPECT_EQ(ktrcb::jornal::leitor(), 1);
  ktrcb::jornal::imprime_codbar(2, "789");
  ktrcb::jornal::imprime_qrcode("QR");
  ktrcb::jornal::imprime_qrcode_texto("QR2", "AO LADO");
  ktrcb::jornal::imprime_logo();
  ktrcb::jornal::imprime_sat(9910, "a.xml");
  ktrcb::jornal::imprime_cheque("001", "10,00", "18/12/2024", "FULANO", "CIDADE", "OBS");
  char cmc7[64] = "ANTES";
  ktrcb::jornal::le_leitor(cmc7);
  ktrcb::jornal::autentica("AUT");
  EXPECT_EQ(blocos(kOperacao),
            (std::vector<Bloco>{kInicio,
                                {10, "Constante[ 7 ] | conteudo=[ 48 ]"},
                                {7, std::string("UM") + std::string(46, ' ')},
                                {8, std::string("DOIS") + std::string(20, ' ')},
                                {10, "Constante[0] | conteudo=(TESTE)"},
                                {10, "Constante[2] | conteudo=(A[0]L[0]E[0]T[1])"},
                                {10, "Constante[ 4 ] | conteudo=[ 124 ]"},
                                {10, "Constante[ 5 ] | conteudo=[ 1 ]"},
                                {13, std::string("\xFF\xFF", 2)},
                                {10, "Constante[ 6 ] | conteudo=[ -1 ]"},
                                {13, std::string("\x02\x00", 2)},
                                {10, "Constante[ 8 ] | conteudo=[ 3 ]"},
                                {10, "Constante[ 10 ] | conteudo=[ 1 ]"},
                                {1, "789"},
                                {5, "QR"},
                                {12, "AO LADO"},
                                {5, "QR2"},
                                {0, "imprimiu logotipo"},
                                {14, std::string("\xB6\x26\x00\x00", 4)},
                                {15, std::string("a.xml\0", 6)},
                                {3, "b=001;v=10,00;d=18/12/2024;f=FULANO;c=CIDADE;t=OBS."},
                                {3, "ANTES"},
                                {7, "AUT"}}));
  // Queries answered from recorded constants (identification, status, cut lines, reader) are not
  // logged by the test device; every printing call reaches it in order.
  EXPECT_EQ(dispositivo().chamadas,
            (std::vector<std::string>{linha("UM"), expandida("DOIS"), "prepara 0 0 0 1", "gaveta", "corta -1",
                                      "corta 2", "codbar 2 789", "qrcode QR", "qrcode_texto QR2|AO LADO", "logo",
                                      "sat 9910 a.xml", "cheque 001|10,00|18/12/2024|FULANO|CIDADE|OBS", "cmc7",
                                      "autentica AUT"}));
}

// With printing off the journal answers for the device: status 0 and 1 for the print operations.
// The drawer and SAT extract 9911 still go to the device, while 9940 does not. The text is still
// journaled, as the third block after the start and the column constant.
TEST_F(Nucleo, WithPrintingOffTheFeedAnswersForTheDevice) {
  ktrcb::jornal::liga_jornal(true);
  ktrcb::jornal::liga_impressao(false);
  ktrcb::imprime_texto("NO JORNAL\r");
  ktrcb::jornal::corta(1);
  ktrcb::jornal::abre_gaveta();
  EXPECT_EQ(ktrcb::jornal::status(), 0);
  EXPECT_EQ(ktrcb::jornal::imprime_codbar(1, "1"), 1);
  EXPECT_EQ(ktrcb::jornal::imprime_qrcode("Q"), 1);
  EXPECT_EQ(ktrcb::jornal::imprime_logo(), 1);
  EXPECT_EQ(ktrcb::jornal::autentica("A"), 1);
  EXPECT_EQ(ktrcb::jornal::imprime_sat(9940, "b.xml"), 1);
  EXPECT_EQ(ktrcb::jornal::imprime_sat(9911, "c.xml"), 0);  // printed anyway
  // Only the drawer and the SAT extract reach the device.
  EXPECT_EQ(dispositivo().chamadas, (std::vector<std::string>{"gaveta", "sat 9911 c.xml"}));
  const std::vector<Bloco> b = blocos(kOperacao);
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(b[2], (Bloco{7, "NO JORNAL" + std::string(39, ' ')}));
}

// fecha ends the current file, which then exists under the 'P' name. The next operation starts a
// fresh 'T' file holding only the start block and "B".
TEST_F(Nucleo, ClosingTheJournalStartsANewOperationFile) {
  ktrcb::jornal::liga_jornal(true);
  ktrcb::imprime_texto("A\r");
  ktrcb::jornal::fecha();
  ktrcb::imprime_texto("B\r");
  EXPECT_TRUE(existe("ZFDET/P01200000012318122024.ZFDET"));
  EXPECT_EQ(blocos(kOperacao), (std::vector<Bloco>{kInicio, {7, "B" + std::string(47, ' ')}}));
}

// identidade creates the journal context when needed and returns its address, formatted with %p.
TEST_F(Nucleo, TheJournalIdentityCreatesTheContext) {
  char texto[32];
  ktrcb::jornal::identidade(texto, sizeof texto);
  EXPECT_NE(ktrcb::nucleo.jornal, nullptr);
  char esperado[32];
  std::snprintf(esperado, sizeof esperado, "%p", static_cast<void *>(ktrcb::nucleo.jornal));
  EXPECT_STREQ(texto, esperado);
}

}  // namespace

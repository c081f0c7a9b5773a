// The ESC/POS receipt library loaded by name as the application loads it, on the ESC/POS printer of the serial
// bench: a day on a fresh device read back from the printer's page model (its lines those of the spool
// library's approved day where the two builds print alike), the bytes of the start, barcode, QR code and drawer
// among what the printer received, the sensors read from the printer, and two receipt libraries loaded in one
// process, each driving its own device.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pvktrcb.h"
#include "pvserial.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_escpos.h"
#include "pvtest_recibo.h"
#include "pvtest_relogio.h"
#include "pvtest_spool.h"

namespace {

using V = std::vector<std::string>;

std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int c : bytes) s += static_cast<char>(c);
  return s;
}

std::string sem_brancos_finais(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The spool's lines as a printer shows them: without the blanks at their end, without empty lines, and without
// the framed text of barcodes and QR codes (the ESC/POS printer prints those as such).
V linhas_do_spool(const std::string &spool) {
  V v;
  bool moldura = false;
  size_t inicio = 0;
  for (size_t fim; (fim = spool.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2) {
    const std::string l = sem_brancos_finais(spool.substr(inicio, fim - inicio));
    if (l.compare(0, 5, "---- ") == 0) moldura = true;
    if (!moldura && !l.empty()) v.push_back(l);
    if (l == std::string(40, '-')) moldura = false;
  }
  return v;
}

// The text lines of the page model in the spool's form: expanded characters each after a blank.
V linhas_da_impressora(const pvpapel::EscPos &escpos) {
  V v;
  for (const pvpapel::EscPos::Linha &l : escpos.linhas()) {
    std::string t;
    if ((l.modo & 0x20) != 0) {
      for (char c : l.texto) (t += ' ') += c;
    } else {
      t = l.texto;
    }
    t = sem_brancos_finais(t);
    if (!t.empty()) v.push_back(t);
  }
  return v;
}

class VendaEscPos : public ::testing::Test {
 protected:
  void SetUp() override {
    pvtest::grava_instalacao_recibo();
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_escalador();
    app_->ao_esperar([this] {
      impressora_.atende();
      relogio_.avanca();
    });
    ASSERT_TRUE(recibo_.carrega("libpvrcpt_escpos.so.rh9")) << recibo_.erro();
    recibo_.acerta_porta_serial(1);
  }
  void TearDown() override { app_.reset(); }

  // A command, then what the application's loop does: the serial layer served, the printer answering.
  int executa(int codigo, const std::string &texto = "") {
    const int r = recibo_.executa(codigo, texto).codigo;
    SERIPC_escalador();
    impressora_.atende();
    return r;
  }

  pvtest::ImpressoraEscPos impressora_;
  pvtest::BibliotecaRecibo recibo_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
};

TEST_F(VendaEscPos, ADayOnAFreshDevicePrintsTheSpoolsLinesOnThePrinter) {
  std::vector<std::string> erros;
  for (const pvtest::PassoRecibo &p : pvtest::roteiro_venda(56)) {
    if (executa(p.codigo, p.texto) != p.resposta) erros.push_back(p.texto);
  }
  EXPECT_EQ(erros, V{});
  EXPECT_EQ(impressora_.escpos().erros(), V{});
  EXPECT_EQ(impressora_.escpos().pendentes(), 0u);
  const std::string spool = pvtest::spool_aprovado();
  ASSERT_GE(linhas_do_spool(spool).size(), 40u);
  EXPECT_EQ(linhas_da_impressora(impressora_.escpos()), linhas_do_spool(spool));

  // The graphics and the drawer where the day put them, with their settings.
  const std::string papel = impressora_.papel();
  EXPECT_NE(papel.find("\n#codbar EAN13 w=3 h=48 hri=0 f=1: 7891000100103\n\n#qrcode modelo=2 modulo=4 nivel=L x=174: "
                       "PEDIDO 42 CONFIRMADO\n"),
            std::string::npos)
      << papel;
  EXPECT_NE(papel.find("#gaveta m=0 t1=10 t2=50\n#gaveta m=1 t1=10 t2=50\n"), std::string::npos);
  EXPECT_EQ(impressora_.escpos().inicializacoes(), 1);
  EXPECT_EQ(impressora_.escpos().tabela_caracteres(), 2);

  // The bytes: the start first; the barcode, the QR code and the drawer as the printer received them.
  const std::string r = impressora_.recebidos();
  EXPECT_EQ(r.substr(0, 8), b({0x1B, '@', 0x1B, 't', 2, 0x1B, '3', 40}));
  EXPECT_NE(r.find(b({0x1D, 'w', 3, 0x1D, 'h', 48, 0x1D, 'H', 0, 0x1D, 'f', 1, 0x1D, 'k', 2}) + "7891000100103" +
                   b({0})),
            std::string::npos);
  EXPECT_NE(r.find(b({0x1B, '$', 174, 0, 0x1D, '(', 'k', 23, 0, '1', 'P', '0'}) + "PEDIDO 42 CONFIRMADO" +
                   b({0x1D, '(', 'k', 3, 0, '1', 'Q', '0'})),
            std::string::npos);
  EXPECT_NE(r.find(b({0x1B, 'p', 0, 0x0A, 0x32, 0x1B, 'p', 1, 0x0A, 0x32})), std::string::npos);
  // No cut in a day without one; the version this library carries.
  EXPECT_EQ(impressora_.escpos().cortes(), 0);
  EXPECT_EQ(recibo_.versao_interna(), "KT7V 2.0.20");
  EXPECT_EQ(recibo_.versao_da_biblioteca(), "KTRCB 2.0.20");
}

TEST_F(VendaEscPos, TheSensorsAreReadFromThePrinter) {
  std::ofstream("EMUL.INI") << "FW_PAPEL=1\nFW_FLAGS=2\n";
  ASSERT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  impressora_.escpos().rolo(pvpapel::EscPos::Rolo::kSemPapel);
  impressora_.escpos().pino_gaveta(false);
  EXPECT_EQ(recibo_.executa('S').bytes, std::string("\x01\x01\x01\x00", 4));
  EXPECT_EQ(executa('1'), KTRCB_SEM_PAPEL);
  impressora_.escpos().rolo(pvpapel::EscPos::Rolo::kPresente);
  impressora_.escpos().pino_gaveta(true);
  EXPECT_EQ(recibo_.executa('S').bytes, std::string("\x00\x00\x01\x00", 4));
  EXPECT_EQ(executa('1'), KTRCB_OK);
  // A printer that does not answer cannot be read: paper unknown.
  impressora_.escpos().silencioso(true);
  EXPECT_EQ(executa('1'), KTRCB_PAPEL_ILEGIVEL);
}

// Two libraries, each with the folder of its own state files, loaded in one process and driven in turn: each
// prints on its own device, and each mode's report (which asks its own core through the command entry) tells
// its own build.
TEST_F(VendaEscPos, TwoReceiptLibrariesInOneProcessDriveTheirOwnDevices) {
  char atual[4096];
  ASSERT_NE(getcwd(atual, sizeof atual), nullptr);
  const std::string base = atual;
  for (const char *d : {"escpos", "spool"}) ASSERT_EQ(mkdir(d, 0755), 0);
  pvtest::BibliotecaRecibo spool;
  ASSERT_TRUE(spool.carrega("libpvrcpt_spool.so.rh9")) << spool.erro();
  // Each reads "REDIREC.CFG" at its first command: the file names each its folder then.
  std::ofstream("REDIREC.CFG") << "LINUX.PATH_SIMULADOR=" << base << "/escpos\n";
  EXPECT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  EXPECT_NE(pvtest::conteudo("KT7V_CONFIG.TXT").find("[KT7V 2.0.20(*); "), std::string::npos);
  std::ofstream("REDIREC.CFG") << "LINUX.PATH_SIMULADOR=" << base << "/spool\n";
  EXPECT_EQ(spool.executa(KTRCB_MODO_2).codigo, KTRCB_OK);
  EXPECT_NE(pvtest::conteudo("KT7V_CONFIG.TXT").find("[KT7V 2.0.29(*); "), std::string::npos);

  EXPECT_EQ(executa('!', "LINHA DO ESC/POS"), KTRCB_OK);
  EXPECT_EQ(spool.executa('!', "LINHA DO SPOOL").codigo, KTRCB_OK);
  EXPECT_EQ(executa('1'), KTRCB_OK);
  EXPECT_EQ(spool.executa('1').codigo, KTRCB_OK);
  const std::string papel = impressora_.papel();
  EXPECT_NE(papel.find("LINHA DO ESC/POS"), std::string::npos);
  EXPECT_EQ(papel.find("LINHA DO SPOOL"), std::string::npos);
  const pvtest::SimuladorSpool sim("spool");
  EXPECT_NE(sim.spool().find("LINHA DO SPOOL"), std::string::npos);
  EXPECT_EQ(sim.spool().find("LINHA DO ESC/POS"), std::string::npos);
  // Each its own fiscal memory, state file and journal.
  EXPECT_EQ(pvtest::conteudo("escpos/Q91Q0006.XXX").size(), 524288u);
  EXPECT_EQ(pvtest::conteudo("spool/Q91Q0006.XXX").size(), 524288u);
  EXPECT_EQ(recibo_.versao_interna(), "KT7V 2.0.20");
  EXPECT_EQ(spool.versao_interna(), "KT7V 2.0.29");
  EXPECT_EQ(spool.versao_da_biblioteca(), "KTRCB 2.0.29");
  EXPECT_EQ(recibo_.versao_da_biblioteca(), "KTRCB 2.0.20");
  EXPECT_EQ(spool.texto_id_versao(), std::string("KTRCB 2.0.29"));
}

}  // namespace

// Notices, envelope, waiting and signing through the application's callbacks, and without them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base_limpa.h"
#include "pvtest_aplicacao.h"

namespace {

// Reads the whole file in binary mode, so the \r\n pairs the signing tests compare arrive
// unchanged.
std::string le(const std::string &caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void escreve(const std::string &caminho, const std::string &conteudo) {
  std::ofstream(caminho, std::ios::binary) << conteudo;
}

// True when the file can be opened for reading.
bool existe(const std::string &caminho) {
  return std::ifstream(caminho).good();
}

// Holds the lines written through log_de_teste. It is cleared before each Ganchos test so that
// counts start at zero.
std::vector<std::string> linhas_de_log;

// A log writer with the ECFCOMUM_PFUNC_LOG signature: it formats printf-style into 256 bytes,
// truncating longer lines, and keeps each line in order.
void log_de_teste(const char *formato, ...) {
  char linha[256];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(linha, sizeof linha, formato, args);
  va_end(args);
  linhas_de_log.push_back(linha);
}

class Ganchos : public BaseLimpa {
 protected:
  void SetUp() override {
    BaseLimpa::SetUp();
    linhas_de_log.clear();
  }
};

// With no hook installed, both entries answer 0 whatever the code.
TEST_F(Ganchos, AvisoSemGanchoResponde0) {
  EXPECT_EQ(ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel"), 0);
  EXPECT_EQ(ECFIF_avisa_motivo(ECFIF_AVISO_RETIRE_DOC), 0);
}

// The hook's 7 comes back unchanged from both entries. ECFIF_avisa_motivo passes no text, so the
// second notice arrives with com_texto false.
TEST_F(Ganchos, AvisoChegaAoGanchoComSeuResultado) {
  pvtest::Aplicacao app;
  app.instala_aviso();
  app.responde_aviso(7);
  EXPECT_EQ(ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel"), 7);
  EXPECT_EQ(ECFIF_avisa_motivo(ECFIF_AVISO_LIMPA), 7);
  ASSERT_EQ(app.avisos().size(), 2u);
  EXPECT_EQ(app.avisos()[0].codigo, 3);
  EXPECT_TRUE(app.avisos()[0].com_texto);
  EXPECT_EQ(app.avisos()[0].texto, "Pouco papel");
  EXPECT_EQ(app.avisos()[1].codigo, 0);
  EXPECT_FALSE(app.avisos()[1].com_texto);
}

// The first call has no hook and is dropped, so only three operations are recorded. The context is
// a non-null word of the library, the same on every call.
TEST_F(Ganchos, EnvelopeLevaAOperacaoEOMesmoContexto) {
  pvtest::Aplicacao app;
  ECFIF_envelope_inicia();  // no hook yet: nothing happens
  app.instala_envelope();
  ECFIF_envelope_inicia();
  ECFIF_envelope_termina();
  ECFIF_envelope_libera_e_retoma();
  ASSERT_EQ(app.envelopes().size(), 3u);
  EXPECT_EQ(app.envelopes()[0].operacao, ECFIF_ENVELOPE_INICIA);
  EXPECT_EQ(app.envelopes()[1].operacao, ECFIF_ENVELOPE_TERMINA);
  EXPECT_EQ(app.envelopes()[2].operacao, ECFIF_ENVELOPE_LIBERA_E_RETOMA);
  EXPECT_NE(app.envelopes()[0].contexto, nullptr);
  EXPECT_EQ(app.envelopes()[1].contexto, app.envelopes()[0].contexto);
  EXPECT_EQ(app.envelopes()[2].contexto, app.envelopes()[0].contexto);
}

TEST_F(Ganchos, EscaladorChamaOGanchoDaAplicacao) {
  pvtest::Aplicacao app;
  app.instala_escalador();
  ECFCOMUM_escalador();
  ECFCOMUM_escalador();
  EXPECT_EQ(app.esperas(), 2);
}

// With neither an application hook nor a driver, the call lands on the base's empty
// ECFIF_escalador and simply returns.
TEST_F(Ganchos, EscaladorSemGanchoUsaOPadraoDaBase) {
  // No driver is loaded here: the dynamic linker finds the empty default of libpvfpbase.
  Dl_info info{};
  ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "ECFIF_escalador"), &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libpvfpbase"), std::string::npos) << info.dli_fname;
  ECFCOMUM_escalador();
}

// The hook here writes the target as the source plus the appended text. The log line shows the
// target and the hook's 0.
TEST_F(Ganchos, AssinaturaPeloGancho) {
  pvtest::Aplicacao app;
  app.instala_assinatura();
  app.assina_acrescentando("EAD123\r\n");
  escreve("GER_LEIT.TXT", "linha\r\n");
  EXPECT_EQ(ECFCOMUM_assina_paf("GER_LEIT.TXT", "assinado.txt", &log_de_teste), ECFIF_OK);
  ASSERT_EQ(app.assinaturas().size(), 1u);
  EXPECT_EQ(app.assinaturas()[0].origem, "GER_LEIT.TXT");
  EXPECT_EQ(app.assinaturas()[0].destino, "assinado.txt");
  EXPECT_EQ(le("assinado.txt"), "linha\r\nEAD123\r\n");
  EXPECT_EQ(linhas_de_log, std::vector<std::string>{"gera_assinatura(assinado.txt)=0."});
}

// A non-zero hook result (9) maps to ECFIF_ERRO_ASSINATURA. With a null log writer, the same
// failure writes no line.
TEST_F(Ganchos, AssinaturaQueFalhaDa4) {
  pvtest::Aplicacao app;
  app.instala_assinatura();
  app.responde_assinatura(9);
  escreve("GER_LEIT.TXT", "linha\r\n");
  EXPECT_EQ(ECFCOMUM_assina_paf("GER_LEIT.TXT", "assinado.txt", &log_de_teste), ECFIF_ERRO_ASSINATURA);
  EXPECT_EQ(linhas_de_log, std::vector<std::string>{"gera_assinatura(assinado.txt)=9."});
  EXPECT_EQ(ECFCOMUM_assina_paf("GER_LEIT.TXT", "assinado.txt", nullptr), ECFIF_ERRO_ASSINATURA);
  EXPECT_EQ(linhas_de_log.size(), 1u) << "no log writer, no line";
}

// Without a hook the file is moved: the source vanishes, the target keeps the same bytes, and
// nothing is logged on success.
TEST_F(Ganchos, SemGanchoRenomeia) {
  escreve("GER_LEIT.TXT", "dados");
  EXPECT_EQ(ECFCOMUM_assina_paf("GER_LEIT.TXT", "final.txt", &log_de_teste), ECFIF_OK);
  EXPECT_FALSE(existe("GER_LEIT.TXT"));
  EXPECT_EQ(le("final.txt"), "dados");
  EXPECT_TRUE(linhas_de_log.empty());
}

// A missing source and a target in a missing directory both fail the rename with
// ECFIF_ERRO_GRAVA_ARQUIVO. No target is created, and the source stays with its content.
TEST_F(Ganchos, RenomearQueFalhaNaoEhSucesso) {
  EXPECT_EQ(ECFCOMUM_assina_paf("nao_existe.txt", "final.txt", &log_de_teste), ECFIF_ERRO_GRAVA_ARQUIVO);
  EXPECT_EQ(linhas_de_log, std::vector<std::string>{"assina_paf(): falhou ao renomear arquivo."});
  EXPECT_FALSE(existe("final.txt"));

  escreve("GER_LEIT.TXT", "dados");
  EXPECT_EQ(ECFCOMUM_assina_paf("GER_LEIT.TXT", "pasta_que_nao_existe/final.txt", nullptr),
            ECFIF_ERRO_GRAVA_ARQUIVO);
  EXPECT_EQ(le("GER_LEIT.TXT"), "dados") << "the source stays where it was";
}

// Either null path is rejected with ECFIF_ERRO_ARGUMENTO before the installed hook is ever called.
TEST_F(Ganchos, AssinaturaSemCaminhoDa2) {
  pvtest::Aplicacao app;
  app.instala_assinatura();
  EXPECT_EQ(ECFCOMUM_assina_paf(nullptr, "final.txt", &log_de_teste), ECFIF_ERRO_ARGUMENTO);
  EXPECT_EQ(ECFCOMUM_assina_paf("GER_LEIT.TXT", nullptr, &log_de_teste), ECFIF_ERRO_ARGUMENTO);
  EXPECT_TRUE(app.assinaturas().empty());
}

}  // namespace

// The base with a driver loaded ahead of it: the driver's own entries take the place of the defaults, the
// waiting hook reaches the driver's ECFIF_escalador, and the application harness drives it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base_limpa.h"
#include "pv_ecf_falso.h"
#include "pvtest_aplicacao.h"

namespace {

// Returns the path of the shared object whose definition of nome global lookup finds first. It
// returns an empty string when the name does not resolve or dladdr cannot place it. Callers match
// a substring of that path.
std::string biblioteca_de(const char *nome) {
  Dl_info info{};
  void *simbolo = dlsym(RTLD_DEFAULT, nome);
  if (simbolo == nullptr || dladdr(simbolo, &info) == 0) {
    return "";
  }
  return info.dli_fname;
}

class Driver : public BaseLimpa {
 protected:
  // Resets the base state first, then the fake driver's counters and block, so each test starts
  // from zero waits.
  void SetUp() override {
    BaseLimpa::SetUp();
    ECFFALSO_reinicia();
  }
};

// No application hook is set, so each ECFCOMUM_escalador call reaches the driver's
// ECFIF_escalador: two calls give two counted waits.
TEST_F(Driver, EscaladorDoDriverRodaSemGanchoDaAplicacao) {
  ECFCOMUM_escalador();
  ECFCOMUM_escalador();
  EXPECT_EQ(ECFFALSO_escaladas(), 2);
  EXPECT_NE(biblioteca_de("ECFIF_escalador").find("ecf_falso"), std::string::npos);
}

// With the application's hook installed, the driver's function is skipped entirely: one wait for
// the application, zero for the driver.
TEST_F(Driver, GanchoDaAplicacaoTemPrecedencia) {
  pvtest::Aplicacao app;
  app.instala_escalador();
  ECFCOMUM_escalador();
  EXPECT_EQ(app.esperas(), 1);
  EXPECT_EQ(ECFFALSO_escaladas(), 0);
}

TEST_F(Driver, DefinicoesDoDriverSubstituemOsPadroes) {
  EXPECT_EQ(ECFIF_maximo_de_itens(), 500);
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF falso");
  EXPECT_NE(biblioteca_de("ECFIF_maximo_de_itens").find("ecf_falso"), std::string::npos);
}

// Names the driver leaves out resolve to libpvfpbase's defaults (15 is ECFIF_NAO_SUPORTADO). A
// name without a default, ECFIF_leitura_x, does not resolve at all.
TEST_F(Driver, NomesQueODriverNaoDefineChegamAosPadroes) {
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 15);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), -1);
  EXPECT_NE(biblioteca_de("ECFIF_rz_sem_esperar").find("libpvfpbase"), std::string::npos);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "ECFIF_leitura_x"), nullptr) << "no default: missing";
}

// The arguments are one driver key, two base keys and one unknown key. 115200 maps to index 11 and
// "impar" to parity 1, with case ignored, while the unknown key gives 0.
TEST_F(Driver, ArgumentosDoDriverEDaBase) {
  pvtest::Aplicacao app;
  EXPECT_EQ(app.passa_argumentos({"ecffalso_porta=4", "ECF_VELOC=115200", "ecf_parid=impar", "OUTRO=1"}),
            (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(ECFFALSO_porta(), 4);
  EXPECT_EQ(ECFIF_veloc_serial, 11);
  EXPECT_EQ(ECFIF_paridade, 1);
}

// The fake driver's ECFIF_abre runs inside one begin/end envelope, shows a text notice, then
// clears it with no text, and waits once. That wait goes to the application's hook, not the
// driver's.
TEST_F(Driver, AplicacaoRecebeEnvelopeAvisosEEsperas) {
  pvtest::Aplicacao app;
  app.instala_ganchos();
  EXPECT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(app.envelopes().size(), 2u);
  EXPECT_EQ(app.envelopes()[0].operacao, ECFIF_ENVELOPE_INICIA);
  EXPECT_EQ(app.envelopes()[1].operacao, ECFIF_ENVELOPE_TERMINA);
  ASSERT_EQ(app.avisos().size(), 2u);
  EXPECT_EQ(app.avisos()[0].codigo, ECFIF_AVISO_TEXTO);
  EXPECT_EQ(app.avisos()[0].texto, "Lendo estado ECF");
  EXPECT_EQ(app.avisos()[1].codigo, ECFIF_AVISO_LIMPA);
  EXPECT_FALSE(app.avisos()[1].com_texto);
  EXPECT_EQ(app.esperas(), 1);
  EXPECT_EQ(ECFFALSO_escaladas(), 0);
}

TEST_F(Driver, RegistroDoBlocoPersistente) {
  ECFIF_NVMEM *r = pvtest::Aplicacao::nvmem();
  ASSERT_EQ(r, &ECFIF_nvmem);
  EXPECT_EQ(ECFIF_aponta_nvmem(), &ECFIF_nvmem);
  EXPECT_EQ(r->tamanho, ECFFALSO_TAM_BLOCO);
  EXPECT_EQ(r->arquivo, ECFIF_NVMEM_ARQUIVO);
  EXPECT_NE(r->bloco, nullptr);
}

// The changed flag is a single mark: two opens set it, one save clears it, and a second save finds
// nothing to write. The saved bytes are a 12-byte header whose fifth byte is the block size,
// followed by the block with its first byte at 16; MEM002.NVL is also written to disk.
TEST_F(Driver, BlocoAlteradoAteSerSalvoEmMem002) {
  pvtest::Aplicacao app;
  EXPECT_FALSE(app.salva_se_alterado());
  EXPECT_TRUE(pvtest::Aplicacao::arquivo_salvo().empty()) << "nothing changed, nothing written";
  ECFIF_abre();
  ECFIF_abre();
  EXPECT_TRUE(pvtest::Aplicacao::bloco_alterado()) << "set however many changes were made";
  EXPECT_TRUE(app.salva_se_alterado());
  EXPECT_EQ(app.resultado_da_gravacao(), 0);
  EXPECT_FALSE(pvtest::Aplicacao::bloco_alterado());

  std::vector<uint8_t> esperado = {0x4E, 0x56, 0x4D, 0x1A, ECFFALSO_TAM_BLOCO, 0, 2, 0, 0, 0, 0, 0};
  std::vector<uint8_t> bloco(ECFFALSO_TAM_BLOCO, 0);
  bloco[0] = 16;
  esperado.insert(esperado.end(), bloco.begin(), bloco.end());
  EXPECT_EQ(pvtest::Aplicacao::arquivo_salvo(), esperado);
  std::ifstream mem002("MEM002.NVL", std::ios::binary);
  EXPECT_TRUE(mem002.good());
  EXPECT_FALSE(app.salva_se_alterado()) << "saved once, until the next change";
}

// ECFFALSO_reinicia zeroes the block in memory. reinicia_e_restaura then reads the saved file
// back, bringing byte 0 to 16 again without marking the block changed.
TEST_F(Driver, BlocoRestauradoAposReinicio) {
  pvtest::Aplicacao app;
  ECFIF_abre();
  ASSERT_TRUE(app.salva_se_alterado());
  ECFFALSO_reinicia();
  EXPECT_EQ(static_cast<const uint8_t *>(ECFIF_nvmem.bloco)[0], 0);
  EXPECT_EQ(app.reinicia_e_restaura(), 0);
  EXPECT_EQ(static_cast<const uint8_t *>(ECFIF_nvmem.bloco)[0], 16);
  EXPECT_FALSE(pvtest::Aplicacao::bloco_alterado());
}

// The driver's ECFIF_assina_paf reports through its own log. A missing source gives 82 and the
// rename-failure line, while an existing source is renamed and gives 0.
TEST_F(Driver, AssinaPafDoDriverNaoRespondeSucessoQuandoORenomearFalha) {
  EXPECT_EQ(ECFIF_assina_paf("nao_existe.txt", "final.txt"), ECFIF_ERRO_GRAVA_ARQUIVO);
  EXPECT_STREQ(ECFFALSO_ultimo_log(), "assina_paf(): falhou ao renomear arquivo.");
  std::ofstream("GER_LEIT.TXT") << "x";
  EXPECT_EQ(ECFIF_assina_paf("GER_LEIT.TXT", "final.txt"), 0);
  EXPECT_TRUE(std::ifstream("final.txt").good());
}

// A hook answering 1 gives ECFIF_ERRO_ASSINATURA, and the log line carries the target and that
// result.
TEST_F(Driver, AssinaPafDoDriverComGancho) {
  pvtest::Aplicacao app;
  app.instala_assinatura();
  app.responde_assinatura(1);
  EXPECT_EQ(ECFIF_assina_paf("GER_LEIT.TXT", "final.txt"), ECFIF_ERRO_ASSINATURA);
  EXPECT_STREQ(ECFFALSO_ultimo_log(), "gera_assinatura(final.txt)=1.");
}

}  // namespace

// Journal operations on disk: blocks landing in operation files, the control file, and the moves between
// states that the application makes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jornal_teste.h"

namespace {

using jornal_teste::arquivos;
using jornal_teste::Bloco;
using jornal_teste::bloco;
using jornal_teste::blocos_do_arquivo;
using jornal_teste::Contexto;
using jornal_teste::kChaveA;
using jornal_teste::kChaveB;

// The marker block that opens every operation file.
const Bloco kInicio{0, "#IniciouOP#|v1_0|"};

// Empty when getcwd fails, so the expected path then fails to match.
std::string diretorio_atual() {
  char d[512];
  return getcwd(d, sizeof d) != nullptr ? d : "";
}

// The first block after ZFDET_cria opens a 'T' file with the marker, and the control file appears
// beside it.
TEST(JornalOperacoes, BlocksOfOneKeyShareATemporaryFileThatOpensWithTheMarker) {
  Contexto j;
  ASSERT_NE(j.c, nullptr);
  EXPECT_EQ(ZFDET_mais_um_bloco(j.c, kChaveA, "LINHA 1", 7, ZFDET_BLOCO_LINHA), 0);
  EXPECT_EQ(ZFDET_mais_um_bloco(j.c, kChaveA, "TITULO", 6, ZFDET_BLOCO_EXPANDIDA), 0);
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"Lctrl_zfdet.nvl", std::string("T") + kChaveA + ".ZFDET"}));
  EXPECT_EQ(pvtest::conteudo(std::string("ZFDET/T") + kChaveA + ".ZFDET"),
            bloco(0, "#IniciouOP#|v1_0|") + bloco(7, "LINHA 1") + bloco(8, "TITULO"));
}

// kChaveB differs only in the operation number (124 against 123). Changing key renames A's file to
// 'P' and opens a fresh 'T' for B, again starting with the marker.
TEST(JornalOperacoes, ANewKeyClosesTheOperationAsPendingAndStartsAnother) {
  Contexto j;
  ZFDET_mais_um_bloco(j.c, kChaveA, "A", 1, ZFDET_BLOCO_LINHA);
  ZFDET_mais_um_bloco(j.c, kChaveB, "B", 1, ZFDET_BLOCO_LINHA);
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"Lctrl_zfdet.nvl", std::string("P") + kChaveA + ".ZFDET",
                                                  std::string("T") + kChaveB + ".ZFDET"}));
  EXPECT_EQ(blocos_do_arquivo(std::string("P") + kChaveA + ".ZFDET"),
            (std::vector<Bloco>{kInicio, {7, "A"}}));
  EXPECT_EQ(blocos_do_arquivo(std::string("T") + kChaveB + ".ZFDET"),
            (std::vector<Bloco>{kInicio, {7, "B"}}));
}

TEST(JornalOperacoes, TheControlFileNamesTheOperationInProgress) {
  Contexto j;
  // 32 is the exact length of the text, with no zero, so the block's data is those 32 characters.
  ZFDET_grava_constantes(j.c, kChaveA, "Constante[ 7 ] | conteudo=[ 48 ]", 32);
  // The JSON printer writes "/" as "\/".
  std::string caminho = diretorio_atual() + "/ZFDET/T" + kChaveA + ".ZFDET";
  // i += 2 steps over the inserted backslash and the slash it precedes; "/a" becomes "\/a" and the
  // search resumes at index 2.
  for (size_t i = 0; (i = caminho.find('/', i)) != std::string::npos; i += 2) caminho.insert(i, "\\");
  // The JSON date 2024-12-18 is the key's DDMMAAAA part 18122024 rewritten.
  const std::string esperado = std::string("{\"chave\":\"") + kChaveA + "\",\"nome_com_path\":\"" + caminho +
                               "\",\"status\":84,\"data\":\"2024-12-18\"}";
  EXPECT_EQ(pvtest::conteudo("ZFDET/Lctrl_zfdet.nvl"), esperado);
  EXPECT_EQ(blocos_do_arquivo(std::string("T") + kChaveA + ".ZFDET"),
            (std::vector<Bloco>{kInicio, {10, "Constante[ 7 ] | conteudo=[ 48 ]"}}));
}

// A fresh context ignores the 'T' left in progress for the same key: it closes that one to 'P' and
// opens a new 'T'.
TEST(JornalOperacoes, EachNewContextStartsAFreshOperationEvenForTheKeyInProgress) {
  {
    Contexto j;
    ZFDET_mais_um_bloco(j.c, kChaveA, "antes", 5, ZFDET_BLOCO_LINHA);
  }
  Contexto j;
  ZFDET_mais_um_bloco(j.c, kChaveA, "depois", 6, ZFDET_BLOCO_LINHA);
  EXPECT_EQ(blocos_do_arquivo(std::string("P") + kChaveA + ".ZFDET"),
            (std::vector<Bloco>{kInicio, {7, "antes"}}));
  EXPECT_EQ(blocos_do_arquivo(std::string("T") + kChaveA + ".ZFDET"),
            (std::vector<Bloco>{kInicio, {7, "depois"}}));
}

TEST(JornalOperacoes, PartsOfTheKeyInProgressJoinItsPendingFileAsTheyClose) {
  // Each context closes the previous part to 'P', and the new context made for kChaveB closes the
  // third. Moving to pending appends to an existing 'P' file rather than replacing it, so each
  // part keeps its own marker.
  for (const char *parte : {"primeira", "segunda", "terceira"}) {
    Contexto j;
    ZFDET_mais_um_bloco(j.c, kChaveA, parte, static_cast<int>(std::string(parte).size()), ZFDET_BLOCO_LINHA);
  }
  Contexto j;
  ZFDET_mais_um_bloco(j.c, kChaveB, "outra", 5, ZFDET_BLOCO_LINHA);
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"Lctrl_zfdet.nvl", std::string("P") + kChaveA + ".ZFDET",
                                                  std::string("T") + kChaveB + ".ZFDET"}));
  EXPECT_EQ(blocos_do_arquivo(std::string("P") + kChaveA + ".ZFDET"),
            (std::vector<Bloco>{kInicio, {7, "primeira"}, kInicio, {7, "segunda"}, kInicio, {7, "terceira"}}));
  // The application's own moves to pending join the same way.
  jornal_teste::escreve(std::string("ZFDET/R") + kChaveA + ".ZFDET", bloco(7, "reenviar"));
  // The 'R' file holds a bare block without a marker, and it lands at the end of the pending file.
  EXPECT_EQ(ZFDET_marca_como_pendente(j.c, (std::string("ZFDET/R") + kChaveA + ".ZFDET").c_str()), 0);
  EXPECT_EQ(blocos_do_arquivo(std::string("P") + kChaveA + ".ZFDET").back(), (Bloco{7, "reenviar"}));
}

TEST(JornalOperacoes, ClosingTheCurrentOperationMarksItPendingInTheControlFile) {
  Contexto j;
  ZFDET_mais_um_bloco(j.c, kChaveA, "A", 1, ZFDET_BLOCO_LINHA);
  // Renames the 'T' file to 'P' and rewrites the control file with the new status.
  EXPECT_EQ(ZFDET_fecha_op_corrente(j.c), 0);
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"Lctrl_zfdet.nvl", std::string("P") + kChaveA + ".ZFDET"}));
  EXPECT_NE(pvtest::conteudo("ZFDET/Lctrl_zfdet.nvl").find("\"status\":80"), std::string::npos);
  // Nothing left to close.
  std::remove((std::string("ZFDET/P") + kChaveA + ".ZFDET").c_str());
  EXPECT_EQ(ZFDET_fecha_op_corrente(j.c), 0);
}

TEST(JornalOperacoes, AnUnreadableControlFileIsTakenAsNoOperationInProgress) {
  mkdir("ZFDET", 0777);
  // Truncated JSON: the block below starts a 'T' file and closes nothing to 'P'.
  jornal_teste::escreve("ZFDET/Lctrl_zfdet.nvl", "{\"chave\":");
  Contexto j;
  EXPECT_EQ(ZFDET_recarregar_chave(j.c), 0);
  ZFDET_mais_um_bloco(j.c, kChaveA, "A", 1, ZFDET_BLOCO_LINHA);
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"Lctrl_zfdet.nvl", std::string("T") + kChaveA + ".ZFDET"}));
}

TEST(JornalOperacoes, TheConfiguredPathHoldsTheJournalDirectory) {
  mkdir("base", 0777);
  // With "path=base/" the trailing slash is not doubled: the directory is "base/ZFDET".
  jornal_teste::escreve("ZFDET.CFG", "path=base/\nmodo_de_trabalho=3\nopcoes=77\n");
  Contexto j;
  char dir[256];
  EXPECT_STREQ(ZFDET_pega_path(j.c, dir), "base/ZFDET");
  EXPECT_EQ(ZFDET_pega_modo_de_trabalho(j.c), 3);
  // With tamanho 6 at most 6 - 2 = 4 characters come back, cutting "base/ZFDET" to "base".
  EXPECT_STREQ(ZFDET_pega_tam_path(j.c, dir, 6), "base");
  ZFDET_mais_um_bloco(j.c, kChaveA, "A", 1, ZFDET_BLOCO_LINHA);
  // The control file and the 'T' file.
  EXPECT_EQ(arquivos("base/ZFDET").size(), 2u);
}

TEST(JornalOperacoes, ABlockThatCannotBeAppendedAnswers11) {
  // The journal directory cannot be made under a missing parent, so appending fails. A null
  // context fails the same way.
  jornal_teste::escreve("ZFDET.CFG", "path=nao/existe\n");
  Contexto j;
  EXPECT_EQ(ZFDET_mais_um_bloco(j.c, kChaveA, "A", 1, ZFDET_BLOCO_LINHA), ZFDET_ERRO_BLOCO);
  EXPECT_EQ(ZFDET_mais_um_bloco(nullptr, kChaveA, "A", 1, ZFDET_BLOCO_LINHA), ZFDET_ERRO_BLOCO);
}

TEST(JornalOperacoes, ABlockTooLongForItsHeaderIsRefusedWhole) {
  Contexto j;
  // 65529 bytes of data plus the 7-byte header would need a total of 65536, one past what two
  // bytes hold. The operation was already opened, so the file keeps its marker and nothing of the
  // block.
  const std::string longo(0xFFFF - 7 + 1, 'x');
  EXPECT_EQ(ZFDET_mais_um_bloco(j.c, kChaveA, longo.data(), static_cast<int>(longo.size()), ZFDET_BLOCO_QRCODE),
            ZFDET_ERRO_BLOCO);
  EXPECT_EQ(blocos_do_arquivo(std::string("T") + kChaveA + ".ZFDET"), (std::vector<Bloco>{kInicio}));
}

// ---- States of operation files ------------------------------------------------------------------------------

struct Arquivo {
  std::string nome;
  std::string caminho() const { return "ZFDET/" + nome; }
};

// Makes the journal directory if needed and a one-byte file named with the letter and kChaveA.
Arquivo cria(char letra) {
  mkdir("ZFDET", 0777);
  Arquivo a{std::string(1, letra) + kChaveA + ".ZFDET"};
  jornal_teste::escreve(a.caminho(), "x");
  return a;
}

struct Estagios {
  long estagio;
  char inicio;
  // One letter per ZFDET_marca_como_falha call.
  const char *letras;  // the state after each call, in order
};

class JornalFalhas : public ::testing::TestWithParam<Estagios> {};

TEST_P(JornalFalhas, EachFailureMovesTheFileOneStageOn) {
  Contexto j;
  ZFDET_configura_longo(j.c, ZFDET_OPCAO_ESTAGIOS, GetParam().estagio);
  Arquivo a = cria(GetParam().inicio);
  // After each call only the renamed file may remain in the directory.
  for (const char *l = GetParam().letras; *l != '\0'; ++l) {
    EXPECT_EQ(ZFDET_marca_como_falha(j.c, a.caminho().c_str()), 0);
    a.nome[0] = *l;
    EXPECT_EQ(arquivos(), (std::vector<std::string>{a.nome})) << *l;
  }
}

// Stages 0 and 1 send 'P' straight to 'F'; 2 adds 'R'; 3 adds 'S'; 4 adds 'U'. 'E', 'F' and 'T'
// stay put and still answer 0.
INSTANTIATE_TEST_SUITE_P(Estagios, JornalFalhas,
                         ::testing::Values(Estagios{0, 'P', "F"}, Estagios{1, 'P', "F"}, Estagios{2, 'P', "RF"},
                                           Estagios{3, 'P', "RSF"}, Estagios{4, 'P', "RSUF"},
                                           Estagios{4, 'E', "E"}, Estagios{4, 'F', "F"}, Estagios{4, 'T', "T"}),
                         [](const ::testing::TestParamInfo<Estagios> &i) {
                           // Names such as "Estagio4DeP"; each stage and start letter pair appears
                           // once, keeping names unique.
                           return std::string("Estagio") + std::to_string(i.param.estagio) + "De" + i.param.inicio;
                         });

// One cycle, P to E to T and back to P, all inside ZFDET.
TEST(JornalEstados, SentPendingAndTemporaryRenameInTheJournalDirectory) {
  Contexto j;
  Arquivo a = cria('P');
  EXPECT_EQ(ZFDET_marca_como_enviado(j.c, a.caminho().c_str()), 0);
  a.nome[0] = 'E';
  EXPECT_EQ(ZFDET_marca_como_temporario(j.c, a.caminho().c_str()), 0);
  a.nome[0] = 'T';
  EXPECT_EQ(ZFDET_marca_como_pendente(j.c, a.caminho().c_str()), 0);
  a.nome[0] = 'P';
  EXPECT_EQ(arquivos(), (std::vector<std::string>{a.nome}));
  // Already in the target state: nothing to do.
  EXPECT_EQ(ZFDET_marca_como_pendente(j.c, a.caminho().c_str()), 0);
}

// Unlike the move to pending, moving to sent replaces the existing 'E' file: "antigo" gives way to
// "x".
TEST(JornalEstados, AFileOfTheTargetNameIsReplaced) {
  Contexto j;
  const Arquivo p = cria('P');
  jornal_teste::escreve(std::string("ZFDET/E") + kChaveA + ".ZFDET", "antigo");
  EXPECT_EQ(ZFDET_marca_como_enviado(j.c, p.caminho().c_str()), 0);
  EXPECT_EQ(pvtest::conteudo(std::string("ZFDET/E") + kChaveA + ".ZFDET"), "x");
}

TEST(JornalEstados, MissingFilesAndNamesWithoutStateAnswerEachFunctionsCode) {
  Contexto j;
  mkdir("ZFDET", 0777);
  const std::string ausente = std::string("ZFDET/P") + kChaveA + ".ZFDET";
  // A missing file gives each function its own code.
  EXPECT_EQ(ZFDET_marca_como_pendente(j.c, ausente.c_str()), ZFDET_ERRO_ARQUIVO);
  EXPECT_EQ(ZFDET_marca_como_enviado(j.c, ausente.c_str()), ZFDET_ERRO_ENVIADO);
  EXPECT_EQ(ZFDET_marca_como_temporario(j.c, ausente.c_str()), ZFDET_ERRO_ARQUIVO);
  EXPECT_EQ(ZFDET_marca_como_falha(j.c, ausente.c_str()), ZFDET_ERRO_FALHA);
  // "xyz" starts with no state letter, so neither sent nor failure can rename it.
  jornal_teste::escreve("ZFDET/xyz.ZFDET", "x");
  EXPECT_EQ(ZFDET_marca_como_enviado(j.c, "ZFDET/xyz.ZFDET"), ZFDET_ERRO_ENVIADO);
  EXPECT_EQ(ZFDET_marca_como_falha(j.c, "ZFDET/xyz.ZFDET"), ZFDET_ERRO_FALHA);
}

}  // namespace

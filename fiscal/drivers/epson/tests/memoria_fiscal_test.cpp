// Fiscal-memory and tape-memory reads: printed readings, the readings signed into the application's file, binary
// dumps, the Ato COTEPE file of the printer's memories, the CF-e search key; what the library receives, the files
// left at the target, the family and model gates.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "epson_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace epsontest {
namespace {

// True when stat finds the path, file or directory.
bool existe(const char *arquivo) {
  struct stat s;
  return ::stat(arquivo, &s) == 0;
}

class Memorias : public Epson {
 protected:
  // A sale of ARROZ, so that the files show the day's movement.
  void venda(const char *modelo) {
    dia_aberto(modelo);
    ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1500", "T01"), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2000", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    // Clearing the journal after the sale leaves only the read's vendor calls to compare.
    sim().limpa_diario();
  }
};

// One printed reading: the entry under test, its range text, the expected return, and a piece of
// the vendor call, or null when the range is refused before the library.
struct CasoImpresso {
  const char *nome;
  const char *modelo;
  int (*entrada)(const char *);
  // Date ranges are two six-digit dates such as "010126311226", sent as "01012026" and "31122026";
  // reduction ranges are two four-digit numbers.
  const char *faixa;
  int resultado;
  const char *chamada;   // null: nothing reaches the library
};

class Impressas : public Memorias, public ::testing::WithParamInterface<CasoImpresso> {};

TEST_P(Impressas, FaixaEModo) {
  const CasoImpresso &c = GetParam();
  pronto(c.modelo);
  EXPECT_EQ(c.entrada(c.faixa), c.resultado);
  if (c.chamada == nullptr) {
    EXPECT_EQ(diario(), "");
  } else {
    EXPECT_THAT(diario(), HasSubstr(c.chamada));
    EXPECT_THAT(std::string(impressora().impresso), HasSubstr("LEITURA DA MEMORIA FISCAL"));
  }
}

// The first family passes the reading type as a number: 5 and 7 for complete and simplified by
// date, 4 and 6 by reductions. SCU uses its own call with three string selectors. Ranges of 10
// digits, of 7 digits or null answer 2 and leave the journal empty.
INSTANTIATE_TEST_SUITE_P(
    Entradas, Impressas,
    ::testing::Values(
        CasoImpresso{"CompletaPorData", kPrimeira, &ECFIF_mf_le_por_data, "010126311226", 0,
                     "EPSON_RelatorioFiscal_Leitura_MF(\"01012026\",\"31122026\",5,&,\"MFISCAL.TXT\",0,1024)=0"},
        CasoImpresso{"SimplificadaPorData", kFbiii, &ECFIF_mf_le_simpl_por_data, "010126311226", 0,
                     "EPSON_RelatorioFiscal_Leitura_MF(\"01012026\",\"31122026\",7,&,\"MFISCAL.TXT\",0,1024)=0"},
        CasoImpresso{"CompletaPorReducoes", kPrimeira, &ECFIF_mf_le_por_reducoes, "00010010", 0,
                     "EPSON_RelatorioFiscal_Leitura_MF(\"0001\",\"0010\",4,&,\"MFISCAL.TXT\",0,1024)=0"},
        CasoImpresso{"SimplificadaPorReducoes", kPrimeira, &ECFIF_mf_le_simpl_por_reducoes, "00010010", 0,
                     "EPSON_RelatorioFiscal_Leitura_MF(\"0001\",\"0010\",6,&,\"MFISCAL.TXT\",0,1024)=0"},
        CasoImpresso{"ScuCompletaPorData", kScu, &ECFIF_mf_le_por_data, "010126311226", 0,
                     "EPSON_SCU_RelatorioFiscal_Leitura_MF(\"0\",\"1\",\"1\",\"01012026\",\"31122026\",&)=0"},
        CasoImpresso{"ScuSimplificadaPorReducoes", kScu, &ECFIF_mf_le_simpl_por_reducoes, "00010010", 0,
                     "EPSON_SCU_RelatorioFiscal_Leitura_MF(\"0\",\"2\",\"2\",\"0001\",\"0010\",&)=0"},
        CasoImpresso{"DataCurta", kPrimeira, &ECFIF_mf_le_por_data, "0101263112", 2, nullptr},
        CasoImpresso{"ReducaoCurta", kScu, &ECFIF_mf_le_por_reducoes, "0001001", 2, nullptr},
        CasoImpresso{"SemFaixa", kPrimeira, &ECFIF_mf_le_simpl_por_data, nullptr, 2, nullptr}),
    [](const ::testing::TestParamInfo<CasoImpresso> &info) { return std::string(info.param.nome); });

// The readings the library writes into its fixed file, handed to the application's signing.
struct CasoAssinado {
  const char *nome;
  const char *modelo;
  std::function<int(const char *, int *)> entrada;
  // gerado is the file the library writes before it is moved or signed onto the target.
  const char *gerado;
  const char *chamada;
  const char *conteudo;   // in the file at the target
};

class Assinados : public Memorias, public ::testing::WithParamInterface<CasoAssinado> {};

TEST_P(Assinados, RenomeadoOuAssinado) {
  const CasoAssinado &c = GetParam();
  venda(c.modelo);
  // The target exists beforehand, so its removal on a failed signing can be seen.
  std::ofstream("ALVO.TXT") << "antigo";
  // saida starts at 7 to show that the call sets it to 0.
  int saida = 7;
  ASSERT_EQ(c.entrada("ALVO.TXT", &saida), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  const std::string sem_gancho = conteudo("ALVO.TXT");
  EXPECT_THAT(sem_gancho, HasSubstr(c.conteudo));
  EXPECT_THAT(sem_gancho, Not(HasSubstr("EAD"))) << "the library's own signature is switched off";
  EXPECT_FALSE(existe(c.gerado)) << "renamed to the target without a signing hook";

  // With a signing hook, the hook receives gerado and the target once and appends its mark to what
  // the plain rename gave.
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO\n");
  ASSERT_EQ(c.entrada("ALVO.TXT", &saida), 0);
  EXPECT_EQ(conteudo("ALVO.TXT"), sem_gancho + "ASSINADO\n");
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, c.gerado);
  EXPECT_EQ(app_->assinaturas()[0].destino, "ALVO.TXT");

  // A hook answering 1 makes the entry answer 4, with the old target already removed.
  app_->responde_assinatura(1);
  EXPECT_EQ(c.entrada("ALVO.TXT", &saida), 4) << "the signing failed";
  EXPECT_FALSE(existe("ALVO.TXT")) << "the old target is removed first";

  app_->remove_ganchos();
  ECFLOG_modo = 0x10;
  saida = 7;
  // Without hooks, the rename into the missing FALTA directory fails with 82, which mode 0x10
  // logs.
  EXPECT_EQ(c.entrada("FALTA/ALVO.TXT", &saida), 82) << "the file cannot be moved to the target";
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("assina_paf(): falhou ao renomear arquivo."));
}

// The file readings use modes 17, 19, 16 and 18 (complete and simplified by date, then by
// reduction), and SCU uses the same plain call. The tape-memory entries first switch the library
// signature off, then call EPSON_Obter_Dados_MF_MFD with 0 for dates or 2 for COO ranges of two
// six-digit numbers.
INSTANTIATE_TEST_SUITE_P(
    Entradas, Assinados,
    ::testing::Values(
        CasoAssinado{"MfPorDataCompleta", kPrimeira,
                     [](const char *a, int *s) { return ECFIF_mf_em_arq_por_data(a, s, "010126311226", 1); },
                     "GER_LEIT.TXT",
                     "EPSON_RelatorioFiscal_Leitura_MF(\"01012026\",\"31122026\",17,&,\"GER_LEIT.TXT\",0,1024)=0",
                     "COMPLETA\nDATAS 01012026 A 31122026\n"},
        CasoAssinado{"MfPorDataSimplificada", kScu,
                     [](const char *a, int *s) { return ECFIF_mf_em_arq_por_data(a, s, "010126311226", 0); },
                     "GER_LEIT.TXT",
                     "EPSON_RelatorioFiscal_Leitura_MF(\"01012026\",\"31122026\",19,&,\"GER_LEIT.TXT\",0,1024)=0",
                     "SIMPLIFICADA\nDATAS"},
        CasoAssinado{"MfPorReducaoCompleta", kFbiii,
                     [](const char *a, int *s) { return ECFIF_mf_em_arq_por_reducao(a, s, "00010010", 1); },
                     "GER_LEIT.TXT",
                     "EPSON_RelatorioFiscal_Leitura_MF(\"0001\",\"0010\",16,&,\"GER_LEIT.TXT\",0,1024)=0",
                     "REDUCOES 0001 A 0010\n"},
        CasoAssinado{"MfPorReducaoSimplificada", kPrimeira,
                     [](const char *a, int *s) { return ECFIF_mf_em_arq_por_reducao(a, s, "00010010", 0); },
                     "GER_LEIT.TXT",
                     "EPSON_RelatorioFiscal_Leitura_MF(\"0001\",\"0010\",18,&,\"GER_LEIT.TXT\",0,1024)=0",
                     "GT 15,00\n"},
        CasoAssinado{"MfdPorData", kPrimeira,
                     [](const char *a, int *s) { return ECFIF_mfd_em_arq_por_data(a, s, "010126311226"); },
                     "EpsonMFD_ESP.txt",
                     "EPSON_Config_Habilita_EAD(0)=0\nEPSON_Obter_Dados_MF_MFD(\"01012026\",\"31122026\",0,255,0,0,"
                     "\"EpsonMFD\")=0",
                     "ARROZ"},
        CasoAssinado{"MfdPorCoo", kScu,
                     [](const char *a, int *s) { return ECFIF_mfd_em_arq_por_coo(a, s, "000100000200"); },
                     "EpsonMFD_ESP.txt",
                     "EPSON_Obter_Dados_MF_MFD(\"000100\",\"000200\",2,255,0,0,\"EpsonMFD\")=0",
                     "ESPELHO MFD COO 000100 000200\n"},
        CasoAssinado{"MfdPorCooComReferencia", kFbiii,
                     [](const char *a, int *s) {
                       return ECFIF_mfd_em_arq_por_coo_com_refer(a, s, "000100000200", "ref");
                     },
                     "EpsonMFD_ESP.txt",
                     "EPSON_Obter_Dados_MF_MFD(\"000100\",\"000200\",2,255,0,0,\"EpsonMFD\")=0",
                     "ARROZ"}),
    [](const ::testing::TestParamInfo<CasoAssinado> &info) { return std::string(info.param.nome); });

// Short or null ranges answer 2 and set saida to 0. The old target is removed even though no
// vendor call is made.
TEST_F(Memorias, ArquivoComFaixaCurtaNaoChamaABiblioteca) {
  pronto(kPrimeira);
  struct {
    std::function<int(int *)> entrada;
  } casos[] = {{[](int *s) { return ECFIF_mf_em_arq_por_data("ALVO.TXT", s, "01012631122", 1); }},
               {[](int *s) { return ECFIF_mf_em_arq_por_reducao("ALVO.TXT", s, "0001001", 1); }},
               {[](int *s) { return ECFIF_mfd_em_arq_por_data("ALVO.TXT", s, "01012631122"); }},
               {[](int *s) { return ECFIF_mfd_em_arq_por_coo("ALVO.TXT", s, nullptr); }}};
  for (const auto &c : casos) {
    std::ofstream("ALVO.TXT") << "antigo";
    int saida = 7;
    EXPECT_EQ(c.entrada(&saida), 2);
    EXPECT_EQ(saida, 0);
    EXPECT_FALSE(existe("ALVO.TXT"));
  }
  EXPECT_EQ(diario(), "");
}

// A failed reading (error code "0201") answers 2 and nothing is signed. When switching the
// signature off fails, the entry answers 1 and never asks for the data.
TEST_F(Memorias, FalhaDaLeituraNaoAssina) {
  pronto(kPrimeira);
  app_->instala_assinatura();
  falha("EPSON_RelatorioFiscal_Leitura_MF", 1, 1, "0201");
  int saida = 7;
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("ALVO.TXT", &saida, "010126311226", 1), 2);
  EXPECT_EQ(saida, 0);
  EXPECT_TRUE(app_->assinaturas().empty());
  falha("EPSON_Config_Habilita_EAD", 1, 1, "0101");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("ALVO.TXT", &saida, "010126311226"), 1);
  EXPECT_EQ(chamadas("EPSON_Obter_Dados_MF_MFD"), 0);
  EXPECT_TRUE(app_->assinaturas().empty());
}

struct CasoBinario {
  const char *nome;
  const char *modelo;
  int (*entrada)(const char *, int *, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *);
  const char *inicio, *fim;
  int resultado;
  const char *chamada;   // null: no read
  // The eight bytes the binary file must start with, just before the printer's serial number.
  const char *marca;
};

class Binarios : public Memorias, public ::testing::WithParamInterface<CasoBinario> {};

// ALVO.BIN and GER_LEIT.BIN both hold "antigo" before the call. The target is removed where the
// read is refused, and the work file is changed in every case.
TEST_P(Binarios, PorFamiliaEModelo) {
  const CasoBinario &c = GetParam();
  venda(c.modelo);
  std::ofstream("ALVO.BIN") << "antigo";
  std::ofstream("GER_LEIT.BIN") << "antigo";
  int saida = 7;
  EXPECT_EQ(c.entrada("ALVO.BIN", &saida, nullptr, 3, c.inicio, c.fim), c.resultado);
  EXPECT_EQ(saida, 0);
  if (c.chamada == nullptr) {
    EXPECT_EQ(diario(), "");
    EXPECT_FALSE(existe("ALVO.BIN"));
  } else {
    EXPECT_THAT(diario(), HasSubstr("EPSON_Config_Habilita_EAD(0)=0\n" + std::string(c.chamada)));
    const std::string b = conteudo("ALVO.BIN");
    EXPECT_THAT(b, StartsWith(std::string(c.marca, 8) + impressora().numero_serie));
    EXPECT_THAT(b, HasSubstr("ARROZ"));
  }
  EXPECT_NE(conteudo("GER_LEIT.BIN"), "antigo") << "the library's work file of an earlier read is removed";
}

// Tape-memory binaries come from models 7 and 8 through EPSON_Obter_Arquivos_Binarios (0 for
// dates, 2 for COO) and from SCU through its own call ("1" for dates, "3" for COO); models 6 and 1
// answer 15. Fiscal-memory binaries by range answer 15 on the first family, and SCU uses "1" for
// dates and "2" for CRZ.
INSTANTIATE_TEST_SUITE_P(
    Entradas, Binarios,
    ::testing::Values(
        CasoBinario{"MfdPorDataModelo7", kPrimeira, &ECFIF_binMFD_por_data, "01122026", "10122026", 0,
                    "EPSON_Obter_Arquivos_Binarios(\"01122026\",\"10122026\",0,\"GER_LEIT.BIN\",\"ALVO.BIN\")=0",
                    "EPSONMFD"},
        CasoBinario{"MfdPorCooModelo8", kFbiii, &ECFIF_binMFD_por_coo, "000100", "000200", 0,
                    "EPSON_Obter_Arquivos_Binarios(\"000100\",\"000200\",2,\"GER_LEIT.BIN\",\"ALVO.BIN\")=0",
                    "EPSONMFD"},
        CasoBinario{"MfdPorDataModelo6", "TM-T88 FB", &ECFIF_binMFD_por_data, "01122026", "10122026", 15, nullptr,
                    nullptr},
        CasoBinario{"MfdPorCooModelo1", "TM-H6000 FB", &ECFIF_binMFD_por_coo, "000100", "000200", 15, nullptr,
                    nullptr},
        CasoBinario{"MfdPorDataScu", kScu, &ECFIF_binMFD_por_data, "01122026", "10122026", 0,
                    "EPSON_SCU_Obter_Binario_MFD(\"1\",\"01122026\",\"10122026\",\"ALVO.BIN\")=0", "EPSONMFD"},
        CasoBinario{"MfdPorCooScu", "TM-T900F", &ECFIF_binMFD_por_coo, "000100", "000200", 0,
                    "EPSON_SCU_Obter_Binario_MFD(\"3\",\"000100\",\"000200\",\"ALVO.BIN\")=0", "EPSONMFD"},
        CasoBinario{"MfPorDataPrimeira", kPrimeira, &ECFIF_binMF_por_data, "01122026", "10122026", 15, nullptr,
                    nullptr},
        CasoBinario{"MfPorCrzPrimeira", kFbiii, &ECFIF_binMF_por_crz, "0001", "0010", 15, nullptr, nullptr},
        CasoBinario{"MfPorDataScu", kScu, &ECFIF_binMF_por_data, "01122026", "10122026", 0,
                    "EPSON_SCU_Obter_Binario_MF(\"1\",\"01122026\",\"10122026\",\"ALVO.BIN\")=0", "EPSON-MF"},
        CasoBinario{"MfPorCrzScu", kScu, &ECFIF_binMF_por_crz, "0001", "0010", 0,
                    "EPSON_SCU_Obter_Binario_MF(\"2\",\"0001\",\"0010\",\"ALVO.BIN\")=0", "EPSON-MF"}),
    [](const ::testing::TestParamInfo<CasoBinario> &info) { return std::string(info.param.nome); });

// For the whole fiscal memory, the first family calls EPSON_Obter_Arquivo_Binario_MF with the
// target alone, and SCU passes "3" with the range "1" to "9999".
TEST_F(Memorias, MemoriaFiscalInteiraPorFamilia) {
  const struct {
    const char *modelo;
    const char *chamada;
  } casos[] = {{kPrimeira, "EPSON_Obter_Arquivo_Binario_MF(\"ALVO.BIN\")=0"},
               {kScu, "EPSON_SCU_Obter_Binario_MF(\"3\",\"1\",\"9999\",\"ALVO.BIN\")=0"}};
  for (const auto &c : casos) {
    pronto(c.modelo);
    int saida = 7;
    ECFLOG_modo = 0x30;
    EXPECT_EQ(ECFIF_binMF_em_arq("ALVO.BIN", &saida, nullptr, 5), 0);
    EXPECT_EQ(saida, 0);
    EXPECT_THAT(diario(), HasSubstr(c.chamada));
    EXPECT_THAT(conteudo("ALVO.BIN"), StartsWith("EPSON-MF"));
    EXPECT_THAT(texto_do_log(), HasSubstr("binMF_em_arq(ALVO.BIN,5)=0."));
  }
  falha("EPSON_Config_Habilita_EAD", 1, 1, "0101");
  // A null saida is accepted; the signature switch failing answers 1 and leaves no target.
  EXPECT_EQ(ECFIF_binMF_em_arq("ALVO.BIN", nullptr, nullptr, 5), 1) << "the signature switch failing ends it";
  EXPECT_FALSE(existe("ALVO.BIN"));
}

// The seletor chooses the vendor arguments: 1 sends 255 and 23, while 2 and 0 both send 0 and 22.
struct CasoAto {
  int seletor;
  const char *chamada;
};

class AtoDaImpressora : public Memorias, public ::testing::WithParamInterface<CasoAto> {};

TEST_P(AtoDaImpressora, MovidoSemAssinatura) {
  venda(kPrimeira);
  // The signing hook is installed only to show that it is never called.
  app_->instala_assinatura();
  // A leftover EpsonMFD_CTP.txt must be gone after the call.
  std::ofstream("EpsonMFD_CTP.txt") << "antigo";
  int saida = 7;
  ASSERT_EQ(ECFIF_AC1704_por_data("ATO.TXT", &saida, nullptr, GetParam().seletor, "01122026", "10122026"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("EPSON_Config_Habilita_EAD(0)=0\n") + GetParam().chamada));
  const std::string ato = conteudo("ATO.TXT");
  // The file starts with "E01" followed by the serial number that code 32 reports.
  EXPECT_THAT(ato, StartsWith("E01EP091300000000012345"));
  EXPECT_THAT(ato, HasSubstr("ARROZ"));
  EXPECT_THAT(ato, Not(HasSubstr("EAD")));
  EXPECT_TRUE(app_->assinaturas().empty()) << "the file is not signed";
  EXPECT_FALSE(existe("EpsonMFD_CTP.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Seletores, AtoDaImpressora,
    ::testing::Values(
        CasoAto{1, "EPSON_Obter_Dados_MF_MFD(\"01122026\",\"10122026\",0,255,23,0,\"EpsonMFD\")=0"},
        CasoAto{2, "EPSON_Obter_Dados_MF_MFD(\"01122026\",\"10122026\",0,0,22,0,\"EpsonMFD\")=0"},
        CasoAto{0, "EPSON_Obter_Dados_MF_MFD(\"01122026\",\"10122026\",0,0,22,0,\"EpsonMFD\")=0"}));

// On SCU by date, the rename into a missing directory gives 82 with both log lines, and a failed
// data read ("0201") gives 2 and no file. By COO, SCU answers 15 without a vendor call.
TEST_F(Memorias, AtoQueNaoChegaAoDestinoFalha) {
  pronto(kScu);
  ECFLOG_modo = 0x10;
  int saida = 7;
  EXPECT_EQ(ECFIF_AC1704_por_data("FALTA/ATO.TXT", &saida, nullptr, 1, "01122026", "10122026"), 82);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("ac1704_por_data(): falhou ao renomear arquivo."));
  EXPECT_THAT(texto_do_log(), HasSubstr("ac1704_por_data(FALTA/ATO.TXT,1,01122026,10122026)=82."));
  falha("EPSON_Obter_Dados_MF_MFD", 1, 1, "0201");
  EXPECT_EQ(ECFIF_AC1704_por_data("ATO.TXT", &saida, nullptr, 1, "01122026", "10122026"), 2);
  EXPECT_FALSE(existe("ATO.TXT"));
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_AC1704_por_coo("ATO.TXT", &saida, nullptr, 1, "000100", "000200"), 15);
  EXPECT_EQ(diario(), "");
}

// Model 3 answers 15; on model 10 a null key answers 2, and a good read gives a 45-character key.
TEST_F(Memorias, ChaveDeBuscaDoCfe) {
  pronto("TM-H6000 FBIII");
  char chave[64] = "x";
  EXPECT_EQ(ECFIF_le_chave_de_busca_cfe_por_coo("001234", chave), 15);
  pronto("TM-T900F");
  EXPECT_EQ(ECFIF_le_chave_de_busca_cfe_por_coo("001234", nullptr), 2);
  ASSERT_EQ(ECFIF_le_chave_de_busca_cfe_por_coo("001234", chave), 0);
  EXPECT_EQ(std::string(chave), "CFe35261212345678000195590001" + std::string(14, '0') + "12");
  EXPECT_EQ(std::strlen(chave), 45u);
  // The library's own result, without a status read.
  falha("EPSON_ESC_ECF_Obter_Chave_Busca_CFE", 1, 7, "0101");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_le_chave_de_busca_cfe_por_coo("001234", chave), 7);
  // A library failure leaves the key empty.
  EXPECT_EQ(chave[0], '\0');
  EXPECT_EQ(chamadas("EPSON_Obter_Estado_ImpressoraEX"), 0);
}

// Every entry answers 15, reaches no vendor call and writes no em_disco log line, even with every
// log bit set.
TEST_F(Memorias, LeiturasEntreguesAAplicacaoNaoSuportadas) {
  pronto(kScu);
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(nullptr, nullptr, "010126311226", 1), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, nullptr, "00010010", 1), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(nullptr, nullptr, "000100000200"), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_data(nullptr, nullptr, "010126311226"), 15);
  EXPECT_EQ(ECFIF_mf_aborta_leitura(), 15);
  EXPECT_THAT(texto_do_log(), Not(HasSubstr("em_disco")));
  EXPECT_EQ(diario(), "");
}

}  // namespace
}  // namespace epsontest

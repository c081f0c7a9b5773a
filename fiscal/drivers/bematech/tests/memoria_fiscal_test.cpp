// Fiscal-memory readings printed and to file, with and without the signing hook; the tape-memory mirror and
// the AC1704 file signed with the configured key pair, and the key setting missing or unusable.
#include <gmock/gmock.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>

#include "cryptokit.h"
#include "pvtest_aplicacao.h"
#include "simulador.h"

namespace bematest {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// access with F_OK checks only that the path exists.
bool existe(const char *arquivo) { return access(arquivo, F_OK) == 0; }

// The temporary stream closes at the end of the statement, so the text is flushed to disk before
// the driver runs.
void cria(const char *arquivo, const char *texto) { std::ofstream(arquivo) << texto; }

// The path is built under PV_SOURCE_DIR, or under the current directory when that variable is
// unset.
std::string fixture(const char *nome) {
  const char *fonte = std::getenv("PV_SOURCE_DIR");
  return std::string(fonte != nullptr ? fonte : ".") + "/fiscal/drivers/bematech/tests/fixtures/" + nome;
}

// The test key: the PEM text, and its modulus and private exponent as the driver must hand them over.
struct ChaveDeTeste {
  pvcripto::Chave chave;
  std::string modulo, expoente;

  // If the PEM cannot be read, chave stays empty and so do the two texts. The tests that need the
  // key check chave or the signature.
  explicit ChaveDeTeste(const char *nome) {
    const std::string pem = conteudo(fixture(nome).c_str());
    chave = pvcripto::le_privada(pem.c_str());
    if (chave) {
      modulo = parametro(OSSL_PKEY_PARAM_RSA_N);
      expoente = parametro(OSSL_PKEY_PARAM_RSA_D);
    }
  }
  // The number is padded to 128 bytes, which fits a 1024-bit key. Leading zeros are kept, so the
  // hex text has a fixed length to compare with the journal line.
  std::string parametro(const char *nome) const {
    BIGNUM *b = nullptr;
    EVP_PKEY_get_bn_param(chave.get(), nome, &b);
    uint8_t bytes[128];
    BN_bn2binpad(b, bytes, sizeof bytes);
    BN_clear_free(b);
    return pvcripto::hex(bytes, sizeof bytes, false);
  }
  // True when the file ends in an "EAD" line whose value, opened with the public half, ends in the MD5 of
  // everything before it.
  bool assinou(const std::string &arquivo) const {
    // The last "EAD" is used, and the file must end in CRLF.
    const size_t ead = arquivo.rfind("EAD");
    if (ead == std::string::npos || arquivo.compare(arquivo.size() - 2, 2, "\r\n") != 0) return false;
    std::vector<uint8_t> valor, bloco;
    // The hex value lies between "EAD" and the final CRLF, which gives a length of size − ead − 3
    // − 2.
    if (!pvcripto::de_hex(arquivo.data() + ead + 3, arquivo.size() - ead - 5, &valor)) return false;
    // The opened block must hold at least the 16 bytes of an MD5.
    if (!pvcripto::decifra_bloco(chave.get(), true, valor.data(), valor.size(), &bloco) || bloco.size() < 16) {
      return false;
    }
    pvcripto::Digest md5(EVP_md5());
    // The MD5 is taken over everything before "EAD" and compared with the last 16 bytes of the
    // opened block.
    pvcripto::calcula(md5, arquivo.data(), ead);
    return std::memcmp(bloco.data() + bloco.size() - 16, md5.valor(), 16) == 0;
  }
};

// The key option is cleared in both SetUp and TearDown, so every test starts with no key and none
// is left behind.
class ArquivosFiscais : public Bematech {
 protected:
  void SetUp() override {
    Bematech::SetUp();
    ASSERT_EQ(ECFIF_tratou_argumento("ECFBEMATECH_CHAVE_RSA="), 1);
  }
  void TearDown() override { ECFIF_tratou_argumento("ECFBEMATECH_CHAVE_RSA="); }
  static void usa_chave(const char *nome) {
    // The option name is given in lower case, and the driver must still accept it.
    const std::string arg = "ecfbematech_chave_rsa=" + fixture(nome);
    ASSERT_EQ(ECFIF_tratou_argumento(arg.c_str()), 1);
  }
};

// ---- Printed readings ---------------------------------------------------------------------------------------

struct CasoLeitura {
  const char *modelo;
  // The entry point under test takes the range text.
  int (*entrada)(const char *);
  // The range is either two DDMMYY dates or two four-digit reduction numbers.
  const char *faixa;
  const char *chamada;   // journal line of the vendor call
};

std::ostream &operator<<(std::ostream &o, const CasoLeitura &c) { return o << c.modelo << " " << c.chamada; }

class Leitura : public Bematech, public ::testing::WithParamInterface<CasoLeitura> {};

TEST_P(Leitura, FuncaoEArgumentosPeloGrupo) {
  const CasoLeitura &c = GetParam();
  modelo(c.modelo);
  impressora().crz = 7;
  ASSERT_EQ(c.entrada(c.faixa), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string(c.chamada) + "=1"));
  EXPECT_THAT(impressora().impresso, StartsWith("LEITURA DA MEMORIA FISCAL\n"));
  // A printed reading leaves no Retorno.txt behind.
  EXPECT_FALSE(existe("Retorno.txt"));
}

// The model group chooses the vendor function. MFD models pass a lower-case c or s, the MP4200
// group uses the CV0909 calls with C or S, and the first-generation and 46793B4FI rows pass no
// kind. Dates become DD/MM/20YY. The nine-digit "000100059" still yields "0001" and "0005".
INSTANTIATE_TEST_SUITE_P(
    Tabela, Leitura,
    ::testing::Values(
        CasoLeitura{"MP4000FI", &ECFIF_mf_le_por_data, "010120311220",
                    "Bematech_FI_LeituraMemoriaFiscalDataMFD(\"01/01/2020\",\"31/12/2020\",\"c\")"},
        CasoLeitura{"MP4000FI", &ECFIF_mf_le_simpl_por_data, "010120311220",
                    "Bematech_FI_LeituraMemoriaFiscalDataMFD(\"01/01/2020\",\"31/12/2020\",\"s\")"},
        CasoLeitura{"MP4000FI", &ECFIF_mf_le_por_reducoes, "00010005",
                    "Bematech_FI_LeituraMemoriaFiscalReducaoMFD(\"0001\",\"0005\",\"c\")"},
        CasoLeitura{"MP4000FI", &ECFIF_mf_le_simpl_por_reducoes, "000100059",
                    "Bematech_FI_LeituraMemoriaFiscalReducaoMFD(\"0001\",\"0005\",\"s\")"},
        CasoLeitura{"MP4200FI", &ECFIF_mf_le_por_data, "010120311220",
                    "Bematech_FI_LeituraMemoriaFiscalDataCV0909(\"01/01/2020\",\"31/12/2020\",\"C\")"},
        CasoLeitura{"MP4200FIII", &ECFIF_mf_le_simpl_por_reducoes, "00010005",
                    "Bematech_FI_LeituraMemoriaFiscalReducaoCV0909(\"0001\",\"0005\",\"S\")"},
        CasoLeitura{"MP20FI", &ECFIF_mf_le_por_data, "010120311220",
                    "Bematech_FI_LeituraMemoriaFiscalData(\"01/01/2020\",\"31/12/2020\")"},
        CasoLeitura{"MP20FI", &ECFIF_mf_le_simpl_por_data, "010120311220",
                    "Bematech_FI_LeituraMemoriaFiscalData(\"01/01/2020\",\"31/12/2020\")"},
        CasoLeitura{"46793B4FI", &ECFIF_mf_le_simpl_por_reducoes, "00010005",
                    "Bematech_FI_LeituraMemoriaFiscalReducao(\"0001\",\"0005\")"}));

TEST_F(Bematech, LeituraComFaixaCurta) {
  ECFLOG_modo = 0x30;
  // By date the length is checked before the port is touched; by reduction after it was opened.
  EXPECT_EQ(ECFIF_mf_le_por_data("01012031122"), 2);
  EXPECT_EQ(ECFIF_mf_le_por_data(nullptr), 2);
  EXPECT_STREQ(sim().diario(), "");
  // For a reduction range the port is opened once, but the vendor reading is never called.
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("0001000"), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AbrePortaSerial"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_LeituraMemoriaFiscalReducaoMFD"), 0);
  EXPECT_EQ(ECFIF_mf_aborta_leitura(), 15);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("mf_le_por_data(01012031122)=2."));
  EXPECT_THAT(log, HasSubstr("mf_le_por_reducoes(0001000)=2."));
}

TEST_F(Bematech, LeituraComFalhaDoFornecedor) {
  // A vendor refusal returns 1, and nothing is printed.
  falha("Bematech_FI_LeituraMemoriaFiscalDataMFD", 1, -27, 6, 0, 0, 2);
  EXPECT_EQ(ECFIF_mf_le_por_data("010120311220"), 1);
  EXPECT_STREQ(impressora().impresso, "");
}

// ---- Readings to file ---------------------------------------------------------------------------------------

TEST_F(ArquivosFiscais, LeituraEmArquivoSemAssinaturaFicaComONomePedido) {
  ECFLOG_modo = 0x30;
  // A stale target exists beforehand, and the reading must replace its content.
  cria("leitura.txt", "antiga");
  int saida = -1;
  // Kind 1 shows up as "c" in the journal and COMPLETA in the file, while kind 2 gives
  // SIMPLIFICADA. The out value is set to 0.
  ASSERT_EQ(ECFIF_mf_em_arq_por_data("leitura.txt", &saida, "010120311220", 1), 0);
  EXPECT_EQ(saida, 0);
  // Without a signing hook, the work file is renamed to the requested name.
  EXPECT_FALSE(existe("Retorno.txt"));
  const std::string texto = conteudo("leitura.txt");
  EXPECT_THAT(texto, StartsWith("LEITURA DA MEMORIA FISCAL\nCOMPLETA\nDATAS 01/01/2020 A 31/12/2020\n"));
  EXPECT_THAT(texto, HasSubstr("N.SERIE BE000000000000000001"));
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_LeituraMemoriaFiscalSerialDataMFD(\"01/01/2020\",\"31/12/2020\",\"c\")=1"));
  EXPECT_STREQ(impressora().impresso, "");

  saida = -1;
  // The printer reports only 3 reductions, so a request for 0002 to 0009 ends with reductions 0002
  // and 0003.
  impressora().crz = 3;
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("reducoes.txt", &saida, "00020009", 2), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(conteudo("reducoes.txt"), EndsWith("REDUCAO 0002\nREDUCAO 0003\n"));
  EXPECT_THAT(conteudo("reducoes.txt"), HasSubstr("SIMPLIFICADA"));
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("mf_em_disco_por_data(010120311220,1)=0."));
  EXPECT_THAT(log, HasSubstr("mf_em_disco_por_reducao(00020009,2)=0."));
}

TEST_F(ArquivosFiscais, LeituraEmArquivoPassaPeloGanchoDeAssinatura) {
  pvtest::Aplicacao app;
  app.instala_assinatura();
  // The hook appends this text, so the target must equal the work file plus it.
  app.assina_acrescentando("EAD0123\r\n");
  ECFLOG_modo = 0x10;
  // A null out pointer is accepted.
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("assinado.txt", nullptr, "00010005", 1), 0);
  ASSERT_EQ(app.assinaturas().size(), 1u);
  // With a hook installed, Retorno.txt stays as the source and the hook writes the target.
  EXPECT_EQ(app.assinaturas()[0].origem, "Retorno.txt");
  EXPECT_EQ(app.assinaturas()[0].destino, "assinado.txt");
  EXPECT_EQ(conteudo("assinado.txt"), conteudo("Retorno.txt") + "EAD0123\r\n");
  EXPECT_THAT(texto_do_log(), HasSubstr("gera_assinatura(assinado.txt)=0."));

  // A hook that fails gives 4 and leaves the work file in place.
  ::unlink("Retorno.txt");
  // Retorno.txt was removed just before this, so its presence afterwards shows that this call
  // created it.
  app.responde_assinatura(7);
  int saida = -1;
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("assinado.txt", &saida, "010120311220", 1), 4);
  EXPECT_EQ(saida, 0);
  // The target left by the earlier successful call is removed as well.
  EXPECT_FALSE(existe("assinado.txt"));
  EXPECT_TRUE(existe("Retorno.txt"));
}

TEST_F(ArquivosFiscais, LeituraEmArquivoQueFalhaNaoDeixaODestino) {
  cria("leitura.txt", "antiga");
  falha("Bematech_FI_LeituraMemoriaFiscalSerialDataMFD", 1, -27, 6, 0, 0, 2);
  int saida = -1;
  // A failed vendor call returns 1, sets the out value to 0 and deletes the stale target.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("leitura.txt", &saida, "010120311220", 1), 1);
  EXPECT_EQ(saida, 0);
  EXPECT_FALSE(existe("leitura.txt"));
  // A four-character range and a null name both return 2.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("leitura.txt", &saida, "0101", 1), 2);
  EXPECT_EQ(ECFIF_mf_em_arq_por_data(nullptr, &saida, "010120311220", 1), 2);
}

TEST_F(ArquivosFiscais, RenomearSemGanchoQueFalhaEhInformado) {
  ECFLOG_modo = 0x10;
  // The directory is missing, so the rename fails. The call returns 82 and the work file stays.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("pasta_que_nao_existe/leitura.txt", nullptr, "010120311220", 1), 82);
  EXPECT_TRUE(existe("Retorno.txt"));
  EXPECT_THAT(texto_do_log(), HasSubstr("assina_paf(): falhou ao renomear arquivo."));
  // assina_paf can be called directly, and copia.txt then exists.
  EXPECT_EQ(ECFIF_assina_paf("Retorno.txt", "copia.txt"), 0);
  EXPECT_TRUE(existe("copia.txt"));
}

// ---- Tape-memory mirror and AC1704 --------------------------------------------------------------------------

TEST_F(ArquivosFiscais, EspelhoPorCooAssinadoComAChaveConfigurada) {
  const ChaveDeTeste chave("chave_rsa_1024.pem");
  ASSERT_TRUE(chave.chave);
  usa_chave("chave_rsa_1024.pem");
  // Three substitutions become user "3" in both the header and the vendor call.
  impressora().leituras.substituicoes = 3;
  // This simulated tape text must follow the header line in the mirror.
  std::strcpy(impressora().impresso, "CUPOM FISCAL 001234\n");
  ECFLOG_modo = 0xFF;
  int saida = -1;
  // The range holds two six-digit COOs.
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("espelho.txt", &saida, "000010000020"), 0);
  EXPECT_EQ(saida, 0);
  // Without a hook, GER_LEIT.TXT is the work file and is renamed to the target.
  EXPECT_FALSE(existe("GER_LEIT.TXT"));
  const std::string texto = conteudo("espelho.txt");
  EXPECT_THAT(texto, StartsWith("ESPELHO MFD C 000010 A 000020 USUARIO 3 N.SERIE BE000000000000000001\r\n"
                                "CUPOM FISCAL 001234\nEAD"));
  EXPECT_TRUE(chave.assinou(texto));
  // The journal shows the modulus in hex, while the private half appears only as "<privada>".
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_EspelhoMFD(\"GER_LEIT.TXT\",\"000010\",\"000020\",\"C\",\"3\",\"" +
                                  chave.modulo + "\",\"<privada>\")=1"));
  // The private half is in no log line.
  const std::string log = texto_do_log();
  EXPECT_THAT(log, Not(HasSubstr(chave.expoente)));
  // A 32-character prefix is also checked, so even a partial leak of the exponent would fail.
  EXPECT_THAT(log, Not(HasSubstr(chave.expoente.substr(0, 32))));
  EXPECT_THAT(log, HasSubstr("mfd_em_arq_por_coo(espelho.txt,000010000020)=0."));
}

TEST_F(ArquivosFiscais, EspelhoPorDataPeloGanchoDeAssinatura) {
  const ChaveDeTeste chave("chave_rsa_1024.pem");
  usa_chave("chave_rsa_1024.pem");
  pvtest::Aplicacao app;
  app.instala_assinatura();
  app.assina_acrescentando("ASSINADO\r\n");
  // The DDMMYY dates become DD/MM/20YY, with kind D and user "1".
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("espelho.txt", nullptr, "010226280226"), 0);
  ASSERT_EQ(app.assinaturas().size(), 1u);
  // With a hook the work file is kept, carries the driver's own EAD signature, and the target is
  // that file plus the hook's text.
  EXPECT_EQ(app.assinaturas()[0].origem, "GER_LEIT.TXT");
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_EspelhoMFD(\"GER_LEIT.TXT\",\"01/02/2026\",\"28/02/2026\",\"D\",\"1\""));
  EXPECT_TRUE(chave.assinou(conteudo("GER_LEIT.TXT")));
  EXPECT_EQ(conteudo("espelho.txt"), conteudo("GER_LEIT.TXT") + "ASSINADO\r\n");

  // The variant with a reference text forwards to the mirror by COO.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("espelho2.txt", nullptr, "000001000002", "ref"), 0);
  // The reference text does not appear among the checked arguments; the call goes out with kind C.
  EXPECT_THAT(diario(), HasSubstr("\"000001\",\"000002\",\"C\""));
}

struct CasoUsuario {
  int substituicoes;
  const char *usuario;
};

std::ostream &operator<<(std::ostream &o, const CasoUsuario &c) { return o << c.substituicoes; }

class Usuario : public ArquivosFiscais, public ::testing::WithParamInterface<CasoUsuario> {};

// A substitution count from 1 to 9 is passed as the user, and anything outside that range becomes
// "1". For example, both 0 and 12 give "1".
TEST_P(Usuario, ForaDeUmANoveViraUm) {
  usa_chave("chave_rsa_1024.pem");
  impressora().leituras.substituicoes = GetParam().substituicoes;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("espelho.txt", nullptr, "000010000020"), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("\"C\",\"") + GetParam().usuario + "\""));
}

INSTANTIATE_TEST_SUITE_P(Tabela, Usuario,
                         ::testing::Values(CasoUsuario{0, "1"}, CasoUsuario{1, "1"}, CasoUsuario{3, "3"},
                                           CasoUsuario{9, "9"}, CasoUsuario{12, "1"}));

struct CasoChave {
  const char *argumento;  // the key option's value; null: a fixture name follows
  const char *fixture;
};

std::ostream &operator<<(std::ostream &o, const CasoChave &c) {
  return o << (c.fixture != nullptr ? c.fixture : c.argumento);
}

class ChaveInutil : public ArquivosFiscais, public ::testing::WithParamInterface<CasoChave> {};

TEST_P(ChaveInutil, ArquivosAssinadosFalhamComCodigoProprio) {
  const CasoChave &c = GetParam();
  // A null argument means the option's value is the fixture's path.
  const std::string arg = "ECFBEMATECH_CHAVE_RSA=" + (c.fixture != nullptr ? fixture(c.fixture) : c.argumento);
  // The option is accepted even when the key is unusable; the failure appears only when a signed
  // file is requested.
  ASSERT_EQ(ECFIF_tratou_argumento(arg.c_str()), 1);
  cria("espelho.txt", "antigo");
  cria("GER_LEIT.TXT", "antigo");
  int saida = -1;
  // Both signed outputs return 84 and delete the target and the work file without any vendor call.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("espelho.txt", &saida, "000010000020"), 84);
  EXPECT_EQ(saida, 0);
  EXPECT_FALSE(existe("espelho.txt"));
  EXPECT_EQ(ECFIF_AC1704_por_data("ac.txt", nullptr, nullptr, 1, "01022026", "28022026"), 84);
  EXPECT_FALSE(existe("GER_LEIT.TXT"));
  EXPECT_EQ(sim().chamadas("Bematech_FI_EspelhoMFD"), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_ArquivoMFDPath"), 0);
  // Readings that need no key go on working.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("leitura.txt", nullptr, "010120311220", 1), 0);
}

// The unusable keys are an empty value, a missing file, the 512 fixture and a file that is not a
// key.
INSTANTIATE_TEST_SUITE_P(Tabela, ChaveInutil,
                         ::testing::Values(CasoChave{"", nullptr}, CasoChave{"nao_existe.pem", nullptr},
                                           CasoChave{nullptr, "chave_rsa_512.pem"},
                                           CasoChave{nullptr, "../configuracao_test.cpp"}));

TEST_F(ArquivosFiscais, EspelhoComFaixaCurtaSoApagaODestino) {
  usa_chave("chave_rsa_1024.pem");
  cria("espelho.txt", "antigo");
  cria("GER_LEIT.TXT", "antigo");
  // A short range returns 2 and deletes only the target, leaving the work file's old content and
  // making no vendor call.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("espelho.txt", nullptr, "01022628022"), 2);
  EXPECT_FALSE(existe("espelho.txt"));
  EXPECT_EQ(conteudo("GER_LEIT.TXT"), "antigo");
  EXPECT_STREQ(sim().diario(), "");
}

// One AC1704 case: whether the range is by COO, the type, the two range texts and the expected
// vendor arguments.
struct CasoAc1704 {
  bool por_coo;
  int tipo;
  const char *inicio;
  const char *fim;
  const char *chamada;  // the journal's arguments from the type to the generation kind
};

std::ostream &operator<<(std::ostream &o, const CasoAc1704 &c) { return o << c.chamada; }

class Ac1704 : public ArquivosFiscais, public ::testing::WithParamInterface<CasoAc1704> {};

TEST_P(Ac1704, ArgumentosDoFornecedorEArquivoRenomeado) {
  const CasoAc1704 &c = GetParam();
  const ChaveDeTeste chave("chave_rsa_1024.pem");
  usa_chave("chave_rsa_1024.pem");
  ECFLOG_modo = 0x30;
  int saida = -1;
  // Both entries share the same name and out-value checks.
  const int r = c.por_coo ? ECFIF_AC1704_por_coo("ac1704.txt", &saida, nullptr, c.tipo, c.inicio, c.fim)
                          : ECFIF_AC1704_por_data("ac1704.txt", &saida, nullptr, c.tipo, c.inicio, c.fim);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(saida, 0);
  EXPECT_FALSE(existe("GER_LEIT.TXT"));
  EXPECT_TRUE(chave.assinou(conteudo("ac1704.txt")));
  // The vendor call receives an empty path, the work file name, the table's arguments, the
  // modulus, the masked private half and a final 1.
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_ArquivoMFDPath(\"\",\"GER_LEIT.TXT\"," + std::string(c.chamada) +
                                  ",\"" + chave.modulo + "\",\"<privada>\",1)=1"));
  const std::string nome = c.por_coo ? "ac1704_por_coo" : "ac1704_por_data";
  EXPECT_THAT(texto_do_log(), HasSubstr(nome + "(ac1704.txt," + std::to_string(c.tipo) + "," + c.inicio + "," + c.fim +
                                        ")=0."));
}

// By date, type 1 gives generation kind 2, while types 0 and 2 give 1. Dates go from DDMMYYYY to
// DD/MM/YYYY. By COO, each COO is the first six characters of its text, so "000000010" becomes
// "000000".
INSTANTIATE_TEST_SUITE_P(
    Tabela, Ac1704,
    ::testing::Values(CasoAc1704{false, 1, "01022026", "28022026", "\"01/02/2026\",\"28/02/2026\",\"D\",\"1\",2"},
                      CasoAc1704{false, 0, "01022026", "28022026", "\"01/02/2026\",\"28/02/2026\",\"D\",\"1\",1"},
                      CasoAc1704{false, 2, "01022026", "28022026", "\"01/02/2026\",\"28/02/2026\",\"D\",\"1\",1"},
                      // The last COO comes from the second text.
                      CasoAc1704{true, 1, "000010", "000020", "\"000010\",\"000020\",\"C\",\"1\",1"},
                      CasoAc1704{true, 0, "000000010", "000000020", "\"000000\",\"000000\",\"C\",\"1\",1"}));

TEST_F(ArquivosFiscais, Ac1704RecusaEFalhas) {
  usa_chave("chave_rsa_1024.pem");
  // A seven-digit date, an empty end and a null start each return 2 before any vendor call.
  EXPECT_EQ(ECFIF_AC1704_por_data("ac.txt", nullptr, nullptr, 1, "0102202", "28022026"), 2);
  EXPECT_EQ(ECFIF_AC1704_por_coo("ac.txt", nullptr, nullptr, 1, "000010", ""), 2);
  EXPECT_EQ(ECFIF_AC1704_por_coo("ac.txt", nullptr, nullptr, 1, nullptr, "000020"), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_ArquivoMFDPath"), 0);

  // A generation that fails leaves the work file as the vendor left it and no target.
  BEMASIM_FALHA f{};
  f.resultado = -27;
  f.executa = 1;
  f.com_status = 1;
  f.ack = 6;
  f.st3 = 2;
  sim().falha("Bematech_FI_ArquivoMFDPath", 1, &f);
  // The failed generation returns 1 and leaves no target.
  EXPECT_EQ(ECFIF_AC1704_por_coo("ac.txt", nullptr, nullptr, 1, "000010", "000020"), 1);
  EXPECT_FALSE(existe("ac.txt"));
  EXPECT_TRUE(existe("GER_LEIT.TXT"));

  // A move that fails is reported: the file the caller named does not exist.
  ECFLOG_modo = 0x10;
  // The move fails because the directory is missing, so the call returns 82 and the work file
  // remains.
  EXPECT_EQ(ECFIF_AC1704_por_coo("pasta_que_nao_existe/ac.txt", nullptr, nullptr, 1, "000010", "000020"), 82);
  EXPECT_TRUE(existe("GER_LEIT.TXT"));
  EXPECT_THAT(texto_do_log(), HasSubstr("ac1704_por_coo(): falhou ao renomear arquivo."));
}

TEST_F(Bematech, DiscoDaMfdNaoSuportado) {
  // With null names, both entries return 15.
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(nullptr, nullptr, "000001000002"), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_data(nullptr, nullptr, "010226280226"), 15);
}

}  // namespace
}  // namespace bematest

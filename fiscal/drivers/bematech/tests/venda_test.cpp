// Sale opening, item registration by model group, the arbitration of doubtful answers by the last item
// number, the guarded replay of an item and the entries of a non-fiscal receipt.
#include <gmock/gmock.h>

#include "pvtest_aplicacao.h"
#include "venda_util.h"

namespace bematest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

struct CasoItem {
  const char *modelo;
  const char *quantidade;
  const char *unidade;
  const char *chamada;  // the journal line of the sale
};

std::ostream &operator<<(std::ostream &o, const CasoItem &c) { return o << c.modelo << " " << c.quantidade; }

class ItemPorGrupo : public Venda, public ::testing::WithParamInterface<CasoItem> {};

// Checks the command sent for each model group and the item record the driver keeps in the block.
TEST_P(ItemPorGrupo, EnviaOsCamposNoFormatoDoGrupo) {
  const CasoItem &c = GetParam();
  abre(c.modelo);
  // Opens the receipt first, then clears the journal so only the sale's line is left to match.
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  sim().limpa_diario();
  EXPECT_EQ(ECFBEMAT2_registra_item("123", "0012 ARROZ", c.quantidade, c.unidade, "1099", "T18"), 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_EQ(impressora().n_itens, 1);
  // The item record keeps the six texts as passed.
  EXPECT_EQ(texto(2926), "123");
  EXPECT_EQ(texto(2926 + 18), "0012 ARROZ");
  EXPECT_EQ(texto(2926 + 219), c.quantidade);
  EXPECT_EQ(texto(2926 + 231), "1099");
  EXPECT_EQ(texto(2926 + 246), "T18");
}

// On MFD the code is padded to 14 digits, the "0012 " prefix leaves the description, 1099 becomes
// "10,990" and 1500 becomes "1,500", and unit K1 is sent as "UN". The MP4200 sends price "10,99"
// and a description padded to 45 characters. The first generation uses 13 digits, keeps the
// description as given, and marks 1500 "F" but 2000 "I" with quantity "2".
INSTANTIATE_TEST_SUITE_P(
    Grupos, ItemPorGrupo,
    ::testing::Values(
        CasoItem{kMfd, "1500", "kg",
                 "Bematech_FI_VendeItemDepartamento(\"00000000000123\",\"ARROZ\",\"T18\",\"10,990\",\"1,500\",\",00\","
                 "\",00\",\"01\",\"kg\")=1"},
        CasoItem{kMfd, "1500", "K1",
                 "Bematech_FI_VendeItemDepartamento(\"00000000000123\",\"ARROZ\",\"T18\",\"10,990\",\"1,500\",\",00\","
                 "\",00\",\"01\",\"UN\")=1"},
        CasoItem{kMp4200, "1500", "kg",
                 "Bematech_FI_VendeItemCV0909(\"00000000000123\",\"ARROZ                                        \","
                 "\"T18\",\"1,500\",3,\"10,99\",\"kg\",\"2\","
                 "\"T\")=1"},
        CasoItem{kPrimeiraGeracao, "1500", "kg",
                 "Bematech_FI_VendeItem(\"0000000000123\",\"0012 ARROZ\",\"T18\",\"F\",\"1,500\",3,\"10,990\",\"%\","
                 "\"0000\")=1"},
        CasoItem{kPrimeiraGeracao, "2000", "kg",
                 "Bematech_FI_VendeItem(\"0000000000123\",\"0012 ARROZ\",\"T18\",\"I\",\"2\",3,\"10,990\",\"%\","
                 "\"0000\")=1"}));

TEST_F(Venda, DescricaoLevaAsLinhasDescritivasQueSaoLimpasDepoisDaVenda) {
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ECFIF_descritivo(0, "LOTE 7");
  ECFIF_descritivo(1, "VAL 12/27");
  ASSERT_EQ(ECFBEMAT2_registra_item("1", "ARROZ", "1000", "UN", "500", "T01"), 0);
  // 29 characters on the first line, then one printer line (48 columns) for each descriptive line.
  const std::string esperado =
      std::string("ARROZ") + std::string(24, ' ') + "LOTE 7" + std::string(42, ' ') + "VAL 12/27";
  EXPECT_STREQ(impressora().itens[0].descricao, esperado.c_str());
  // After the sale the descriptive lines are cleared, so the next item's description is bare.
  EXPECT_EQ(bloco()[400], 0);
  EXPECT_EQ(bloco()[450], 0);
  ASSERT_EQ(ECFBEMAT2_registra_item("2", "FEIJAO", "1000", "UN", "500", "T01"), 0);
  EXPECT_STREQ(impressora().itens[1].descricao, "FEIJAO");
}

TEST_F(Venda, SemColunasLidasAVendaResponde2) {
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  // The next port opening cannot find a row for this model, so the sale fails without being sent.
  sim().modelo("MP9000FI");  // no row of the model table: the next port opening cannot detect it
  ECFIF_fim_protocolo();
  ECFBEMAT2_colunas_ecf = 0;
  EXPECT_NE(ECFBEMAT2_registra_item("1", "ARROZ", "1000", "UN", "500", "T01"), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VendeItemDepartamento"), 0);
}

// The doubtful answers: the item is sold exactly once whatever the printer answered, and a failure that the
// replay sends again after a restart from the saved block.
enum class Falha { FeitoComErro, NaoFeitoComErro, FeitoSemResposta, SemRespostaUmaVez, SemRespostaDuasVezes };

struct CasoDuvida {
  const char *modelo;
  Falha falha;
  int resultado;
  int envios;    // sales sent by the call
  int vendidos;  // items the printer holds after it
};

std::ostream &operator<<(std::ostream &o, const CasoDuvida &c) {
  return o << c.modelo << " falha " << static_cast<int>(c.falha);
}

class ItemDuvidoso : public Venda, public ::testing::WithParamInterface<CasoDuvida> {};

TEST_P(ItemDuvidoso, VendeUmaVezSoEARepeticaoCompletaOQueFaltou) {
  const CasoDuvida &c = GetParam();
  acelera_relogio();  // the port of a printer that did not answer is closed for 5 s
  pvtest::Aplicacao app;
  abre(c.modelo);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  // Picks the sale command for the model group.
  const char *venda = std::strcmp(c.modelo, kMfd) == 0      ? "Bematech_FI_VendeItemDepartamento"
                      : std::strcmp(c.modelo, kMp4200) == 0 ? "Bematech_FI_VendeItemCV0909"
                                                            : "Bematech_FI_VendeItem";
  switch (c.falha) {
    case Falha::FeitoComErro: feito_com_erro(venda); break;
    case Falha::NaoFeitoComErro: nao_feito_com_erro(venda); break;
    case Falha::FeitoSemResposta: sem_resposta(venda, 1, true); break;
    case Falha::SemRespostaUmaVez: sem_resposta(venda, 1, false); break;
    case Falha::SemRespostaDuasVezes: sem_resposta(venda, 2, false); break;
  }
  ECFLOG_modo = 0x10;
  // FeitoComErro gives 0 with one item sold. NaoFeitoComErro gives 11 with none sold. One lost
  // answer leads to a second send and one item, while two lost answers give 41 with nothing sold.
  EXPECT_EQ(ECFBEMAT2_registra_item("7", "CAFE", "1000", "UN", "890", "T01"), c.resultado);
  EXPECT_EQ(sim().chamadas(venda), c.envios);
  EXPECT_EQ(impressora().n_itens, c.vendidos);
  const std::string log = texto_do_log();
  // The last item number read before the send was 0.
  EXPECT_THAT(log, HasSubstr("RegItLib: 0 antes."));
  EXPECT_THAT(log, HasSubstr("registra_item(7,CAFE,1000,UN,890,T01)=" + std::to_string(c.resultado) + "."));
  if (c.resultado == 0) {
    EXPECT_EQ(ECFIF_repete(), 0);
    EXPECT_EQ(sim().chamadas(venda), c.envios);
    return;
  }
  // The application saves the block, restarts, puts it back and replays: the item of the block is sold.
  app.salva_se_alterado();
  ASSERT_EQ(app.reinicia_e_restaura(), 0);
  EXPECT_EQ(texto(2926 + 18), "CAFE");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().n_itens, 1);
  EXPECT_EQ(sim().chamadas(venda), 1);
  EXPECT_EQ(impressora().itens[0].total, 890);
}

INSTANTIATE_TEST_SUITE_P(Casos, ItemDuvidoso,
                         ::testing::Values(CasoDuvida{kMfd, Falha::FeitoComErro, 0, 1, 1},
                                           CasoDuvida{kMfd, Falha::NaoFeitoComErro, 11, 1, 0},
                                           CasoDuvida{kMfd, Falha::FeitoSemResposta, 0, 1, 1},
                                           CasoDuvida{kMfd, Falha::SemRespostaUmaVez, 0, 2, 1},
                                           CasoDuvida{kMfd, Falha::SemRespostaDuasVezes, 41, 2, 0},
                                           CasoDuvida{kMp4200, Falha::FeitoComErro, 0, 1, 1},
                                           CasoDuvida{kMp4200, Falha::SemRespostaUmaVez, 0, 2, 1},
                                           CasoDuvida{kPrimeiraGeracao, Falha::FeitoComErro, 0, 1, 1},
                                           CasoDuvida{kPrimeiraGeracao, Falha::NaoFeitoComErro, 11, 1, 0}));

// When the number cannot be read again after an unanswered sale, the call fails; its replay sells the item
// only if the printer's number shows the first send did not.
class ReleituraFalha : public Venda, public ::testing::WithParamInterface<bool> {};

TEST_P(ReleituraFalha, RepeticaoSoVendeSeONumeroNaoAndou) {
  const bool feito = GetParam();
  acelera_relogio();
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  sem_resposta("Bematech_FI_VendeItemDepartamento", 1, feito);
  // After the unanswered sale the port opening is refused once, so the last item number cannot be
  // read again.
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 6, 0, 0, 0);
  // The result is 41 whether or not the printer sold the item.
  EXPECT_EQ(ECFBEMAT2_registra_item("7", "CAFE", "1000", "UN", "890", "T01"), 41);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VendeItemDepartamento"), 1);
  EXPECT_EQ(impressora().n_itens, feito ? 1 : 0);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().n_itens, 1);
  // The replay sends the sale again only when the first send left no item. The second replay
  // changes nothing.
  EXPECT_EQ(sim().chamadas("Bematech_FI_VendeItemDepartamento"), feito ? 1 : 2);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().n_itens, 1);
}

INSTANTIATE_TEST_SUITE_P(PrimeiroEnvio, ReleituraFalha, ::testing::Bool());

TEST_F(Venda, FalhaAoLerONumeroAntesNaoEnviaAVenda) {
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  // Without the number read before the sale, nothing is sent and the call returns 2. The replay
  // then sells the item.
  recusa("Bematech_FI_UltimoItemVendido");
  EXPECT_EQ(ECFBEMAT2_registra_item("7", "CAFE", "1000", "UN", "890", "T01"), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VendeItemDepartamento"), 0);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().n_itens, 1);
}

// Receipt opening.
struct CasoAbertura {
  const char *modelo;
  const char *chamada;
};

std::ostream &operator<<(std::ostream &o, const CasoAbertura &c) { return o << c.modelo; }

class AberturaDoCupom : public Venda, public ::testing::WithParamInterface<CasoAbertura> {};

TEST_P(AberturaDoCupom, LevaOConsumidorDoBlocoELimpaODepois) {
  const CasoAbertura &c = GetParam();
  abre(c.modelo);
  // Document 1 and name 2 go into the block at 3293 and 3314 before the opening.
  ECFIF_identifica_consumidor(1, "12345678909");
  ECFIF_identifica_consumidor(2, "Ana");
  ECFIF_nvmem.flags = 0;
  EXPECT_EQ(ECFIF_inic_venda_txt("qualquer"), 0);
  const std::string chamada = c.chamada;
  // The document is padded to 20 characters and the name to 30. The first generation sends only
  // the document.
  EXPECT_THAT(chamadas_de(chamada.substr(0, chamada.find('('))), ElementsAre(chamada));
  // After the opening, byte 3965 reads 8 and 3966 reads 16, byte 625 is 0, both texts are cleared
  // and the changed flag is set.
  EXPECT_EQ(bloco()[3965], 8);
  EXPECT_EQ(bloco()[3966], 16);
  EXPECT_EQ(bloco()[625], 0);
  EXPECT_EQ(texto(3293), "");
  EXPECT_EQ(texto(3314), "");
  EXPECT_TRUE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO);
}

INSTANTIATE_TEST_SUITE_P(
    Grupos, AberturaDoCupom,
    ::testing::Values(
        CasoAbertura{kPrimeiraGeracao, "Bematech_FI_AbreCupom(\"12345678909         \")=1"},
        CasoAbertura{kMp4200,
                     "Bematech_FI_AbreCupomCV0909(\"12345678909         \",\"Ana                           \",\"\")=1"},
        CasoAbertura{kMfd,
                     "Bematech_FI_AbreCupomMFD(\"12345678909         \",\"Ana                           \",\"\")=1"}));

TEST_F(Venda, AberturaRecusadaComCupomJaAbertoETratadaComoFeita) {
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ECFLOG_modo = 0x10;
  // A second opening is refused with 2, but the driver counts it as done. The COO stays at 1234.
  EXPECT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("inicia_cf()=2, tratado como OK."));
  EXPECT_EQ(impressora().coo, 1234);
}

TEST_F(Venda, AberturaQueFalhaERepetidaDepoisDeReiniciarComOConsumidorDoBloco) {
  pvtest::Aplicacao app;
  abre(kMfd);
  ECFIF_identifica_consumidor(2, "Ana");
  recusa("Bematech_FI_AbreCupomMFD");
  // The failed opening returns 2 and leaves byte 3965 at 0. After the restart the replay sends the
  // name kept in the block with an empty document.
  EXPECT_EQ(ECFIF_inicio_venda(), 2);
  EXPECT_EQ(bloco()[3965], 0);
  app.salva_se_alterado();
  ASSERT_EQ(app.reinicia_e_restaura(), 0);
  EXPECT_EQ(texto(3314), "Ana");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_AbreCupomMFD"),
              ElementsAre("Bematech_FI_AbreCupomMFD(\"\",\"Ana                           \",\"\")=1"));
  EXPECT_EQ(bloco()[3965], 8);
}

TEST_F(Venda, PapelNoFimImpedeAAberturaEGuardaARepeticao) {
  abre(kMfd);
  // The status bit blocks the opening with 11 and nothing is sent. The replay sends the opening
  // once the bit is cleared.
  impressora().st1_permanente = 0x80;
  EXPECT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 11);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AbreCupomMFD"), 0);
  impressora().st1_permanente = 0;
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AbreCupomMFD"), 1);
}

// Entries of a non-fiscal receipt.
struct CasoCnf {
  const char *modelo;
  uint8_t documento;
  unsigned totalizador;
  const char *valor;
  int resultado;
  const char *chamada;  // null: nothing sent
};

std::ostream &operator<<(std::ostream &o, const CasoCnf &c) {
  return o << c.modelo << " doc " << int(c.documento) << " t " << c.totalizador << " " << (c.valor ? c.valor : "null");
}

class RegistroEmCnf : public Venda, public ::testing::WithParamInterface<CasoCnf> {};

TEST_P(RegistroEmCnf, RespondeEEnviaPeloCaso) {
  const CasoCnf &c = GetParam();
  abre(c.modelo);
  impressora().n_nao_fiscais = 5;
  // Byte 3965 is set directly; with 0 instead of 2 the call returns 1 and sends nothing.
  static_cast<uint8_t *>(ECFIF_nvmem.bloco)[3965] = c.documento;
  EXPECT_EQ(ECFIF_registra_em_cnf(c.totalizador, c.valor), c.resultado);
  // The totalizer is stored at 3946 and the first 14 characters of the value at 3950, even when
  // the call fails.
  EXPECT_EQ(u32(3946), c.totalizador);
  EXPECT_EQ(texto(3950), c.valor != nullptr ? std::string(c.valor).substr(0, 14) : "");
  const auto enviadas = chamadas_de(std::strcmp(c.modelo, kMp4200) == 0 ? "Bematech_FI_EfetuaRecebimentoNaoFiscalCV0909"
                                                                        : "Bematech_FI_EfetuaRecebimentoNaoFiscalMFD");
  if (c.chamada == nullptr) {
    EXPECT_THAT(enviadas, IsEmpty());
  } else {
    EXPECT_THAT(enviadas, ElementsAre(c.chamada));
  }
  if (c.resultado == 0) {
    EXPECT_EQ(ECFIF_repete(), 0);
  }
}

// "001234" is sent as "12,34" under "01", while "000" and null give 2. Totalizer 29 returns 0 but
// sends nothing, and 51 gives 2. For the 18-digit MP4200 value, 14 characters are kept in the
// block while the last 13 digits are sent as "67890123456,78".
INSTANTIATE_TEST_SUITE_P(
    Casos, RegistroEmCnf,
    ::testing::Values(CasoCnf{kMfd, 2, 1, "000", 2, nullptr}, CasoCnf{kMfd, 2, 1, nullptr, 2, nullptr},
                      CasoCnf{kMfd, 0, 1, "1234", 1, nullptr},
                      CasoCnf{kMfd, 2, 1, "001234", 0, "Bematech_FI_EfetuaRecebimentoNaoFiscalMFD(\"01\",\"12,34\")=1"},
                      CasoCnf{kMfd, 2, 29, "1234", 0, nullptr}, CasoCnf{kMfd, 2, 51, "1234", 2, nullptr},
                      CasoCnf{kMp4200, 2, 2, "1234", 0, nullptr}, CasoCnf{kMp4200, 2, 1, "1234", 0, nullptr},
                      CasoCnf{kMp4200, 2, 3, "123456789012345678", 0,
                              "Bematech_FI_EfetuaRecebimentoNaoFiscalCV0909(\"03\",\"67890123456,78\")=1"},
                      CasoCnf{kPrimeiraGeracao, 2, 5, "1234", 0, nullptr}));

TEST_F(Venda, RegistroEmCnfQueFalhaGuardaARepeticao29) {
  abre(kMfd);
  // The call fails with 2, and the test then rewrites the block to 2 and "500" before the replay.
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "000"), 2);
  static_cast<uint8_t *>(ECFIF_nvmem.bloco)[3965] = 2;
  std::memcpy(static_cast<uint8_t *>(ECFIF_nvmem.bloco) + 3950, "500", 4);
  // The replay reads the block as it now stands and sends "5,00", then clears the 64-bit value at
  // 617.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_EfetuaRecebimentoNaoFiscalMFD"),
              ElementsAre("Bematech_FI_EfetuaRecebimentoNaoFiscalMFD(\"01\",\"5,00\")=1"));
  EXPECT_EQ(u64(617), 0u);
}

}  // namespace
}  // namespace bematest

// Command texts end to end, from MRVSAT_inicializa on a simulated device: every command, the sale and its
// cancellation with the application's signature, the status document and what is read back from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "pvbase64.h"
#include "sat_teste.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using sattest::campo;
using sattest::cfe;
using sattest::Controlador;
using sattest::kSignAC;

// Encodes raw bytes as Base64 with ZBASE64_codifica. The buffer holds four characters for each
// started group of three bytes, plus one for the terminator: 5 bytes give 4*((5+2)/3)+1 = 9.
// Returning c_str() cuts the string at the first NUL, so any unused room never reaches the command
// text.
std::string base64(const std::string &bytes) {
  std::string saida(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  EXPECT_EQ(ZBASE64_codifica(&saida[0], static_cast<int>(saida.size()), bytes.data(),
                             static_cast<int>(bytes.size()), 0),
            0);
  return saida.c_str();
}

// The status document written through a writer of root "pdv", as text without declaration.
std::string documento_de_status(ZXML *doc, int *resultado) {
  // The writer must exist before MRVSAT_le_e_monta_status_operacional writes into it. It must be
  // closed before the document can be written out as a string, so these three steps keep this
  // order.
  EXPECT_EQ(ZXML_cria_escritor(doc, "pdv"), 0);
  *resultado = MRVSAT_le_e_monta_status_operacional(doc);
  EXPECT_EQ(ZXML_fecha_escritor(doc), 0);
  char *texto = nullptr;
  EXPECT_EQ(ZXML_grava_opc_xml_em_string(doc, &texto, 1), 0);
  // A null text becomes an empty string, so a failed write shows up as a failed comparison and
  // never as a std::string built from a null pointer.
  return texto != nullptr ? texto : "";
}

// On an MFE model and on one without the MFE additions.
class Comandos : public Controlador, public ::testing::WithParamInterface<const char *> {
 protected:
  // Each test starts the process's controller on the model named by the parameter.
  void SetUp() override { inicia(GetParam()); }
  // Only "TANCA_MFE" counts as MFE; the other parameter, "TANCA", is the model without the MFE
  // additions.
  bool mfe() const { return std::string(GetParam()) == "TANCA_MFE"; }
};

// Runs every command number once, in table order, on one device. Session numbers rise by one per
// device call from 101 onward, so each case's expected numbers depend on every case before it.
TEST_P(Comandos, CadaComandoChamaSuaFuncao) {
  const std::string venda = cfe();
  struct Caso {
    std::string comando;
    int resultado;
    std::vector<std::string> chamadas;
  };
  // Each expected call reads "Function(session[,queried session])=EEEEE". Case "16" still takes
  // session 118 on the plain model, where it makes no call: case "30" starts at 119 on both
  // models. Case "30" sends the same sale as case "3", only Base64-encoded.
  std::vector<Caso> casos = {
      {"1|0|2|x|11111111000191|35", 0, {"AtivarSAT(101,2,35)=04000"}},
      {"2|||CERTIFICADO", 0, {"ComunicarCertificadoICPBRASIL(102)=05000"}},
      {"3|||" + venda, 0, {"ConsultarSAT(103)=08000", "EnviarDadosVenda(104)=06000"}},
      {"4|||CHAVE|" + venda, 0, {"ConsultarSAT(105)=08000", "CancelarUltimaVenda(106)=07000"}},
      {"5|9|9", 0, {"ConsultarSAT(107)=08000"}},
      {"6|||" + venda, 0, {"TesteFimAFim(108)=09000"}},
      {"7", 0, {"ConsultarStatusOperacional(109)=10000"}},
      {"8|||104", 0, {"ConsultarNumeroSessao(110,104)=06000"}},
      {"9|||<config/>", 0, {"ConfigurarInterfaceDeRede(111)=12000"}},
      {"10|||11111111000191|" + std::string(kSignAC), 0, {"AssociarAssinatura(112)=13000"}},
      {"11", 0, {"AtualizarSoftwareSAT(113)=14000"}},
      {"12", 0, {"ExtrairLogs(114)=15000"}},
      {"13", 0, {"BloquearSAT(115)=16000"}},
      {"14", 0, {"DesbloquearSAT(116)=17000"}},
      {"15||12345678|1|87654321|87654321", 0, {"TrocarCodigoDeAtivacao(117,1)=18000"}},
      {"16", mfe() ? 0 : 25204, mfe() ? std::vector<std::string>{"ConsultarUltimaSessaoFiscal(118)=07000"}
                                      : std::vector<std::string>{}},
      {"30|||" + base64(venda), 0, {"ConsultarSAT(119)=08000", "EnviarDadosVenda(120)=06000"}},
  };
  for (auto &caso : casos) {
    // The key of the first CF-e exists only once case "3" has run, so the CHAVE placeholder is
    // swapped at run time. rfind(...,0)==0 is a prefix test.
    if (caso.comando.rfind("4|||CHAVE", 0) == 0) caso.comando = "4|||" + std::string(sim().chave(0)) + "|" + venda;
    std::string resposta;
    EXPECT_EQ(comando(caso.comando, &resposta), caso.resultado) << caso.comando;
    // Each case lists only the calls its own command made.
    EXPECT_EQ(chamadas(), caso.chamadas) << caso.comando;
    if (caso.resultado == 0) {
      // Field 0 of an answer is its session number. The controller must hand back exactly the text
      // the device gave for that session.
      EXPECT_EQ(resposta, sim().resposta_da_sessao(std::stoi(campo(resposta, 0))));
    }
  }
  // After the change of code the device and the configuration both have the new one, and the device still works.
  EXPECT_STREQ(sim().codigo_ativacao(), "87654321");
  // The configuration file is read back to check that case "15" also wrote the new code there, not
  // only on the device.
  ZDIC *d = ZDIC_constroi();
  ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
  ZDIC_le_de_arquivo(d, "MRVSAT.CFG");
  EXPECT_STREQ(ZDIC_cript_recupera(d, "CODIGO_ATIVACAO"), "87654321");
  ZDIC_destroi(d);
  // Two CF-e reached the device, from cases "3" and "30". TesteFimAFim in case "6" adds none.
  EXPECT_EQ(sim().cfes(), 2);
  // CF-e 0 is the one case "4" cancelled.
  EXPECT_EQ(sim().cancelado(0), 1);
}

// Each sale carries a point-of-sale signature or none, and accented text in single-byte or UTF-8
// form. The device must receive the stored kSignAC in place of any signature the CF-e brought,
// with the accented bytes unchanged.
TEST_P(Comandos, VendaLevaOSignACGuardadoEAcentosIntactos) {
  const struct {
    std::string cfe;
    const char *acentuado;
  } casos[] = {
      {cfe("ASSINATURA DO PDV", "CAF\xc9 COM A\xc7\xda" "CAR"), "CAF\xc9 COM A\xc7\xda" "CAR"},
      {cfe("", "P\xc3\x83O DE A\xc3\x87\xc3\x9a" "CAR", "UTF-8"), "P\xc3\x83O DE A\xc3\x87\xc3\x9a" "CAR"},
  };
  int n = 0;
  for (const auto &c : casos) {
    std::string resposta;
    ASSERT_EQ(comando("3|||" + c.cfe, &resposta), 0);
    EXPECT_EQ(campo(resposta, 1), "06000");
    // n counts the accepted CF-e, so the sale just made is CF-e n-1.
    ASSERT_EQ(sim().cfes(), ++n);
    const std::string recebido = sim().cfe(n - 1);
    EXPECT_THAT(recebido, HasSubstr(std::string("<signAC>") + kSignAC + "</signAC>"));
    EXPECT_THAT(recebido, HasSubstr(c.acentuado));
    // The signature the point of sale put in the CF-e is gone, replaced rather than kept beside
    // the stored one.
    EXPECT_THAT(recebido, Not(HasSubstr("ASSINATURA DO PDV")));
  }
}

// The CF-e goes as it is when it has no ide/signAC, and with an empty signAC when none was stored.
TEST_P(Comandos, SignACAusenteOuNaoGuardado) {
  // This CF-e has an ide but no signAC element, so there is nothing to replace.
  const std::string sem_signac = "<CFe><infCFe><ide><CNPJ>1</CNPJ></ide></infCFe></CFe>";
  ASSERT_EQ(comando("3|||" + sem_signac), 0);
  EXPECT_THAT(sim().ultimos_dados(), HasSubstr(sem_signac));
  EXPECT_EQ(sim().cfes(), 0);  // the device refuses a CF-e of another signature
  // With an empty stored signature, an ide/signAC is still written, as an empty element.
  MRVSAT_guarda_signAC("");
  ASSERT_EQ(comando("3|||" + cfe()), 0);
  EXPECT_THAT(sim().ultimos_dados(), HasSubstr("<signAC/>"));
}

// A sale and then its cancellation by the first CF-e's key.
TEST_P(Comandos, CancelamentoDaUltimaVenda) {
  ASSERT_EQ(comando("3|||" + cfe()), 0);
  std::string resposta;
  ASSERT_EQ(comando("4|||" + std::string(sim().chave(0)) + "|" + cfe(), &resposta), 0);
  EXPECT_EQ(campo(resposta, 1), "07000");
  // Cancelling adds no CF-e; it marks the existing one.
  EXPECT_EQ(sim().cfes(), 1);
  EXPECT_EQ(sim().cancelado(0), 1);
  // The cancellation's data also gets the stored signature.
  EXPECT_THAT(sim().ultimos_dados(), HasSubstr(std::string("<signAC>") + kSignAC + "</signAC>"));
}

// Command texts the controller refuses. None of them leaves an answer. Numbers outside the
// accepted set (empty, 0, negative, 17, 29, 31) fail with 25210 before any call, while 30 is
// accepted. A sale or cancellation with bad data fails only after its ConsultarSAT has reached the
// device.
TEST_P(Comandos, ErrosDoTexto) {
  const struct {
    std::string comando;
    int resultado;
    std::vector<std::string> chamadas;
  } casos[] = {
      {"17", 25210, {}},
      {"abc|1", 25210, {}},
      {"", 25210, {}},
      {"0", 25210, {}},
      {"-5", 25210, {}},
      {"29", 25210, {}},
      {"31", 25210, {}},
      {"3|||isto nao e XML", 25216, {"ConsultarSAT(101)=08000"}},
      {"4|||chave|<CFe>", 25219, {"ConsultarSAT(102)=08000"}},
      {"6|||", 25222, {}},
      {"30", 25232, {}},
      {"30|||", 25232, {}},
      {"30|||PENFZT4=x=", 25804, {}},
      {"15||11111111|1|2|2", 25231, {}},
  };
  // Each failure must leave the answer pointer null, so a caller never has to free a partial
  // answer.
  for (const auto &c : casos) {
    STRDINAM *r = nullptr;
    EXPECT_EQ(MRVSAT_processa_comando(c.comando.c_str(), &r, nullptr), c.resultado) << c.comando;
    EXPECT_EQ(r, nullptr) << c.comando;
    EXPECT_EQ(chamadas(), c.chamadas) << c.comando;
  }
  // With no current code given the device is asked, and says whether the code is right.
  std::string resposta;
  // The device's session counter goes on from the two ConsultarSAT calls of the table (101, 102),
  // so this call is 103.
  EXPECT_EQ(comando("15|||1|55555555|55555555", &resposta), 0);
  EXPECT_EQ(chamadas(), std::vector<std::string>{"TrocarCodigoDeAtivacao(103,1)=18000"});
  EXPECT_STREQ(sim().codigo_ativacao(), "55555555");
}

// Refusal codes from the device become controller codes: ConsultarSAT 8098 gives 25244 and 8001
// gives 25245, and TrocarCodigoDeAtivacao 18001 gives 25229. A sale whose ConsultarSAT answers
// 8098 stops there, before EnviarDadosVenda.
TEST_P(Comandos, RespostasQueOCodigoRecusa) {
  const struct {
    const char *funcao;
    int eeeee;
    const char *comando;
    int resultado;
  } casos[] = {
      {"ConsultarSAT", 8098, "5", 25244},
      {"ConsultarSAT", 8001, "5", 25245},
      {"ConsultarSAT", 8098, "3|||<CFe/>", 25244},
      {"TrocarCodigoDeAtivacao", 18001, "15|||1|2|2", 25229},
  };
  for (const auto &c : casos) {
    // Makes the named function answer with the given EEEEE exactly once.
    sim().falha(c.funcao, 1, SATSIM_CODIGO, c.eeeee);
    std::string resposta;
    EXPECT_EQ(comando(c.comando, &resposta), c.resultado) << c.comando;
    EXPECT_EQ(std::stoi(campo(resposta, 1)), c.eeeee) << c.comando;  // the answer stays with the caller
  }
  // No sale got past its refused ConsultarSAT.
  EXPECT_EQ(sim().cfes(), 0);
}

// ConsultarSAT answers once with a full text whose fourth and fifth fields become the cod and
// mensagemSEFAZ elements of the ZSAT_INFO document. The accented message reads back as the same
// bytes the device sent.
TEST_P(Comandos, DocumentoDeInformacao) {
  sim().falha("ConsultarSAT", 1, SATSIM_TEXTO, 0, 0, 0,
              "101|08000|SAT em opera\xe7\xe3o|C01|Mensagem da SEFAZ: a\xe7\xe3o");
  ZXML info = nullptr;
  ASSERT_EQ(comando("5", nullptr, &info), 0);
  char cod[16], msg[64];
  ASSERT_TRUE(ZXML_root_igual(&info, "ZSAT_INFO"));
  EXPECT_EQ(ZXML_extrai_UTF8_texto_de_tag(&info, -1, "cod", cod, sizeof cod, 0), 0);
  EXPECT_STREQ(cod, "C01");
  EXPECT_EQ(ZXML_extrai_UTF8_texto_de_tag(&info, -1, "mensagemSEFAZ", msg, sizeof msg, 0), 0);
  EXPECT_STREQ(msg, "Mensagem da SEFAZ: a\xe7\xe3o");
  // Absent or empty fields write no element.
  ASSERT_EQ(comando("5", nullptr, &info), 0);
  // The second query gets the simulator's usual answer, which has no cod, so the lookup now
  // returns 7 instead of 0.
  EXPECT_EQ(ZXML_extrai_texto_de_tag(&info, -1, "cod", cod, sizeof cod, 0), 7);
  ZXML_descarta(&info);
}

TEST_P(Comandos, DocumentoDeStatus) {
  // Pins the clock to one instant, so the DH_ATUAL read back below is known.
  std::ofstream(std::string(std::getenv("PV_TEST_DIR")) + "/faketime.rc") << "@2026-03-14 10:20:30\n";
  ZXML doc = nullptr;
  int resultado = -1;
  const std::string texto = documento_de_status(&doc, &resultado);
  ASSERT_EQ(resultado, 0);
  // The status document starts with the configured model, before any field from the device.
  const std::string esperado_inicio = std::string("<pdv><info_sat><MODELO>") + GetParam() + "</MODELO>";
  EXPECT_EQ(texto.substr(0, esperado_inicio.size()), esperado_inicio);
  const char *nomes[] = {"numeroSessao", "EEEEE",         "mensagem",        "cod",           "mensagemSEFAZ",
                         "NSERIE",       "TIPO_LAN",      "LAN_IP",          "LAN_MAC",       "LAN_MASK",
                         "LAN_GW",       "LAN_DNS_1",     "LAN_DNS_2",       "STATUS_LAN",    "NIVEL_BATERIA",
                         "MT_TOTAL",     "MT_USADA",      "DH_ATUAL",        "VER_SB",        "VER_LAYOUT",
                         "ULTIMO_CF-E-SAT", "LISTA_INICIAL", "LISTA_FINAL",  "DH_CFe",        "DH_ULTIMA",
                         "CERT_EMISSAO", "CERT_VENCIMENTO", "ESTADO_OPERACAO"};
  // info_sat sits at depth 1, and each of the 28 device fields must be found as its child at depth
  // 2.
  ASSERT_EQ(ZXML_posiciona_em_tag(&doc, 1, -1, "info_sat"), 0);
  for (const char *nome : nomes) EXPECT_EQ(ZXML_posiciona_em_tag(&doc, 2, 1, nome), 0) << nome;
  // ESTEND is written before the device's first field.
  EXPECT_THAT(texto, HasSubstr("<ESTEND>0</ESTEND><numeroSessao>"));
  EXPECT_THAT(texto, HasSubstr("<EEEEE>10000</EEEEE>"));
  EXPECT_THAT(texto, HasSubstr("<ESTADO_OPERACAO>0</ESTADO_OPERACAO></info_sat></pdv>"));
  // The serial number and the device's clock read back.
  char serie[32];
  // The serial number comes from the NSERIE element of the document just written.
  EXPECT_EQ(MRVSAT_extrai_numero_de_serie_de_status_operacional(&doc, serie, sizeof serie), 0);
  EXPECT_STREQ(serie, "900004019");
  time_t instante = 0;
  EXPECT_EQ(MRVSAT_extrai_DH_ATUAL_de_status_operacional(&doc, &instante), 0);
  // 2026-03-14 10:20:30 as std::tm: tm_year 126 is 2026-1900, and tm_mon 2 is March, counted from
  // zero. tm_isdst -1 lets mktime decide daylight saving, so DH_ATUAL is taken as local time.
  std::tm esperado{};
  esperado.tm_year = 126;
  esperado.tm_mon = 2;
  esperado.tm_mday = 14;
  esperado.tm_hour = 10;
  esperado.tm_min = 20;
  esperado.tm_sec = 30;
  esperado.tm_isdst = -1;
  EXPECT_EQ(instante, mktime(&esperado));
  ZXML_descarta(&doc);
  // Building the document costs one device call.
  EXPECT_EQ(chamadas(), std::vector<std::string>{"ConsultarStatusOperacional(102)=10000"});
}

// Fields past the 28th are not written; a status the device refuses is written as it answered.
TEST_P(Comandos, DocumentoDeStatusAte28Campos) {
  // Indexes 28 and 29 are the 29th and 30th fields. Only the first 28 are written, so neither text
  // may appear.
  sim().campo_status(28, "A MAIS 1");
  sim().campo_status(29, "A MAIS 2");
  ZXML doc = nullptr;
  int resultado = -1;
  std::string texto = documento_de_status(&doc, &resultado);
  EXPECT_EQ(resultado, 0);
  EXPECT_THAT(texto, HasSubstr("<ESTADO_OPERACAO>0</ESTADO_OPERACAO></info_sat>"));
  EXPECT_THAT(texto, Not(HasSubstr("A MAIS")));
  ZXML_descarta(&doc);
  // A refused status still yields result 0, with the device's EEEEE written into the document.
  sim().falha("ConsultarStatusOperacional", 1, SATSIM_CODIGO, 10001);
  texto = documento_de_status(&doc, &resultado);
  EXPECT_EQ(resultado, 0);
  EXPECT_THAT(texto, HasSubstr("<EEEEE>10001</EEEEE>"));
  ZXML_descarta(&doc);
}

// Reading serial number and clock from hand-made documents: no info_sat gives 25212/25235 and no
// elements gives 25213/25236. A DH_ATUAL of 10 digits or of letters gives 25237, and a 1900 date
// gives 25238. One of 17 digits is accepted.
TEST_P(Comandos, LeituraDoDocumentoDeStatus) {
  const struct {
    const char *xml;
    int serie, dh;
  } casos[] = {
      {"<pdv><outro/></pdv>", 25212, 25235},
      {"<pdv><info_sat><MODELO>X</MODELO></info_sat></pdv>", 25213, 25236},
      {"<pdv><info_sat><NSERIE>1</NSERIE><DH_ATUAL>2026031410</DH_ATUAL></info_sat></pdv>", 0, 25237},
      {"<pdv><info_sat><NSERIE>1</NSERIE><DH_ATUAL>abc</DH_ATUAL></info_sat></pdv>", 0, 25237},
      {"<pdv><info_sat><NSERIE>1</NSERIE><DH_ATUAL>19000101000000</DH_ATUAL></info_sat></pdv>", 0, 25238},
      {"<pdv><info_sat><NSERIE>1</NSERIE><DH_ATUAL>20260314102030999</DH_ATUAL></info_sat></pdv>", 0, 0},
  };
  for (const auto &c : casos) {
    ZXML doc = nullptr;
    ASSERT_EQ(ZXML_carrega_string(&doc, c.xml), 0);
    // Eight bytes hold the one-digit serial of these documents.
    char serie[8];
    time_t t = 0;
    EXPECT_EQ(MRVSAT_extrai_numero_de_serie_de_status_operacional(&doc, serie, sizeof serie), c.serie) << c.xml;
    EXPECT_EQ(MRVSAT_extrai_DH_ATUAL_de_status_operacional(&doc, &t), c.dh) << c.xml;
    ZXML_descarta(&doc);
  }
}

// At level 6 the lines show what was sent, with the activation code masked.
TEST_P(Comandos, NivelSeisSemCodigoDeAtivacao) {
  // Restarts the process's controller with NIVEL_LOG 6.
  MRVSAT_finaliza();
  inicia(GetParam(), {{"NIVEL_LOG", "6"}});
  // 1100 characters of data push the logged text past 1024, so it is written truncated.
  ASSERT_EQ(comando("3|||" + cfe("x", std::string(1100, 'A'))), 0);
  ASSERT_EQ(comando("7"), 0);
  // Both the current and the new code of this change must stay out of the log.
  ASSERT_EQ(comando("15||12345678|1|87654321|87654321"), 0);
  const std::string log = sattest::texto_do_log();
  // The sale's ConsultarSAT is 101 and its EnviarDadosVenda 102, so the status query is 103. Each
  // logs the code as eight asterisks.
  EXPECT_THAT(log, HasSubstr("[MRVSAT]ConsultarSAT(nS=101,a=\"********\")..."));
  EXPECT_THAT(log, HasSubstr("[MRVSAT]tx_trunc[1024"));
  EXPECT_THAT(log, HasSubstr("[MRVSAT]ConsultarStatusOperacional(nS=103,a=\"********\")..."));
  EXPECT_THAT(log, HasSubstr("[MRVSAT]ConsultarSAT(),rx"));
  EXPECT_THAT(log, Not(HasSubstr("12345678")));
  EXPECT_THAT(log, Not(HasSubstr("87654321")));
}

// The functions that no command text reaches, on a context of the application's own and on the process's.
TEST_P(Comandos, FuncoesSemComando) {
  // The p_ functions run on a context made here and take their session numbers from the caller
  // (201, 202...).
  MRVSAT_contexto *c = nullptr;
  ASSERT_EQ(MRVSAT_p_cria(&c), 0);
  ASSERT_EQ(MRVSAT_p_inicializa(c), 0);
  STRDINAM *r = nullptr;
  const int mfe_esperado = mfe() ? 0 : 25204;
  // MFE-only calls return 25204 on the plain model.
  EXPECT_EQ(MRVSAT_p_ConsultarStatusOperacionalMFE(c, &r, nullptr, 201), mfe_esperado);
  EXPECT_EQ(campo(sattest::texto(r), 1), mfe() ? "10000" : "(none)");
  EXPECT_EQ(MRVSAT_p_ConfigurarInterfaceDeRedeMFE(c, &r, nullptr, 202, "<config/>"), mfe_esperado);
  sattest::texto(r);
  // ConsultarNumeroSessao goes unchecked, and leaves an empty info document.
  ZXML info = nullptr;
  // On the plain model session 201 never reached the device, so asking about it gets 11003 rather
  // than the status answer 10000. The result stays 0 either way.
  EXPECT_EQ(MRVSAT_x_ConsultarNumeroSessao(&r, &info, 203, 201), 0);
  EXPECT_EQ(campo(sattest::texto(r), 1), mfe() ? "10000" : "11003");
  EXPECT_TRUE(ZXML_root_igual(&info, "ZSAT_INFO"));
  ZXML_descarta(&info);
  EXPECT_EQ(MRVSAT_x_AtivarSAT(&r, nullptr, 204, 1, "11111111000191", 35), 0);
  sattest::texto(r);
  // cfe(kSignAC) already carries the stored signature.
  EXPECT_EQ(MRVSAT_x_EnviarDadosVenda(&r, nullptr, 205, cfe(kSignAC).c_str()), 0);
  EXPECT_EQ(campo(sattest::texto(r), 1), "06000");
  // Cancels the first CF-e of this context's device.
  EXPECT_EQ(MRVSAT_x_CancelarUltimaVenda(&r, nullptr, 206, sim().chave(0), cfe(kSignAC).c_str()), 0);
  EXPECT_EQ(campo(sattest::texto(r), 1), "07000");
  // Without an answer pointer the call still runs and checks.
  EXPECT_EQ(MRVSAT_x_ConsultarSAT(nullptr, nullptr, 207), 0);
  // With both codes null, the change ends in 25229 even without an answer pointer.
  EXPECT_EQ(MRVSAT_x_TrocarCodigoDeAtivacao(nullptr, nullptr, 208, 1, nullptr, nullptr), 25229);
  MRVSAT_p_ptr_destroi(&c);
}

// Every Comandos test runs once on an MFE model and once on a plain one.
INSTANTIATE_TEST_SUITE_P(MfeENao, Comandos, ::testing::Values("TANCA_MFE", "TANCA"));

// Every adapter build: a sale, its cancellation and the status document.
class CadaAdaptador : public Controlador, public ::testing::WithParamInterface<const char *> {};

// One sale, its cancellation and the status document on each adapter build. The activation code
// must never reach the log.
TEST_P(CadaAdaptador, VendaCancelamentoEStatus) {
  inicia(GetParam());
  std::string resposta;
  ASSERT_EQ(comando("3|||" + cfe(), &resposta), 0);
  EXPECT_EQ(campo(resposta, 1), "06000");
  ASSERT_EQ(sim().cfes(), 1);
  ASSERT_EQ(comando("4|||" + std::string(sim().chave(0)) + "|" + cfe(), &resposta), 0);
  EXPECT_EQ(campo(resposta, 1), "07000");
  EXPECT_EQ(sim().cfes(), 1);
  EXPECT_EQ(sim().cancelado(0), 1);
  ZXML doc = nullptr;
  int resultado = -1;
  documento_de_status(&doc, &resultado);
  EXPECT_EQ(resultado, 0);
  char serie[16];
  EXPECT_EQ(MRVSAT_extrai_numero_de_serie_de_status_operacional(&doc, serie, sizeof serie), 0);
  EXPECT_STREQ(serie, "900004019");
  ZXML_descarta(&doc);
  EXPECT_THAT(sattest::texto_do_log(), Not(HasSubstr(sattest::kCodigo)));
}

// The adapter builds, each bound through its model name.
INSTANTIATE_TEST_SUITE_P(Todos, CadaAdaptador,
                         ::testing::Values("TANCA_MFE", "GERTEC_MFE", "DIMEP2", "SWEDA_DUAL", "SWEDA", "GERTEC2",
                                           "DIMEP", "BEMATECH", "ELGIN2", "ELGIN", "TANCA", "DARUMA", "EPSON",
                                           "URANO"));

// The extended sale, on the test adapter that offers it.
class VendaEstendida : public Controlador {
 protected:
  // SIMULADO is the one model here whose information type 4, the extended-sale support, is 1.
  void SetUp() override { inicia("SIMULADO"); }
  // Loads the payments document, runs a sale through MRVSAT_p_processa_cmd_estendido on this
  // fixture's context, and returns the result. It also returns the answer text and the document as
  // the controller left it.
  int estendido(const std::string &pagamentos, int extensao, std::string *resposta, std::string *documento) {
    ZXML doc = nullptr;
    EXPECT_EQ(ZXML_carrega_string(&doc, pagamentos.c_str()), 0);
    STRDINAM *r = nullptr;
    const int x = MRVSAT_p_processa_cmd_estendido(contexto(), ("3|||" + cfe()).c_str(), &r, nullptr, extensao, &doc);
    *resposta = sattest::texto(r);
    char *t = nullptr;
    ZXML_grava_opc_xml_em_string(&doc, &t, 1);
    *documento = t != nullptr ? t : "";
    ZXML_descarta(&doc);
    return x;
  }
  // The context is made on first use and then shared by every case of the test, with kSignAC
  // stored once.
  MRVSAT_contexto *contexto() {
    if (c_ == nullptr) {
      MRVSAT_p_cria(&c_);
      EXPECT_EQ(MRVSAT_p_inicializa(c_), 0);
      MRVSAT_p_guarda_signAC(c_, kSignAC);
    }
    return c_;
  }
  // The own context goes before Controlador's teardown.
  void TearDown() override {
    MRVSAT_p_ptr_destroi(&c_);
    Controlador::TearDown();
  }
  MRVSAT_contexto *c_ = nullptr;
};

// Each case makes two calls, ConsultarSAT then EnviarDadosVenda, so the sale sessions run 102,
// 104, 106, 108. A bad extension (-1) gives 25242 and a document without pagamentos gives 25241,
// but only after the sale was sent.
TEST_F(VendaEstendida, RespostaNoDocumentoDePagamentos) {
  const struct {
    const char *pagamentos;
    int extensao;
    int resultado;
    const char *chamada;
  } casos[] = {
      {"<pdv><pagamentos/></pdv>", 1, 0, "EnviarDadosVenda(102)=06000"},
      {"<pdv><pagamentos/></pdv>", -1, 25242, "EnviarDadosVenda(104)=06000"},
      {"<pdv><outro/></pdv>", 1, 25241, "EnviarDadosVenda(106)=06000"},
      {"<pdv><pagamentos/></pdv>", 0, 0, "EnviarDadosVenda(108)=06000"},  // no extension: the plain sale
  };
  for (const auto &c : casos) {
    std::string resposta, documento;
    EXPECT_EQ(estendido(c.pagamentos, c.extensao, &resposta, &documento), c.resultado) << c.extensao;
    const auto lista = chamadas();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[1], c.chamada);
    if (c.resultado == 0) {
      EXPECT_EQ(campo(resposta, 1), "06000");
    }
    if (c.extensao == 1 && c.resultado == 0) {
      EXPECT_THAT(documento, HasSubstr("<pagamentos><EnviarDadosVenda><resposta>102|06000|"));
      // With extension 1 the answer is taken back out of the document and must still match the
      // device's text.
      EXPECT_EQ(resposta, sim().resposta_da_sessao(102));  // through the document, accents and all
      EXPECT_TRUE(sattest::tem_linha("[MRVSAT]EnvDadosVendaEstendido()=0."));
    }
  }
  // All four sales reached the device, including those whose result was an error.
  EXPECT_EQ(sim().cfes(), 4);
}

}  // namespace

// The HTTP providers against the loopback parking servers: Torvela NEPOS, NEPOSPAG and WPS (GET, XML answers)
// and SKIDATA (a JSON object posted): the requests as the servers receive them, the answers' outcomes, and the
// failures of the exchange.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "http.h"
#include "provedores.h"
#include "pvjson.h"
#include "pvtest_estacionamento.h"
#include "teste_fimtrn.h"

namespace {

using teste::Handle;
using teste::par;
using teste::Valor;

// A request as the server received it.
struct Pedido {
    std::string metodo;
    std::string alvo;
    std::vector<std::string> cabecalhos;
    std::string corpo;
    // The raw request is split at the first blank line: what follows is the body, or nothing if
    // there is no blank line. The head is split on CRLF. The first line gives the method and the
    // target; each later line is kept whole as a header.
    explicit Pedido(const std::string &bruto) {
        const size_t fim_da_cabeca = bruto.find("\r\n\r\n");
        const std::string cabeca = bruto.substr(0, fim_da_cabeca);
        corpo = fim_da_cabeca == std::string::npos ? "" : bruto.substr(fim_da_cabeca + 4);
        size_t p = 0;
        for (bool primeira = true; p < cabeca.size(); primeira = false) {
            size_t fim = cabeca.find("\r\n", p);
            if (fim == std::string::npos) fim = cabeca.size();
            const std::string linha = cabeca.substr(p, fim - p);
            if (primeira) {
                metodo = linha.substr(0, linha.find(' '));
                // The target is taken between the first and the last space, so "GET /a?b HTTP/1.1"
                // gives "/a?b".
                alvo = linha.substr(linha.find(' ') + 1, linha.rfind(' ') - linha.find(' ') - 1);
            } else {
                cabecalhos.push_back(linha);
            }
            // Skipping the CRLF moves p past the end after the last line, because fim was set to
            // the head's size, and that ends the loop.
            p = fim + 2;
        }
    }
    // Matches a whole header line, value included, with exact case.
    bool tem(const std::string &cabecalho) const {
        for (const std::string &c : cabecalhos) {
            if (c == cabecalho) return true;
        }
        return false;
    }
    // True when a header begins with the name and a colon, whatever its value.
    bool tem_nome(const std::string &nome) const {
        for (const std::string &c : cabecalhos) {
            if (c.compare(0, nome.size() + 1, nome + ":") == 0) return true;
        }
        return false;
    }
};

// The raw requests par() recorded for that server key, parsed in the order they were received.
std::vector<Pedido> pedidos(const std::string &servidor) {
    std::vector<Pedido> saida;
    for (const std::string &p : par().pedidos(servidor)) saida.emplace_back(p);
    return saida;
}

std::string json_texto(const std::string &t) {
    std::string s = "\"";
    for (unsigned char c : t) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            s += u;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "\"";
}

// The script of one answer with that body (ISO-8859-1) or that status.
std::string corpo(const std::string &servidor, const std::string &texto) {
    return "{\"" + servidor + "\": [{\"corpo\": " + json_texto(texto) + "}]}";
}

// An XML document with that root and the ISO-8859-1 declaration the providers' answers carry.
std::string xml(const std::string &raiz, const std::string &conteudo) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><" + raiz + ">" + conteudo + "</" + raiz + ">";
}

// Escapes <, > and &, so that a whole XML document can travel as the text of an element.
std::string escapa(const std::string &t) {
    std::string s;
    for (char c : t) {
        if (c == '<') s += "&lt;";
        else if (c == '>') s += "&gt;";
        else if (c == '&') s += "&amp;";
        else s += c;
    }
    return s;
}

// ---- Torvela NEPOS ---------------------------------------------------------------------------------------------

void configura_torvela() {
    // The base file names the path "nada", but the requests below go to torvela/consultar and
    // torvela/pagar. The per-operation files 0101 and 0102 decide the path.
    teste::cfg_http("TORVELA", par().porta("torvela"), "path=nada\n");
    teste::grava("TORVELA0101.CFG", "path=torvela/consultar\n");
    teste::grava("TORVELA0102.CFG", "path=torvela/pagar\n");
}

// Ticket "123456", store 12, coupon 4321 and 5000 cents: a query, or a payment when paga is set.
int torvela(Handle &h, bool paga) {
    const Valor valor(5000);
    return paga ? ZFIMTRN_confirma_valor(&h, 1, 12, 7, 4321, "123456", &valor)
                : ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, "123456", &valor);
}

// The optional LOJA and operador of TORVELA_ESTAC.CFG become the Loja and Operador parameters,
// with the blank sent as %20. Once the file is emptied, they are left out. VrCompra is the amount
// in reais: 5000 cents gives "50.00".
TEST(Torvela, TheQueryCarriesTheStoreOperatorTicketAndPurchase) {
    configura_torvela();
    teste::grava("TORVELA_ESTAC.CFG", "LOJA=0012\noperador=O 7\n");
    par().roteiro("{}");
    Handle h(5);
    ASSERT_EQ(torvela(h, false), 0);
    ASSERT_EQ(torvela(h, true), 0);
    teste::grava("TORVELA_ESTAC.CFG", "");
    ASSERT_EQ(torvela(h, false), 0);
    const std::vector<Pedido> p = pedidos("torvela");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].metodo, "GET");
    EXPECT_EQ(p[0].alvo, "/torvela/consultar?Cartao=123456&Loja=0012&Operador=O%207&VrCompra=50.00");
    EXPECT_EQ(p[1].alvo, "/torvela/pagar?Cartao=123456&Loja=0012&Operador=O%207&VrCompra=50.00");
    EXPECT_EQ(p[2].alvo, "/torvela/consultar?Cartao=123456&VrCompra=50.00");
    EXPECT_TRUE(p[0].tem("Content-Type: application/xml; charset=UTF-8"));
    EXPECT_TRUE(p[0].tem("Accept: application/xml"));
    EXPECT_FALSE(p[0].tem_nome("Accept-Encoding"));
}

// teste::marca fills the block with markers first, so "antes" or 99 in an expectation means that
// field was left alone. A query answer with a value to pay succeeds even when it also carries an
// error message, and its error alone goes to the print text with code 8. An answer with no message
// tag, a 500 status or a closed connection gives code 9 and "Falha no acesso" with timeout 10.
TEST(Torvela, TheAnswerDecidesTheOutcome) {
    struct Caso {
        bool paga;
        std::string roteiro;
        int32_t resultado;
        int32_t timeout;
        int32_t cod_falha;
        const char *exibicao;
        const char *impressao;
        int64_t valor;
        const char *registro;
    };
    const std::string erro = xml("Torvela", "<Consultar><Mensagem_Erro>Ticket n\xE3o encontrado</Mensagem_Erro>"
                                            "</Consultar><Pagar><Mensagem_Erro>J\xE1 pago</Mensagem_Erro></Pagar>");
    const std::string um = xml("Torvela", "<Consultar><Mensagem_Erro>X</Mensagem_Erro><Valor_A_Pagar>3.75"
                                          "</Valor_A_Pagar></Consultar><Pagar><Mensagem_Erro>X</Mensagem_Erro></Pagar>");
    const std::string sem_mensagem = xml("Torvela", "<Consultar><Valor_A_Pagar>3.75</Valor_A_Pagar></Consultar>");
    // In the second case the answer has no entry time or minutes, so those gaps stay empty in the
    // print text while the 3.75 becomes 375 cents.
    const Caso casos[] = {
        {false, "{}", 4, 0, 0, "antes",
         "Ticket 123456 deu entrada \xE0s 05/03/2024 14:07:00\n    Restando 15 min. de perman\xEAncia.\n", 1250,
         "Torvela-NEPOS_Consulta(4321) ok [123456]."},
        {false, corpo("torvela", um), 4, 0, 0, "antes",
         "Ticket 123456 deu entrada \xE0s \n    Restando  min. de perman\xEAncia.\n", 375, nullptr},
        {false, corpo("torvela", erro), 2, 0, 8, "antes", "Ticket n\xE3o encontrado", 0,
         "Torvela-NEPOS_Consulta(4321):[Ticket n\xE3o encontrado]"},
        {false, corpo("torvela", sem_mensagem), 2, 10, 9, "Falha no acesso", "antes", 0,
         "Torvela-NEPOS_Consulta(4321):[Falha no acesso]"},
        {false, R"({"torvela": [{"status": 500, "corpo": "erro"}]})", 2, 10, 9, "Falha no acesso", "antes", 0, nullptr},
        {false, R"({"torvela": [{"falha": "fecha"}]})", 2, 10, 9, "Falha no acesso", "antes", 0, nullptr},
        {true, "{}", 4, 5, 0, "Estacionamento validado", "antes", 99, "Torvela-NEPOS_Paga(4321) ok [123456]."},
        {true, corpo("torvela", erro), 2, 10, 8, "J\xE1 pago", "antes", 0, "Torvela-NEPOS_Paga(4321):[J\xE1 pago]"},
        {true, corpo("torvela", "<Torvela/>"), 2, 10, 9, "Falha no acesso", "antes", 0,
         "Torvela-NEPOS_Paga(4321):[Falha no acesso]"},
    };
    configura_torvela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.roteiro);
        par().roteiro(c.roteiro);
        Handle h(5);
        teste::marca(h.c());
        ASSERT_EQ(torvela(h, c.paga), 0);
        // The last two arguments are the title and footer the block must end with.
        teste::confere(h.c(), c.resultado, c.timeout, c.cod_falha, c.exibicao, c.impressao, c.valor, "Estacionamento",
                       "Torvela (NEPOS)");
        if (c.registro != nullptr) {
            EXPECT_NE(teste::log_zurl().find(c.registro), std::string::npos) << teste::log_zurl();
        }
    }
}

// ---- NEPOSPAG ---------------------------------------------------------------------------------------------------

void configura_npospag() {
    teste::cfg_http("NEPOSPAG", par().porta("npospag"), "path=npospag/ws\n");
    // ID_SHOPPING becomes the second segment of every URL.
    teste::grava("NEPOS_ESTAC.CFG", "ID_SHOPPING=42\n");
}

// corta makes the default ticket field 1 "123456" and field 2 the document "12345678909".
int npospag_consulta(Handle &h, const char *ticket = ";123456;12345678909") {
    const Valor valor(5000);
    return ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, ticket, &valor);
}

int npospag_confirma(Handle &h, int64_t pago, const char *ticket = ";123456;12345678909") {
    const Valor valor(5000);
    const Valor pagamento(pago);
    return ZFIMTRN_C_confirma_valor(&h, 1, 12, 7, 4321, ticket, &valor, &pagamento, 0);
}

// The query sends ticket, shopping and three zeros. The confirmation adds the paid cents, the
// reference kept from the query's answer, and the document, or "0" when there is none. Only four
// requests arrive for five calls: the confirmation of 0 cents sends nothing.
TEST(NeposPag, TheUrlsCarryTheTicketShoppingAmountAndDocument) {
    configura_npospag();
    par().roteiro("{}");
    Handle h(6);
    ASSERT_EQ(npospag_consulta(h), 0);
    ASSERT_EQ(npospag_confirma(h, 1250), 0);
    ASSERT_EQ(npospag_confirma(h, 1250, "|123456|"), 0);
    // Segments typed or read from a ticket stay segments.
    ASSERT_EQ(npospag_confirma(h, 300, ";12/34?x;123.456.789-09 "), 0);
    ASSERT_EQ(npospag_confirma(h, 0), 0);
    const std::vector<Pedido> p = pedidos("npospag");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].metodo, "GET");
    EXPECT_EQ(p[0].alvo, "/npospag/ws/123456/42/0/0/0");
    EXPECT_EQ(p[1].alvo, "/npospag/ws/123456/42/1250/1709658420/12345678909/0/Null/Null/0/0/0");
    EXPECT_EQ(p[2].alvo, "/npospag/ws/123456/42/1250/1709658420/0/0/Null/Null/0/0/0");
    EXPECT_EQ(p[3].alvo, "/npospag/ws/12%2F34%3Fx/42/300/1709658420/123.456.789-09%20/0/Null/Null/0/0/0");
}

// Each case starts with both amounts at 99, the duration at -5 and the footer at "antes". The
// amount due is to-pay minus paid, or 0 when more was paid: 500 and 800 give 0, and 900 and 100
// give 800. The duration is validated minus entry, in minutes: (4600 - 1000) / 60 = 60. When
// validated comes before entry (900 against 1000), the -5 stays. The reference comes from
// iDataHoraAValidar, and the footer is always cleared.
TEST(NeposPag, TheValueQueryKeepsWhatTheConfirmationNeeds) {
    struct Caso {
        std::string roteiro;
        int32_t resultado;
        int32_t timeout;
        int32_t cod_falha;
        const char *exibicao;
        int64_t calculado;
        int64_t pago;
        int32_t referencia;
        int32_t duracao;
    };
    const std::string campos =
        "<iDataHoraAValidar>77</iDataHoraAValidar><iDataHoraEntrada>1000</iDataHoraEntrada>"
        "<iDataHoraValidada>4600</iDataHoraValidada><sDescDataHoraEntrada>E</sDescDataHoraEntrada>"
        "<sDescDataHoraValidada>V</sDescDataHoraValidada>";
    const Caso casos[] = {
        {"{}", 4, 0, 0, "Ticket  : 123456\nEntrada : 05/03/2024 13:07\nValidado: 05/03/2024 14:07\n", 1250, 0,
         1709658420, 60},
        {corpo("npospag", xml("NEPOS", "<iTipoMensagem>0</iTipoMensagem><iValorAPagar>500</iValorAPagar>"
                                       "<iValorPago>800</iValorPago>" + campos)),
         4, 0, 0, "Ticket  : 123456\nEntrada : E\nValidado: V\n", 0, 800, 77, 60},
        {corpo("npospag", xml("NEPOS", "<iTipoMensagem>0</iTipoMensagem><iValorAPagar>900</iValorAPagar>"
                                       "<iValorPago>100</iValorPago>" +
                                           std::string(campos).replace(campos.find("4600"), 4, "900"))),
         4, 0, 0, "Ticket  : 123456\nEntrada : E\nValidado: V\n", 800, 100, 77, -5},
        {corpo("npospag", xml("NEPOS", "<iTipoMensagem>3</iTipoMensagem><sDescStatusMensagem>Ticket inv\xE1lido"
                                       "</sDescStatusMensagem>")),
         2, 10, 9, "Ticket inv\xE1lido", 99, 99, 0, -5},
        {corpo("npospag", xml("NEPOS", "<iTipoMensagem>0</iTipoMensagem>")), 2, 10, 9,
         "Falha no acesso ao sistema de estacionamento.\n         Informe novamente o ticket.", 0, 0, 0, -5},
        {R"({"npospag": [{"status": 500}]})", 2, 10, 9,
         "Falha no acesso ao sistema de estacionamento.\n         Informe novamente o ticket.", 0, 0, 0, -5},
    };
    configura_npospag();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.roteiro);
        par().roteiro(c.roteiro);
        Handle h(6);
        pvtest::grava(h.c().valor_calculado, 99);
        pvtest::grava(h.c().valor_pago, 99);
        h.c().duracao = -5;
        std::strcpy(h.c().rodape, "antes");
        ASSERT_EQ(npospag_consulta(h), 0);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_EQ(h.c().timeout, c.timeout);
        EXPECT_EQ(h.c().cod_falha, c.cod_falha);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_EQ(teste::centavos(h.c().valor_calculado), c.calculado);
        EXPECT_EQ(teste::centavos(h.c().valor_pago), c.pago);
        EXPECT_EQ(h.c().referencia, c.referencia);
        EXPECT_EQ(h.c().duracao, c.duracao);
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
        EXPECT_STREQ(h.c().rodape, "");
    }
}

// After a successful query, the confirmation builds the receipt from the paid 1250 cents and the
// answer's fields, and sets the footer.
TEST(NeposPag, TheConfirmationPrintsItsReceipt) {
    configura_npospag();
    par().roteiro("{}");
    Handle h(6);
    ASSERT_EQ(npospag_consulta(h), 0);
    ASSERT_EQ(npospag_confirma(h, 1250), 0);
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_EQ(h.c().timeout, 0);
    EXPECT_EQ(h.c().cod_falha, 0);
    EXPECT_STREQ(h.c().exibicao, "Estacionamento Validado");
    EXPECT_STREQ(h.c().impressao,
                 "Data do recibo........05/03/2024 14:07:00\nNumero de controle....000001234\n"
                 "Numero de RPS.........000000077\nSerie:................A1\nCart\xE3o:...............123456\n"
                 "Hor\xE1rio de pagamento:.05/03/2024 14:07:00\nHor\xE1rio de entrada:...05/03/2024 14:07:00\n"
                 "Sa\xED" "da at\xE9:............05/03/2024 15:07\nPer\xED" "odo total:........01h:00m\n"
                 "Pago acumulado:.....R$0.00\nTOTAL:..............R$12,50\nTarifa-Tabela 3.....R$12,50\n");
    EXPECT_STREQ(h.c().titulo, "Estacionamento");
    EXPECT_STREQ(h.c().rodape, "Paga Nepos");
}

// The confirmation always ends with result 4 and code 9 when refused or failed. A refusal (type 9)
// gets timeout 10 and shows its description, possibly empty, then a newline and the standard text.
// An answer without values, or a closed connection, gets timeout 0 and the standard text alone.
TEST(NeposPag, AConfirmationRefusedOrFailedStillEndsTheOperation) {
    struct Caso {
        std::string roteiro;
        int32_t timeout;
        const char *exibicao;
    };
    const char *falha = "Falha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento.";
    const Caso casos[] = {
        {corpo("npospag", xml("NEPOS", "<iTipoMensagem>9</iTipoMensagem><sDescStatusMensagem>Pagamento recusado"
                                       "</sDescStatusMensagem>")),
         10, "Pagamento recusado\nFalha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento."},
        {corpo("npospag", xml("NEPOS", "<iTipoMensagem>9</iTipoMensagem>")), 10,
         "\nFalha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento."},
        {corpo("npospag", xml("NEPOS", "<iTipoMensagem>0</iTipoMensagem>")), 0, falha},
        {R"({"npospag": [{"falha": "fecha"}]})", 0, falha},
    };
    configura_npospag();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.roteiro);
        par().roteiro(c.roteiro);
        Handle h(6);
        ASSERT_EQ(npospag_confirma(h, 1250), 0);
        EXPECT_EQ(h.c().resultado, 4);
        EXPECT_EQ(h.c().timeout, c.timeout);
        EXPECT_EQ(h.c().cod_falha, 9);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_STREQ(h.c().rodape, "Paga Nepos");
    }
}

// Zero or negative seconds give an empty text; other values give day/month/year and time in local
// time.
TEST(NeposPag, AReceiptTimeIsTheLocalDateAndTime) {
    struct Caso {
        int64_t segundos;
        const char *texto;
    };
    // The tests run in BRT3: local time is three hours behind UTC.
    const Caso casos[] = {{0, ""}, {-5, ""}, {1706756398, "31/01/2024 23:59:58"}, {1709658420, "05/03/2024 14:07:00"}};
    for (const Caso &c : casos) EXPECT_EQ(fimtrn::http::data_hora_texto(c.segundos), c.texto) << c.segundos;
}

// ---- WPS --------------------------------------------------------------------------------------------------------

void configura_wps() {
    // The four operation files give the paths for consult (0101), pay (0102), exempt (0103) and
    // allowance (0104).
    teste::cfg_http("WPS", par().porta("wps"));
    teste::grava("WPS0101.CFG", "path=wps/consultar\n");
    teste::grava("WPS0102.CFG", "path=wps/pagar\n");
    teste::grava("WPS0103.CFG", "path=wps/isentar\n");
    teste::grava("WPS0104.CFG", "path=wps/abonar\n");
}

// A WPS answer of that operation whose "return" holds that document.
std::string wps(const std::string &operacao, const std::string &interno) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns:" +
           operacao + "Response xmlns:ns=\"http://ws.wps/\"><return>" + escapa(interno) + "</return></ns:" + operacao +
           "Response></soap:Body></soap:Envelope>";
}

// The inner answer: tipoRetorno, descricaoRetorno and any extra elements, such as the amounts.
std::string retorno(int tipo, const std::string &descricao, const std::string &mais = "") {
    return xml("retorno", "<tipoRetorno>" + std::to_string(tipo) + "</tipoRetorno><descricaoRetorno>" + descricao +
                              "</descricaoRetorno>" + mais);
}

// Four calls make five requests. A consult with an allowance of 15 sends the allowance first and
// then a consult with tempoAbono=0. The payment sends the 1250 cents as "12.50" with the allowance
// argument given (0). The exemption sends only the ticket. Consult and allowance use the broad
// Accept header, while payment and exemption ask for XML only.
TEST(Wps, TheConsultSendsTheAllowanceFirstWhenThereIsOne) {
    configura_wps();
    par().roteiro("{}");
    Handle h(7);
    const Valor valor(5000);
    const Valor pago(1250);
    ASSERT_EQ(ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, "123456", &valor), 0);
    ASSERT_EQ(ZFIMTRN_B_calcula_valor(&h, 1, 12, 7, 4321, "123456", &valor, 15), 0);
    ASSERT_EQ(ZFIMTRN_C_confirma_valor(&h, 1, 12, 7, 4321, "123456", &valor, &pago, 0), 0);
    ASSERT_EQ(ZFIMTRN_isenta_valor(&h, 1, 12, 7, 4321, "123456", &valor), 0);
    const std::vector<Pedido> p = pedidos("wps");
    ASSERT_EQ(p.size(), 5u);
    const char *amplo = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    EXPECT_EQ(p[0].alvo, "/wps/consultar?numeroTicket=123456&tempoAbono=0");
    EXPECT_TRUE(p[0].tem(amplo));
    EXPECT_EQ(p[1].alvo, "/wps/abonar?numeroTicket=123456&tempoAbono=15");
    EXPECT_TRUE(p[1].tem(amplo));
    EXPECT_EQ(p[2].alvo, "/wps/consultar?numeroTicket=123456&tempoAbono=0");
    EXPECT_EQ(p[3].alvo, "/wps/pagar?numeroTicket=123456&tempoAbono=0&valorPagamento=12.50");
    EXPECT_TRUE(p[3].tem("Accept: application/xml"));
    EXPECT_EQ(p[4].alvo, "/wps/isentar?numeroTicket=123456");
    EXPECT_TRUE(p[4].tem("Accept: application/xml"));
    for (const Pedido &x : p) {
        EXPECT_EQ(x.metodo, "GET");
        EXPECT_TRUE(x.tem("Content-Type: application/xml; charset=UTF-8"));
    }
}

TEST(Wps, EachOperationsAnswerDecidesItsOutcome) {
    struct Caso {
        int operacao;  // 1 consult, 2 pay, 3 exemption, 4 consult after an allowance
        std::string roteiro;
        int32_t resultado;
        int32_t timeout;
        int32_t cod_falha;
        const char *exibicao;
        const char *impressao;
        int64_t valor;
    };
    const std::string valores = "<valorTotal>15.00</valorTotal><valorAPagar>7.25</valorAPagar>";
    const char *informe = "Falha no acesso ao sistema de estacionamento.\n         Informe novamente o ticket.";
    const char *dirija = "Falha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento.";
    auto um = [](const std::string &op, const std::string &interno) { return corpo("wps", wps(op, interno)); };
    // A consult of type 0 or 3 succeeds, with the amount taken from valorAPagar (7.25 gives 725),
    // not valorTotal. Type 2 fails but still stores the 725. An answer for the wrong operation
    // fails with the standard text.
    const Caso casos[] = {
        {1, um("consultarSaldoTicket", retorno(0, "Ok", valores)), 4, 0, 0, "", "Ticket 123456 validado.\n", 725},
        {1, um("consultarSaldoTicket", retorno(3, "Pagar", valores)), 4, 0, 0, "", "Ticket 123456 validado.\n", 725},
        {1, um("consultarSaldoTicket", retorno(2, "Em uso", valores)), 2, 10, 9, "Em uso", "antes", 725},
        {1, um("consultarSaldoTicket", retorno(100, "Desconhecido")), 2, 10, 9, "Desconhecido", "antes", 0},
        {1, um("pagarTicket", retorno(0, "Ok")), 2, 10, 9, informe, "antes", 0},
        {1, R"({"wps": [{"status": 500}]})", 2, 10, 9, informe, "antes", 0},
        {4, R"({"wps": [{"corpo": )" + json_texto(wps("abonarTicket", retorno(1, "Sem abono"))) + "}]}", 2, 10, 9,
         "Sem abono", "antes", 99},
        {4, R"({"wps": [{"falha": "fecha"}]})", 2, 10, 9, informe, "antes", 0},
        {2, um("pagarTicket", retorno(2, "Ok")), 4, 0, 0, "", "Ticket 123456 validado.\n", 0},
        {2, um("pagarTicket", retorno(5, "Pague no caixa")), 4, 10, 0, "Pague no caixa", "antes", 0},
        {2, R"({"wps": [{"status": 500}]})", 4, 10, 0, dirija, "antes", 0},
        {3, um("isentarTicket", retorno(0, "Isento")), 4, 10, 0, "Isento", "antes", 0},
        {3, um("isentarTicket", retorno(7, "N\xE3o isento")), 2, 10, 9, "N\xE3o isento", "antes", 0},
        {3, um("isentarTicket", "<retorno><tipoRetorno>0</tipoRetorno></retorno>"), 2, 10, 9, informe, "antes", 0},
    };
    configura_wps();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.roteiro);
        par().roteiro(c.roteiro);
        Handle h(7);
        teste::marca(h.c());
        const Valor valor(5000);
        int rc = -1;
        switch (c.operacao) {
        case 1: rc = ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, "123456", &valor); break;
        case 2: rc = ZFIMTRN_confirma_valor(&h, 1, 12, 7, 4321, "123456", &valor); break;
        case 3: rc = ZFIMTRN_isenta_valor(&h, 1, 12, 7, 4321, "123456", &valor); break;
        default: rc = ZFIMTRN_B_calcula_valor(&h, 1, 12, 7, 4321, "123456", &valor, 30); break;
        }
        ASSERT_EQ(rc, 0);
        teste::confere(h.c(), c.resultado, c.timeout, c.cod_falha, c.exibicao, c.impressao, c.valor);
    }
}

TEST(Wps, TheReaderLogsTheStepWhereItStopped) {
    struct Caso {
        std::string corpo;
        int operacao;
        const char *passo;
    };
    // The reader stops at its first missing step and logs that step's tag: unparseable body, no
    // Body, wrong response element, unknown operation, unparseable inner document, no tipoRetorno.
    // Only a complete read logs "ok".
    const Caso casos[] = {
        {"nada", 1, "WPS,extraiu_dados_de_xml():carrega[80]."},
        {xml("Envelope", ""), 1, "WPS,extraiu_dados_de_xml():Body[85]."},
        {wps("pagarTicket", retorno(0, "x")), 1, "WPS,extraiu_dados_de_xml():consultarSaldoTicketResponse[91]."},
        {wps("abonarTicket", retorno(0, "x")), 4, "WPS,extraiu_dados_de_xml():ok[156]."},
        {wps("abonarTicket", retorno(0, "x")), 9, "WPS,extraiu_dados_de_xml():tipo inv\xE1lido[118]."},
        {wps("isentarTicket", "<r"), 3, "WPS,extraiu_dados_de_xml():carrega2[132]."},
        {wps("isentarTicket", "<r/>"), 3, "WPS,extraiu_dados_de_xml():tipoRetorno[137]."},
    };
    for (const Caso &c : casos) {
        fimtrn::RespostaTicket r;
        const bool lido = fimtrn::wps_le_resposta(c.corpo, c.operacao, r);
        // The reader must return true exactly when the expected tag is the "ok" one.
        EXPECT_EQ(lido, std::string(c.passo).find("ok[") != std::string::npos) << c.passo;
        const std::string log = teste::log_zurl();
        EXPECT_NE(log.find(c.passo), std::string::npos) << c.passo;
    }
}

// ---- SKIDATA -----------------------------------------------------------------------------------------------------

void configura_skidata() {
    // The whole URL comes from endereco, with the server's port and the path /skidata/venda.
    teste::grava("SKIDATA.CFG", "endereco=http://127.0.0.1:" + std::to_string(par().porta("skidata")) +
                                    "/skidata/venda\ntimeout=10\n");
}

// A validation for store 45 and coupon 123, with 1000 cents unless another amount is given.
int skidata(Handle &h, const char *codigo, int64_t centavos = 1000) {
    const Valor valor(centavos);
    return ZFIMTRN_notifica(&h, 1, 45, 7, 123, codigo, &valor);
}

// One POST of a JSON object: vendorId is the store, taxCoupon the coupon as a string, and
// purchaseValue the cents with two decimals (1250 gives 12.50). Type 20 sends "ticket". Type 21
// sends "plate" for the ';'-prefixed code and "ticket" for the 12-digit one. The body must also
// parse with ZJSON.
TEST(Skidata, TheSaleGoesAsOneJsonObject) {
    struct Caso {
        uint32_t tratamento;
        const char *codigo;
        int64_t centavos;
        const char *corpo;
    };
    const Caso casos[] = {
        {20, ";ABC1D23", 1000, R"({"vendorId":45,"taxCoupon":"123","ticket":"ABC1D23","purchaseValue":10.00})"},
        {21, ";ABC1D23", 1250, R"({"vendorId":45,"taxCoupon":"123","plate":"ABC1D23","purchaseValue":12.50})"},
        {21, "123456789012", 5, R"({"vendorId":45,"taxCoupon":"123","ticket":"123456789012","purchaseValue":0.05})"},
    };
    configura_skidata();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.corpo);
        par().roteiro("{}");
        Handle h(c.tratamento);
        ASSERT_EQ(skidata(h, c.codigo, c.centavos), 0);
        const std::vector<Pedido> p = pedidos("skidata");
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].metodo, "POST");
        EXPECT_EQ(p[0].alvo, "/skidata/venda");
        EXPECT_TRUE(p[0].tem("Accept: */*"));
        EXPECT_TRUE(p[0].tem("Content-Type: application/json"));
        EXPECT_EQ(p[0].corpo, c.corpo);
        ZJSON *j = ZJSON_parse_string(p[0].corpo.c_str());
        EXPECT_NE(j, nullptr);
        ZJSON_destroi(j);
        EXPECT_STREQ(h.c().exibicao, "Obrigado pela compra");
        EXPECT_EQ(h.c().resultado, 0);
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
    }
}

TEST(Skidata, TheAnswersMessageIsShown) {
    struct Caso {
        std::string roteiro;
        const char *exibicao;
    };
    const char *falha = "Placa inv\xE1lida ou falha na comunica\xE7\xE3o!";
    // Status and message keys are found in any case. A UTF-8 body is reduced to ISO-8859-1, and
    // characters with no byte are dropped. A missing key gets its own message, and a 50-character
    // message keeps 48. A non-object, non-JSON, 500 status or closed connection all show the
    // failure text, and result and timeout stay 0 throughout.
    const Caso casos[] = {
        {R"({"skidata": [{"corpo": "{\"Status\": \"OK\", \"MESSAGE\": \"Validado\"}"}]})", "Validado"},
        {R"({"skidata": [{"corpo_utf8": "{\"status\": 1, \"message\": \"Isen\u00e7\u00e3o \u20ac concedida\"}"}]})",
         "Isen\xE7\xE3o  concedida"},
        {R"({"skidata": [{"corpo": "{\"status\": \"OK\"}"}]})", "Resposta sem tag de mensagem"},
        {R"({"skidata": [{"corpo": "{\"message\": \"Sem status\"}"}]})", "Resposta sem tag de status"},
        {R"({"skidata": [{"corpo": "{\"status\": \"OK\", \"message\": \"12345678901234567890123456789012345678901234567890\"}"}]})",
         "123456789012345678901234567890123456789012345678"},
        {R"({"skidata": [{"corpo": "[1, 2]"}]})", falha},
        {R"({"skidata": [{"corpo": "nada"}]})", falha},
        {R"({"skidata": [{"status": 500, "corpo": "{\"status\": \"ERRO\"}"}]})", falha},
        {R"({"skidata": [{"falha": "fecha"}]})", falha},
    };
    configura_skidata();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.roteiro);
        par().roteiro(c.roteiro);
        Handle h(21);
        ASSERT_EQ(skidata(h, ";ABC1D23"), 0);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_EQ(h.c().resultado, 0);
        EXPECT_EQ(h.c().timeout, 0);
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
    }
}

// Without endereco no request is made, the failure text is shown, and the log records the
// calculation, start and error steps but no exchange failure.
TEST(Skidata, WithoutAnAddressNothingIsSent) {
    par().roteiro("{}");
    teste::grava("SKIDATA.CFG", "timeout=10\n");
    Handle h(20);
    ASSERT_EQ(skidata(h, "123"), 0);
    EXPECT_EQ(par().pedidos("skidata").size(), 0u);
    EXPECT_STREQ(h.c().exibicao, "Placa inv\xE1lida ou falha na comunica\xE7\xE3o!");
    const std::string log = teste::log_zurl();
    EXPECT_NE(log.find("skidata_calcula_valor(0) "), std::string::npos) << log;
    EXPECT_NE(log.find("skidata_Inicia(123) ok "), std::string::npos) << log;
    EXPECT_NE(log.find("skidata_retorno(123) erro "), std::string::npos) << log;
    EXPECT_EQ(log.find("SKIDATA: falha"), std::string::npos) << log;
}

// Two-byte UTF-8 sequences that fit one ISO-8859-1 byte become that byte. Longer sequences and
// those beyond 0xFF are dropped. A lead byte followed by a non-continuation byte, or one at the
// end, is dropped, and the byte after it is kept.
TEST(Skidata, TheAnswerIsReducedToIso88591) {
    struct Caso {
        std::string de;
        std::string para;
    };
    const Caso casos[] = {
        {"abc", "abc"},
        {"\xC3\xA7\xC3\xA3\xC3\x81", "\xE7\xE3\xC1"},
        {"\xE2\x82\xAC!", "!"},
        {"\xC3" "A", "A"},
        {"\xC3", ""},
        {"\xC5\xA0x", "x"},
    };
    for (const Caso &c : casos) EXPECT_EQ(fimtrn::skidata_reduz(c.de), c.para) << c.de;
}

}  // namespace

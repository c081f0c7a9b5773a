// The SOAP providers against the loopback SOAP server: the own transaction-end service (types 10 to 19) and
// TECHNIK (type 1) over the framework of the back-office client, WPST (type 8) and AVCESTACI (type 9) over the
// HTTP client: the SOAP bodies as the server received them, the answers' outcomes, descriptors, trace files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvtest_retaguarda.h"
#include "pvxml.h"
#include "servico.h"
#include "teste_fimtrn.h"

namespace {

using teste::Handle;
using teste::Valor;

pvtest::RetaguardaSoap &servidor() {
    // One server per process, started on the first call. The static bool makes the start happen
    // once, and every later caller still records a failure if that start did not succeed.
    static pvtest::RetaguardaSoap s;
    static const bool iniciou = s.inicia_compartilhada();
    EXPECT_TRUE(iniciou);
    return s;
}

// The server of this case: its journal emptied, no faults.
pvtest::RetaguardaSoap &limpo() {
    // Empties the journal of requests and sets an empty fault script, so the server gives its
    // default answers.
    servidor().limpa();
    servidor().injeta("[]");
    return servidor();
}

// The configuration lines that every provider here shares: the server's address and a timeout of
// 30.
std::string endereco() { return "endereco=" + servidor().endereco() + "\ntimeout=30\n"; }

bool existe(const std::string &arquivo) {
    struct stat st;
    return stat(arquivo.c_str(), &st) == 0;
}

// The text of the element at that path of a document ("" when absent), as libxml2 reads it (UTF-8).
std::string em(const std::string &documento, std::initializer_list<const char *> caminho) {
    // Returns "" when the document does not parse, when any level is missing or when the last
    // element has no text. The handle is discarded even when the load failed.
    ZXML h = nullptr;
    std::string texto;
    if (ZXML_carrega_string(&h, documento.c_str()) == 0) {
        std::vector<const char *> c(caminho);
        const char *ultimo = c.back();
        c.pop_back();
        bool achou = true;
        // The first level is searched from -1 and each later one from 0, as the ZXML calls take
        // them. Once a level is missing, the && stops every further search.
        int de = -1;
        for (const char *nome : c) {
            achou = achou && ZXML_procura_subnivel(&h, 0, de, nome, nullptr) == 0;
            de = 0;
        }
        char buf[2048] = "";
        // The text is limited to the 2048-byte buffer.
        if (achou && ZXML_extrai_texto_de_tag(&h, de, ultimo, buf, sizeof buf, 0) == 0) texto = buf;
    }
    ZXML_descarta(&h);
    return texto;
}

// What the framework wrote for a text element, back to its bytes.
std::string desescapa(const std::string &t) {
    // Only lt, gt, amp, quot and hexadecimal character references are turned back. Any other
    // reference is dropped. For example "Jos&#xE9; &lt;Op&gt;" becomes "Jos\xE9 <Op>".
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '&') {
            s += t[i];
            continue;
        }
        const size_t fim = t.find(';', i);
        const std::string ref = t.substr(i + 1, fim - i - 1);
        if (ref == "lt") s += '<';
        else if (ref == "gt") s += '>';
        else if (ref == "amp") s += '&';
        else if (ref == "quot") s += '"';
        else if (ref[0] == '#' && ref[1] == 'x') s += static_cast<char>(std::stoi(ref.substr(2), nullptr, 16));
        // Moving i to the ';' lets the loop's increment step past the whole reference.
        i = fim;
    }
    return s;
}

// The document the terminal sent in xml_de_ida, from its root element on.
std::string documento_enviado(const pvtest::Pedido &p) {
    const std::string corpo = pvtest::RetaguardaSoap::corpo(p);
    // 12 is the length of "<xml_de_ida>". The text between the tags is unescaped and then cut from
    // "<ZFimTrn>" to the end of "</ZFimTrn>" (10 characters), which drops anything before the
    // root.
    const size_t ini = corpo.find("<xml_de_ida>") + 12;
    const std::string doc = desescapa(corpo.substr(ini, corpo.find("</xml_de_ida>") - ini));
    return doc.substr(doc.find("<ZFimTrn>"), doc.find("</ZFimTrn>") + 10 - doc.find("<ZFimTrn>"));
}

// ---- The own service -------------------------------------------------------------------------------------------

void configura_servico(const std::string &mais = "") {
    // Extra lines such as "opcoes=8\n" are appended after the address and path.
    teste::grava("ZFIMTRN0000.CFG", endereco() + "path=zfimtrn/\n" + mais);
}

int valida(Handle &h, const char *ticket = ";A;B;C") {
    const Valor valor(5000);
    // The ticket ";A;B;C" is split into campo01 to campo03. The operator name carries a Latin-1
    // byte and angle brackets to show how both are encoded. 3 and 9 go out as guiche and funcao.
    return ZFIMTRN_notifica_ex(&h, 1, 12, 7, 4321, ticket, &valor, 3, 9, "Jos\xE9 <Op>");
}

TEST(Servico, TheRequestsCarryTheirDocument) {
    configura_servico();
    limpo();
    Handle h(12);
    ASSERT_EQ(valida(h), 0);
    const Valor valor(5000);
    ASSERT_EQ(ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, ";A;B;C", &valor), 0);
    ASSERT_EQ(ZFIMTRN_confirma_valor(&h, 1, 12, 7, 4321, ";A;B;C", &valor), 0);
    // The marker file makes the fourth request, another validation, omit guiche, nome_operador and
    // funcao.
    teste::grava("ZFIMTRN_SEM_CAMPOS_NOVOS.TXT", "");
    ASSERT_EQ(valida(h), 0);
    const std::vector<pvtest::Pedido> p = servidor().pedidos();
    ASSERT_EQ(p.size(), 4u);
    // tratamento is the handle's type, 12. solicitacao is 1 for a validation, 3 for a value query
    // and 4 for a confirmation, and the value 5000 goes out as 50.00.
    const std::string comum = "<tratamento>12</tratamento><solicitacao>";
    const std::string campos = "<campo01>A</campo01><campo02>B</campo02><campo03>C</campo03><campo04/>"
                               "<campo05/><tipo>1</tipo><loja>12</loja><pdv>7</pdv><cupom>4321</cupom>"
                               "<valor>50.00</valor>";
    EXPECT_EQ(documento_enviado(p[0]), "<ZFimTrn>" + comum + "1</solicitacao>" + campos +
                                           "<guiche>3</guiche><nome_operador>Jos\xE9 &lt;Op&gt;</nome_operador>"
                                           "<funcao>9</funcao></ZFimTrn>");
    EXPECT_EQ(documento_enviado(p[1]), "<ZFimTrn>" + comum + "3</solicitacao>" + campos + "</ZFimTrn>");
    // The charged 12.50 is the value the server's default answer gave the value query.
    EXPECT_EQ(documento_enviado(p[2]),
              "<ZFimTrn>" + comum + "4</solicitacao>" + campos + "<cobrado>12.50</cobrado></ZFimTrn>");
    EXPECT_EQ(documento_enviado(p[3]), "<ZFimTrn>" + comum + "1</solicitacao>" + campos + "</ZFimTrn>");
    EXPECT_EQ(p[0].caminho, "/zfimtrn/ZFimTrnPortType");
    EXPECT_EQ(p[0].cabecalho("SOAPAction"), "\"urn:ZFimTrnNs#ZFimTrnAcesso\"");
    const std::string corpo = pvtest::RetaguardaSoap::corpo(p[0]);
    EXPECT_NE(corpo.find("<ACodLojaTrans>12</ACodLojaTrans><ACodPDVTrans>7</ACodPDVTrans><xml_de_ida>"),
              std::string::npos)
        << corpo;
    // The server refused no request.
    EXPECT_TRUE(servidor().recusas().empty());
}

TEST(Servico, TheAnswersTextsAndNumbersGoIntoTheContext) {
    configura_servico();
    limpo();
    Handle h(15);
    const Valor valor(5000);
    // Type 15 against the default answers: result 4, timeout 5, no failure code, and the UTF-8
    // texts are stored in the context as Latin-1 bytes.
    ASSERT_EQ(valida(h), 0);
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_EQ(h.c().timeout, 5);
    EXPECT_EQ(h.c().cod_falha, 0);
    EXPECT_STREQ(h.c().titulo, "Estacionamento");
    EXPECT_STREQ(h.c().impressao, "TICKET A VALIDADO");
    EXPECT_STREQ(h.c().exibicao, "Valida\xE7\xE3o conclu\xED" "da");
    EXPECT_STREQ(h.c().rodape, "Volte sempre");
    ASSERT_EQ(ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, ";A", &valor), 0);
    // The value query stores 1250, a duration of 95 and the flag for no confirmation, and it
    // clears the validation's print text and footer.
    EXPECT_EQ(teste::centavos(ZFIMTRN_aponta_valor_calculado(&h)), 1250);
    EXPECT_EQ(ZFIMTRN_duracao(&h), 95);
    EXPECT_EQ(ZFIMTRN_sem_confirmar(&h), 1);
    EXPECT_STREQ(h.c().impressao, "");
    EXPECT_STREQ(h.c().rodape, "");
    ASSERT_EQ(ZFIMTRN_confirma_valor(&h, 1, 12, 7, 4321, ";A", &valor), 0);
    EXPECT_STREQ(h.c().impressao, "COBRADO 12.50");
}

TEST(Servico, FailuresShowTheirCode) {
    struct Caso {
        std::string injecao;
        int operacao;  // 1 validation, 3 value query
        int32_t resultado;
        int32_t cod_falha;
        const char *titulo;
        const char *exibicao;
        int64_t valor;
    };
    // Wraps a document as a UTF-8 answer script for the server.
    auto doc = [](const std::string &conteudo) {
        return R"([{"tipo": "retorno_utf8", "texto": ")" + conteudo + R"("}])";
    };
    // A result given in the document is kept with code 0. A wrong root gives code 14, a missing
    // result 18, an unparseable answer 16 and a SOAP fault 1. Each failure shows the type in its
    // title and the code as "r=". The expected value stays 99 wherever the operation did not write
    // it, while the answer 7 to the value query sets it to 0.
    const Caso casos[] = {
        {doc("<ZFimTrn><resultado>2</resultado></ZFimTrn>"), 1, 2, 0, "", "", 99},
        {doc("<ZFimTrn><resultado>7</resultado><exibicao>Sete</exibicao></ZFimTrn>"), 3, 7, 0, "", "Sete", 0},
        {doc("<Outro><resultado>4</resultado></Outro>"), 1, 4, 14, "FALHA (ZFimTrn12)",
         "Falha no acesso ao webserver (r=14)", 99},
        {doc("<ZFimTrn><timeout>5</timeout></ZFimTrn>"), 1, 4, 18, "FALHA (ZFimTrn12)",
         "Falha no acesso ao webserver (r=18)", 99},
        {doc("nada"), 3, 4, 16, "FALHA (ZFimTrn12)", "Falha no acesso ao webserver (r=16)", 99},
        {R"([{"tipo": "fault200"}])", 1, 4, 1, "FALHA (ZFimTrn12)", "Falha no acesso ao webserver (r=1)", 99},
    };
    configura_servico();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.injecao);
        limpo().injeta(c.injecao);
        Handle h(12);
        teste::marca(h.c());
        const Valor valor(5000);
        ASSERT_EQ(c.operacao == 1 ? valida(h) : ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, "1", &valor), 0);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_EQ(ZFIMTRN_pega_cod_falha(&h), c.cod_falha);
        // The timeout is 0 in every case, success and failure alike.
        EXPECT_EQ(h.c().timeout, 0);
        EXPECT_STREQ(h.c().titulo, c.titulo);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_STREQ(h.c().impressao, "");
        EXPECT_STREQ(h.c().rodape, "");
        EXPECT_EQ(teste::centavos(h.c().valor_calculado), c.valor);
    }
}

TEST(Servico, WithoutTheServerTheCodeIsTheCallsException) {
    // A free port has no listener, so the connection fails. The code is then 43 and the exception
    // is logged from the transport.
    teste::grava("ZFIMTRN0000.CFG", "endereco=127.0.0.1:" + std::to_string(pvtest::porta_livre()) + "\npath=x/\n");
    Handle h(19);
    ASSERT_EQ(valida(h), 0);
    EXPECT_EQ(ZFIMTRN_pega_cod_falha(&h), 43);
    EXPECT_STREQ(h.c().titulo, "FALHA (ZFimTrn19)");
    EXPECT_STREQ(h.c().exibicao, "Falha no acesso ao webserver (r=43)");
    EXPECT_NE(teste::log_zurl().find("Excecao,transporte_zurl.cpp("), std::string::npos) << teste::log_zurl();
}

TEST(Servico, TheDescriptorComesFromItsFileOrFromTheServer) {
    configura_servico();
    struct Caso {
        // Each case removes the file first, so no case sees the previous one's descriptor.
        const char *arquivo;  // FIMTRN12.CFG, null: none
        const char *injecao;
        const char *descritor;
        size_t pedidos;
    };
    // A non-empty descritor line in the file is used without a request. An empty one, or no file,
    // asks the server with solicitacao 2. A closed connection or an answer without a descriptor
    // leaves "" and initialisation still returns 1.
    const Caso casos[] = {
        {"descritor=|1|DO ARQUIVO      0712010000|\n", "[]", "|1|DO ARQUIVO      0712010000|", 0},
        {"DESCRITOR=\n", "[]", "|1|CART\xC3O FIDELIDADE0712010000|", 1},
        {nullptr, "[]", "|1|CART\xC3O FIDELIDADE0712010000|", 1},
        {nullptr, R"([{"tipo": "fecha"}])", "", 1},
        {nullptr, R"([{"tipo": "retorno_utf8", "texto": "<ZFimTrn><resultado>4</resultado></ZFimTrn>"}])", "", 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.injecao);
        std::remove("FIMTRN12.CFG");
        if (c.arquivo != nullptr) teste::grava("FIMTRN12.CFG", c.arquivo);
        limpo().injeta(c.injecao);
        Handle h;
        // The "x" proves that an empty result was written.
        char descritor[300] = "x";
        ASSERT_EQ(ZFIMTRN_inicializou(&h, 12, descritor, sizeof descritor), 1);
        EXPECT_STREQ(descritor, c.descritor);
        // Computed once per initialisation.
        ZFIMTRN_pega_descritor(&h, descritor, sizeof descritor);
        // The count is taken after ZFIMTRN_pega_descritor, so a second request there would show up
        // as one more.
        const std::vector<pvtest::Pedido> p = servidor().pedidos();
        ASSERT_EQ(p.size(), c.pedidos);
        if (!p.empty()) {
            EXPECT_EQ(documento_enviado(p[0]), "<ZFimTrn><tratamento>12</tratamento><solicitacao>2</solicitacao></ZFimTrn>");
        }
    }
}

TEST(Servico, OptionBit3WritesTheAnswersAsTraceFiles) {
    configura_servico();
    limpo();
    Handle h(10);
    ASSERT_EQ(valida(h), 0);
    EXPECT_FALSE(existe("FIMTRNR001.XML"));
    // opcoes=8 sets bit 3. The first validation, without it, wrote no trace file, and the second
    // writes only FIMTRNR001.XML.
    configura_servico("opcoes=8\n");
    ASSERT_EQ(valida(h), 0);
    EXPECT_NE(teste::le("FIMTRNR001.XML").find("<exibicao>Valida"), std::string::npos);
    EXPECT_FALSE(existe("FIMTRNR002.XML"));
}

TEST(Servico, TheTraceNamesComeBackAfterAThousand) {
    // The library's counter is its own: the same exchange, from the test's copy of it, shows the names.
    configura_servico("opcoes=8\n");
    limpo();
    // Starting at 998, the three exchanges are named 999, 000 and 001, so the number wraps modulo
    // 1000 after being incremented.
    fimtrn::rastros() = 998;
    fimtrn::Campos campos;
    fimtrn::corta(campos, "1");
    const Valor valor(100);
    fimtrn::Entrada e;
    e.tratamento = 11;
    e.valor = &valor;
    // cod_falha starts at -1 so the check proves the exchange wrote 0.
    int32_t resultado = 0, timeout = 0, cod_falha = -1;
    char impressao[512], exibicao[512], titulo[512], rodape[512];
    fimtrn::Saida s{&resultado, &timeout, impressao, exibicao, titulo, rodape};
    s.cod_falha = &cod_falha;
    for (const char *nome : {"FIMTRNR999.XML", "FIMTRNR000.XML", "FIMTRNR001.XML"}) {
        ASSERT_EQ(fimtrn::servico(fimtrn::Solicitacao::validacao, e, campos, s), 0);
        EXPECT_EQ(cod_falha, 0);
        EXPECT_TRUE(existe(nome)) << nome;
    }
    EXPECT_FALSE(existe("FIMTRNR002.XML"));
}

// ---- TECHNIK -------------------------------------------------------------------------------------------------------

TEST(Technik, TheCheckSendsTheTicketAndThePurchase) {
    teste::grava("TECHNIK0000.CFG", endereco() + "path=technik/\n");
    limpo();
    Handle h(1);
    const Valor valor(5075);
    // The first field "A&B" is sent escaped. The value 5075 goes out as pValor 50.750000.
    ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, ";A&B;C", &valor), 0);
    const std::vector<pvtest::Pedido> p = servidor().pedidos();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].caminho, "/technik/ITechnikServer");
    EXPECT_EQ(p[0].cabecalho("SOAPAction"), "\"urn:TechnikServerIntf-ITechnikServer#CheckoutMercado_1\"");
    EXPECT_NE(pvtest::RetaguardaSoap::corpo(p[0]).find(
                  "<ns:CheckoutMercado_1><pCodigo>A&amp;B</pCodigo><pValor>50.750000</pValor></ns:CheckoutMercado_1>"),
              std::string::npos)
        << pvtest::RetaguardaSoap::corpo(p[0]);
    EXPECT_TRUE(servidor().recusas().empty());
    EXPECT_STREQ(h.c().exibicao, "Liberado ate' 15/03/2024 18:30");
}

TEST(Technik, TheAnswersFirstCharacterDecidesTheOutcome) {
    struct Caso {
        std::string injecao;
        int32_t resultado;
        int32_t timeout;
        const char *impressao;
        const char *exibicao;
        const char *rodape;
    };
    const char *dirija = "Dirija-se ao caixa do estacionamento";
    auto retorno = [](const char *t) { return std::string(R"([{"tipo": "retorno", "texto": ")") + t + R"("}])"; };
    // An answer starting with S releases the ticket and N sends the driver to the cashier. In
    // both, the date text starts at the fourteenth character: "N123456789012ontem" shows "ontem",
    // and "S12" shows an empty date. X is an unknown code, any other first character or an empty
    // answer is an invalid return, and a fault names the SOAP code. cod_falha stays 0 in every
    // case.
    const Caso casos[] = {
        {retorno("S00000000000005/03 14h"), 4, 5, "  ESTACIONAMENTO LIBERADO ATE' 05/03 14h", "Liberado ate' 05/03 14h", ""},
        {retorno("N123456789012ontem"), 4, 5, "  DIRIJA-SE AO CAIXA DO ESTACIONAMENTO", "Expirou em ontem", dirija},
        {retorno("X"), 2, 0, "", "CODIGO INVALIDO OU NAO ENCONTRADO", dirija},
        {retorno("?S"), 2, 0, "", "RETORNO INVALIDO", dirija},
        {retorno(""), 2, 0, "", "RETORNO INVALIDO", dirija},
        {retorno("S12"), 4, 5, "  ESTACIONAMENTO LIBERADO ATE' ", "Liberado ate' ", ""},
        {R"([{"tipo": "fault200"}])", 2, 0, "", "Falha de comunicacao (soap=1)", dirija},
    };
    teste::grava("TECHNIK0000.CFG", endereco() + "path=technik/\n");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.injecao);
        limpo().injeta(c.injecao);
        Handle h(1);
        const Valor valor(100);
        ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "1", &valor), 0);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_EQ(h.c().timeout, c.timeout);
        EXPECT_STREQ(h.c().impressao, c.impressao);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_STREQ(h.c().rodape, c.rodape);
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
        EXPECT_EQ(h.c().cod_falha, 0);
    }
}

// ---- WPST and AVCESTACI ------------------------------------------------------------------------------------------

// The values of the operation's element of a posted envelope.
std::string valor_de(const pvtest::Pedido &p, const char *operacao, const char *elemento) {
    // Reads the text at Body, then the operation's element, then the given element of the posted
    // envelope.
    return em(p.corpo, {"Body", operacao, elemento});
}

TEST(Wpst, EachOperationPostsItsEnvelope) {
    teste::grava("WPST0000.CFG", endereco());
    limpo();
    Handle h(8);
    const Valor valor(10000);
    const Valor pago(3000);
    // The value query with 15 sends tempoAbono 15. The confirmation sends 100.00 minus the 30.00
    // paid as valorCompra. The exemption carries field 3, the token, as the TokenWPS header.
    ASSERT_EQ(ZFIMTRN_B_calcula_valor(&h, 1, 12, 7, 4321, "123", &valor, 15), 0);
    ASSERT_EQ(ZFIMTRN_C_confirma_valor(&h, 1, 12, 7, 4321, "123", &valor, &pago, 0), 0);
    ASSERT_EQ(ZFIMTRN_guardou_campo(&h, 3, "tok-123"), 1);
    ASSERT_EQ(ZFIMTRN_isenta_valor(&h, 1, 12, 7, 4321, "123", &valor), 0);
    const std::vector<pvtest::Pedido> p = servidor().pedidos();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(valor_de(p[0], "consultarSaldoTicket", "numeroTicket"), "123");
    EXPECT_EQ(valor_de(p[0], "consultarSaldoTicket", "tempoAbono"), "15");
    EXPECT_EQ(valor_de(p[1], "abonarTicketPorValorCompra", "valorCompra"), "70.00");
    EXPECT_EQ(valor_de(p[2], "isentarTicket", "numeroTicket"), "123");
    for (const pvtest::Pedido &x : p) {
        EXPECT_EQ(x.metodo, "POST");
        EXPECT_EQ(x.caminho, "/parkingplustickets/ws/validacaoTicketsService");
        EXPECT_EQ(x.versao, "HTTP/1.1");
        EXPECT_EQ(x.cabecalho("Content-Type"), "application/xml; charset=UTF-8");
        EXPECT_EQ(x.cabecalho("Accept"), "text/xml");
        EXPECT_EQ(x.cabecalho("Connection"), "close");
        EXPECT_FALSE(x.tem_cabecalho("Accept-Encoding"));
        EXPECT_EQ(x.corpo.find("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"), 0u) << x.corpo;
        EXPECT_NE(x.corpo.find("<soapenv:Envelope xmlns:web=\"http://ws.validacaotickets/\" "
                               "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"),
                  std::string::npos)
            << x.corpo;
        EXPECT_NE(x.corpo.find("<soapenv:Header/><soapenv:Body><web:"), std::string::npos) << x.corpo;
    }
    EXPECT_FALSE(p[0].tem_cabecalho("TokenWPS"));
    EXPECT_EQ(p[2].cabecalho("TokenWPS"), "tok-123");
    EXPECT_TRUE(servidor().recusas().empty());
}

TEST(Wpst, ThePurchaseAmountIsWhatIsLeftToPay) {
    struct Caso {
        int64_t valor;
        int64_t pago;
        const char *compra;
    };
    // The purchase is the value minus the paid amount when the payment does not exceed the value,
    // and otherwise the whole value. For example, 10000 minus 3000 gives 70.00, and 13000 paid
    // against 10000 gives 100.00.
    const Caso casos[] = {{10000, 3000, "70.00"}, {10000, 13000, "100.00"}, {0, 500, "0.00"}, {990, 0, "9.90"}};
    teste::grava("WPST0000.CFG", endereco());
    teste::grava("AVCESTACI0000.CFG", endereco());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.compra);
        limpo();
        const Valor valor(c.valor);
        const Valor pago(c.pago);
        Handle wpst(8);
        ASSERT_EQ(ZFIMTRN_C_confirma_valor(&wpst, 1, 12, 7, 4321, "1", &valor, &pago, 0), 0);
        Handle avcestaci(9);
        // AVCESTACI takes the paid amount from the context, so it is copied there before the
        // validation.
        std::memcpy(avcestaci.c().valor_pagamento, &pago, sizeof(VALOR));
        ASSERT_EQ(ZFIMTRN_notifica(&avcestaci, 1, 12, 7, 4321, "1", &valor), 0);
        const std::vector<pvtest::Pedido> p = servidor().pedidos();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(valor_de(p[0], "abonarTicketPorValorCompra", "valorCompra"), c.compra);
        EXPECT_EQ(valor_de(p[1], "abonarTicketPorValorCompra", "valorCompra"), c.compra);
    }
}

TEST(Wpst, TheConfiguredPathReplacesTheServicesDefault) {
    struct Caso {
        const char *linhas;
        const char *caminho;
    };
    // path_base replaces the first path segment, and extra leading slashes collapse into one.
    // path_forcado replaces the whole path.
    const Caso casos[] = {
        {"", "/parkingplustickets/ws/validacaoTicketsService"},
        {"path_base=parque\n", "/parque/ws/validacaoTicketsService"},
        {"path_base=//parque\n", "/parque/ws/validacaoTicketsService"},
        {"path_forcado=outro/lugar\n", "/outro/lugar"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        teste::grava("WPST0000.CFG", endereco() + c.linhas);
        limpo();
        Handle h(8);
        const Valor valor(100);
        ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "1", &valor), 0);
        const std::vector<pvtest::Pedido> p = servidor().pedidos();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].caminho, c.caminho);
    }
}

TEST(Wpst, EachAnswerFollowsItsOperationsRules) {
    struct Caso {
        int operacao;  // 0 validation, 1 value query, 2 confirmation, 3 exemption
        int tipo;
        int32_t resultado;
        int32_t timeout;
        int32_t cod_falha;
        const char *exibicao;
        const char *impressao;
        int64_t valor;
    };
    const char *falha = "Falha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento.";
    const char *valido = "Ticket 777 validado.";
    // Columns: operation, answer type, then the expected result, timeout, code, display, print
    // text and value. The fields were preset, with code and value 99, so any column still holding
    // "antes" or 99 was never written. A value of 300 comes from valorAPagar 3.00, and a failure
    // text sets the value to 0.
    const Caso casos[] = {
        {1, 0, 4, 0, 0, "", valido, 99},        {1, 2, 4, 0, 0, "", valido, 99},
        {1, 3, 4, 0, 99, "", "antes", 300},     {1, 1, 2, 10, 9, "Descricao", "antes", 99},
        {1, 100, 2, 10, 9, "Descricao", "antes", 99}, {1, 4, 4, 10, 9, falha, "antes", 0},
        {0, 10, 4, 0, 0, "", valido, 300},      {0, 5, 0, 0, 99, "antes", "antes", 300},
        {0, 401, 2, 10, 9, "Descricao", "antes", 300}, {0, 402, 4, 10, 9, falha, "antes", 0},
        {0, 14, 4, 10, 9, falha, "antes", 0},
        {3, 0, 4, 10, 0, "Descricao", valido, 99}, {3, 100, 2, 10, 9, "Descricao", "antes", 99},
        {3, 3, 4, 10, 9, falha, "antes", 0},
    };
    teste::grava("WPST0000.CFG", endereco());
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.operacao) + "/" + std::to_string(c.tipo));
        const char *op = c.operacao == 1 ? "consultarSaldoTicket" : c.operacao == 3 ? "isentarTicket"
                                                                                    : "abonarTicketPorValorCompra";
        // The script names the operation, so the answer matches the request each case sends.
        limpo().injeta(std::string(R"([{"tipo": "tipo_retorno", "valor": )") + std::to_string(c.tipo) +
                       R"(, "descricao": "Descricao", "valorAPagar": "3.00", "operacao": ")" + op + "\"}]");
        Handle h(8);
        teste::marca(h.c());
        h.c().cod_falha = 99;
        pvtest::grava(h.c().valor_calculado, 99);
        const Valor valor(100);
        switch (c.operacao) {
        case 0: ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "777", &valor), 0); break;
        case 1: ASSERT_EQ(ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, "777", &valor), 0); break;
        default: ASSERT_EQ(ZFIMTRN_isenta_valor(&h, 1, 12, 7, 4321, "777", &valor), 0); break;
        }
        teste::confere(h.c(), c.resultado, c.timeout, c.cod_falha, c.exibicao, c.impressao, c.valor);
    }
}

TEST(Wpst, AConfirmationPaysWhenTheAllowanceLeavesSomethingDue) {
    struct Caso {
        int abono;
        size_t pedidos;
        int32_t resultado;
        const char *impressao;
    };
    const Caso casos[] = {{5, 2, 4, "Ticket 777 validado."}, {3, 2, 4, "Ticket 777 validado."}, {10, 1, 4, "Ticket 777 validado."}};
    teste::grava("WPST0000.CFG", endereco());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.abono);
        // After an allowance of type 5 or 3, a second request pays the 1.00 with tempoAbono 0.
        // After type 10 there is no second request.
        limpo().injeta(R"([{"tipo": "tipo_retorno", "valor": )" + std::to_string(c.abono) +
                       R"(, "operacao": "abonarTicketPorValorCompra"}])");
        Handle h(8);
        const Valor valor(100);
        const Valor pago(100);
        ASSERT_EQ(ZFIMTRN_C_confirma_valor(&h, 1, 12, 7, 4321, "777", &valor, &pago, 0), 0);
        const std::vector<pvtest::Pedido> p = servidor().pedidos();
        ASSERT_EQ(p.size(), c.pedidos);
        if (c.pedidos == 2) {
            EXPECT_EQ(valor_de(p[1], "pagarTicket", "valorPagamento"), "1.00");
            EXPECT_EQ(valor_de(p[1], "pagarTicket", "tempoAbono"), "0");
        }
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_STREQ(h.c().impressao, c.impressao);
    }
}

TEST(Wpst, AFailedExchangeShowsTheFailureAndAnUnreadableAnswerNothing) {
    teste::grava("WPST0000.CFG", endereco());
    // A server fault gives timeout 10, code 9 and the failure text, and the log names failure 31.
    limpo().injeta(R"([{"tipo": "fault500"}])");
    Handle h(8);
    const Valor valor(100);
    ASSERT_EQ(ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, "777", &valor), 0);
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_EQ(h.c().timeout, 10);
    EXPECT_EQ(h.c().cod_falha, 9);
    EXPECT_STREQ(h.c().exibicao,
                 "Falha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento.");
    EXPECT_NE(teste::log_zurl().find("TOKENWPS: falha 31 em ZURL."), std::string::npos) << teste::log_zurl();
    // No address configured: the request fails in the client.
    std::remove("WPST0000.CFG");
    Handle sem(8);
    ASSERT_EQ(ZFIMTRN_calcula_valor(&sem, 1, 12, 7, 4321, "777", &valor), 0);
    EXPECT_EQ(sem.c().resultado, 4);
    EXPECT_EQ(sem.c().cod_falha, 9);
    EXPECT_NE(teste::log_zurl().find("TOKENWPS: falha 4 em ZURL."), std::string::npos) << teste::log_zurl();
    teste::grava("WPST0000.CFG", endereco());
    // An unreadable answer and one without the expected content both give result 0 with an empty
    // display.
    for (const char *retorno : {"nada", "<r><tipoRetorno>0</tipoRetorno></r>"}) {
        limpo().injeta(std::string(R"([{"tipo": "retorno", "texto": ")") + retorno + "\"}]");
        Handle g(8);
        ASSERT_EQ(ZFIMTRN_calcula_valor(&g, 1, 12, 7, 4321, "777", &valor), 0);
        EXPECT_EQ(g.c().resultado, 0) << retorno;
        EXPECT_STREQ(g.c().exibicao, "") << retorno;
    }
}

TEST(Avcestaci, TheAllowanceFollowsItsOwnRules) {
    struct Caso {
        std::string injecao;
        int32_t resultado;
        int32_t timeout;
        int32_t cod_falha;
        const char *exibicao;
        const char *impressao;
        int64_t valor;
    };
    const char *falha = "Falha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento.";
    auto tipo = [](int t) {
        return R"([{"tipo": "tipo_retorno", "valor": )" + std::to_string(t) + R"(, "descricao": "D\u00ea"}])";
    };
    // The description is sent as a UTF-8 escape and stored as the Latin-1 byte 0xEA. Types 0 and 2
    // validate, type 1 refuses with code 9, and type 6 shows the description with result 4 and
    // code 0. Type 3 and HTTP 404 show the failure and set the value to 0.
    const Caso casos[] = {
        {tipo(0), 4, 0, 0, "Ticket 55 validado.", "Ticket 55 validado.", 1250},
        {tipo(2), 4, 0, 0, "Ticket 55 validado.", "Ticket 55 validado.", 1250},
        {tipo(1), 2, 10, 9, "D\xEA", "", 1250},
        {tipo(6), 4, 10, 0, "D\xEA", "", 1250},
        {tipo(3), 4, 10, 9, falha, "", 0},
        {R"([{"tipo": "http404"}])", 4, 10, 9, falha, "", 0},
    };
    teste::grava("AVCESTACI0000.CFG", endereco());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.injecao);
        limpo().injeta(c.injecao);
        Handle h(9);
        std::strcpy(h.c().impressao, "antes");
        const Valor valor(100);
        ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "55", &valor), 0);
        teste::confere(h.c(), c.resultado, c.timeout, c.cod_falha, c.exibicao, c.impressao, c.valor);
    }
    const std::vector<pvtest::Pedido> p = servidor().pedidos();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0].caminho, "/WS/ws.dll/soap/IdmServer");
    // The value 100 goes out as valorCompra 1.00, since no paid amount is in the context, and
    // tarifa is 1.
    EXPECT_NE(p[0].corpo.find("<x:Envelope xmlns:urn=\"urn:moduloServer-IdmServer\" "
                              "xmlns:x=\"http://schemas.xmlsoap.org/soap/envelope/\"><x:Header/><x:Body>"
                              "<urn:abonarTicketPorValorCompra><NumeroTicket>55</NumeroTicket>"
                              "<valorCompra>1.00</valorCompra><tarifa>1</tarifa></urn:abonarTicketPorValorCompra>"
                              "</x:Body></x:Envelope>"),
              std::string::npos)
        << p[0].corpo;
}

}  // namespace

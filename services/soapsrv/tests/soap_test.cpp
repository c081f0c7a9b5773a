// The SOAP server on loopback: calls through zeep from the served WSDL, instances made, called and destroyed,
// faults, WSDL macros, the generic call, expiry, and a destruction racing a slow call.
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pvtest_logs.h"
#include "servidor.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using soapteste::le_resposta;

namespace {

// ---- the service of the tests ----

struct Calculadora {
    ZWebService servico;
    int total;
};

std::atomic<int> g_ordem{0};
std::atomic<int> g_destruida_em{0};
std::atomic<int> g_lento_comecou{0};
std::atomic<int> g_lento_terminou_em{0};
std::atomic<int> g_libera_lento{0};

void calculadora_destroi(void *) { g_destruida_em = ++g_ordem; }

const ZDefinicaoRtti kCalculadora = {ZWebService_rtti, "Calculadora", sizeof(Calculadora), nullptr,
                                     calculadora_destroi};
const ZDefinicaoRtti *Calculadora_rtti() { return &kCalculadora; }

Calculadora *calc(ZWebService *w) { return reinterpret_cast<Calculadora *>(w); }

void soma(ZWebService *, ZNo *p, ZNo *r) { ZNo_setInt(r, "return", ZNo_getInt(p, "a") + ZNo_getInt(p, "b")); }

void acumula(ZWebService *w, ZNo *p, ZNo *r) {
    calc(w)->total += ZNo_getInt(p, "valor");
    ZNo_setInt(r, "return", calc(w)->total);
}

void lento(ZWebService *w, ZNo *, ZNo *r) {
    g_lento_comecou = 1;
    // Busy until the test lets it go (or a hung case's minute passes).
    for (int i = 0; i < pvobjteste::kSeguranca_ms / 2 && g_libera_lento.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    calc(w)->total = 99;  // the instance must still be there
    g_lento_terminou_em = ++g_ordem;
    ZNo_setInt(r, "return", calc(w)->total);
}

void sem_corpo(ZWebService *, ZNo *p, ZNo *r) { ZNo_setString(r, "return", p == nullptr ? "nulo" : "com"); }

void falha(ZWebService *, ZNo *, ZNo *) {
    ZContextoTry_printf("valor <&> ");
    ZContextoTry_throw(ZExcSoap_rtti, "Erro de neg\xF3" "cio.", "calc", 1);
}

// The text of "texto" and of its attribute "v" as the handler got them (ZNo keeps C strings: a zero cuts them).
std::mutex g_eco_trava;
std::string g_eco_texto, g_eco_atributo;

void eco(ZWebService *, ZNo *p, ZNo *) {
    std::lock_guard<std::mutex> trava(g_eco_trava);
    g_eco_texto = ZNo_getString(p, "texto");
    const char *v = ZNo_getAtributo(ZNo_getFilhoUnico(p, "texto"), "v");
    g_eco_atributo = v != nullptr ? v : "(sem atributo)";
}

const ZTratadorDeMetodo kMetodos[] = {{"soma", soma},          {"acumula", acumula}, {"lento", lento},
                                      {"semCorpo", sem_corpo}, {"falha", falha},     {"eco", eco},
                                      {nullptr, nullptr}};

// The stored form of a text: its 2-byte little-endian size, then the compressed body.
std::vector<unsigned char> forma_guardada(const std::string &texto) {
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_putComprimindo(s.get(), texto.data(), static_cast<unsigned int>(texto.size()));
    std::vector<unsigned char> r = {static_cast<unsigned char>(texto.size() & 0xFF),
                                    static_cast<unsigned char>(texto.size() >> 8)};
    r.insert(r.end(), s->dados, s->dados + s->tamanho);
    return r;
}

std::string arquivo(const std::string &caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A SOAP server with the calculator's port type on a free port.
struct Soap {
    ZSoapServer *s = nullptr;
    int porta = 0;
    std::vector<unsigned char> wsdl;
    explicit Soap(bool com_macro_da_porta = true) {
        g_ordem = g_destruida_em = g_lento_comecou = g_lento_terminou_em = g_libera_lento = 0;
        wsdl = forma_guardada(arquivo(pvtest::fonte("services/soapsrv/tests/calculadora.wsdl")));
        ZalocaObjeto(&s, ZSoapServer_rtti);
        porta = pvobjteste::porta_livre();
        if (com_macro_da_porta)
            ZSoapServer_setPorta(s, porta);
        else
            s->porta = porta;
        const ZRegistroPortType reg = {"Calculadora", kMetodos, Calculadora_rtti, wsdl.data(), nullptr};
        ZSoapServer_registraPortType(s, &reg);
        ZObThread_start(&s->thread);
    }
    ~Soap() { ZliberaObjeto(s); }
    Soap(const Soap &) = delete;
    Soap &operator=(const Soap &) = delete;

    // One call on a new connection: the request text as it is sent, the answer as it comes.
    std::string chama(const std::string &alvo, const std::string &acao, const std::string &corpo,
                      bool com_corpo = true) const {
        std::string pedido = "POST " + alvo + " HTTP/1.1\nHost: 127.0.0.1\nSOAPAction: \"" + acao + "\"\n";
        if (com_corpo) pedido += "Content-Length: " + std::to_string(corpo.size()) + "\n";
        return soapteste::pede(porta, pedido + "\n" + corpo);
    }
};

std::string envelope(const std::string &metodo, const std::string &conteudo) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/"
           "envelope/\"><E:Body><m:" +
           metodo + " xmlns:m=\"urn:Calculadora\">" + conteudo + "</m:" + metodo + "></E:Body></E:Envelope>";
}

std::string entre(const std::string &texto, const std::string &antes, const std::string &depois) {
    const size_t a = texto.find(antes);
    if (a == std::string::npos) return "(ausente)";
    const size_t b = texto.find(depois, a + antes.size());
    return b == std::string::npos ? "(ausente)" : texto.substr(a + antes.size(), b - a - antes.size());
}

std::string retorno(const std::string &r) { return entre(r, "<ns1:return>", "</ns1:return>"); }
std::string falha_de(const std::string &r) { return entre(r, "<faultstring>", "</faultstring>"); }

std::string constroi(const Soap &soap) {
    return retorno(soap.chama("/soap/Calculadora", "urn:Calculadora#constroi", envelope("constroi", "")));
}

std::string acumula_com(const Soap &soap, const std::string &handle, int valor, const char *alvo = "/soap/Calculadora") {
    return soap.chama(alvo, "urn:Calculadora#acumula",
                      envelope("acumula", "<m:eu>" + handle + "</m:eu><m:valor>" + std::to_string(valor) + "</m:valor>"));
}

const char kNaoConsta[] = "Servico nao consta da lista de servicos ativos.";

TEST(SoapServer, ZeepChamaPeloWsdlServido) {
    Soap soap;
    const std::string wsdl = "http://127.0.0.1:" + std::to_string(soap.porta) + "/wsdl/Calculadora";
    int status = -2;
    const std::string saida = soapteste::saida_de(
        {"/usr/bin/python3", pvtest::fonte("testing/soap/cliente_zeep.py"), wsdl, R"(["soma", {"a": 2, "b": 3}])",
         R"(["constroi", {}])", R"(["acumula", {"eu": "$2", "valor": 5}])", R"(["acumula", {"eu": "$2", "valor": 7}])",
         R"(["destroi", {"eu": "$2"}])", R"(["acumula", {"eu": "$2", "valor": 1}])"},
        &status);
    EXPECT_EQ(status, 0) << saida;
    std::vector<std::string> linhas;
    std::istringstream in(saida);
    for (std::string l; std::getline(in, l);) linhas.push_back(l);
    ASSERT_EQ(linhas.size(), 6u) << saida;
    EXPECT_EQ(linhas[0], "OK 5");
    EXPECT_EQ(linhas[1].compare(0, 4, "OK \""), 0) << linhas[1];
    EXPECT_EQ(linhas[2], "OK 5");
    EXPECT_EQ(linhas[3], "OK 12");
    EXPECT_EQ(linhas[4], "OK null");
    EXPECT_EQ(linhas[5].compare(0, 6, "FALHA "), 0) << linhas[5];
    EXPECT_NE(linhas[5].find(kNaoConsta), std::string::npos) << linhas[5];
    EXPECT_EQ(g_destruida_em.load(), 2);  // the instance of the call to "soma", then the one destroyed
}

TEST(SoapServer, InstanciaDaConstrucaoADestruicao) {
    Soap soap;
    const std::string h = constroi(soap);
    ASSERT_NE(h, "(ausente)");
    Calculadora *c = static_cast<Calculadora *>(ZObStrToPtr(h.c_str()));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ZWebService_getSoapServer(&c->servico), soap.s);
    EXPECT_GE(ZWebService_getMomentoLimite(&c->servico), time(nullptr) + ZWEBSERVICE_VIDA - 5);
    EXPECT_EQ(retorno(acumula_com(soap, h, 4)), "4");
    // The instance's class names the port type: another path reaches the same handlers.
    EXPECT_EQ(retorno(acumula_com(soap, h, 3, "/soap/OutroNome")), "7");
    // "invoca" runs the inner method on the same instance and answers its text escaped.
    const std::string r = soap.chama(
        "/soap/Calculadora", "urn:Calculadora#invoca",
        envelope("invoca", "<m:eu>" + h + "</m:eu><m:metodo>acumula</m:metodo><m:param>&lt;valor&gt;10&lt;/valor&gt;"
                           "</m:param>"));
    EXPECT_EQ(retorno(r), "&lt;acumulaResponse&gt;&lt;return&gt;17&lt;/return&gt;&lt;/acumulaResponse&gt;") << r;
    const std::string d = soap.chama("/soap/Calculadora", "urn:Calculadora#destroi",
                                     envelope("destroi", "<m:eu>" + h + "</m:eu>"));
    EXPECT_NE(d.find("<ns1:destroiResponse xmlns:ns1=\"urn:Calculadora\"></ns1:destroiResponse>"), std::string::npos) << d;
    EXPECT_EQ(g_destruida_em.load(), 1);
    EXPECT_NE(falha_de(acumula_com(soap, h, 1)).find(kNaoConsta), std::string::npos);
}

TEST(SoapServer, RespostaCompletaEFalhas) {
    Soap soap;
    // A call without an instance runs on one made for it.
    const std::string r = soap.chama("/x/Calculadora", "urn:Calculadora#soma", envelope("soma", "<m:a>2</m:a><m:b>40</m:b>"));
    EXPECT_EQ(r.substr(0, r.find('\n')), "HTTP/1.1 200 OK");
    EXPECT_NE(r.find("Content-Type: text/xml; charset=ISO-8859-1\n"), std::string::npos);
    EXPECT_EQ(r.substr(r.find("\n\n") + 2),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SOAP-ENV:Envelope SOAP-ENV:encodingStyle="
              "\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
              " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body><ns1:somaResponse "
              "xmlns:ns1=\"urn:Calculadora\"><ns1:return>42</ns1:return></ns1:somaResponse></SOAP-ENV:Body>"
              "</SOAP-ENV:Envelope>");
    EXPECT_EQ(g_destruida_em.load(), 1);  // the instance of that call

    struct Caso {
        const char *alvo, *acao;
        std::string corpo;
        bool com_corpo;
        const char *falha;  // a part of the fault text; nullptr: the answer's return is "nulo"
    } casos[] = {
        {"/soap/Calculadora", "urn:Calculadora#xyz", envelope("xyz", ""), true, "nome: xyz. Metodo desconhecido."},
        {"/soap/Nada", "urn:Nada#soma", envelope("soma", ""), true, "nome: Nada. PortType desconhecido."},
        {"/soap/Calculadora", "urn:Calculadora#soma", "", true, "Token inesperado."},
        {"/soap/Calculadora", "urn:Calculadora#soma", "<a>x<b/></a>", true, "Esperava tag fechando."},
        {"/soap/Calculadora", "urn:Calculadora#acumula", envelope("acumula", "<m:eu>h 1 0x1234 5</m:eu>"), true, kNaoConsta},
        {"/soap/Calculadora", "urn:Calculadora#acumula", envelope("acumula", "<m:eu>a b</m:eu>"), true,
         "Faltam componentes no handle string."},
        {"/soap/Calculadora", "urn:Calculadora#falha", envelope("falha", ""), true,
         "):valor &lt;&amp;&gt; Erro de negocio.\n"},
        {"/soap/Calculadora", "urn:Calculadora#invoca", envelope("invoca", ""), true,
         "Tag procurada: metodo. Faltou tag."},
        {"/soap/Calculadora", "urn:Calculadora#semCorpo", "", false, nullptr},
    };
    for (const Caso &c : casos) {
        const std::string resposta = soap.chama(c.alvo, c.acao, c.corpo, c.com_corpo);
        EXPECT_EQ(resposta.substr(0, resposta.find('\n')), "HTTP/1.1 200 OK") << c.acao;
        if (c.falha == nullptr)
            EXPECT_EQ(retorno(resposta), "nulo") << resposta;
        else
            EXPECT_NE(falha_de(resposta).find(c.falha), std::string::npos) << c.acao << "\n" << resposta;
        EXPECT_EQ(resposta.find("<faultcode>SOAP-ENV:Client</faultcode>") != std::string::npos, c.falha != nullptr);
    }
    // A SOAPAction without '#' gets no answer at all.
    EXPECT_EQ(soap.chama("/soap/Calculadora", "soma", envelope("soma", "")), "");
}

// The fault of a reference or a byte that a request's text may not hold.
const char kInvalida[] = "Sequencia de escape invalida.";

// Sends "a", meio and "b" once in the text of "texto" and once in its attribute's quoted value, and checks what
// the handler got each time: "a", lido and "b"; or, with lido null, a fault holding falha and no call at all.
void confere_eco(const Soap &soap, const std::string &meio, const char *lido, const char *falha) {
    const std::string valor = "a" + meio + "b";
    const std::string corpos[] = {"<m:texto>" + valor + "</m:texto>", "<m:texto v=\"" + valor + "\">x</m:texto>"};
    for (int i = 0; i < 2; ++i) {
        {
            std::lock_guard<std::mutex> trava(g_eco_trava);
            g_eco_texto = g_eco_atributo = "(nao chamado)";
        }
        const std::string r = soap.chama("/soap/Calculadora", "urn:Calculadora#eco", envelope("eco", corpos[i]));
        std::lock_guard<std::mutex> trava(g_eco_trava);
        const std::string &recebido = i == 0 ? g_eco_texto : g_eco_atributo;
        if (lido == nullptr) {
            EXPECT_NE(falha_de(r).find(falha), std::string::npos) << corpos[i] << "\n" << r;
            EXPECT_EQ(recebido, "(nao chamado)") << corpos[i];
        } else {
            EXPECT_EQ(falha_de(r), "(ausente)") << corpos[i] << "\n" << r;
            EXPECT_EQ(recebido, std::string("a") + lido + "b") << corpos[i];
        }
    }
}

// A character reference in a request's text or attribute value: a whole number naming a character the
// ISO-8859-1 text can hold, or a name (XML's "apos" among them). Anything else is a fault, never another value.
TEST(SoapServer, ReferenciasDeCaractereNaRequisicao) {
    Soap soap;
    struct Caso {
        const char *referencia;
        const char *lido;   // between "a" and "b"; nullptr: the fault below
        const char *falha;
    } casos[] = {
        {"&#;", nullptr, kInvalida},
        {"&#0;", nullptr, kInvalida},
        {"&#x0;", nullptr, kInvalida},
        {"&#1;", nullptr, kInvalida},
        {"&#11;", nullptr, kInvalida},
        {"&#x1F;", nullptr, kInvalida},
        {"&#256;", nullptr, kInvalida},
        {"&#8364;", nullptr, kInvalida},
        {"&#4294967361;", nullptr, kInvalida},  // 2^32 + 65
        {"&#x;", nullptr, kInvalida},
        {"&#12a;", nullptr, kInvalida},
        {"&#-65;", nullptr, kInvalida},
        {"&zz;", nullptr, kInvalida},
        {"&#65", nullptr, "Faltou finalizador na sequencia de escape."},
        {"&#9;", "\t", nullptr},
        {"&#10;", "\n", nullptr},
        {"&#13;", "\r", nullptr},
        {"&#32;", " ", nullptr},
        {"&#65;", "A", nullptr},
        {"&#0065;", "A", nullptr},
        {"&#X41;", "A", nullptr},
        {"&#xE9;", "\xE9", nullptr},
        {"&#255;", "\xFF", nullptr},
        {"&apos;", "'", nullptr},
        {"&amp;", "&", nullptr},
        {"&quot;", "\"", nullptr},
        {"&eacute;", "\xE9", nullptr},
    };
    for (const Caso &c : casos) confere_eco(soap, c.referencia, c.lido, c.falha);
}

// The same characters written as they are: what a reference may not name is refused raw too, with the same
// fault. The body is read whole, zeros included: the fault comes from the byte itself, not from a body cut
// short before it.
TEST(SoapServer, BytesDeControleNaRequisicao) {
    Soap soap;
    struct Caso {
        std::string byte;
        bool aceito;
    } casos[] = {
        {std::string(1, '\0'), false},
        {"\x01", false},
        {"\x08", false},
        {"\x0B", false},
        {"\x0C", false},
        {"\x1F", false},
        {"\t", true},
        {"\n", true},
        {"\r", true},
        {" ", true},
        {"\x7F", true},
        {"\x80", true},
        {"\xFF", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte[0])));
        confere_eco(soap, c.byte, c.aceito ? c.byte.c_str() : nullptr, kInvalida);
    }
}

// A fault tells the caller what failed, and only the log the call stack (the libraries' paths and addresses).
TEST(SoapServer, FalhaSemPilhaParaOChamadorComPilhaNoLog) {
    ZObLOG_muda_opcoes(ZOBLOG_EXCECAO | ZOBLOG_PILHA);
    Soap soap;
    const std::string resposta = soap.chama("/soap/Calculadora", "urn:Calculadora#falha", envelope("falha", ""));
    ZObLOG_muda_opcoes(0);
    const std::string falha = falha_de(resposta);
    EXPECT_EQ(falha.rfind("Excecao ", 0), 0u) << falha;
    const std::string fim = "):valor &lt;&amp;&gt; Erro de negocio.\n";
    ASSERT_GE(falha.size(), fim.size());
    EXPECT_EQ(falha.substr(falha.size() - fim.size()), fim) << falha;
    EXPECT_EQ(falha.find("[0x"), std::string::npos) << falha;
    const std::string log = pvtest::logs_da_pasta("LGZOB");
    EXPECT_NE(log.find("Erro de neg"), std::string::npos);
    EXPECT_NE(log.find("[0x"), std::string::npos) << log;
}

TEST(SoapServer, WsdlEMacros) {
    Soap soap(false);  // the port without its macro
    const std::string pedido = "GET /wsdl/Calculadora HTTP/1.1\nHost: 127.0.0.1:" + std::to_string(soap.porta) + "\n\n";
    EXPECT_EQ(soapteste::pede(soap.porta, pedido), "");  // "PORTA" unknown: closed without an answer
    ZSoapServer_setPorta(soap.s, soap.porta);
    const std::string r = soapteste::pede(soap.porta, pedido);
    EXPECT_EQ(r.substr(0, r.find('\n')), "HTTP/1.1 200 OK");
    EXPECT_NE(r.find("Content-Type: text/xml; charset=ISO-8859-1\n"), std::string::npos);
    const std::string porta = std::to_string(soap.porta);
    EXPECT_NE(r.find("Calculadora servida por 127.0.0.1:" + porta + "."), std::string::npos);
    EXPECT_NE(r.find("location=\"http://127.0.0.1:" + porta + "/soap/Calculadora\""), std::string::npos);
    EXPECT_EQ(r.find("$("), std::string::npos);

    // A header field is the client's text: written escaped, it leaves the document well formed.
    const std::string hostil = soapteste::pede(soap.porta, "GET /wsdl/Calculadora HTTP/1.1\nHost: a\"b<c>&d'e\n\n");
    const std::string escapado = "a&quot;b&lt;c&gt;&amp;d&#39;e";
    EXPECT_NE(hostil.find("Calculadora servida por " + escapado + ".</documentation>"), std::string::npos) << hostil;
    { std::ofstream("hostil.wsdl", std::ios::binary) << hostil.substr(hostil.find("\n\n") + 2); }
    int status = -2;
    const std::string lido = soapteste::saida_de(
        {"/usr/bin/python3", "-c",
         "import sys, xml.dom.minidom as m\n"
         "d = m.parse(sys.argv[1])\n"
         "print(d.getElementsByTagName('documentation')[0].firstChild.data)",
         "hostil.wsdl"},
        &status);
    EXPECT_EQ(status, 0) << lido;
    EXPECT_EQ(lido, "Calculadora servida por a\"b<c>&d'e.\n");

    struct Caso {
        const char *wsdl;
        const char *corpo;  // nullptr: the connection closes without an answer
    } casos[] = {
        {"a $(PORTA) b $(*Host) c $(NOME)", nullptr},
        {"a $(PORTA", nullptr},
        {"$(*X-Nada)", nullptr},
        {"so texto ~ $ ) (", "so texto ~ $ ) ("},
        {"$(NOME_COM_MAIS_DE_TRINTA_E_UM_CARACTERES_X)!", "valor longo!"},
        // In an attribute of either quoting.
        {"<x h='$(*Host)' g=\"$(*Host)\"/>", "<x h='a&quot;b&lt;c&gt;&amp;d&#39;e' g=\"a&quot;b&lt;c&gt;&amp;d&#39;e\"/>"},
    };
    ZSoapServer_registraMacro(soap.s, "NOME_COM_MAIS_DE_TRINTA_E_UM_CA", "valor longo");
    std::vector<std::vector<unsigned char>> guardados;
    for (const Caso &c : casos) {
        guardados.push_back(forma_guardada(c.wsdl));
        const ZRegistroPortType reg = {"Outro", nullptr, nullptr, guardados.back().data(), nullptr};
        ZSoapServer_registraPortType(soap.s, &reg);
        const std::string w = soapteste::pede(soap.porta, "GET /x/wsdl/Outro HTTP/1.1\nHost: a\"b<c>&d'e\n\n");
        if (c.corpo == nullptr)
            EXPECT_EQ(w, "") << c.wsdl;
        else
            EXPECT_EQ(w.substr(w.find("\n\n") + 2), c.corpo) << c.wsdl;
    }
    // A port type that does not exist, and any other target, go to the static files (this server has no base
    // directory); without a handler to fall back to, the server answers its own page. The target is the
    // client's text: never markup in either page.
    struct Pagina {
        const char *alvo;
        bool sem_arquivos;
        const char *corpo;
    } paginas[] = {
        {"/wsdl/Nada", false, "<h1>Erro 404</h1><br/>Inexistente: wsdl/Nada"},
        {"/wsdl/<b>'Nada'</b>", true, "<h1>Erro 404</h1><br/>Inexistente: /wsdl/&lt;b&gt;&#39;Nada&#39;&lt;/b&gt;"},
    };
    for (const Pagina &pg : paginas) {
        if (pg.sem_arquivos) soap.s->tratadorSalvo = ZTratadorWeb{nullptr, nullptr};
        const std::string nada = soapteste::pede(soap.porta, std::string("GET ") + pg.alvo + " HTTP/1.1\n\n");
        EXPECT_EQ(nada.substr(0, nada.find('\n')), "HTTP/1.1 404 File not found.") << pg.alvo;
        EXPECT_EQ(nada.substr(nada.find("\n\n") + 2), pg.corpo) << pg.alvo;
    }
}

TEST(SoapServer, InstanciasExpiram) {
    // The clock runs ten times faster (the expiry loop's second, too).
    { std::ofstream("faketime.rc") << "+0 x10\n"; }
    Soap soap;
    const std::string ha = constroi(soap), hb = constroi(soap);
    ZWebService *a = static_cast<ZWebService *>(ZObStrToPtr(ha.c_str()));
    ZWebService *b = static_cast<ZWebService *>(ZObStrToPtr(hb.c_str()));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ZWebService_setMomentoLimite(a, static_cast<int>(time(nullptr)) - 1);
    ZWebService_setMomentoLimite(b, 0);  // never
    for (int i = 0; i < pvobjteste::kSeguranca_ms && g_destruida_em.load() == 0; ++i) pvobjteste::Zyield_ms(10);
    EXPECT_EQ(g_destruida_em.load(), 1);
    EXPECT_NE(falha_de(acumula_com(soap, ha, 1)).find(kNaoConsta), std::string::npos);
    // A call moves the deadline to half an hour after it; half an hour later the instance goes.
    EXPECT_EQ(retorno(acumula_com(soap, hb, 2)), "2");
    EXPECT_GE(ZWebService_getMomentoLimite(b), time(nullptr) + ZWEBSERVICE_VIDA - 5);
    {
        std::ofstream("faketime.rc") << "+" << ZWEBSERVICE_VIDA + 60 << " x10\n";
    }
    for (int i = 0; i < pvobjteste::kSeguranca_ms && g_ordem.load() < 2; ++i) pvobjteste::Zyield_ms(10);
    std::remove("faketime.rc");
    EXPECT_EQ(g_ordem.load(), 2);
    EXPECT_EQ(ZSet_tam(soap.s->servicos), 0u);
}

TEST(SoapServer, DestroiDuranteChamadaLentaEsperaOFim) {
    Soap soap;
    const std::string h = constroi(soap);
    std::string lenta;
    std::thread t([&] {
        lenta = soap.chama("/soap/Calculadora", "urn:Calculadora#lento", envelope("lento", "<m:eu>" + h + "</m:eu>"));
    });
    for (int i = 0; i < pvobjteste::kSeguranca_ms / 2 && g_lento_comecou.load() == 0; ++i) pvobjteste::Zyield_ms(2);
    ASSERT_EQ(g_lento_comecou.load(), 1);
    const std::string d = soap.chama("/soap/Calculadora", "urn:Calculadora#destroi", envelope("destroi", "<m:eu>" + h + "</m:eu>"));
    EXPECT_EQ(falha_de(d), "(ausente)") << d;
    // Out of the registry at once, destroyed only when the slow call is over.
    EXPECT_NE(falha_de(acumula_com(soap, h, 1)).find(kNaoConsta), std::string::npos);
    EXPECT_EQ(g_destruida_em.load(), 0);
    g_libera_lento = 1;
    t.join();
    EXPECT_EQ(retorno(lenta), "99");
    EXPECT_EQ(g_lento_terminou_em.load(), 1);
    EXPECT_EQ(g_destruida_em.load(), 2);
}

TEST(SoapServer, AcessoresERecursos) {
    Objeto<ZSoapServer> s(ZSoapServer_rtti);
    EXPECT_EQ(s->porta, 80);
    int contexto = 0;
    EXPECT_EQ(ZSoapServer_setContexto(s.get(), &contexto), &contexto);
    EXPECT_EQ(ZSoapServer_getContexto(s.get()), &contexto);
    ZGrupoDeRecursos *g = nullptr;
    ZalocaObjeto(&g, ZGrupoDeRecursos_rtti);
    ZSoapServer_setGrupoDeRecursos(s.get(), g);
    ZSoapServer_setDiretorioBase(s.get(), "pasta");
    EXPECT_STREQ(s->diretorioBase, "pasta");

    const ZRegistroPortType reg = {"Calculadora", kMetodos, Calculadora_rtti, nullptr, nullptr};
    ZPortType *pt = ZSoapServer_registraPortType(s.get(), &reg);
    EXPECT_EQ(ZSoapServer_recuperaPortType(s.get(), "Calculadora"), pt);
    EXPECT_EQ(ZSoapServer_recuperaPortType(s.get(), "calculadora"), nullptr);
    EXPECT_EQ(ZPortType_obtemTratador(pt, "soma"), soma);
    EXPECT_EQ(ZPortType_obtemTratador(pt, "Soma"), nullptr);
    ZPortType_registraTratador(pt, "soma", acumula);
    EXPECT_EQ(ZPortType_obtemTratador(pt, "soma"), acumula);
    // Registering the name again replaces the port type.
    ZPortType *outro = ZSoapServer_registraPortType(s.get(), &reg);
    EXPECT_EQ(ZSoapServer_recuperaPortType(s.get(), "Calculadora"), outro);
    EXPECT_EQ(ZPortType_obtemTratador(outro, "soma"), soma);

    ZWebService *w = nullptr;
    ZPortType_constroiObjeto(outro, &w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ob.rtti, Calculadora_rtti());
    EXPECT_EQ(ZWebService_getGrupoDeRecursos(w), nullptr);
    ZWebService_setSoapServer(w, s.get());
    EXPECT_EQ(ZSet_tem(s->servicos, w), 1);
    EXPECT_EQ(ZWebService_getGrupoDeRecursos(w), g);  // the server's
    Objeto<ZRetentor> r(ZRetentor_rtti);
    ZWebService_retemRecurso(w, 3, r.get(), "teste", 1);
    EXPECT_EQ(r->recurso, 3);
    EXPECT_EQ(r->grupo, g);
    ZRetentor_libera(r.get());
    EXPECT_EQ(ZSoapServer_removeServico(s.get(), w), 1);
    EXPECT_EQ(ZSoapServer_removeServico(s.get(), w), 0);
    ZWebService_setSoapServer(w, s.get());
    ZliberaObjeto(w);  // takes itself out
    EXPECT_EQ(ZSet_tam(s->servicos), 0u);
    // Instances still registered go with the server.
    ZWebService *fica = nullptr;
    ZPortType_constroiObjeto(outro, &fica);
    ZWebService_setSoapServer(fica, s.get());
    g_destruida_em = 0;
    ZliberaObjeto(s.get());
    s.p = nullptr;
    EXPECT_NE(g_destruida_em.load(), 0);
    ZliberaObjeto(g);
}

}  // namespace

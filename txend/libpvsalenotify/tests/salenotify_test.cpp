// The sale-notification adapter over the simulated sale-tracking library: every operation, the request's
// common elements, the configuration, a missing library or function, the ending, and the XML helpers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pvsalenotify.h"
#include "pvtest_logs.h"

// Defined in tests/c_header_test.c, which is compiled as C.
extern "C" int pvsalenotify_c_chamadas(void);

namespace {

// The simulated library of this case, loaded by its path: the adapter then finds it by its name.
struct Fornecedor {
    void *h = nullptr;
    // The directory comes from PV_STAND_IN_DIR. RTLD_NOW resolves the library's symbols at once,
    // and RTLD_GLOBAL makes them visible to later lookups.
    explicit Fornecedor(const char *build = "tradevision_sim.so") {
        const std::string caminho = std::string(std::getenv("PV_STAND_IN_DIR")) + "/" + build;
        h = dlopen(caminho.c_str(), RTLD_NOW | RTLD_GLOBAL);
        EXPECT_NE(h, nullptr) << dlerror();
    }
    // Returns the symbol cast to F, or null when the library lacks it.
    template <class F>
    F funcao(const char *nome) {
        return reinterpret_cast<F>(dlsym(h, nome));
    }
    // The simulated library's journal of calls, one per line, as the expectations below show.
    std::string diario() { return funcao<const char *(*)()>("TVSIM_diario")(); }
    // Sets the return the named function gives from then on, as with Finaliza and 6.
    void retorno(const char *f, int r) { funcao<void (*)(const char *, int)>("TVSIM_retorno")(f, r); }
    // Sets what Retorno hands back for the next discount.
    void descontos(const char *item, const char *unitario, const char *total) {
        funcao<void (*)(const char *, const char *, const char *)>("TVSIM_descontos")(item, unitario, total);
    }
    // Sets the text GetDecimals reports; null reports none.
    void decimais(const char *t) { funcao<void (*)(const char *)>("TVSIM_decimais")(t); }
};

void configura(const std::string &linhas = "TIPO01=1\n") {
    // The file is truncated, so each call replaces the whole configuration the adapter reads from
    // the working directory.
    std::ofstream("MVTFT000.CFG", std::ios::trunc) << linhas;
}

// An XML handle that discards its document.
struct Documento {
    ZXML h = nullptr;
    Documento() = default;
    explicit Documento(const std::string &xml) { EXPECT_EQ(ZXML_carrega_string(&h, xml.c_str()), 0) << xml; }
    ~Documento() { ZXML_descarta(&h); }
    // Not copyable, because two copies would discard the same handle twice.
    Documento(const Documento &) = delete;
    Documento &operator=(const Documento &) = delete;
    // A child of the root as ISO-8859-1, "(ausente)" when there is none.
    std::string filho(const char *nome) {
        char t[2048] = "";
        // The buffer allows 2047 bytes of text.
        return ZXML_extrai_UTF8_texto_de_tag(&h, -1, nome, t, sizeof t, 0) == 0 ? t : "(ausente)";
    }
    // The whole document as written out, root included. The written string is freed whether or not
    // writing succeeded.
    std::string raiz() {
        char *t = nullptr;
        std::string s;
        if (ZXML_grava_xml_em_string(&h, &t) == 0 && t != nullptr) s = t;
        ZXML_libera_string_gravado(&h);
        return s;
    }
};

// The request ENVIO with those elements (PDV and LOJA given), UTF-8.
std::string envio(const std::string &operacao, const std::string &mais = "") {
    // PDV 7 and LOJA 12 are all digits, so only OPERACAO and the extra elements decide the common
    // checks.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ENVIO><PDV>7</PDV><LOJA>12</LOJA><OPERACAO>" + operacao +
           "</OPERACAO>" + mais + "</ENVIO>";
}

// Runs the request; its result, and the answer in resposta.
int executa(const std::string &pedido, Documento &resposta) {
    // The request document is discarded as soon as ZNOTFTRN_executa returns.
    Documento p(pedido);
    return ZNOTFTRN_executa(&resposta.h, &p.h);
}

// The adapter's log as gathered from its folder, searched by the tests below.
std::string log_adaptador() { return pvtest::logs_da_pasta("LOGMVTF"); }

TEST(Operacoes, EachOperationCallsItsVendorFunction) {
    struct Caso {
        std::string pedido;
        std::string mensagem;
        std::vector<std::pair<const char *, std::string>> elementos;
        std::string chamada;
    };
    // The cases run in order over one loaded table, and a coupon is opened before the discount. In
    // the last three, the simulated vendor returns 0, 5 and 4; each is expected as code 8 with the
    // vendor part quoted.
    const Caso casos[] = {
        {envio("0"), "Sucesso", {}, ""},
        {envio("1", "<CPF>123.456.789-09</CPF>"), "Sucesso", {{"ENTIDADE", "JOS\xC9 DA SILVA"}},
         "ConsultaCPFEx(\"123.456.789-09\",50)"},
        {envio("2"), "Sucesso",
         {{"LISTA_PRODUTOS", "7891000100103;P\xC3O DE A\xC7\xDA" "CAR;4,99|7891000200200;CAF\xC9;12,50"}},
         "ConsultaProdutos(1400)"},
        {envio("5", "<CNPJ>12345678000199</CNPJ><NUM_CUPOM>321</NUM_CUPOM><NUM_SERIE>BE0902</NUM_SERIE>"
                    "<VENDEDOR>Jo\xC3\xA3o</VENDEDOR><CPF></CPF>"),
         "Sucesso", {}, "AbrirCupom(\"12345678000199\",\"321\",\"BE0902\",\"Jo\xE3o\",\"\")"},
        {envio("3", "<NUM_ITEM>2</NUM_ITEM><COD_PRODUTO>7891000100103</COD_PRODUTO><VALOR_UNITARIO>4.99"
                    "</VALOR_UNITARIO><QUANTIDADE>1.500</QUANTIDADE>"),
         "Sucesso", {{"NUM_ITEM", "2"}, {"VALDESC_UNITARIO", "1.50"}, {"VALDESC_TOTAL", "3.00"}},
         "Desconto(\"2\",\"7891000100103\",\"4,99\",\"1,500\")\nRetorno()"},
        {envio("4", "<NUM_ITEM>2</NUM_ITEM>"), "Sucesso", {}, "CancelaItem(\"2\")"},
        {envio("6"), "Sucesso", {{"MSG_FINAL", "Obrigado, volte sempre!"}}, "FecharCupomEx(328)"},
        {envio("7", "<NUM_CUPOM>321</NUM_CUPOM>"), "Sucesso", {}, "CancelaCupom(\"321\")"},
        {envio("1", "<CPF>00000000000</CPF>"),
         "ZNOTFTRN_executa() [ret=8] - TradeVision_ConsultaCPF() [ret=0]", {}, "ConsultaCPFEx(\"00000000000\",50)"},
        {envio("7", "<NUM_CUPOM>999</NUM_CUPOM>"),
         "ZNOTFTRN_executa() [ret=8] - TradeVision_CancelaCupom() [ret=5]", {}, "CancelaCupom(\"999\")"},
        {envio("6"), "ZNOTFTRN_executa() [ret=8] - TradeVision_FecharCupom() [ret=4]", {}, "FecharCupomEx(328)"},
    };
    configura();
    Fornecedor f;
    ASSERT_EQ(ZNOTFTRN_carrega(), 0);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pedido);
        // Only the journal entries added by this case are compared.
        const size_t antes = f.diario().size();
        Documento resposta;
        ASSERT_EQ(executa(c.pedido, resposta), 0);
        EXPECT_EQ(ZXML_root_igual(&resposta.h, "RETORNO") != 0, true);
        EXPECT_EQ(resposta.filho("MENSAGEM"), c.mensagem);
        EXPECT_EQ(resposta.filho("CODIGO"), c.mensagem == "Sucesso" ? "0" : "8");
        for (const auto &e : c.elementos) EXPECT_EQ(resposta.filho(e.first), e.second) << e.first;
        const std::string diario = f.diario().substr(antes);
        // Entries are joined by '\n', so the new part starts with one, which is dropped here.
        EXPECT_EQ(diario.empty() ? diario : diario.substr(1), c.chamada);
    }
}

TEST(Operacoes, ADiscountForAnotherItemIsRefused) {
    configura();
    Fornecedor f;
    Documento abre;
    // There is no ZNOTFTRN_carrega here: the first request loads the table through garante_tabela.
    ASSERT_EQ(executa(envio("5", "<CNPJ>1</CNPJ><NUM_CUPOM>1</NUM_CUPOM><NUM_SERIE>S</NUM_SERIE><VENDEDOR>V"
                                 "</VENDEDOR><CPF>C</CPF>"),
                      abre),
              0);
    // Retorno will answer item 9 while the request asks for item 2.
    f.descontos("9", "0,10", "0,20");
    Documento resposta;
    ASSERT_EQ(executa(envio("3", "<NUM_ITEM>2</NUM_ITEM><COD_PRODUTO>1</COD_PRODUTO><VALOR_UNITARIO>1"
                                 "</VALOR_UNITARIO><QUANTIDADE>1</QUANTIDADE>"),
                      resposta),
              0);
    EXPECT_EQ(resposta.filho("CODIGO"), "8");
    EXPECT_EQ(resposta.filho("MENSAGEM"), "ZNOTFTRN_executa() [ret=8]");
    EXPECT_EQ(resposta.filho("NUM_ITEM"), "(ausente)");
    // The amounts are logged after their commas became points.
    EXPECT_NE(log_adaptador().find("numitem:9 desc.unit:0.10 desc.total:0.20"), std::string::npos);
}

TEST(Pedido, TheCommonElementsAreChecked) {
    struct Caso {
        std::string pedido;
        int codigo;
    };
    // Each case stops at a different check: a wrong root gives 20 and a missing LOJA 21. "7A"
    // gives 5 and an empty PDV 1. "8" and a 20-digit number give 6, and "-1" gives 5 because '-'
    // is not a digit. "000" succeeds, and operation 1 without CPF gives 21 from the operation's
    // own reading.
    const Caso casos[] = {
        {"<PEDIDO><PDV>7</PDV><LOJA>12</LOJA><OPERACAO>0</OPERACAO></PEDIDO>", 20},
        {"<ENVIO><PDV>7</PDV><OPERACAO>0</OPERACAO></ENVIO>", 21},
        {"<ENVIO><PDV>7A</PDV><LOJA>12</LOJA><OPERACAO>0</OPERACAO></ENVIO>", 5},
        {"<ENVIO><PDV></PDV><LOJA>12</LOJA><OPERACAO>0</OPERACAO></ENVIO>", 1},
        {envio("8"), 6},
        {envio("99999999999999999999"), 6},
        {envio("-1"), 5},
        {envio("000"), 0},
        {envio("1"), 21},
    };
    configura();
    Fornecedor f;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pedido);
        Documento resposta;
        ASSERT_EQ(executa(c.pedido, resposta), 0);
        EXPECT_EQ(resposta.filho("CODIGO"), std::to_string(c.codigo));
        EXPECT_EQ(resposta.filho("MENSAGEM"),
                  c.codigo == 0 ? "Sucesso" : "ZNOTFTRN_executa() [ret=" + std::to_string(c.codigo) + "]");
    }
    EXPECT_NE(log_adaptador().find("tag:LOJA"), std::string::npos);
    EXPECT_NE(log_adaptador().find("XML(in): "), std::string::npos);
}

TEST(Configuracao, TheSystemsComeFromTheTipoKeys) {
    struct Caso {
        const char *linhas;  // null: no file
        int codigo;
    };
    // A missing file, an empty file, type 2 and "1a" all give 3. TIPO04 is beyond the three keys
    // read, so it gives 3 as well. The lowercase key is accepted and gives 0.
    const Caso casos[] = {
        {nullptr, 3}, {"", 3}, {"TIPO01=2\n", 3}, {"TIPO01=1a\n", 3}, {"tipo02=1\n", 0}, {"TIPO04=1\n", 3},
    };
    Fornecedor f;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas != nullptr ? c.linhas : "(sem arquivo)");
        // Removed each time, so every case starts with no file.
        std::remove("MVTFT000.CFG");
        if (c.linhas != nullptr) configura(c.linhas);
        EXPECT_EQ(ZNOTFTRN_inicializa(), c.codigo);
        ZNOTFTRN_finaliza();
    }
    configura("TIPO01=2\n");
    Documento resposta;
    // A failed load returns its code and leaves the answer unwritten.
    EXPECT_EQ(executa(envio("0"), resposta), 3);
    EXPECT_EQ(resposta.h, nullptr);
    EXPECT_NE(log_adaptador().find("ZNOTFTRN_executa() falha leit. configura\xE7\xE3o ret:3"), std::string::npos);
}

TEST(Configuracao, LoadingAsksTheVersionAndTheSeparator) {
    configura("TIPO01=1\n");
    Fornecedor f;
    EXPECT_EQ(ZNOTFTRN_carrega(), 0);
    // Loading asks for the version and then the separator, once each for the single system.
    EXPECT_EQ(f.diario(), "GetDllVersion()\nGetDecimals()");
    const std::string log = log_adaptador();
    EXPECT_NE(log.find("tipo=1"), std::string::npos) << log;
    EXPECT_NE(log.find("libTradeVisionClient v3.2.1"), std::string::npos) << log;
    EXPECT_NE(log.find("sinal separador=,"), std::string::npos) << log;
    // Without a separator reported, the point stays.
    f.decimais(nullptr);
    // The reload starts with '.' again and keeps it, since no separator is reported; "2,5"
    // therefore reaches Desconto as "2.5".
    EXPECT_EQ(ZNOTFTRN_reinicia(), 0);
    Documento abre;
    ASSERT_EQ(executa(envio("5", "<CNPJ>1</CNPJ><NUM_CUPOM>1</NUM_CUPOM><NUM_SERIE>S</NUM_SERIE><VENDEDOR>V"
                                 "</VENDEDOR><CPF>C</CPF>"),
                      abre),
              0);
    Documento resposta;
    ASSERT_EQ(executa(envio("3", "<NUM_ITEM>1</NUM_ITEM><COD_PRODUTO>1</COD_PRODUTO><VALOR_UNITARIO>2,5"
                                 "</VALOR_UNITARIO><QUANTIDADE>1</QUANTIDADE>"),
                      resposta),
              0);
    EXPECT_NE(f.diario().find("Desconto(\"1\",\"1\",\"2.5\",\"1\")"), std::string::npos) << f.diario();
}

TEST(Fornecedor, AMissingLibraryOrFunctionIsReported) {
    configura();
    {
        // No library loaded.
        EXPECT_EQ(ZNOTFTRN_inicializa(), 2);
        Documento resposta;
        EXPECT_EQ(executa(envio("0"), resposta), 2);
    }
    // This build lacks CancelaItem.
    Fornecedor f("tradevision_sim_parcial.so");
    Documento resposta;
    ASSERT_EQ(executa(envio("4", "<NUM_ITEM>1</NUM_ITEM>"), resposta), 0);
    EXPECT_EQ(resposta.filho("CODIGO"), "9");
    EXPECT_EQ(resposta.filho("MENSAGEM"), "ZNOTFTRN_executa() [ret=9]");
    // The log shows the adapter's 9 with the lookup's 3 in brackets.
    EXPECT_NE(log_adaptador().find("TRADEVISIONL_CancelaItem() ret=9 [3]"), std::string::npos) << log_adaptador();
    // The library was closed and is opened again for the next call.
    Documento outra;
    ASSERT_EQ(executa(envio("2"), outra), 0);
    EXPECT_EQ(outra.filho("CODIGO"), "0");
}

TEST(Finalizacao, EverySystemIsEnded) {
    Fornecedor f;
    // No system is ended and no vendor call is made, yet the result is 0.
    EXPECT_EQ(ZNOTFTRN_finaliza(), 0);
    EXPECT_EQ(f.diario(), "");
    configura();
    // The failure of Finaliza is only logged, and the journal shows the reload's two calls before
    // it.
    f.retorno("Finaliza", 6);
    EXPECT_EQ(ZNOTFTRN_finaliza(), 0);
    EXPECT_EQ(f.diario(), "GetDllVersion()\nGetDecimals()\nFinaliza()");
    EXPECT_NE(log_adaptador().find("ZNOTFTRN_finaliza() - TradeVision_Finaliza() [ret=6]"), std::string::npos);
}

TEST(Helpers, TheWriteTableBuildsTheDocument) {
    // Tipo 0 opens B, which the tipo 2 entry closes. C's null text writes an empty element, and
    // D's text is escaped.
    const ZNOTFTRN_ITEM_MONTA itens[] = {
        {1, "A", "a\xE7\xE3o"}, {0, "B", nullptr}, {1, "C", nullptr}, {1, "D", "<&>"}, {2, "B", nullptr},
    };
    const ZNOTFTRN_TAB_MONTA tabela{5, itens};
    Documento d;
    ASSERT_EQ(ZNOTFTRN_inicia_montagem_XML(&d.h, "RAIZ"), 0);
    ASSERT_EQ(ZNOTFTRN_monta_XML(&d.h, &tabela), 0);
    ASSERT_EQ(ZNOTFTRN_fecha_montagem_XML(&d.h), 0);
    const std::string xml = d.raiz();
    EXPECT_NE(xml.find("<RAIZ><A>a\xE7\xE3o</A><B><C/><D>&lt;&amp;&gt;</D></B></RAIZ>"), std::string::npos) << xml;
    EXPECT_NE(log_adaptador().find("XML(out): "), std::string::npos);

    struct Caso {
        ZNOTFTRN_ITEM_MONTA item;
        bool iniciado;
        int codigo;
    };
    // On a started document, an empty or null tag or an unknown tipo gives 1. On an unstarted one,
    // opening or closing gives 32 and writing gives 33.
    const Caso casos[] = {
        {{1, "", "x"}, true, 1}, {{1, nullptr, "x"}, true, 1}, {{3, "X", "x"}, true, 1},
        {{0, "X", nullptr}, false, 32}, {{1, "X", "x"}, false, 33}, {{2, "X", nullptr}, false, 32},
    };
    for (const Caso &c : casos) {
        Documento e;
        if (c.iniciado) {
            ASSERT_EQ(ZNOTFTRN_inicia_montagem_XML(&e.h, "R"), 0);
        }
        const ZNOTFTRN_TAB_MONTA t{1, &c.item};
        EXPECT_EQ(ZNOTFTRN_monta_XML(&e.h, &t), c.codigo) << c.item.tipo;
    }
    Documento vazio;
    // An empty root starts nothing and still returns 0, leaving the handle null.
    EXPECT_EQ(ZNOTFTRN_inicia_montagem_XML(&vazio.h, ""), 0);
    EXPECT_EQ(vazio.h, nullptr);
    EXPECT_EQ(ZNOTFTRN_inicia_montagem_XML(nullptr, "R"), 1);
    EXPECT_EQ(ZNOTFTRN_monta_XML(&vazio.h, nullptr), 1);
    EXPECT_EQ(ZNOTFTRN_fecha_montagem_XML(nullptr), 1);
    EXPECT_EQ(ZNOTFTRN_executa(nullptr, &vazio.h), 1);
}

TEST(Helpers, ACallerInCUsesTheHeader) { EXPECT_EQ(pvsalenotify_c_chamadas(), 0); }

TEST(Helpers, TheReadTableFillsTheBuffers) {
    // The text is UTF-8 in the document and is read back as ISO-8859-1 bytes.
    Documento d("<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><A>a\xC3\xA7\xC3\xA3o</A><B>123456</B></R>");
    char a[8] = "x";
    char b[4] = "x";
    ZNOTFTRN_ITEM_LE itens[] = {{1, "A", a, sizeof a}, {1, "B", b, sizeof b}};
    const ZNOTFTRN_TAB_LE tabela{2, itens};
    ASSERT_EQ(ZNOTFTRN_le_XML(&d.h, &tabela), 0);
    EXPECT_STREQ(a, "a\xE7\xE3o");
    // A 4-byte buffer keeps three characters and the terminator.
    EXPECT_STREQ(b, "123");
    char c[8] = "antes";
    ZNOTFTRN_ITEM_LE falta[] = {{1, "C", c, sizeof c}};
    const ZNOTFTRN_TAB_LE t1{1, falta};
    EXPECT_EQ(ZNOTFTRN_le_XML(&d.h, &t1), 21);
    // A missing element clears the buffer and gives 21.
    EXPECT_STREQ(c, "");
    ZNOTFTRN_ITEM_LE tipo[] = {{2, "A", a, sizeof a}};
    const ZNOTFTRN_TAB_LE t2{1, tipo};
    // tipo 2 is refused with 7, and a null handle with 1.
    EXPECT_EQ(ZNOTFTRN_le_XML(&d.h, &t2), 7);
    EXPECT_EQ(ZNOTFTRN_le_XML(nullptr, &t2), 1);
}

}  // namespace

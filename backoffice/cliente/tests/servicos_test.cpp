// Every export of the SaaS session, messages, SAT, receita, price, loyalty, gift-card, Paf, NF and fiscal-file
// services in one table: in each of its forms, the path, SOAPAction and Body it sends (the port-type name after
// the configured path where the port has no path of its own), with or without the SaaS header, and its
// configuration numbers proved by an address that only the export's own file holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "teste_retaguarda.h"

namespace {

using pvtest::RetaguardaSoap;
using teste_retaguarda::como_texto;
using teste_retaguarda::Documento;
using teste_retaguarda::servidor;
using teste_retaguarda::so_o_arquivo;

// Requests that carry the SaaS header must go to this path, with the query "sou_pdv=1", whichever
// service they name.
constexpr const char *kRedirecionador = "/halvern_saas/saas_redirect.php5";
// The server opens this session before any call, so every form that passes it is accepted. It also
// replaces "@S@" in the expected bodies.
constexpr const char *kSessao = "sessao-7";

// One form of an export: the session it is given (the header carries it when not null nor empty), the call and
// its code.
struct Forma {
    const char *sessao;
    // Chooses the checks: true expects the redirector path, the query and both SaaS header fields;
    // false expects the export's own path as target and no "AuthenticationInfo" anywhere in the
    // request.
    bool comCabecalho;
    std::function<int()> chama;
    // The exact return the call must give; most forms expect 0, paf_lock_unlock expects 1.
    int codigo;
};

// One row of the table. The test leaves "arquivo" as the only configuration file, so a call that
// read another configuration number would not reach the expected server.
struct Exportacao {
    const char *nome;
    const char *arquivo;
    // The export's own path, checked as the direct target and, in the header forms, as the
    // "saas_service" value named to the redirector.
    std::string caminho;
    std::string acao;
    std::string corpo; // "@S@" stands for the session text
    std::vector<Forma> formas;
};

// Holds what every call of the table shares, and must outlive the table because its lambdas point
// into it. The input is an ISO-8859-1 document with accented bytes and an escaped ampersand, so
// each expected body built from como_texto of it tests how that text is carried.
struct Dados {
    Documento entrada{"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PEDIDO><ITEM>Caf\xE9 &amp; p\xE3o</ITEM>"
                      "</PEDIDO>"};
    // The reply handle every document call writes to; limpa and the destructor release what it
    // holds.
    ZXML resposta = nullptr;
    // The price buffer handed to busca_preco with a largest count of 10.
    char texto[64] = "";
    ~Dados() { ZXML_descarta(&resposta); }
    // Discards the reply left by the previous call and hands out the same handle's address, so one
    // handle serves the whole table.
    ZXML *limpa() {
        ZXML_descarta(&resposta);
        return &resposta;
    }
};

// Replaces every occurrence, resuming the search after the inserted text so a replacement
// containing the pattern is not searched again. Example: troca("<sessao>@S@</sessao>", "@S@",
// "sessao-7") gives "<sessao>sessao-7</sessao>"; with "" it gives "<sessao></sessao>".
std::string troca(std::string texto, const std::string &de, const std::string &para) {
    for (size_t i = texto.find(de); i != std::string::npos; i = texto.find(de, i + para.size())) {
        texto.replace(i, de.size(), para);
    }
    return texto;
}

// The forms of an export with the session first: PDVSAAS_ with a session and with an empty one, PDVJQWS_.
std::vector<Forma> tres(std::function<int(const char *)> saas, std::function<int()> jqws, int codigo = 0) {
    // The empty session passes no header and reaches the service directly, like the PDVJQWS_ form.
    // All three expect the same code.
    return {{kSessao, true, [saas] { return saas(kSessao); }, codigo},
            {"", false, [saas] { return saas(""); }, codigo},
            {nullptr, false, jqws, codigo}};
}
// Exports that have only a session-less form; they expect 0.
std::vector<Forma> so_sem_sessao(std::function<int()> jqws) { return {{nullptr, false, jqws, 0}}; }
// The NF workers: with a session and without one.
std::vector<Forma> duas(std::function<int(const char *)> saas) {
    // A null session must reach the NF service path itself, with no header.
    return {{kSessao, true, [saas] { return saas(kSessao); }, 0}, {nullptr, false, [saas] { return saas(nullptr); }, 0}};
}
// The fiscal-file forms: both pass the session on, which is also the request's "sessao".
std::vector<Forma> fiscais(std::function<int(const char *)> saas, std::function<int(const char *)> jqws,
                           int codigo = 0) {
    // The third form is the PDVJQWS_ variant, yet it is given kSessao and expected with the
    // header. The empty-session form sends an empty "sessao" element and no header.
    return {{kSessao, true, [saas] { return saas(kSessao); }, codigo},
            {"", false, [saas] { return saas(""); }, codigo},
            {kSessao, true, [jqws] { return jqws(kSessao); }, codigo}};
}

// Builds the expected path, SOAPAction and Body of each export together with the calls that must
// produce them. The lambdas capture pointers into d, so the vector is only valid while d lives.
std::vector<Exportacao> exportacoes(Dados &d) {
    // The input document as text, exactly as it must appear inside each Body.
    const std::string doc = como_texto(d.entrada);
    // The store and PDV pair, 12 and 3, that the NF and message bodies carry after the document.
    const std::string trans = "<ACodLojaTrans>12</ACodLojaTrans><ACodPDVTrans>3</ACodPDVTrans>";
    const std::string nf = "<Axml_envio>" + doc + "</Axml_envio>" + trans;
    // "@S@" becomes each form's session, so the same expected text serves all three fiscal forms.
    const std::string fiscal = "<xml_entrada>" + doc + "</xml_entrada><loja>12</loja><pdv>3</pdv><sessao>@S@</sessao>";
    const std::string caminhoNf = "/halvern/web_services/ws_nf_pdv/server.php5";
    const std::string caminhoFiscal = "/halvern/web_services/ws_mov_fiscal/server.php5";
    ZXML *e = &d.entrada.h;
    // Called inside each call so the reply is emptied at call time, not when the table is built.
    auto r = [&d] { return d.limpa(); };
    auto t = [&d] { return d.texto; };

    // A NF worker of group 7 and item n.
    auto worker = [&](const char *nome, const char *arquivo, const char *op, const char *acao,
                      int (*f)(int, const char *, int, int, ZXML *, ZXML *)) {
        // Every worker is called with group 7, the session, store 12 and PDV 3; the op names the
        // Body's element.
        return Exportacao{nome, arquivo, caminhoNf, acao, "<ns:" + std::string(op) + ">" + nf + "</ns:" + op + ">",
                          duas([f, e, r](const char *s) { return f(7, s, 12, 3, e, r()); })};
    };
    // A forwarding NF export of group 12, with its session-less form when it has one.
    auto grupo12 = [&](const char *nome, const char *arquivo, const char *op, const char *acao,
                       int (*saas)(const char *, int, int, ZXML *, ZXML *), int (*jqws)(int, int, ZXML *, ZXML *)) {
        // The session form always exists. A null jqws, as for pegar_numero_serie_RPS, leaves this
        // single form.
        std::vector<Forma> formas = {{kSessao, true, [saas, e, r] { return saas(kSessao, 12, 3, e, r()); }, 0}};
        if (jqws != nullptr) formas.push_back({nullptr, false, [jqws, e, r] { return jqws(12, 3, e, r()); }, 0});
        return Exportacao{nome, arquivo, caminhoNf, acao, "<ns:" + std::string(op) + ">" + nf + "</ns:" + op + ">",
                          formas};
    };
    // Fiscal-file exports all go to the fiscal path, with a SOAPAction of "urn:halvern#" plus the
    // op, quoted.
    auto documento = [&](const char *nome, const char *arquivo, const char *op,
                         int (*f)(const char *, int, int, ZXML *, ZXML *),
                         int (*jqws)(const char *, int, int, ZXML *, ZXML *)) {
        return Exportacao{nome, arquivo, caminhoFiscal, std::string("\"urn:halvern#") + op + "\"",
                          "<ns:" + std::string(op) + ">" + fiscal + "</ns:" + op + ">",
                          fiscais([f, e, r](const char *s) { return f(s, 12, 3, e, r()); },
                                  [jqws, e, r](const char *s) { return jqws(s, 12, 3, e, r()); })};
    };

    // The rows run in this order, each against its own configuration. sessao_estabelece goes to
    // the redirector's path but carries no session header. Its "&" in "PDV & caixa" must arrive as
    // "&amp;", as must those in receita, gera_arquivo_estoque and nf_pre_efetiva.
    return {
        {"sessao_estabelece", "JQWS1501.CFG", kRedirecionador, "\"urn:saas_redirect#autenticarUsuario\"",
         "<ns:autenticarUsuario><chave>LOJA12</chave><senha>s3nh@</senha><nome_aplicacao>PDV &amp; caixa"
         "</nome_aplicacao><identificador>ID-1</identificador></ns:autenticarUsuario>",
         so_sem_sessao([r] { return PDVSAAS_sessao_estabelece("LOJA12", "s3nh@", "PDV & caixa", "ID-1", r()); })},
        {"busca_mensagem", "JQWS1401.CFG", "/halvern/halvern_webservices.php5", "\"urn:halvern#buscarMensagemPDV\"",
         "<ns:buscarMensagemPDV>" + nf + "</ns:buscarMensagemPDV>",
         tres([e, r](const char *s) { return PDVSAAS_busca_mensagem(s, 12, 3, e, r()); },
              [e, r] { return PDVJQWS_busca_mensagem(12, 3, e, r()); })},
        {"sat_generico", "JQWS1901.CFG", "/halvern/web_services/ws_sat/server.php5",
         "\"urn:halvernSAT#metodoSatGenerico\"", "<ns:metodoSatGenerico><strXML>" + doc + "</strXML></ns:metodoSatGenerico>",
         tres([e, r](const char *s) { return PDVSAAS_sat_generico(s, e, r()); },
              [e, r] { return PDVJQWS_sat_generico(e, r()); })},
        {"receita_v0", "RECEIT0_0101.CFG", "/ws/receitawsdlPortType", "\"urn:receitawsdl#receita\"",
         "<ns:receita><mercadorias>7891000100103;2;4,99 &amp; mais</mercadorias></ns:receita>",
         so_sem_sessao([r] { return PDVJQWS_receita_v0("7891000100103;2;4,99 & mais", r()); })},
        {"busca_preco", "JQWS9001.CFG", "/ws/TerminalDeConsulta", "\"urn:TerminalDeConsulta#buscarPreco\"",
         "<ns:buscarPreco><_cod_loja>12</_cod_loja><_cod_mercadoria>7891000200200</_cod_mercadoria>"
         "<_ip>10.0.0.3</_ip></ns:buscarPreco>",
         tres([t](const char *s) { return PDVSAAS_busca_preco(s, "12", "7891000200200", "10.0.0.3", t(), 10); },
              [t] { return PDVJQWS_busca_preco("12", "7891000200200", "10.0.0.3", t(), 10); })},
        {"acessa_fidelizacao", "JQWS1801.CFG", "/halvern/web_services/fideliz/server.php5",
         "\"urn:nsfideliz#FidelizAcesso\"", "<ns:FidelizAcesso>" + nf + "</ns:FidelizAcesso>",
         tres([e, r](const char *s) { return PDVSAAS_acessa_fidelizacao(s, 12, 3, e, r()); },
              [e, r] { return PDVJQWS_acessa_fidelizacao(12, 3, e, r()); })},
        {"giftcard", "JQWS0901.CFG", "/halvern/giftcard_autorizador.php5", "\"urn:giftcard#Autorizador\"",
         "<ns:Autorizador><strXML>" + doc + "</strXML></ns:Autorizador>",
         tres([e, r](const char *s) { return PDVSAAS_giftcard(s, 1, 2, e, r()); },
              [e, r] { return PDVJQWS_giftcard(1, 2, e, r()); })},
        {"gera_arquivo_estoque", "JQWS6001.CFG", "/ws/Paf", "\"urn:Paf-Paf#geraArquivoDeEstoque\"",
         "<ns:geraArquivoDeEstoque><path>C:\\estoque\\E&amp;1.txt</path></ns:geraArquivoDeEstoque>",
         tres([](const char *s) { return PDVSAAS_gera_arquivo_estoque(s, 12, 3, "C:\\estoque\\E&1.txt"); },
              [] { return PDVJQWS_gera_arquivo_estoque(12, 3, "C:\\estoque\\E&1.txt"); })},
        {"gera_arquivo2_estoque", "JQWS6001.CFG", "/ws/Paf", "\"urn:Paf-Paf#geraArquivoDeEstoque\"",
         "<ns:geraArquivoDeEstoque><path>E2.txt</path></ns:geraArquivoDeEstoque>",
         tres([](const char *s) { return PDVSAAS_gera_arquivo2_estoque(s, 12, 3, "E2.txt"); },
              [] { return PDVJQWS_gera_arquivo2_estoque(12, 3, "E2.txt"); })},
        {"gera_relatorio_finalizadoras", "JQWS6002.CFG", "/ws/Paf", "\"urn:Paf-Paf#geraRelatorioDeFinalizadoras\"",
         "<ns:geraRelatorioDeFinalizadoras><cnpj>12345678000199</cnpj><pdv>3</pdv><inicio>1580526000</inicio>"
         "<fim>1583031599</fim></ns:geraRelatorioDeFinalizadoras>",
         tres([](const char *s) {
                  // The report's path is written here and not checked. Only the request matters:
                  // "01/02/2020" and "290220" must give the same inicio and fim as the other
                  // form's spellings.
                  char path[256];
                  // inicio and fim in the Body differ by 2505599, which is 29 days of 86400
                  // seconds less one. Both depend on the time zone fixed at the start of the test.
                  return PDVSAAS_gera_relatorio_finalizadoras(s, 12, 0, "12345678000199", 3, "01/02/2020", "290220",
                                                              path, sizeof path);
              },
              [] {
                  char path[256];
                  // The other spellings of the same two days, "01022020" and "29/02/20", must give
                  // identical numbers.
                  return PDVJQWS_gera_relatorio_finalizadoras(12, 0, "12345678000199", 3, "01022020", "29/02/20",
                                                              path, sizeof path);
              })},
        worker("nf_valida_cliente", "JQWS0701.CFG", "validarClienteNf", "\"urn:halvernnfpdv#validarClienteNf\"",
               PDVSAAS_nf_valida_cliente),
        worker("nf_calc_total", "JQWS0702.CFG", "calcularTotalOperacaoNf",
               "\"urn:halvernnfpdv#calcularTotalOperacaoNf\"", PDVSAAS_nf_calc_total),
        worker("nf_efetiva", "JQWS0703.CFG", "efetivarNf", "\"urn:halvern#efetivarNf\"", PDVSAAS_nf_efetiva),
        worker("nf_verifica_status", "JQWS0704.CFG", "verificarStatusNf", "\"urn:halvern#verificarStatusNf\"",
               PDVSAAS_nf_verifica_status),
        worker("nf_pega_DANFE", "JQWS0705.CFG", "pegarPDFDANf", "\"urn:halvernnfpdv#pegarPDFDANf\"",
               PDVSAAS_nf_pega_DANFE),
        worker("nf_pega_numerador", "JQWS0707.CFG", "pegarNumeroSerieRPS", "\"urn:halvernnfpdv#pegarNumeroSerieRPS\"",
               PDVSAAS_nf_pega_numerador),
        worker("nf_pega_param_off", "JQWS0708.CFG", "pegarDadosOFFLine", "\"urn:halvernnfpdv#pegarDadosOFFLine\"",
               PDVSAAS_nf_pega_param_off),
        worker("nf_sobe_xml", "JQWS0709.CFG", "subirXMLNota", "\"urn:halvernnfpdv#subirXMLNota\"", PDVSAAS_nf_sobe_xml),
        worker("CancelarDocumentoNf", "JQWS0710.CFG", "CancelarDocumentoNf",
               "\"urn:halvernnfpdv#CancelarDocumentoNf\"", PDVSAAS_CancelarDocumentoNf),
        worker("PermissaoCancelamentoNf", "JQWS0711.CFG", "PermissaoCancelamentoNf",
               "\"urn:halvernnfpdv#PermissaoCancelamentoNf\"", PDVSAAS_PermissaoCancelamentoNf),
        worker("nf_extrair_tributacao", "JQWS0712.CFG", "extrairTributNf", "\"urn:halvernnfpdv#extrairTributNf\"",
               PDVSAAS_nf_extrair_tributacao),
        worker("nf_trata_versao_modulo", "JQWS0713.CFG", "tratarVersaoModulo",
               "\"urn:halvernnfpdv#tratarVersaoModulo\"", PDVSAAS_nf_trata_versao_modulo),
        {"nf_pre_efetiva", "JQWS0754.CFG", caminhoNf, "\"urn:halvern#preEfetivarNf\"",
         "<ns:preEfetivarNf>" + trans + "<ANumNota>123</ANumNota><ASerieNota>1</ASerieNota><ATipoNota>55</ATipoNota>"
             "<AIdTemp>T&amp;9</AIdTemp><ACodControle>4</ACodControle><Axml_envio>" + doc +
             "</Axml_envio></ns:preEfetivarNf>",
         duas([e, r](const char *s) { return PDVSAAS_nf_pre_efetiva(7, s, 12, 3, 4, "55", "1", "123", "T&9", e, r()); })},
        {"nf_testa_halvern", "JQWS0760.CFG", "/halvern/halvern_webservices.php5", "\"urn:halvern#AtualizaDadosPDV\"",
         "<ns:AtualizaDadosPDV><AXML></AXML>" + trans + "</ns:AtualizaDadosPDV>",
         duas([](const char *s) { return PDVSAAS_nf_testa_halvern(7, s, 12, 3); })},
        grupo12("valida_cliente_NF", "JQWS1201.CFG", "validarClienteNf", "\"urn:halvernnfpdv#validarClienteNf\"",
                PDVSAAS_valida_cliente_NF, PDVJQWS_valida_cliente_NF),
        grupo12("pega_total_NF", "JQWS1202.CFG", "calcularTotalOperacaoNf",
                "\"urn:halvernnfpdv#calcularTotalOperacaoNf\"", PDVSAAS_pega_total_NF, PDVJQWS_pega_total_NF),
        grupo12("efetiva_NF", "JQWS1203.CFG", "efetivarNf", "\"urn:halvern#efetivarNf\"", PDVSAAS_efetiva_NF,
                PDVJQWS_efetiva_NF),
        grupo12("verifica_status_NF", "JQWS1204.CFG", "verificarStatusNf", "\"urn:halvern#verificarStatusNf\"",
                PDVSAAS_verifica_status_NF, PDVJQWS_verifica_status_NF),
        grupo12("pega_PDF_DANFE_NF", "JQWS1205.CFG", "pegarPDFDANf", "\"urn:halvernnfpdv#pegarPDFDANf\"",
                PDVSAAS_pega_PDF_DANFE_NF, PDVJQWS_pega_PDF_DANFE_NF),
        grupo12("pegar_numero_serie_RPS", "JQWS1207.CFG", "pegarNumeroSerieRPS",
                "\"urn:halvernnfpdv#pegarNumeroSerieRPS\"", PDVSAAS_pegar_numero_serie_RPS, nullptr),
        documento("paf_grava_registro", "JQWS6010.CFG", "gravarRegistroFiscal", PDVSAAS_paf_grava_registro,
                  PDVJQWS_paf_grava_registro),
        documento("paf_solicita_geracao", "JQWS6020.CFG", "gerarArquivoFiscal", PDVSAAS_paf_solicita_geracao,
                  PDVJQWS_paf_solicita_geracao),
        documento("paf_verifica_geracao", "JQWS6021.CFG", "verificarGeracaoArquivo", PDVSAAS_paf_verifica_geracao,
                  PDVJQWS_paf_verifica_geracao),
        documento("paf_baixa_arquivo", "JQWS6022.CFG", "retornarArquivoFiscal", PDVSAAS_paf_baixa_arquivo,
                  PDVJQWS_paf_baixa_arquivo),
        documento("paf_solic_dados_para_recup", "JQWS6030.CFG", "buscarUltimaReducao",
                  PDVSAAS_paf_solic_dados_para_recup, PDVJQWS_paf_solic_dados_para_recup),
        {"paf_lock_unlock", "JQWS6040.CFG", caminhoFiscal, "\"urn:halvern#bloquearProcesso\"",
         "<ns:bloquearProcesso><forcar_ultimo>1</forcar_ultimo><bloquear>5</bloquear><data>14/12/2026</data>"
         "<loja>12</loja><pdv>3</pdv><sessao>@S@</sessao></ns:bloquearProcesso>",
         fiscais([](const char *s) { return PDVSAAS_paf_lock_unlock(s, 12, 3, 5, 5, "14/12/2026"); },
                 [](const char *s) { return PDVJQWS_paf_lock_unlock(s, 12, 3, 5, 5, "14/12/2026"); }, 1)},
    };
}

// A port without a path of its own is reached under the configured path.
std::string mais_de(const Exportacao &e) { return e.caminho.rfind("/ws/", 0) == 0 ? "path=ws/\n" : ""; }

TEST(Servicos, EveryExportSendsItsBodyInEachFormWithItsOwnConfiguration) {
    // A fixed zone three hours west of UTC makes the report's day bounds come out alike on any
    // machine. tzset applies it to this process.
    setenv("TZ", "<-03>3", 1);
    tzset();
    Dados d;
    // Without this the server would refuse kSessao and recusas would not stay empty.
    servidor().abre_sessao(kSessao);
    for (const Exportacao &e : exportacoes(d)) {
        SCOPED_TRACE(e.nome);
        // Leaves only the export's own file, plus "path=ws/" for ports under /ws/, which have no
        // path of their own.
        so_o_arquivo(e.arquivo, mais_de(e));
        for (const Forma &f : e.formas) {
            SCOPED_TRACE(f.sessao != nullptr ? f.sessao : "(null)");
            servidor().limpa();
            EXPECT_EQ(f.chama(), f.codigo);
            const auto pedidos = servidor().pedidos();
            // Each form must send exactly one request; a retry or a missed call fails here.
            ASSERT_EQ(pedidos.size(), 1u);
            const pvtest::Pedido &p = pedidos[0];
            EXPECT_EQ(p.cabecalho("SOAPAction"), e.acao);
            // A null session compares as an empty "sessao" element.
            EXPECT_EQ(RetaguardaSoap::corpo(p), troca(e.corpo, "@S@", f.sessao != nullptr ? f.sessao : ""));
            if (f.comCabecalho) {
                EXPECT_EQ(p.caminho, kRedirecionador);
                EXPECT_EQ(p.consulta, "sou_pdv=1");
                EXPECT_EQ(RetaguardaSoap::cabecalho_saas(p, "service_sessao_saas"), f.sessao);
                EXPECT_EQ(RetaguardaSoap::cabecalho_saas(p, "saas_service"), e.caminho);
            } else {
                EXPECT_EQ(p.alvo, e.caminho);
                EXPECT_EQ(p.corpo.find("AuthenticationInfo"), std::string::npos);
            }
        }
    }
    // Across every export and form, the server refused nothing.
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Servicos, ThePriceFillsItsCharactersWithZerosAndEndsAfterThem) {
    struct Caso {
        const char *mercadoria;
        int maximo;
        std::string bytes; // the buffer's first maximo + 2 bytes afterwards
    };
    // The buffer is first filled with '#', so the bytes show exactly what the call wrote. Example:
    // maximo 5 and "12.50" give five characters, a zero at index 5 and the untouched '#' at 6.
    // With maximo 8, three zeros pad "12.50" before the ending zero. With maximo 3, "nenhuma"
    // writes four zeros. So maximo + 1 bytes are written each time.
    const Caso casos[] = {
        {"7891000200200", 5, std::string("12.50\0#", 7)},
        {"123", 5, std::string("123.4\0#", 7)},
        {"7891000200200", 8, std::string("12.50\0\0\0\0#", 10)},
        {"nenhuma", 3, std::string("\0\0\0\0#", 5)},
        {"123", 1, std::string("1\0#", 3)},
    };
    so_o_arquivo("JQWS9001.CFG", "path=ws/\n");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mercadoria);
        // Sixteen bytes cover the largest case, maximo 8 plus the two bytes checked after it.
        char preco[16];
        std::memset(preco, '#', sizeof preco);
        EXPECT_EQ(PDVJQWS_busca_preco("12", c.mercadoria, "10.0.0.3", preco, c.maximo), 0);
        EXPECT_EQ(std::string(preco, c.bytes.size()), c.bytes);
    }
    // Refused before anything is sent: a null text or buffer, a largest number below 1.
    servidor().limpa();
    // Each refused call must leave "##" in place, proving nothing was written.
    char preco[4] = "##";
    // A largest number of 0 is below 1 and is refused before any request.
    EXPECT_EQ(PDVJQWS_busca_preco("12", "123", "10.0.0.3", preco, 0), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVJQWS_busca_preco("12", "123", "10.0.0.3", nullptr, 3), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVJQWS_busca_preco("12", nullptr, "10.0.0.3", preco, 3), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVJQWS_busca_preco("12", "123", nullptr, preco, 3), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_STREQ(preco, "##");
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Servicos, RepliesReachTheHandleAndFailuresLeaveItAsItWas) {
    // The common file and receita's own file, both under path=ws/, serve every call below.
    so_o_arquivo("JQWS0000.CFG", "path=ws/\n");
    teste_retaguarda::configura("RECEIT0_0000.CFG", "path=ws/\n");
    Documento entrada("<PEDIDO><CODIGO>1</CODIGO></PEDIDO>");
    {
        Documento r;
        EXPECT_EQ(PDVJQWS_busca_mensagem(12, 3, &entrada.h, &r.h), 0);
        EXPECT_EQ(r.filho("PEDIDO"), "PEDIDO");
        // The message arrives in the handle as these UTF-8 bytes.
        EXPECT_EQ(r.filho("MENSAGEM"), "Reuni\xC3\xA3o \xC3\xA0s 18h");
    }
    {
        Documento r;
        EXPECT_EQ(PDVJQWS_sat_generico(&entrada.h, &r.h), 0);
        EXPECT_EQ(r.filho("RETORNO"), "06000|Emitido com sucesso");
    }
    {
        Documento r;
        EXPECT_EQ(PDVJQWS_receita_v0("A;B", &r.h), 0);
        EXPECT_EQ(r.filho("MERCADORIAS"), "A;B");
    }
    // A failed call: the handles of messages and SAT keep their document; receita's was emptied first.
    struct Falha {
        const char *nome;
        std::function<int(ZXML *)> chama;
        bool mantem;
    };
    // The SAT case uses PDVSAAS_ with a null session, which must behave as the direct form.
    const Falha falhas[] = {
        {"mensagem", [&](ZXML *h) { return PDVJQWS_busca_mensagem(12, 3, &entrada.h, h); }, true},
        {"sat", [&](ZXML *h) { return PDVSAAS_sat_generico(nullptr, &entrada.h, h); }, true},
        {"receita", [](ZXML *h) { return PDVJQWS_receita_v0("A", h); }, false},
    };
    for (const Falha &f : falhas) {
        SCOPED_TRACE(f.nome);
        // Every call below gets a fault answer and must return PDVJQWS_FALHA_SOAP.
        servidor().injeta(R"([{"tipo": "fault200"}])");
        Documento anterior("<ANTERIOR/>");
        // Saves the pointer, so the test can tell an untouched handle from an emptied one. When
        // the handle is emptied, the test releases the saved document itself.
        ZXML guardado = anterior.h;
        EXPECT_EQ(f.chama(&anterior.h), PDVJQWS_FALHA_SOAP);
        if (f.mantem) {
            EXPECT_EQ(anterior.h, guardado);
        } else {
            EXPECT_EQ(anterior.h, nullptr);
            ZXML_descarta(&guardado);
        }
    }
    // A receita answer without "volta" is no document.
    servidor().injeta(R"([{"tipo": "outro_filho"}])");
    ZXML h = nullptr;
    EXPECT_EQ(PDVJQWS_receita_v0("A", &h), PDVJQWS_RESPOSTA_INVALIDA);
    EXPECT_EQ(h, nullptr);
    // Null handle addresses of messages and SAT are refused before anything is sent.
    servidor().limpa();
    // A null reply address and a null input document are both refused, and no request is sent.
    EXPECT_EQ(PDVJQWS_busca_mensagem(12, 3, &entrada.h, nullptr), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVJQWS_busca_mensagem(12, 3, nullptr, &h), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVSAAS_sat_generico("s", nullptr, &h), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVJQWS_receita_v0(nullptr, &h), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_TRUE(servidor().pedidos().empty());
    // A document that cannot be written as text.
    ZXML vazio = nullptr;
    // An empty input document cannot be written as text, so giftcard fails with
    // PDVJQWS_DOCUMENTO_INVALIDO before sending.
    EXPECT_EQ(PDVJQWS_giftcard(0, 0, &vazio, &h), PDVJQWS_DOCUMENTO_INVALIDO);
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Servicos, TraceFilesOfMessagesSatReceitaAndGiftCards) {
    // Option 8 in each file turns on the trace files. Receita's file also needs it, together with
    // its path.
    so_o_arquivo("JQWS0000.CFG", "opcoes=8\n");
    teste_retaguarda::configura("RECEIT0_0000.CFG", "opcoes=8\npath=ws/\n");
    Documento entrada("<PEDIDO/>");
    // Each call gets a fresh reply that is released when the lambda returns.
    auto doc = [&](int (*f)(ZXML *, ZXML *)) {
        Documento r;
        return f(&entrada.h, &r.h);
    };
    // SAT names cycle through ten numbers, from 1.
    for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(doc(PDVJQWS_sat_generico), 0);
        char nome[16];
        std::snprintf(nome, sizeof nome, "SATG%04d.XML", i % 10);
        EXPECT_TRUE(teste_retaguarda::existe(nome)) << nome;
    }
    // Two message calls must leave mpdv0001.XML and mpdv0002.XML, one numbered file per call.
    EXPECT_EQ(doc([](ZXML *e, ZXML *r) { return PDVJQWS_busca_mensagem(12, 3, e, r); }), 0);
    EXPECT_EQ(doc([](ZXML *e, ZXML *r) { return PDVJQWS_busca_mensagem(12, 3, e, r); }), 0);
    EXPECT_EQ(doc([](ZXML *e, ZXML *r) { return PDVJQWS_giftcard(0, 0, e, r); }), 0);
    EXPECT_EQ(doc([](ZXML *, ZXML *r) { return PDVJQWS_receita_v0("A", r); }), 0);
    for (const char *nome : {"mpdv0001.XML", "mpdv0002.XML", "gift0001.XML", "receit0.xml"}) {
        EXPECT_TRUE(teste_retaguarda::existe(nome)) << nome;
    }
    // A failed call writes nothing.
    servidor().injeta(R"([{"tipo": "retorno", "texto": "sem xml"}])");
    // An answer that is no XML fails with PDVJQWS_RESPOSTA_INVALIDA, and no third message trace
    // may appear.
    EXPECT_EQ(doc([](ZXML *e, ZXML *r) { return PDVJQWS_busca_mensagem(12, 3, e, r); }),
              PDVJQWS_RESPOSTA_INVALIDA);
    EXPECT_FALSE(teste_retaguarda::existe("mpdv0003.XML"));
}

}  // namespace

// Requests end to end through the stub: the URL and query, form bodies, PATCH, uploads, downloads, header
// lines, versions, credentials, encodings and the SaaS query, as the server receives them.
#include <gtest/gtest.h>

#include <string>

#include "httpc_test_util.h"
#include "pvtest_conteudo.h"

namespace {

using httpc_teste::cfg_do_stub;
using httpc_teste::Contexto;
using httpc_teste::executa;
using httpc_teste::novo_contexto;
using httpc_teste::stub;

Contexto contexto_do_stub(const std::string &mais = "") {
    cfg_do_stub("R.CFG", mais);
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "R.CFG");
    return z;
}

pvtest::Pedido unico_pedido() {
    const auto pedidos = stub().pedidos();
    EXPECT_EQ(pedidos.size(), 1u);
    return pedidos.empty() ? pvtest::Pedido{} : pedidos.back();
}

TEST(Requisicao, GetSendsTheQueryInNameOrderEscapedAfterTheSeparators) {
    Contexto z = contexto_do_stub("path=/svc/x\n");
    ZURL_param_string(z.get(), "b", "2");
    ZURL_param_string(z.get(), "a", "1 & \xE7/");
    ZURL_param_cmd_inteiro(z.get(), ZURL_CMD_GET, "c", -5);
    ZURL_param_string(z.get(), "zz", "fora");
    ZURL_param_string(z.get(), "zz", nullptr);
    std::string corpo;
    ASSERT_EQ(executa(z.get(), &corpo), 0);
    EXPECT_EQ(corpo, "ok");
    const pvtest::Pedido p = unico_pedido();
    EXPECT_EQ(p.metodo, "GET");
    EXPECT_EQ(p.alvo, "/svc/x?a=1%20%26%20%E7%2F&b=2&c=-5");
    EXPECT_EQ(p.versao, "HTTP/1.1");
    EXPECT_EQ(p.cabecalho("User-Agent"), "Morvath_ZURL");
    EXPECT_FALSE(p.tem_cabecalho("Expect"));
    EXPECT_NE(p.cabecalho("Accept-Encoding").find("gzip"), std::string::npos);

    stub().limpa();
    ZURL_muda_separadores(z.get(), ';', ',');
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().alvo, "/svc/x;a=1%20%26%20%E7%2F,b=2,c=-5");
}

TEST(Requisicao, FormParametersMakeAPostBodyThatStaysForTheNextExecution) {
    Contexto z = contexto_do_stub("path=form\n");
    ZURL_param_cmd_string(z.get(), ZURL_CMD_POST, "nome", "Jo\xE3o da Silva");
    ZURL_param_cmd_string(z.get(), ZURL_CMD_POST, "id", "7");
    ZURL_param_cmd_string(z.get(), 5, "perdido", "x");  // any other command stores nothing
    ASSERT_EQ(executa(z.get()), 0);
    pvtest::Pedido p = unico_pedido();
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.alvo, "/form");
    EXPECT_EQ(p.corpo, "id=7&nome=Jo%E3o%20da%20Silva");
    EXPECT_EQ(p.cabecalho("Content-Type"), "application/x-www-form-urlencoded");

    stub().limpa();
    ZURL_param_cmd_string(z.get(), ZURL_CMD_POST, "id", nullptr);
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().corpo, "id=7&nome=Jo%E3o%20da%20Silva");
}

TEST(Requisicao, PatchSendsItsBodyAndDropsParametersStoredUnderIt) {
    Contexto z = contexto_do_stub("path=recurso/1\n");
    ZURL_guarda_comando_http(z.get(), ZURL_CMD_PATCH);
    ZURL_param_string(z.get(), "ignorado", "1");
    ZURL_guarda_http_header(z.get(), "Content-Type: application/json");
    ZURL_guarda_http_dados(z.get(), "{\"a\":1}xyz", 7);
    ASSERT_EQ(executa(z.get()), 0);
    const pvtest::Pedido p = unico_pedido();
    EXPECT_EQ(p.metodo, "PATCH");
    EXPECT_EQ(p.alvo, "/recurso/1");
    EXPECT_EQ(p.corpo, "{\"a\":1}");
    EXPECT_EQ(p.cabecalho("Content-Type"), "application/json");
}

TEST(Requisicao, ABodyLengthBeyondTheTextSendsTheTextOnly) {
    Contexto z = contexto_do_stub();
    ZURL_guarda_http_dados(z.get(), "curto", 4000);
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().corpo, "curto");
}

TEST(Requisicao, UploadSendsTheFileAsItsBody) {
    std::string dados;
    for (int i = 0; i < 3000; ++i) dados += static_cast<char>(i % 251);
    httpc_teste::grava("envio.bin", dados);
    Contexto z = contexto_do_stub("path=up\n");
    httpc_teste::Texto s = httpc_teste::novo_texto();
    ASSERT_EQ(ZURL_exec_upload(z.get(), "envio.bin", s.get()), 0);
    const pvtest::Pedido p = unico_pedido();
    EXPECT_EQ(p.metodo, "PUT");
    EXPECT_EQ(p.corpo, dados);
    EXPECT_EQ(p.cabecalho("Content-Length"), "3000");
    EXPECT_TRUE(httpc_teste::log_tem_linha("exec_upload(\"envio.bin\",3000b)=0."));

    EXPECT_EQ(ZURL_exec_upload(z.get(), "nao_existe.bin", s.get()), ZURL_ERRO_ARQUIVO);
    EXPECT_TRUE(httpc_teste::log_tem_linha("exec_upload(\"nao_existe.bin\",0b)=8."));
}

TEST(Requisicao, DownloadsWriteTheBodyIntoAFileOrAString) {
    stub().roteiro(R"({"regras": [{"caminho": "/arq", "corpo": "linha 1\nlinha \u00e7\n"}]})");
    Contexto z = contexto_do_stub("path=arq\nopcoes=2\n");
    ASSERT_EQ(ZURL_exec_arquivo(z.get(), "baixado.txt"), 0);
    EXPECT_EQ(pvtest::conteudo("baixado.txt"), "linha 1\nlinha \xE7\n");
    EXPECT_TRUE(httpc_teste::log_tem_linha("get_arquivo(baixado.txt)=0."));
    EXPECT_EQ(ZURL_exec_arquivo(z.get(), "pasta_que_nao_ha/x.txt"), ZURL_ERRO_ARQUIVO);

    const std::string url = "http://" + stub().endereco() + "/arq";
    ASSERT_EQ(ZURL_http_baixa_arquivo("um.txt", url.c_str(), 1), 0);
    EXPECT_EQ(pvtest::conteudo("um.txt"), "linha 1\nlinha \xE7\n");
    EXPECT_TRUE(httpc_teste::log_tem_linha("http_baixa_arq(\"um.txt\",\"" + url + "\")=0."));
    httpc_teste::Texto s = httpc_teste::novo_texto();
    STRDINAM_puts(s.get(), ">");
    ASSERT_EQ(ZURL_http_baixa_string(s.get(), url.c_str(), 1), 0);
    EXPECT_STREQ(STRDINAM_str(s.get()), ">linha 1\nlinha \xE7\n");
    EXPECT_TRUE(httpc_teste::log_tem_linha("http_baixa_string(\"" + url + "\")=0."));
}

TEST(Requisicao, ACompressedAnswerArrivesDecoded) {
    stub().roteiro(R"({"regras": [{"corpo": "texto comprimido texto comprimido", "gzip": true}]})");
    Contexto z = contexto_do_stub();
    std::string corpo;
    ASSERT_EQ(executa(z.get(), &corpo), 0);
    EXPECT_EQ(corpo, "texto comprimido texto comprimido");
}

TEST(Requisicao, HeaderLinesVersionAndCredentialsReachTheServer) {
    Contexto z = contexto_do_stub("opcoes=34\n");
    ZURL_guarda_http_header(z.get(), "X-Teste: um");
    ZURL_guarda_http_header(z.get(), "X-Teste-2: dois");
    ZURL_guarda_http_version(z.get(), "1.0");
    ASSERT_EQ(ZURL_guardou_autenticacao(z.get(), "usuario", "s3nha"), 1);
    ASSERT_EQ(executa(z.get()), 0);
    pvtest::Pedido p = unico_pedido();
    EXPECT_EQ(p.versao, "HTTP/1.0");
    EXPECT_EQ(p.cabecalho("X-Teste"), "um");
    EXPECT_EQ(p.cabecalho("X-Teste-2"), "dois");
    EXPECT_EQ(p.cabecalho("Authorization"), "Basic dXN1YXJpbzpzM25oYQ==");
    EXPECT_TRUE(httpc_teste::log_tem_linha("http_header=[X-Teste: um]"));
    EXPECT_TRUE(httpc_teste::log_tem_linha("HTTP 1.0"));
    // The user name is logged, the password is not.
    EXPECT_TRUE(httpc_teste::log_tem_linha("autentica:usuario."));
    EXPECT_EQ(httpc_teste::log_inteiro().find("s3nha"), std::string::npos);

    stub().limpa();
    ZURL_guarda_http_version(z.get(), "1.1 ");
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().versao, "HTTP/1.1");
    EXPECT_TRUE(httpc_teste::log_tem_linha("HTTP ?.? [1.1 ]"));
    ZURL_guarda_http_version(z.get(), nullptr);
    EXPECT_TRUE(httpc_teste::log_tem_linha("HTTP ?.? [(null)]"));
}

TEST(Requisicao, CredentialsAreRefusedWhenMissingOrTooLong) {
    Contexto z = contexto_do_stub("opcoes=1\n");
    const std::string u54(54, 'u');
    struct Caso {
        const char *usuario;
        const char *senha;
        int guardou;
        const char *linha;
    };
    const std::string p54(54, 'p');
    const std::string p55(55, 'p');
    const Caso casos[] = {
        {nullptr, "x", 0, "Autent: sem usuario."},
        {"", "x", 0, "Autent: sem usuario."},
        {"u", nullptr, 0, "Autent: sem senha."},
        {"u", "", 0, "Autent: sem senha."},
        {u54.c_str(), p55.c_str(), 0, "Autent muito grande:111>110."},
        {u54.c_str(), p54.c_str(), 1, nullptr},  // lengths adding up to 108
    };
    for (const Caso &k : casos) {
        EXPECT_EQ(ZURL_guardou_autenticacao(z.get(), k.usuario, k.senha), k.guardou);
        if (k.linha != nullptr) {
            EXPECT_TRUE(httpc_teste::log_tem_linha(k.linha)) << k.linha;
        }
    }
    // A refusal keeps the credentials stored before it.
    EXPECT_EQ(ZURL_guardou_autenticacao(z.get(), "", ""), 0);
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().cabecalho("Authorization").substr(0, 6), "Basic ");
}

// An upload of unknown size (an empty file) is where libcurl would ask for the server's consent first.
TEST(Requisicao, TheExpectHandshakeIsOffUnlessFlag64WithoutFlag2) {
    httpc_teste::grava("vazio.bin", "");
    struct Caso {
        const char *flags;
        bool expect;
    };
    for (const Caso &k : {Caso{"0", false}, Caso{"64", true}, Caso{"66", false}, Caso{"2", false}}) {
        SCOPED_TRACE(k.flags);
        stub().limpa();
        Contexto z = contexto_do_stub(std::string("flags=") + k.flags + "\n");
        httpc_teste::Texto s = httpc_teste::novo_texto();
        ASSERT_EQ(ZURL_exec_upload(z.get(), "vazio.bin", s.get()), 0);
        const pvtest::Pedido p = unico_pedido();
        EXPECT_EQ(p.cabecalho("Transfer-Encoding"), "chunked");
        EXPECT_EQ(p.tem_cabecalho("Expect"), k.expect);
    }
}

TEST(Requisicao, ASaasSessionGoesToTheRedirectorWithTheServiceInTheQuery) {
    Contexto z = contexto_do_stub("path=svc/x\nsaas_endereco=" + stub().endereco() +
                                  "\nsaas_path=redir/r.php\nopcoes=2\n");
    ZURL_SaaS_guarda_sessao(z.get(), "SESS 1");
    ZURL_param_string(z.get(), "q", "1");
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().alvo, "/redir/r.php?sou_pdv=1&service_sessao_saas=SESS%201&saas_service=%2Fsvc%2Fx&q=1");
    // The session stays out of the log.
    EXPECT_TRUE(httpc_teste::log_tem_linha("URL=[http://" + stub().endereco() +
                                           "/redir/r.php?sou_pdv=1&service_sessao_saas=***&saas_service=%2Fsvc%2Fx&q=1]"));

    // With a body only the terminal's mark goes in the query; a blank mark leaves it out too.
    stub().limpa();
    ZURL_guarda_http_dados(z.get(), "corpo", -1);
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().alvo, "/redir/r.php?sou_pdv=1&q=1");
    httpc_teste::grava("I.CFG", "saas_indic= \n");
    ZURL_carrega_uma_config(z.get(), "I.CFG");
    stub().limpa();
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().alvo, "/redir/r.php?q=1");
    stub().limpa();
    httpc_teste::grava("I.CFG", "saas_indic=7\n");
    ZURL_carrega_uma_config(z.get(), "I.CFG");
    ASSERT_EQ(executa(z.get()), 0);
    EXPECT_EQ(unico_pedido().alvo, "/redir/r.php?sou_pdv=7&q=1");
}

TEST(Requisicao, TheTraceShowsHeadersWithoutCredentials) {
    Contexto z = contexto_do_stub("opcoes=115\n");
    ZURL_guardou_autenticacao(z.get(), "usuario", "s3nha");
    ZURL_guarda_http_header(z.get(), "Authorization-Extra: nada");
    ZURL_guarda_http_dados(z.get(), "<x><senha>s3gr3d0xyz</senha></x>", -1);
    ASSERT_EQ(executa(z.get()), 0);
    const std::string log = httpc_teste::log_inteiro();
    EXPECT_NE(log.find("TxH"), std::string::npos);
    EXPECT_NE(log.find("Authorization: Basic ***"), std::string::npos);
    EXPECT_EQ(log.find("dXN1YXJpbzpzM25oYQ"), std::string::npos);
    EXPECT_NE(log.find("<senha>***</senha>"), std::string::npos);
    EXPECT_EQ(log.find("s3gr3d0xyz"), std::string::npos);
    EXPECT_NE(log.find("RxD"), std::string::npos);
}

TEST(Requisicao, FlagsChooseTheMethodOnTheWire) {
    struct Caso {
        const char *flags;
        const char *metodo;
    };
    for (const Caso &k : {Caso{"160", "PATCH"}, Caso{"32", "POST"}, Caso{"0", "GET"}}) {
        SCOPED_TRACE(k.flags);
        stub().limpa();
        cfg_do_stub("M.CFG", std::string("flags=") + k.flags + "\n");
        Contexto z = novo_contexto();
        ZURL_carrega_uma_config(z.get(), "M.CFG");
        ZURL_param_string(z.get(), "p", "1");  // a form parameter under POST, dropped under PATCH
        ASSERT_EQ(executa(z.get()), 0);
        const auto pedidos = stub().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].metodo, k.metodo);
        EXPECT_EQ(pedidos[0].corpo, std::string(k.metodo) == "POST" ? "p=1" : "");
    }
}

}  // namespace

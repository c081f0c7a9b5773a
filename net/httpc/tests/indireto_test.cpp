// The indirect description: both JSON forms as Python's json module reads them (member order, value types by
// the stored mark, the one-blank header list, the parsed body), the URL with the SaaS redirection, and the
// refusals.
#include <gtest/gtest.h>

#include <string>

#include "httpc_test_util.h"
#include "pvtest_openssl.h"

namespace {

using httpc_teste::Contexto;
using httpc_teste::novo_contexto;

// What Python reads of the printed object, written back compactly in the same member order.
std::string como_python_le(const ZJSON *json) {
    char *texto = ZJSON_print(json, 1);
    EXPECT_NE(texto, nullptr);
    httpc_teste::grava("descricao.json", texto != nullptr ? texto : "");
    ZJSON_free(texto);
    int status = -1;
    std::string saida = pvtest::executa(
        "python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding=\"latin-1\")); "
        "print(json.dumps(d, separators=(\",\", \":\")))' descricao.json 2>&1",
        &status);
    EXPECT_EQ(status, 0) << saida;
    while (!saida.empty() && saida.back() == '\n') saida.pop_back();
    return saida;
}

// Query parameters of every kind, two header lines, a POST with a JSON body.
Contexto contexto_completo(const std::string &cfg) {
    httpc_teste::grava("I.CFG", "endereco=h:1\npath=svc\ntimeout=10\n" + cfg);
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "I.CFG");
    ZURL_indireto_param_string(z.get(), "s", "TRUE");
    ZURL_indireto_param_booleano(z.get(), "b", 1);
    ZURL_indireto_param_booleano(z.get(), "f", 0);
    ZURL_param_string(z.get(), "t", "Teste");
    ZURL_indireto_param_inteiro(z.get(), "n", 42);
    ZURL_indireto_param_string(z.get(), "v", nullptr);
    ZURL_guarda_http_header(z.get(), "Content-Type: application/json");
    ZURL_guarda_http_header(z.get(), "X-A: 1");
    ZURL_guarda_comando_http(z.get(), ZURL_CMD_POST);
    ZURL_param_string(z.get(), "form", "fora");  // a body parameter: not described
    ZURL_guarda_http_dados(z.get(), "{\"k\": [1, 2], \"s\": \"v\"}", -1);
    return z;
}

TEST(Indireto, TheFullDescriptionReadsInPython) {
    Contexto z = contexto_completo("");
    ZJSON *json = nullptr;
    ASSERT_EQ(ZURL_indireto_prepara_json(z.get(), &json), 0);
    EXPECT_EQ(como_python_le(json),
              "{\"CURLOPT_URL\":\"http://h:1/svc?b=TRUE&f=FALSE&n=42&s=%27TRUE&t=Teste&v=%27\","
              "\"CURLOPT_CUSTOMREQUEST\":\"POST\","
              "\"CURLOPT_HTTPHEADER\":[\"Content-Type: application/json\",\"X-A: 1\"],"
              "\"CURLOPT_POSTFIELDS\":{\"k\":[1,2],\"s\":\"v\"},"
              "\"CURLOPT_TIMEOUT\":10,\"CURLOPT_CONNECTTIMEOUT\":9,"
              "\"CURLOPT_SSL_VERIFYPEER\":true,\"CURLOPT_RETURNTRANSFER\":true}");
    ZJSON_destroi(json);
}

TEST(Indireto, TheReducedDescriptionTypesTheQueryParameters) {
    Contexto z = contexto_completo("");
    ZJSON *json = nullptr;
    ASSERT_EQ(ZURL_indireto_prepara_string(z.get(), &json), 0);
    EXPECT_EQ(como_python_le(json),
              "{\"CURLOPT_HTTPHEADER\":[\"Content-Type: application/json\",\"X-A: 1\"],"
              "\"b\":true,\"f\":false,\"n\":\"42\",\"s\":\"TRUE\",\"t\":true,\"v\":\"\","
              "\"CURLOPT_POSTFIELDS\":{\"k\":[1,2],\"s\":\"v\"}}");
    ZJSON_destroi(json);
}

TEST(Indireto, WithoutHeaderLinesOrBodyAndUnverifiedUnderFlagEight) {
    httpc_teste::grava("V.CFG", "endereco=h:1\nflags=136\n");
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "V.CFG");
    ZJSON *json = nullptr;
    ASSERT_EQ(ZURL_indireto_prepara_json(z.get(), &json), 0);
    EXPECT_EQ(como_python_le(json),
              "{\"CURLOPT_URL\":\"http://h:1\",\"CURLOPT_CUSTOMREQUEST\":\"PATCH\",\"CURLOPT_HTTPHEADER\":\" \","
              "\"CURLOPT_TIMEOUT\":3,\"CURLOPT_CONNECTTIMEOUT\":2,"
              "\"CURLOPT_SSL_VERIFYPEER\":false,\"CURLOPT_RETURNTRANSFER\":true}");
    ZJSON_destroi(json);
    ASSERT_EQ(ZURL_indireto_prepara_string(z.get(), &json), 0);
    EXPECT_EQ(como_python_le(json), "{\"CURLOPT_HTTPHEADER\":\" \"}");
    ZJSON_destroi(json);
}

TEST(Indireto, ASessionDescribesTheRedirector) {
    httpc_teste::grava("S.CFG", "endereco=h:1\npath=svc/x\nsaas_endereco=r:2\n");
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "S.CFG");
    ZURL_SaaS_guarda_sessao(z.get(), "S1");
    ZJSON *json = nullptr;
    ASSERT_EQ(ZURL_indireto_prepara_json(z.get(), &json), 0);
    char texto[200] = {};
    ASSERT_EQ(ZJSON_extraiu_string(json, ZURL_indireto_tag_url(), texto, sizeof texto), 1);
    EXPECT_STREQ(texto, "http://r:2/halvern_saas/saas_redirect.php5?sou_pdv=1&service_sessao_saas=S1&saas_service=%2Fsvc%2Fx");
    ZJSON_destroi(json);
}

TEST(Indireto, FailuresLeaveNoObject) {
    Contexto z = novo_contexto();
    ZJSON *json = nullptr;
    EXPECT_EQ(ZURL_indireto_prepara_json(z.get(), &json), ZURL_ERRO_SEM_URL);
    EXPECT_EQ(json, nullptr);
    ZURL_guarda_url(z.get(), "http://h/");
    ZURL_guarda_http_dados(z.get(), "nao e json", -1);
    EXPECT_EQ(ZURL_indireto_prepara_json(z.get(), &json), ZURL_ERRO_JSON);
    EXPECT_EQ(ZURL_indireto_prepara_string(z.get(), &json), ZURL_ERRO_JSON);
    EXPECT_EQ(json, nullptr);
}

TEST(Indireto, TheMemberNamesOfTheReadingProgram) {
    EXPECT_STREQ(ZURL_indireto_tag_url(), "CURLOPT_URL");
    EXPECT_STREQ(ZURL_indireto_tag_comando(), "CURLOPT_CUSTOMREQUEST");
    EXPECT_STREQ(ZURL_indireto_tag_postfields(), "CURLOPT_POSTFIELDS");
    EXPECT_STREQ(ZURL_indireto_tag_verifypeer(), "CURLOPT_SSL_VERIFYPEER");
    EXPECT_STREQ(ZURL_indireto_tag_returntransfer(), "CURLOPT_RETURNTRANSFER");
}

}  // namespace

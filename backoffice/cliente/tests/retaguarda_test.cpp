// The back-office access: the configuration chosen from the positions of the request text (proved by an
// address that only that configuration's file holds), the request, the answer file, the traces, the failures,
// and the release of a file the library named.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "teste_retaguarda.h"

namespace {

using pvtest::RetaguardaSoap;
using teste_retaguarda::configura;
using teste_retaguarda::existe;
using teste_retaguarda::le;
using teste_retaguarda::servidor;

// A request text with the given text at each position, blanks elsewhere.
std::string texto(size_t tamanho, std::initializer_list<std::pair<size_t, const char *>> campos) {
    std::string t(tamanho, ' ');
    for (const auto &[posicao, valor] : campos) t.replace(posicao, std::strlen(valor), valor);
    return t;
}

TEST(Retaguarda, TheRequestTextChoosesItsConfiguration) {
    struct Caso {
        std::string entrada;
        const char *arquivo;
    };
    const Caso casos[] = {
        // 'Z', configuration 01, record type 02, second number 123 and extra name 00045.
        {texto(200, {{0, "Z"}, {7, "01"}, {9, "02"}, {44, "123"}, {183, "00045"}}), "RT010212300045.CFG"},
        {texto(200, {{0, "Z"}, {7, "01"}, {9, "01"}, {44, "007"}, {183, "00000"}}), "RT010107.CFG"},
        // Other record types take neither the second number nor the extra name.
        {texto(200, {{0, "Z"}, {7, "01"}, {9, "03"}, {44, "123"}, {183, "00045"}}), "RT010300.CFG"},
        {texto(200, {{0, "Y"}, {7, "01"}, {9, "02"}}), "ZRTG0099.CFG"},
        {texto(200, {{0, "Z"}, {7, "02"}, {9, "02"}}), "ZRTG0099.CFG"},
        // A short text reads the positions past its end as blanks.
        {"Z      01", "RT010000.CFG"},
        {"Z      0102", "RT010200.CFG"},
        {"Z", "ZRTG0099.CFG"},
        {"", "ZRTG0099.CFG"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        configura(c.arquivo, "path=ws/\n");
        servidor().limpa();
        EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, "saida.txt", 15, c.entrada.c_str()), 0) << c.entrada;
        std::remove(c.arquivo);
        EXPECT_EQ(le("saida.txt"), "RETAGUARDA:" + c.entrada);
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].alvo, "/ws/Retaguarda");
        EXPECT_EQ(pedidos[0].cabecalho("SOAPAction"), "\"urn:Retaguarda-Retaguarda#acessaRetaguarda\"");
        EXPECT_EQ(RetaguardaSoap::corpo(pedidos[0]),
                  "<ns:acessaRetaguarda><ACodLojaTrans>12</ACodLojaTrans><ACodPDVTrans>3</ACodPDVTrans>"
                  "<ACodLoja>15</ACodLoja><entrada>" + c.entrada + "</entrada></ns:acessaRetaguarda>");
    }
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Retaguarda, FailuresGiveTheirCodesAndWriteNoAnswerFile) {
    configura("ZRTG0000.CFG");
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, nullptr, 15, "x"), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, "saida.txt", 15, nullptr), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_TRUE(servidor().pedidos().empty());
    servidor().injeta(R"([{"tipo": "fault200"}])");
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, "saida.txt", 15, "x"), PDVJQWS_FALHA_SOAP);
    EXPECT_FALSE(existe("saida.txt"));
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, "sem/pasta/saida.txt", 15, "x"), PDVJQWS_FALHA_ARQUIVO);
    // An answer without a result element is an empty answer file.
    servidor().injeta(R"([{"tipo": "outro_filho"}])");
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, "saida.txt", 15, "x"), 0);
    EXPECT_TRUE(existe("saida.txt"));
    EXPECT_EQ(le("saida.txt"), "");
}

TEST(Retaguarda, RequestAndAnswerAreTracedOnTenNumbers) {
    configura("ZRTG0000.CFG", "opcoes=8\n");
    PDVJQWS_log_opcoes = 8;
    for (int i = 1; i <= 10; ++i) {
        const std::string entrada = "pedido " + std::to_string(i);
        EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, "saida.txt", 15, entrada.c_str()), 0);
        const std::string n = std::to_string(i % 10);
        EXPECT_EQ(le("ZRTG_" + n + "TX.TXT"), entrada);
        EXPECT_EQ(le("ZRTG_" + n + "RX.TXT"), "RETAGUARDA:" + entrada);
    }
    // Without the library's own option the request is not traced; the answer still is, by the server's.
    PDVJQWS_log_opcoes = 0;
    std::remove("ZRTG_1TX.TXT");
    std::remove("ZRTG_0RX.TXT");
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, "saida.txt", 15, "depois"), 0);
    EXPECT_FALSE(existe("ZRTG_1TX.TXT"));
    EXPECT_EQ(le("ZRTG_0RX.TXT"), "RETAGUARDA:depois");
}

TEST(Retaguarda, DescartaArquivoRemovesTheFileAndClearsThePath) {
    teste_retaguarda::grava("resposta.txt", "x");
    char *caminho = strdup("resposta.txt");
    EXPECT_EQ(PDVJQWS_descarta_arquivo(&caminho), &caminho);
    EXPECT_EQ(caminho, nullptr);
    EXPECT_FALSE(existe("resposta.txt"));
    EXPECT_EQ(PDVJQWS_descarta_arquivo(&caminho), nullptr);
    EXPECT_EQ(PDVJQWS_descarta_arquivo(nullptr), nullptr);
}

}  // namespace

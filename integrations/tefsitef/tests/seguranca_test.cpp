// The direct PIN through the security library: steps A and B against every status and answer, the library
// missing or lacking a function, missing settings, and the security state between the steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "tef_teste.h"

namespace {

using ::testing::ElementsAre;
using teftest::segredos;

class Seguranca : public ::testing::Test {
protected:
    void SetUp() override {
        teftest::configura();
        biblioteca("libclisitef_seg.so");
    }
    // With com_segredos false, the file is written without the four secrets, as if they had never
    // been configured.
    void biblioteca(const char *arquivo, bool com_segredos = true) {
        teftest::grava_configuracao({{"BibliotecaSeguranca", arquivo}}, com_segredos);
    }
    int passo_a() { return ZCLISTF_trata_pinpad_A(info.get(), "senha"); }
    int passo_b(int capacidade = 16) {
        // Filling the output with 'X' lets tests see whether step B wrote anything: a leading 'X'
        // means it did not.
        std::memset(saida, 'X', sizeof saida);
        // The 7 is passed through as the first argument of SEObtemSenhaClienteDireto, as the
        // journal check below shows.
        return ZCLISTF_trata_pinpad_B(saida, capacidade, 7);
    }
    teftest::Info info;
    char saida[64];
};

TEST_F(Seguranca, PassosAEBLeemASenhaDireta) {
    EXPECT_EQ(passo_a(), 0);
    EXPECT_STREQ(CLISIM_diario(), "LeSenhaInterativo(\"SEG-0001\")=0");
    // The answer "041234" is a two-digit length 04 followed by four characters, and capacity 4
    // fits them exactly.
    EXPECT_EQ(passo_b(4), 0);
    EXPECT_STREQ(saida, "1234");
    const std::string credencial = segredos().at("CredencialCartao");
    const std::string chave = segredos().at("ChaveSecreta");
    EXPECT_EQ(std::string(SEGSIM_diario()),
              "SEObtemChaveSeguranca(\"" + credencial + "\",\"" + chave + "\")\n" +
                  "SEObtemSenhaClienteDireto(7,\"SEG-0001\",\"" + chave + "\")");
    // Each direct PIN needs its own step A.
    EXPECT_EQ(passo_b(), ZCLISTF_SEG_NAO_PRONTO);
}

// Step B before any step A fails without calling the security library at all.
TEST_F(Seguranca, PassoBSemPassoA) {
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    EXPECT_EQ(passo_b(), ZCLISTF_SEG_NAO_PRONTO);
    EXPECT_STREQ(SEGSIM_diario(), "");
    EXPECT_THAT(teftest::linhas_do_log(), ElementsAre("ZCLISTF 1.10.2", "trata_pinpad_B()...",
                                                      "Sem dados decodificados.", "trata_pinpad_B()=6611."));
}

// Status "00" gives 0. "01" to "07" give 6612 plus the status, so "05" gives 6617. "99" gives the
// same 6619 as "07". Non-digits, a blank or an empty status give 6612.
TEST_F(Seguranca, StatusDoPassoA) {
    const struct {
        const char *status;
        int esperado;
    } casos[] = {{"00", 0},    {"01", 6613}, {"02", 6614}, {"03", 6615}, {"04", 6616}, {"05", 6617},
                 {"06", 6618}, {"07", 6619}, {"99", 6619}, {"A1", 6612}, {" 1", 6612}, {"", 6612}};
    for (const auto &c : casos) {
        SEGSIM_status_chave(c.status);
        EXPECT_EQ(passo_a(), c.esperado) << c.status;
        // A failed step A leaves nothing ready.
        EXPECT_EQ(passo_b(), c.esperado == 0 ? 0 : ZCLISTF_SEG_NAO_PRONTO) << c.status;
    }
}

// Each case runs a fresh step A, then step B with the given status and answer.
TEST_F(Seguranca, StatusERespostasDoPassoB) {
    const struct {
        const char *status;
        const char *resposta;
        int capacidade;
        int esperado;
        const char *saida;
    } casos[] = {
        {"00", "041234", 4, 0, "1234"},
        {"00", "041234", 3, ZCLISTF_SEG_TAMANHO_ERRADO, nullptr},
        {"00", "04abcd", 10, 0, "abcd"},
        {"00", "00", 10, 0, ""},
        {"00", "38abcdefghijklmnopqrstuvwxyz0123456789AB", 38, 0, "abcdefghijklmnopqrstuvwxyz0123456789AB"},
        {"00", "39abcdefghijklmnopqrstuvwxyz0123456789AB", 60, ZCLISTF_SEG_TAMANHO_ERRADO, nullptr},
        {"00", "x41234", 10, ZCLISTF_SEG_RESPOSTA_INVALIDA, nullptr},
        {"00", "4", 10, ZCLISTF_SEG_RESPOSTA_INVALIDA, nullptr},
        {"03", "041234", 10, 6615, nullptr},
        {"07", "041234", 10, 6619, nullptr},
        {"A1", "041234", 10, 6612, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.resposta);
        ASSERT_EQ(passo_a(), 0);
        SEGSIM_status_senha(c.status);
        SEGSIM_resposta(c.resposta);
        EXPECT_EQ(passo_b(c.capacidade), c.esperado);
        if (c.saida != nullptr) {
            EXPECT_STREQ(saida, c.saida);
        } else {
            EXPECT_EQ(saida[0], 'X');
        }
        // Success or failure, step B uses up the ready state left by step A.
        EXPECT_EQ(passo_b(), ZCLISTF_SEG_NAO_PRONTO);
    }
}

TEST_F(Seguranca, LinhasDeFalha) {
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    // The status set here serves only the next step A, as the step A that follows and returns 0
    // shows.
    SEGSIM_status_chave("04");
    EXPECT_EQ(passo_a(), 6616);
    ASSERT_EQ(passo_a(), 0);
    SEGSIM_resposta("041234");
    EXPECT_EQ(passo_b(3), ZCLISTF_SEG_TAMANHO_ERRADO);
    ASSERT_EQ(passo_a(), 0);
    SEGSIM_resposta("zz");
    EXPECT_EQ(passo_b(3), ZCLISTF_SEG_RESPOSTA_INVALIDA);
    // A step A failing on status "04" logs the library's answer and never reads the password. The
    // logged failures of step B are 6621 for a wrong length and 6620 for an inconsistent string.
    EXPECT_THAT(teftest::linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2", "trata_pinpad_A(\"senha\")...", "Biblioteca retornou \"04\".",
                            "trata_pinpad_A(\"senha\")=6616.",
                            "trata_pinpad_A(\"senha\")...", "LeSenhaInterativo()...", "LeSenhaInterativo()=0.",
                            "trata_pinpad_B()...", "Biblioteca retornou tamanho(4) errado.", "trata_pinpad_B()=6621.",
                            "trata_pinpad_A(\"senha\")...", "LeSenhaInterativo()...", "LeSenhaInterativo()=0.",
                            "trata_pinpad_B()...", "Biblioteca retornou string inconsistente.",
                            "trata_pinpad_B()=6620."));
}

// A library that does not load gives ZCLISTF_SEG_NAO_CARREGOU. A missing key function fails step
// A. A library with only the key function passes step A and fails step B.
TEST_F(Seguranca, BibliotecaAusenteOuIncompleta) {
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    biblioteca("libnao_existe_seg.so");
    EXPECT_EQ(passo_a(), ZCLISTF_SEG_NAO_CARREGOU);
    // The CliSiTef library itself has neither function.
    biblioteca("libclisitef.so");
    EXPECT_EQ(passo_a(), ZCLISTF_SEG_SEM_FUNCAO);
    biblioteca("libclisitef_seg_parcial.so");
    EXPECT_EQ(passo_a(), 0);
    EXPECT_EQ(passo_b(), ZCLISTF_SEG_SEM_FUNCAO);
    // A step B that failed for a missing function still leaves nothing ready.
    EXPECT_EQ(passo_b(), ZCLISTF_SEG_NAO_PRONTO);
    const auto linhas = teftest::linhas_do_log();
    ASSERT_EQ(linhas.size(), 16u);
    // The bracketed part holds the loader's own reason, which varies, so only its presence is
    // matched.
    EXPECT_TRUE(std::regex_match(linhas[2], std::regex(R"(Falha ao carregar "libnao_existe_seg\.so" \[.+\]\.)")))
        << linhas[2];
    EXPECT_TRUE(std::regex_match(
        linhas[5], std::regex(R"("libclisitef\.so" nao contem "SEObtemChaveSeguranca" \[.+\]\.)")))
        << linhas[5];
    EXPECT_TRUE(std::regex_match(
        linhas[11], std::regex(R"("libclisitef_seg_parcial\.so" nao contem "SEObtemSenhaClienteDireto" \[.+\]\.)")))
        << linhas[11];
}

TEST_F(Seguranca, ConfiguracaoIncompletaResponde6609) {
    const struct {
        std::map<std::string, std::string> arquivo;
        bool com_segredos;
    } casos[] = {
        {{{"BibliotecaSeguranca", "libclisitef_seg.so"}}, false},
        {{{"BibliotecaSeguranca", ""}}, true},
        {{}, true},
        // A secret kept in the clear is not taken.
        {{{"BibliotecaSeguranca", "libclisitef_seg.so"}, {"CredencialCartao", "x"}, {"ChaveSecreta", "y"}}, false},
    };
    for (const auto &c : casos) {
        // Step A first succeeds with complete settings, so the check below also shows that the
        // failure clears that ready state.
        ASSERT_EQ(passo_a(), 0);
        // Incomplete settings: no secrets, an empty library name, no library entry, or secrets
        // stored in the clear instead of scrambled.
        teftest::grava_configuracao(c.arquivo, c.com_segredos);
        EXPECT_EQ(passo_a(), ZCLISTF_SEG_SEM_CREDENCIAL);
        EXPECT_EQ(passo_b(), ZCLISTF_SEG_NAO_PRONTO);
        // The full settings are restored so the next case's first step A succeeds.
        biblioteca("libclisitef_seg.so");
    }
    EXPECT_EQ(std::string(SEGSIM_diario()).find("SEObtemSenhaClienteDireto"), std::string::npos);
    // Step B reads the secret key again: without it, nothing is asked of the library.
    ASSERT_EQ(passo_a(), 0);
    biblioteca("libclisitef_seg.so", false);
    EXPECT_EQ(passo_b(), ZCLISTF_SEG_SEM_CREDENCIAL);
    EXPECT_EQ(std::string(SEGSIM_diario()).find("SEObtemSenhaClienteDireto"), std::string::npos);
}

TEST_F(Seguranca, PassoBSemSaidaSoLimpa) {
    ASSERT_EQ(passo_a(), 0);
    // With no output area, step B returns 0 and only clears the ready state left by step A.
    EXPECT_EQ(ZCLISTF_trata_pinpad_B(nullptr, 4, 0), 0);
    EXPECT_EQ(passo_b(), ZCLISTF_SEG_NAO_PRONTO);
}

}  // namespace

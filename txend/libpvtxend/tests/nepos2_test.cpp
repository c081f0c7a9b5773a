// NEPOS2 (type 4) over the simulated card library: the gate, the statuses and texts of the discount call, the
// library initialised again for every validation, and a library or function that is missing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "teste_fimtrn.h"

namespace {

using teste::Handle;
using teste::Valor;

// Loads that build of the card library: the transaction-end library then finds it by its name.
void carrega(const char *build) {
    // The path is the directory named by PV_STAND_IN_DIR plus the build's file name. RTLD_GLOBAL
    // puts the build's symbols in the global namespace, where the transaction-end library can look
    // them up by name.
    const std::string caminho = std::string(std::getenv("PV_STAND_IN_DIR")) + "/" + build;
    ASSERT_NE(dlopen(caminho.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
}

// Runs a validation (operation 1) with a value of 1250. The log line
// spn_discountConfigured(1250,7) in the first test shows 1250 and the argument 7 reaching the
// discount call.
int valida(Handle &h) {
    const Valor valor(1250);
    return ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "123", &valor);
}

TEST(Nepos2, TheDiscountCallsStatusAndTextsDecideTheOutcome) {
    struct Caso {
        const char *roteiro;
        int32_t resultado;
        const char *exibicao;
        const char *impressao;
        const char *registro;
    };
    // Each script is written to spacecard.cfg before its case. Statuses 1 and 6 ask for the card
    // (result 2), 3 and 13 are configuration failures, 4 is a communication failure and 10 an
    // invalid card. Any other status, such as 99, is an invalid return. Texts given as operador,
    // impressao or cliente replace the standard ones, with accented bytes shown unaccented
    // ("Cart\xE3o OK" becomes "Cartao OK").
    const Caso casos[] = {
        {"status=0\n", 4, "Cartao validado", "", "{NEPOS2}cartao validado!"},
        {"status=0\noperador=Cart\xE3o OK\nimpressao=DESCONTO \xC1GIL\ncliente=Jos\xE9\n", 4, "Cartao OK",
         "DESCONTO AGIL", "{NEPOS2}cli:Jose"},
        {"status=1\n", 2, "Insira o cartao no leitor.", "", nullptr},
        {"status=6\n", 2, "Insira o cartao no leitor.", "", nullptr},
        {"status=3\n", 4, "Falha de configuracao (3)", "", "{NEPOS2}configuracao![3]"},
        {"status=13\n", 4, "Falha de configuracao (13)", "", "{NEPOS2}configuracao![13]"},
        {"status=4\n", 4, "Falha de comunicacao (4)", "", "{NEPOS2}comunicacao serial!"},
        {"status=10\n", 2, "Cartao invalido (10)", "", "{NEPOS2}cartao invalido![10]"},
        {"status=10\noperador=Cart\xE3o vencido\n", 2, "Cartao vencido", "", "{NEPOS2}opr:Cartao vencido"},
        {"status=99\n", 4, "RETORNO INVALIDO", "", "{NEPOS2}ret. invalido![99]"},
    };
    carrega("spacecard_sim.so");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.roteiro);
        teste::grava("spacecard.cfg", c.roteiro);
        Handle h(4);
        // Both fields start as "antes", so the checks below prove the print text is replaced or
        // emptied and the footer is always cleared.
        std::strcpy(h.c().impressao, "antes");
        std::strcpy(h.c().rodape, "antes");
        ASSERT_EQ(valida(h), 0);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_EQ(h.c().timeout, 5);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_STREQ(h.c().impressao, c.impressao);
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
        EXPECT_STREQ(h.c().rodape, "");
        // A null entry means the case checks nothing in the log.
        if (c.registro != nullptr) {
            EXPECT_NE(teste::log_zurl().find(c.registro), std::string::npos) << teste::log_zurl();
        }
    }
    // Checked once after the loop, because the log accumulates over every case.
    EXPECT_NE(teste::log_zurl().find("{NEPOS2}spn_discountConfigured(1250,7)=0(*)."), std::string::npos);
}

TEST(Nepos2, EveryValidationInitialisesTheLibraryAgain) {
    carrega("spacecard_sim.so");
    Handle h(4);
    ASSERT_EQ(valida(h), 0);
    ASSERT_EQ(valida(h), 0);
    // The journal records each call, so two validations show the initialisation repeated before
    // each discount call.
    EXPECT_EQ(teste::le("spacecard.diario"),
              "spn_initializeDll()\nspn_discountConfigured(1250,7)\nspn_initializeDll()\n"
              "spn_discountConfigured(1250,7)\n");
}

TEST(Nepos2, ALibraryThatDoesNotStartCallsNothingMore) {
    carrega("spacecard_sim.so");
    // The script makes initialisation return 2. The journal then holds only that call, and the
    // outcome is a configuration failure without a code in its text.
    teste::grava("spacecard.cfg", "inicializa=2\n");
    Handle h(4);
    ASSERT_EQ(valida(h), 0);
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_EQ(h.c().timeout, 5);
    EXPECT_STREQ(h.c().exibicao, "Falha de configuracao");
    EXPECT_EQ(teste::le("spacecard.diario"), "spn_initializeDll()\n");
    EXPECT_NE(teste::log_zurl().find("{NEPOS2}spn_initializeDll()=2(*)."), std::string::npos);
}

TEST(Nepos2, AMissingLibraryOrFunctionIsAFailureOfConfiguration) {
    {
        // This test loads no build itself. The lookup of spn_initializeDll in
        // spaceCardInterface.so is logged by pega_funcao with result 1 and ends as a configuration
        // failure.
        Handle h(4);
        ASSERT_EQ(valida(h), 0);
        EXPECT_EQ(h.c().resultado, 4);
        EXPECT_EQ(h.c().timeout, 5);
        EXPECT_STREQ(h.c().exibicao, "Falha de configuracao");
        EXPECT_NE(teste::log_zurl().find("{NEPOS2}pega_funcao(,,3,NEPOS2,spaceCardInterface.so,0,spn_initializeDll)=1."),
                  std::string::npos)
            << teste::log_zurl();
    }
}

TEST(Nepos2, AMissingDiscountFunctionFailsToLoadTheLibrary) {
    // This build lacks the discount function. Its lookup is logged with result 2, and the display
    // says the library failed to load rather than naming a configuration failure.
    carrega("spacecard_sim_sem_desconto.so");
    Handle h(4);
    ASSERT_EQ(valida(h), 0);
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_EQ(h.c().timeout, 5);
    EXPECT_STREQ(h.c().exibicao, "Falhou ao carregar a biblioteca.");
    EXPECT_NE(teste::log_zurl().find("spn_discountConfigured)=2."), std::string::npos) << teste::log_zurl();
}

}  // namespace

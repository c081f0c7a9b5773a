// NEPOS2 in the older build: "./spaceCardInterface.so" loaded, started, asked and unloaded for every
// validation; a missing library or function is a failure of configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "teste_antigo.h"

namespace {

using teste::Handle;
using teste::Valor;

// That build of the card library as "./spaceCardInterface.so".
void instala(const char *build) {
    // The path is built under the directory named by PV_STAND_IN_DIR, and the link is made in the
    // current directory because that is the relative path the library is loaded from.
    const std::string caminho = std::string(std::getenv("PV_STAND_IN_DIR")) + "/" + build;
    // symlink fails if the link already exists, so a case that installs again must unlink it
    // first, as the missing-library cases do.
    ASSERT_EQ(symlink(caminho.c_str(), "spaceCardInterface.so"), 0);
}

// Matches any mapping whose path contains spacecard_sim, which covers both installed builds; a
// false result after a validation shows the library was unloaded again.
bool carregada() {
    std::ifstream mapas("/proc/self/maps");
    for (std::string l; std::getline(mapas, l);) {
        if (l.find("spacecard_sim") != std::string::npos) return true;
    }
    return false;
}

// Value 1250 and pvd 7 reach the library as spn_discountConfigured(1250,7) and appear in the log
// as "pvd:7 valor:1250".
int valida(Handle &h) {
    const Valor valor(1250);
    return ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "123", &valor);
}

TEST(Nepos2, TheLibraryServesOneValidationAtATime) {
    instala("spacecard_sim.so");
    // status=7 is expected to give resultado 2 with the operator text, which contains a byte above
    // 0x7F, back as plain ASCII; the later status=0 gives resultado 4 and the validated text.
    teste::grava("spacecard.cfg", "status=7\noperador=Cart\xE3o bloqueado\n");
    Handle h(4);
    ASSERT_EQ(valida(h), 0);
    EXPECT_FALSE(carregada());
    EXPECT_EQ(h.c().resultado, 2);
    EXPECT_EQ(h.c().timeout, 5);
    EXPECT_STREQ(h.c().exibicao, "Cartao bloqueado");
    EXPECT_STREQ(h.c().titulo, "Estacionamento");
    teste::grava("spacecard.cfg", "status=0\n");
    ASSERT_EQ(valida(h), 0);
    EXPECT_FALSE(carregada());
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_STREQ(h.c().exibicao, "Cartao validado");
    // Each validation starts, asks and finalizes the library once, so two validations leave this
    // sequence twice in the journal.
    const std::string chamadas = "spn_initializeDll()\nspn_discountConfigured(1250,7)\nspn_finalizeDll()\n";
    EXPECT_EQ(teste::le("spacecard.diario"), chamadas + chamadas);
    const std::string log = teste::log_soap();
    EXPECT_NE(log.find("[ZFIMTRN]{NEPOS2}pvd:7 valor:1250"), std::string::npos) << log;
}

TEST(Nepos2, AMissingLibraryOrFunctionLeavesTheFailureOfConfiguration) {
    struct Caso {
        const char *build;  // null: no library
        const char *registro;
        const char *chamadas;
    };
    // Without a library the load fails; without the discount function the library is never
    // started, so the journal stays empty in both cases.
    const Caso casos[] = {
        {nullptr, "[ZFIMTRN]{NEPOS2}carga ./spaceCardInterface.so[", ""},
        {"spacecard_sim_sem_desconto.so", "[ZFIMTRN]{NEPOS2}./spaceCardInterface.so nao contem spn_discountConfigured [", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.registro);
        // Removes the link left by an earlier case or test, so each case starts without a library.
        unlink("spaceCardInterface.so");
        if (c.build != nullptr) instala(c.build);
        Handle h(4);
        ASSERT_EQ(valida(h), 0);
        EXPECT_EQ(h.c().resultado, 4);
        EXPECT_EQ(h.c().timeout, 5);
        EXPECT_STREQ(h.c().exibicao, "Falha de configuracao");
        EXPECT_FALSE(carregada());
        EXPECT_EQ(teste::le("spacecard.diario"), c.chamadas);
        EXPECT_NE(teste::log_soap().find(c.registro), std::string::npos) << teste::log_soap();
    }
}

TEST(Nepos2, ALibraryThatDoesNotStartIsNotAsked) {
    instala("spacecard_sim.so");
    // inicializa=9 makes the start fail; only the start is journaled, so neither the discount nor
    // the finalize is called, yet the library is still unloaded.
    teste::grava("spacecard.cfg", "inicializa=9\n");
    Handle h(4);
    ASSERT_EQ(valida(h), 0);
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_STREQ(h.c().exibicao, "Falha de configuracao");
    EXPECT_EQ(teste::le("spacecard.diario"), "spn_initializeDll()\n");
    EXPECT_FALSE(carregada());
}

}  // namespace

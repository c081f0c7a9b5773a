// The pin-code build as a store installs it alone: the library with the deliverables of its line (and theirs),
// without the SMS codes, the back office or the XML library that the other builds load with.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pvtest_pares.h"
#include "pvtest_processo.h"

namespace {

using Linhas = std::map<std::string, std::vector<std::string>>;

// The deliverable lines of the tree: each deliverable and the deliverables it links against.
Linhas linhas_de_entrega() {
    Linhas linhas;
    std::ifstream f(pvtest::fonte("cmake/deliverable-links.txt"));
    for (std::string l; std::getline(f, l);) {
        l = l.substr(0, l.find('#'));
        const size_t dois_pontos = l.find(':');
        if (dois_pontos == std::string::npos) continue;
        std::istringstream nome(l.substr(0, dois_pontos));
        std::istringstream ligacoes(l.substr(dois_pontos + 1));
        std::string n;
        if (!(nome >> n)) continue;
        std::vector<std::string> &destino = linhas[n];
        for (std::string x; ligacoes >> x;) destino.push_back(x);
    }
    return linhas;
}

// The deliverable and every deliverable that its line reaches, line after line.
std::set<std::string> com_o_que_liga(const std::string &biblioteca, const Linhas &linhas) {
    std::set<std::string> achadas;
    std::vector<std::string> falta = {biblioteca};
    while (!falta.empty()) {
        const std::string b = falta.back();
        falta.pop_back();
        if (!achadas.insert(b).second) continue;
        const auto l = linhas.find(b);
        if (l != linhas.end()) falta.insert(falta.end(), l->second.begin(), l->second.end());
    }
    return achadas;
}

TEST(LojaSoDePin, LoadsWithTheDeliverablesOfItsLineAlone) {
    const Linhas linhas = linhas_de_entrega();
    ASSERT_EQ(linhas.count("libpvpromopin"), 1u);
    const std::string loja = std::string(std::getenv("PV_TEST_DIR")) + "/loja";
    const std::string construidas = std::getenv("PV_LIB_DIR");
    ASSERT_EQ(mkdir(loja.c_str(), 0777), 0);
    for (const std::string &b : com_o_que_liga("libpvpromopin", linhas)) {
        const std::string arquivo = "/" + b + ".so.rh9";
        ASSERT_EQ(symlink((construidas + arquivo).c_str(), (loja + arquivo).c_str()), 0) << arquivo;
    }

    // The loader finds nothing but the store's folder and the system's libraries.
    std::string saida;
    const int status = pvtest::roda_programa({PVTEST_CARREGA, "libpvpromopin.so.rh9", "libpvpromosms.so.rh9",
                                              "libpvbackoffice.so.rh9", "libpvxml.so.rh9"},
                                             pvtest::ProcessoNovo{{}, loja}, &saida);
    EXPECT_EQ(saida, "");
    EXPECT_EQ(status, 0);
}

}  // namespace

// What the back-office client's tests share: the loopback back office of each case, configuration files that
// point at it, XML handles that discard their documents, files and the HTTP client's log.
#ifndef TESTE_RETAGUARDA_H
#define TESTE_RETAGUARDA_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "httpc_test_util.h"
#include "pvbackoffice.h"
#include "pvtest_retaguarda.h"

namespace teste_retaguarda {

using httpc_teste::grava;

inline std::string log_inteiro() { return httpc_teste::log_inteiro(); }
inline bool log_tem(const std::string &texto) { return log_inteiro().find(texto) != std::string::npos; }

// The back office of this case, started on first use.
inline pvtest::RetaguardaSoap &servidor() {
    static pvtest::RetaguardaSoap s;
    static const bool iniciou = s.inicia();
    EXPECT_TRUE(iniciou);
    return s;
}

// A configuration file naming the back office, with more lines. The time-out is generous: answers come at
// once, and a loaded or emulated machine makes no failure of them.
inline void configura(const std::string &arquivo, const std::string &mais = "") {
    grava(arquivo, "endereco=" + servidor().endereco() + "\ntimeout=30\n" + mais);
}

// The SaaS redirector is the same server (it serves the service named in the SOAP header).
inline void configura_saas(const std::string &arquivo) {
    grava(arquivo, "saas_endereco=" + servidor().endereco() + "\n");
}

inline std::string le(const std::string &arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool existe(const std::string &arquivo) {
    struct stat st;
    return stat(arquivo.c_str(), &st) == 0;
}

// An XML handle that discards its document.
struct Documento {
    ZXML h = nullptr;
    Documento() = default;
    explicit Documento(const std::string &xml) { EXPECT_EQ(ZXML_carrega_string(&h, xml.c_str()), 0) << xml; }
    ~Documento() { ZXML_descarta(&h); }
    Documento(const Documento &) = delete;
    Documento &operator=(const Documento &) = delete;
    // The text of a child of the root, or "" when there is none.
    std::string filho(const char *nome) {
        char buf[512] = "";
        if (h == nullptr || ZXML_extrai_texto_de_tag(&h, -1, nome, buf, sizeof buf, 0) != 0) return "";
        return buf;
    }
};

}  // namespace teste_retaguarda

#endif  // TESTE_RETAGUARDA_H

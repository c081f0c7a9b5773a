// What the tests of both builds of the back-office client share: the loopback back office of each case,
// configuration files that point at it, XML handles that discard their documents, and files.
#ifndef PVTEST_CLIENTE_RETAGUARDA_H
#define PVTEST_CLIENTE_RETAGUARDA_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pvtest_retaguarda.h"
#include "pvxml.h"

namespace pvtest::cliente {

inline void grava(const std::string &caminho, const std::string &texto) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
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

// The back office of this case, started on first use.
inline RetaguardaSoap &servidor() {
    static RetaguardaSoap s;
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

// Only two configuration files in the working folder: the common layer, which names the SaaS redirector, and
// the given one, which names the back office; an address that only that file holds proves its numbers.
inline void so_o_arquivo(const std::string &arquivo, const std::string &mais = "") {
    std::vector<std::string> velhos;
    if (DIR *d = opendir(".")) {
        while (const dirent *e = readdir(d)) {
            const std::string nome = e->d_name;
            if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".CFG") == 0) velhos.push_back(nome);
        }
        closedir(d);
    }
    for (const std::string &nome : velhos) std::remove(nome.c_str());
    configura_saas("JQWS0000.CFG");
    configura(arquivo, mais);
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

// How the client writes a text element: '<', '>' and '&' by name, bytes from 0x80 as hexadecimal references.
inline std::string escapa(const std::string &texto) {
    std::string saida;
    for (unsigned char c : texto) {
        if (c == '<') {
            saida += "&lt;";
        } else if (c == '>') {
            saida += "&gt;";
        } else if (c == '&') {
            saida += "&amp;";
        } else if (c >= 0x80) {
            char ref[8];
            std::snprintf(ref, sizeof ref, "&#x%02X;", c);
            saida += ref;
        } else {
            saida += static_cast<char>(c);
        }
    }
    return saida;
}

// The document as the client writes it into a text element.
inline std::string como_texto(Documento &d) {
    char *texto = nullptr;
    EXPECT_EQ(ZXML_grava_xml_em_string(&d.h, &texto), 0);
    const std::string t = texto != nullptr ? texto : "";
    ZXML_libera_string_gravado(&d.h);
    return escapa(t);
}

}  // namespace pvtest::cliente

#endif  // PVTEST_CLIENTE_RETAGUARDA_H

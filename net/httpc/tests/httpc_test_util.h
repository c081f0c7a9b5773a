// What the HTTP client's tests share: the library started once per program, a stub shared by the cases of a
// program, contexts and strings that free themselves, configuration files and the lines of the log channel.
#ifndef HTTPC_TEST_UTIL_H
#define HTTPC_TEST_UTIL_H

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pvhttpc.h"
#include "pvtest_http.h"

namespace httpc_teste {

struct Biblioteca : ::testing::Environment {
    void SetUp() override { ASSERT_EQ(ZURL_inicializa(0, nullptr, nullptr, nullptr), 0); }
    void TearDown() override { ZURL_termina(); }
};

struct LiberaZurl {
    void operator()(ZURL *z) const { ZURL_destroi(z); }
};
using Contexto = std::unique_ptr<ZURL, LiberaZurl>;

inline Contexto novo_contexto(int flags = 0) {
    ZURL *z = nullptr;
    EXPECT_EQ(ZURL_cria(&z, flags), 0);
    return Contexto(z);
}

struct LiberaStrdinam {
    void operator()(STRDINAM *s) const { STRDINAM_destroi(s); }
};
using Texto = std::unique_ptr<STRDINAM, LiberaStrdinam>;

inline Texto novo_texto() {
    STRDINAM *s = nullptr;
    EXPECT_EQ(STRDINAM_cria(&s), 0);
    return Texto(s);
}

// Performs the request; the response body in *corpo (may be null).
inline int executa(ZURL *z, std::string *corpo = nullptr) {
    Texto s = novo_texto();
    const int rc = ZURL_exec_string(z, s.get());
    if (corpo != nullptr) *corpo = STRDINAM_str(s.get());
    return rc;
}

inline std::string efet_url(ZURL *z, int *rc = nullptr) {
    Texto s = novo_texto();
    const int r = ZURL_pega_efet_url(z, s.get());
    if (rc != nullptr) *rc = r;
    return STRDINAM_str(s.get());
}

inline void grava(const std::string &caminho, const std::string &texto) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

// The stub of this test program, started on first use and shared by its cases; each case finds it without
// requests and without a script.
inline pvtest::ServidorHttp &stub() {
    static pvtest::ServidorHttp servidor;
    static const bool iniciou = servidor.inicia();
    EXPECT_TRUE(iniciou);
    pvtest::ServidorHttp *s = &servidor;
    static const ::testing::TestInfo *caso = nullptr;
    const ::testing::TestInfo *atual = ::testing::UnitTest::GetInstance()->current_test_info();
    if (atual != caso) {
        caso = atual;
        s->limpa();
        s->roteiro("{}");
    }
    return *s;
}

// A configuration file "<nome>" pointing at the stub, with more lines. The time-out is generous (an answer
// comes at once) so that a loaded or emulated machine makes no failure; later lines may set another.
inline void cfg_do_stub(const std::string &nome, const std::string &mais = "") {
    grava(nome, "endereco=" + stub().endereco() + "\ntimeout=30\n" + mais);
}

// The same for contexts that are given a URL: the whole transfer and its connection phase, which takes in the TLS
// handshake (the certificate store read under the emulator is slow on a loaded machine).
inline void com_folga(ZURL *z) {
    ZURL_muda_timeout(z, 30);
    ZURL_muda_cnx_timeout(z, 29);
}

// The lines of the channel's log files, line ends removed.
inline std::vector<std::string> linhas_do_log() {
    std::vector<std::string> nomes;
    if (DIR *d = opendir("LGZURL")) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".ZL1") == 0) nomes.push_back(n);
        }
        closedir(d);
    }
    std::sort(nomes.begin(), nomes.end());
    std::vector<std::string> linhas;
    for (const std::string &n : nomes) {
        std::ifstream in("LGZURL/" + n, std::ios::binary);
        std::string l;
        while (std::getline(in, l)) {
            while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
            linhas.push_back(l);
        }
    }
    return linhas;
}

// The whole log as one text.
inline std::string log_inteiro() {
    std::string t;
    for (const std::string &l : linhas_do_log()) t += l + "\n";
    return t;
}

// True when a line of the log ends with the text.
inline bool log_tem_linha(const std::string &fim) {
    for (const std::string &l : linhas_do_log()) {
        if (l.size() >= fim.size() && l.compare(l.size() - fim.size(), fim.size(), fim) == 0) return true;
    }
    return false;
}

}  // namespace httpc_teste

#endif  // HTTPC_TEST_UTIL_H

// What the FTP client's tests share: the servers of the program, configuration files naming them, clients that
// free themselves, and files of the case's folder and of the served folders.
#ifndef FTP_TEST_UTIL_H
#define FTP_TEST_UTIL_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pvhttpc.h"
#include "pvtest_conteudo.h"
#include "pvtest_ftp.h"

namespace ftp_teste {

constexpr const char *kPrefixo = "FTPT";
constexpr const char *kSufixo = ".CFG";
constexpr int kTimeout = 20;  // generous: the servers answer at once, a loaded machine must not fail a case

inline const pvtest::ServidorFtp &ftp() { return pvtest::ServidorFtp::global(); }
inline const pvtest::ServidorSftp &sftp() { return pvtest::ServidorSftp::global(); }
inline const pvtest::ServidorVsftpd &vsftpd() { return pvtest::ServidorVsftpd::global(); }

// Every case starts with both served folders empty.
class Ftp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ftp().ativo());
        ftp().limpa();
    }
};

// The client's configuration "FTPT0000.CFG": a server's address and user, with more lines.
inline void configura_para(const std::string &url, const std::string &usuario, const std::string &senha,
                           const std::string &mais = "") {
    std::ofstream("FTPT0000.CFG") << "ftp_endereco=" << url << "\nftp_usuario=" << usuario << "\nftp_senha=" << senha
                                  << "\n" << mais;
}

// The same for pyftpdlib.
inline void configura(const std::string &mais = "") { configura_para(ftp().url(), "pdv", "segredo", mais); }

struct LiberaCliente {
    void operator()(ZURLFTPCLI *c) const { ZURLFTPCLI_destroi(c); }
};
using Cliente = std::unique_ptr<ZURLFTPCLI, LiberaCliente>;

inline Cliente cliente(const char *prefixo = kPrefixo, int opcoes_log = 2) {
    ZURLFTPCLI *c = nullptr;
    EXPECT_EQ(ZURLFTPCLI_cria(&c, kTimeout, opcoes_log, prefixo, kSufixo, 0, -1, -1), 0);
    return Cliente(c);
}

inline void grava(const std::string &caminho, const std::string &texto) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

// A file of a server's folder (relative to it), its folders made.
inline void na_raiz(const std::string &raiz, const std::string &relativo, const std::string &texto) {
    size_t inicio = 0;
    for (size_t barra; (barra = relativo.find('/', inicio)) != std::string::npos; inicio = barra + 1) {
        mkdir((raiz + "/" + relativo.substr(0, barra)).c_str(), 0755);
    }
    grava(raiz + "/" + relativo, texto);
}

// A file of the pyftpdlib folder.
inline void no_servidor(const std::string &relativo, const std::string &texto) { na_raiz(ftp().raiz(), relativo, texto); }

inline std::string do_servidor(const std::string &relativo) { return pvtest::conteudo(ftp().raiz() + "/" + relativo); }

inline bool existe(const std::string &caminho) {
    struct stat st;
    return lstat(caminho.c_str(), &st) == 0;
}

// Every entry below a folder, relative to it ("d/" for a folder), sorted: what a server holds.
inline std::vector<std::string> arvore(const std::string &raiz, const std::string &relativo = "") {
    std::vector<std::string> nomes;
    DIR *d = opendir((raiz + "/" + relativo).c_str());
    if (d == nullptr) return nomes;
    while (const dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string nome = relativo + e->d_name;
        struct stat st;
        if (lstat((raiz + "/" + nome).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            nomes.push_back(nome + "/");
            for (const std::string &dentro : arvore(raiz, nome + "/")) nomes.push_back(dentro);
        } else {
            nomes.push_back(nome);
        }
    }
    closedir(d);
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

}  // namespace ftp_teste

#endif  // FTP_TEST_UTIL_H

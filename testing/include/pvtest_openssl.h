// The openssl command-line tool as an independent reference for tests of the cipher and signing libraries:
// running it, files and hexadecimal text, and RSA key pairs made in the test's working folder.
#ifndef PVTEST_OPENSSL_H
#define PVTEST_OPENSSL_H

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pvtest {

// Runs a shell command (the openssl tool is a host program, which an emulated test starts all the same) and
// returns what it wrote to its standard output; *status receives its exit status (-1 when it did not run).
inline std::string executa(const std::string &comando, int *status = nullptr) {
    std::string saida;
    FILE *p = popen(comando.c_str(), "r");
    if (p == nullptr) {
        if (status != nullptr) *status = -1;
        return saida;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
    const int rc = pclose(p);
    if (status != nullptr) *status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
    return saida;
}

// openssl with the arguments; true when it exited with 0.
inline bool openssl(const std::string &argumentos, std::string *saida = nullptr) {
    int status = -1;
    std::string out = executa("openssl " + argumentos + " 2>/dev/null", &status);
    if (saida != nullptr) *saida = out;
    return status == 0;
}

inline std::string le_arquivo(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline bool grava_arquivo(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

inline bool existe(const std::string &path) {
    std::ifstream f(path);
    return f.good();
}

inline std::string hex(const void *dados, size_t n, bool maiusculas = false) {
    static const char minusc[] = "0123456789abcdef";
    static const char maiusc[] = "0123456789ABCDEF";
    const char *digitos = maiusculas ? maiusc : minusc;
    const auto *p = static_cast<const uint8_t *>(dados);
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digitos[p[i] >> 4];
        s += digitos[p[i] & 15];
    }
    return s;
}

inline std::string hex(const std::string &bytes, bool maiusculas = false) {
    return hex(bytes.data(), bytes.size(), maiusculas);
}

inline std::string de_hex(const std::string &texto) {
    std::string bytes;
    for (size_t i = 0; i + 1 < texto.size(); i += 2)
        bytes += static_cast<char>(std::stoi(texto.substr(i, 2), nullptr, 16));
    return bytes;
}

// Splits a signed file into what comes before its last line and that line without its CR LF; false when the
// file does not end with CR LF.
inline bool separa_ultima_linha(const std::string &arquivo, std::string *antes, std::string *linha) {
    if (arquivo.size() < 2 || arquivo.compare(arquivo.size() - 2, 2, "\r\n") != 0) return false;
    const size_t fim = arquivo.size() > 2 ? arquivo.rfind('\n', arquivo.size() - 3) : std::string::npos;
    const size_t inicio = fim == std::string::npos ? 0 : fim + 1;
    *antes = arquivo.substr(0, inicio);
    *linha = arquivo.substr(inicio, arquivo.size() - 2 - inicio);
    return true;
}

// The names in a folder (without "." and ".."), sorted.
inline std::vector<std::string> lista(const std::string &diretorio) {
    std::vector<std::string> nomes;
    if (DIR *d = opendir(diretorio.c_str())) {
        for (const dirent *e = readdir(d); e != nullptr; e = readdir(d)) {
            const std::string nome = e->d_name;
            if (nome != "." && nome != "..") nomes.push_back(nome);
        }
        closedir(d);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// Everything the files of a folder hold, in name order: the dated files of a log, for example.
inline std::string le_diretorio(const std::string &diretorio) {
    std::string tudo;
    for (const std::string &nome : lista(diretorio)) tudo += le_arquivo(diretorio + "/" + nome);
    return tudo;
}

// Whether the openssl tool accepts a PKCS#1 v1.5 signature (bytes) of data under digest md ("md5", "sha1")
// with the public key in a PEM file.
inline bool verifica_assinatura(const std::string &md, const std::string &dados, const std::string &assinatura,
                                const std::string &publica_path) {
    return grava_arquivo("verifica.dados", dados) && grava_arquivo("verifica.sig", assinatura) &&
           openssl("dgst -" + md + " -verify " + publica_path + " -signature verifica.sig verifica.dados");
}

// An RSA key pair of the given size made by the openssl tool into <nome>.pem (private, PKCS#8) and
// <nome>.pub.pem (public); the private key text is kept for the calls that take it from memory.
struct ParRsa {
    std::string privada_path, publica_path, privada_pem, publica_pem;
};

inline bool gera_par_rsa(const std::string &nome, int bits, ParRsa *par) {
    par->privada_path = nome + ".pem";
    par->publica_path = nome + ".pub.pem";
    if (!openssl("genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:" + std::to_string(bits) + " -out " +
                 par->privada_path))
        return false;
    if (!openssl("pkey -in " + par->privada_path + " -pubout -out " + par->publica_path)) return false;
    par->privada_pem = le_arquivo(par->privada_path);
    par->publica_pem = le_arquivo(par->publica_path);
    return !par->privada_pem.empty() && !par->publica_pem.empty();
}

}  // namespace pvtest

#endif  // PVTEST_OPENSSL_H

// Helpers of the log service's tests: the faked clock, reading log files back, and plain descriptors.
#ifndef PVLOG_TESTS_LOG_TESTE_H
#define PVLOG_TESTS_LOG_TESTE_H

#include "pvlog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace teste {

// The test runner preloads libfaketime reading this file at every clock call: "@date" starts a running clock
// at that local time, a date without "@" stops the clock there; no file, the real clock.
inline void relogio_falso(const std::string &spec) {
    std::ofstream("faketime.rc", std::ios::trunc) << spec << "\n";
}

inline void relogio_real() { std::remove("faketime.rc"); }

inline bool existe(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

inline std::string le(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void grava(const std::string &path, const std::string &conteudo) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << conteudo;
}

// The lines of a log text split at CR LF, without the line ends.
inline std::vector<std::string> linhas(const std::string &texto) {
    std::vector<std::string> out;
    size_t inicio = 0;
    for (size_t fim; (fim = texto.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2) {
        out.push_back(texto.substr(inicio, fim - inicio));
    }
    if (inicio < texto.size()) out.push_back(texto.substr(inicio));
    return out;
}

// The text of a line after its prefix of compact hour and minute (format bits 0x40): "HM tid ".
inline std::string sem_prefixo(const std::string &linha) {
    const size_t a = linha.find(' ');
    const size_t b = a == std::string::npos ? a : linha.find(' ', a + 1);
    return b == std::string::npos ? linha : linha.substr(b + 1);
}

// The caller's lines of a log written with format bits 0x40: no header, blank or status lines.
inline std::vector<std::string> textos(const std::string &path) {
    std::vector<std::string> out;
    for (const std::string &l : linhas(le(path))) {
        if (l.empty() || l.rfind("~$|", 0) == 0 || l.find("(lnx)[up=") != std::string::npos ||
            l.find(" fechado[up=") != std::string::npos || l.find(" desinstalado[up=") != std::string::npos) {
            continue;
        }
        out.push_back(sem_prefixo(l));
    }
    return out;
}

inline long id_da_thread() { return static_cast<long>(syscall(SYS_gettid)); }

// An undated log appended to one file, with a compact prefix.
inline LOGGEN_DEF descritor_fixo(const char *path, uint8_t modo = LOGGEN_ARQ_ACRESCENTA) {
    LOGGEN_DEF d{};
    d.nome = "TESTE";
    d.path = path;
    d.formato = LOGGEN_FMT_COMPACTO;
    d.modo_arquivo = modo;
    d.tamanho = 102400;
    d.enchimento = 26;
    return d;
}

// A dated daily log appended in the directory path, as the fiscal-printer log is configured.
inline LOGGEN_DEF descritor_datado(const char *path, uint8_t modo = LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_DATADO) {
    LOGGEN_DEF d{};
    d.nome = "TESTE";
    d.path = path;
    d.formato = 0x42;
    d.modo_arquivo = modo;
    d.tamanho = 102400;
    d.enchimento = 26;
    d.dias_mantidos = 12;
    d.dias_apagados = 10;
    return d;
}

// The level-gated and unlocked writers take an argument list.
inline int com_lista(int (*escritor)(LOGGEN_DEF *, const char *, va_list), LOGGEN_DEF *d, const char *formato,
                     ...) {
    va_list args;
    va_start(args, formato);
    const int r = escritor(d, formato, args);
    va_end(args);
    return r;
}

inline int com_ponteiro(int (*escritor)(LOGGEN_DEF *, const char *, va_list *), LOGGEN_DEF *d, const char *formato,
                        ...) {
    va_list args;
    va_start(args, formato);
    const int r = escritor(d, formato, &args);
    va_end(args);
    return r;
}

}  // namespace teste

#endif  // PVLOG_TESTS_LOG_TESTE_H

// Whole files written and read back by the dictionary's tests, in the test's working folder.
#ifndef PVDICT_TESTS_ARQUIVOS_H
#define PVDICT_TESTS_ARQUIVOS_H

#include <fstream>
#include <iterator>
#include <string>

namespace pvdict_teste {

inline void grava(const std::string &caminho, const std::string &conteudo) {
    std::ofstream(caminho, std::ios::binary) << conteudo;
}

inline std::string le(const std::string &caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace pvdict_teste

#endif  // PVDICT_TESTS_ARQUIVOS_H

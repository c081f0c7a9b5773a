// Parameter files in tests: writing one byte for byte, and reading it through TRATARG_le_arquivo into the list
// of words its callback received (tests that link libpvargs).
#ifndef PVTEST_ARQUIVO_DE_ARGUMENTOS_H
#define PVTEST_ARQUIVO_DE_ARGUMENTOS_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pvargs.h"

namespace pvtest {

// Writes conteudo to caminho (relative to the test's working folder) exactly as given: no line end is added.
inline void escreve_arquivo(const std::string& caminho, const std::string& conteudo) {
  FILE* f = std::fopen(caminho.c_str(), "wb");
  ASSERT_NE(f, nullptr) << caminho;
  ASSERT_EQ(std::fwrite(conteudo.data(), 1, conteudo.size(), f), conteudo.size());
  ASSERT_EQ(std::fclose(f), 0);
}

// Reads caminho with TRATARG_le_arquivo and calls trata with each word, in order; returns its result.
inline int le_arquivo_de_argumentos(const std::string& caminho, int flags, const char* comentario,
                                    const std::function<void(char* palavra)>& trata) {
  struct Repasse {
    static int chama(char* palavra, void* a, void*, int) {
      (*static_cast<const std::function<void(char*)>*>(a))(palavra);
      return 1;
    }
  };
  return TRATARG_le_arquivo(flags, caminho.c_str(), comentario, &Repasse::chama,
                            const_cast<std::function<void(char*)>*>(&trata), nullptr);
}

// What TRATARG_le_arquivo returned and the words it handed on.
struct PalavrasLidas {
  int resultado;
  std::vector<std::string> palavras;
};

inline PalavrasLidas le_palavras(const std::string& caminho, int flags, const char* comentario) {
  PalavrasLidas lidas{0, {}};
  lidas.resultado =
      le_arquivo_de_argumentos(caminho, flags, comentario, [&lidas](char* palavra) { lidas.palavras.push_back(palavra); });
  return lidas;
}

}  // namespace pvtest

#endif

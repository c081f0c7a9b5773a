// What the journal tests share: a context in the test's folder, the files of the journal directory, and the
// blocks of an operation file read back.
#ifndef JORNAL_TESTE_H
#define JORNAL_TESTE_H

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "pvjournal.h"
#include "pvtest_conteudo.h"
#include "pvtest_jornal.h"

namespace jornal_teste {

struct Contexto {
  ZFDET_contexto *c = ZFDET_cria();
  ~Contexto() { ZFDET_destroi(c); }
  Contexto() = default;
  Contexto(const Contexto &) = delete;
  Contexto &operator=(const Contexto &) = delete;
};

inline void escreve(const std::string &caminho, const std::string &bytes) {
  std::ofstream(caminho, std::ios::binary) << bytes;
}

// The names in a directory, sorted, without "." and "..".
inline std::vector<std::string> arquivos(const std::string &diretorio = "ZFDET") {
  std::vector<std::string> nomes;
  if (DIR *d = opendir(diretorio.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") nomes.push_back(n);
    }
    closedir(d);
  }
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

using Bloco = pvtest::BlocoJornal;
using pvtest::blocos_de;
inline std::string bloco(int tipo, const std::string &dados) { return pvtest::bloco_jornal(tipo, dados); }
inline std::vector<Bloco> blocos_do_arquivo(const std::string &nome) { return pvtest::blocos_do_arquivo("ZFDET/" + nome); }

constexpr const char *kChave1 = "012000000123181220241";  // 21 characters: not a key
constexpr const char *kChaveA = "01200000012318122024";
constexpr const char *kChaveB = "01200000012418122024";

}  // namespace jornal_teste

#endif

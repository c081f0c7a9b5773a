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

struct Bloco {
  int tipo;
  std::string dados;
  bool operator==(const Bloco &o) const { return tipo == o.tipo && dados == o.dados; }
};

// One block as it is stored: total length, type, data length, empty extra part, data.
inline std::string bloco(int tipo, const std::string &dados) {
  const size_t total = dados.size() + 7;
  std::string b;
  b += static_cast<char>(total & 0xFF);
  b += static_cast<char>(total >> 8);
  b += static_cast<char>(tipo);
  b += static_cast<char>(dados.size() & 0xFF);
  b += static_cast<char>(dados.size() >> 8);
  b += '\0';
  b += '\0';
  return b + dados;
}

// Every block of the bytes, empty ones too, read with ZFDET_extrai_decodificado.
inline std::vector<Bloco> blocos_de(const std::string &bytes) {
  std::vector<Bloco> v;
  ZFDET_extrai_decodificado(
      bytes.data(), static_cast<int>(bytes.size()), nullptr,
      [](const void *d, int n, void *u, int tipo) {
        static_cast<std::vector<Bloco> *>(u)->push_back({tipo, std::string(static_cast<const char *>(d), n)});
        return 0;
      },
      &v);
  return v;
}

inline std::vector<Bloco> blocos_do_arquivo(const std::string &nome) {
  return blocos_de(pvtest::conteudo("ZFDET/" + nome));
}

constexpr const char *kChave1 = "012000000123181220241";  // 21 characters: not a key
constexpr const char *kChaveA = "01200000012318122024";
constexpr const char *kChaveB = "01200000012418122024";

}  // namespace jornal_teste

#endif

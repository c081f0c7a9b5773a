// Tests' look at electronic-journal operation files (tests that link libpvjournal): blocks built as they are
// stored, and the blocks of a file or of bytes read back.
#ifndef PVTEST_JORNAL_H
#define PVTEST_JORNAL_H

#include <ostream>
#include <string>
#include <vector>

#include "pvjournal.h"
#include "pvtest_conteudo.h"

namespace pvtest {

struct BlocoJornal {
  int tipo;
  std::string dados;
  bool operator==(const BlocoJornal &o) const { return tipo == o.tipo && dados == o.dados; }
};

inline std::ostream &operator<<(std::ostream &o, const BlocoJornal &b) { return o << b.tipo << ":" << b.dados; }

// One block as it is stored: total length, type, data length, empty extra part, data.
inline std::string bloco_jornal(int tipo, const std::string &dados) {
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

// Every block of the bytes, empty ones too.
inline std::vector<BlocoJornal> blocos_de(const std::string &bytes) {
  std::vector<BlocoJornal> v;
  ZFDET_extrai_decodificado(
      bytes.data(), static_cast<int>(bytes.size()), nullptr,
      [](const void *d, int n, void *u, int tipo) {
        static_cast<std::vector<BlocoJornal> *>(u)->push_back({tipo, std::string(static_cast<const char *>(d), n)});
        return 0;
      },
      &v);
  return v;
}

// The blocks of an operation file (a path relative to the test's folder).
inline std::vector<BlocoJornal> blocos_do_arquivo(const std::string &caminho) { return blocos_de(conteudo(caminho)); }

}  // namespace pvtest

#endif

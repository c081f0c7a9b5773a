// A fresh emulated printer made as an installation makes it: blank state files, then fiscalised through the
// command entry of the emulation library linked with the test.
#include <cstdio>
#include <string>
#include <vector>

#include "pvktrcb.h"
#include "pvtest_kt7v.h"

namespace pvtest {

namespace {

// Uses the same naming as the state files elsewhere, for example 6 gives "Q91Q0006.XXX" inside the
// folder.
std::string caminho(const std::string &diretorio, int numero) {
  char nome[16];
  std::snprintf(nome, sizeof nome, "Q91Q%04d.XXX", numero);
  return diretorio.empty() ? nome : diretorio + "/" + nome;
}

bool grava(const std::string &arquivo, const std::vector<uint8_t> &bytes) {
  std::FILE *f = std::fopen(arquivo.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Reports success only when every byte was written and the close also succeeded.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

void grava_arquivos_novos(const std::string &diretorio) {
  // Both results of grava are ignored here, so dispositivo_novo goes on to the commands even if a
  // file could not be written.
  grava(caminho(diretorio, 6), std::vector<uint8_t>(static_cast<size_t>(kt7v::kTamMemoriaFiscal), 0xFF));
  grava(caminho(diretorio, 8), std::vector<uint8_t>(kt7v::kTamImagem, 0));
}

int dispositivo_novo(const std::string &diretorio, const char *fabricacao) {
  grava_arquivos_novos(diretorio);
  struct Passo {
    int codigo;
    const char *texto;
  };
  const Passo passos[] = {{KTRCB_MODO_2, ""}, {KTRCB_SUBCOMANDO, "21"}, {'2', ""},         {'D', ""},
                          {'E', fabricacao},  {'F', ""},                {'2', ""},         {KTRCB_SUBCOMANDO, "22"},
                          {'0', "Z"}};
  // The commands run in order, and the first nonzero answer is returned at once, so later steps
  // are not sent. Each step's answer bytes go into a fresh buffer that is then discarded.
  for (const Passo &p : passos) {
    char resposta[KTRCB_TAM_RESPOSTA];
    int tam = 0;
    const int r = KTRCB_executa_comando(p.codigo, p.texto, resposta, &tam);
    if (r != 0) return r;
  }
  return 0;
}

}  // namespace pvtest

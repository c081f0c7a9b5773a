// Fuzz target: a run of commands through KTRCB_executa_comando on a prepared state (a memory image with the day
// open, mode 2 selected) in a folder of its own. The input is split at 0xFF bytes; each piece is one command: its
// first byte picks the code (the special codes, the free lines and the native codes), the rest is the argument.
// Every answer must fit the answer area. Every input starts from the same state, the library's and the folder's,
// copied once after the preparation, so that an input replays to the same outcome.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "nucleo.h"
#include "pvktrcb.h"
#include "pvtest_pasta_fuzz.h"

namespace {

// The prepared state: the library's record, and the folder's subfolders (parents first) and files (path
// relative to it, contents).
ktrcb::Nucleo nucleo_inicial;
std::vector<std::string> pastas_iniciais;
std::vector<std::pair<std::string, std::string>> arquivos_iniciais;

int guarda_um(const char *caminho, const struct stat *st, int tipo, struct FTW *ftw) {
  if (tipo == FTW_D && ftw->level > 0) pastas_iniciais.emplace_back(caminho);
  if (tipo != FTW_F || !S_ISREG(st->st_mode)) return 0;
  std::string conteudo;
  if (std::FILE *f = std::fopen(caminho, "rb")) {
    char bloco[4096];
    for (size_t n; (n = std::fread(bloco, 1, sizeof bloco, f)) > 0;) conteudo.append(bloco, n);
    std::fclose(f);
  }
  arquivos_iniciais.emplace_back(caminho, std::move(conteudo));
  return 0;
}

// Everything below the folder, the folder itself kept.
int apaga_conteudo(const char *caminho, const struct stat *, int, struct FTW *ftw) {
  return ftw->level == 0 ? 0 : std::remove(caminho);
}

void restaura_estado() {
  nftw(".", apaga_conteudo, 8, FTW_DEPTH | FTW_PHYS);
  for (const std::string &p : pastas_iniciais) mkdir(p.c_str(), 0777);
  for (const auto &a : arquivos_iniciais) {
    if (std::FILE *f = std::fopen(a.first.c_str(), "wb")) {
      std::fwrite(a.second.data(), 1, a.second.size(), f);
      std::fclose(f);
    }
  }
  ktrcb::nucleo = nucleo_inicial;
}

int codigo(uint8_t b) {
  static const int kEspeciais[] = {KTRCB_MODO_1, KTRCB_MODO_2, KTRCB_SUBCOMANDO, KTRCB_MODO_1B, 0, -1, 300};
  if (b < 7) return kEspeciais[b];
  return 33 + (b - 7) % 92;  // '!' to '|', past 'y'
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The state's files are written back for every input: in memory where the system allows.
  if (chdir(pvtest::pasta_de_fuzz("fuzz_rcpt")) != 0) std::abort();
  uint8_t imagem[ktrcb::img::kTamanho] = {};
  imagem[ktrcb::img::kNumeroEcf + 1] = 0x01;
  imagem[ktrcb::img::kDecimais] = 2;
  imagem[ktrcb::img::kEstado] = 2;
  const uint8_t data[3] = {0x18, 0x12, 0x24};
  std::memcpy(imagem + ktrcb::img::kData, data, 3);
  if (std::FILE *f = std::fopen("Q91Q0008.XXX", "wb")) {
    std::fwrite(imagem, 1, sizeof imagem, f);
    std::fclose(f);
  }
  KTRCB_executa_comando(KTRCB_MODO_2, "", nullptr, nullptr);
  ktrcb::jornal::fecha();
  nucleo_inicial = ktrcb::nucleo;
  nftw(".", guarda_um, 8, FTW_PHYS);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  restaura_estado();
  std::string texto;
  for (size_t i = 0; i <= tamanho; ++i) {
    if (i < tamanho && dados[i] != 0xFF) {
      texto += static_cast<char>(dados[i]);
      continue;
    }
    if (!texto.empty()) {
      char resposta[KTRCB_TAM_RESPOSTA + 16];
      std::memset(resposta, 0x5A, sizeof resposta);
      int tam = -1;
      KTRCB_executa_comando(codigo(static_cast<uint8_t>(texto[0])), texto.c_str() + 1, resposta, &tam);
      if (tam > KTRCB_TAM_RESPOSTA) std::abort();
      for (size_t k = KTRCB_TAM_RESPOSTA; k < sizeof resposta; ++k) {
        if (resposta[k] != 0x5A) std::abort();
      }
    }
    texto.clear();
  }
  // The journal an input opened is closed before its state is dropped.
  ktrcb::jornal::fecha();
  return 0;
}

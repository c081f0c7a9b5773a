// Fuzz target: a run of commands through KTRCB_executa_comando on a prepared state (a memory image with the day
// open, mode 2 selected) in a folder of its own. The input is split at 0xFF bytes; each piece is one command: its
// first byte picks the code (the special codes, the free lines and the native codes), the rest is the argument.
// Every answer must fit the answer area; the journal the commands may switch on is emptied after each input.
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nucleo.h"
#include "pvktrcb.h"

namespace {

void esvazia(const char *pasta) {
  if (DIR *d = opendir(pasta)) {
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      unlink((std::string(pasta) + "/" + e->d_name).c_str());
    }
    closedir(d);
  }
}

char pasta[] = "/tmp/fuzz_rcpt_XXXXXX";

int remove_um(const char *caminho, const struct stat *, int, struct FTW *) { return std::remove(caminho); }

// The folder goes with the process.
void remove_pasta() { nftw(pasta, remove_um, 8, FTW_DEPTH | FTW_PHYS); }

int codigo(uint8_t b) {
  static const int kEspeciais[] = {KTRCB_MODO_1, KTRCB_MODO_2, KTRCB_SUBCOMANDO, KTRCB_MODO_1B, 0, -1, 300};
  if (b < 7) return kEspeciais[b];
  return 33 + (b - 7) % 92;  // '!' to '|', past 'y'
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (mkdtemp(pasta) == nullptr || chdir(pasta) != 0) std::abort();
  std::atexit(remove_pasta);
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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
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
  // The next input starts from a closed journal and the mode that the inputs may have changed back.
  ktrcb::jornal::fecha();
  ktrcb::jornal::liga_jornal(false);
  ktrcb::jornal::liga_impressao(true);
  esvazia("ZFDET");
  std::remove("KT7V_CONFIG.TXT");
  KTRCB_executa_comando(KTRCB_MODO_2, "", nullptr, nullptr);
  return 0;
}

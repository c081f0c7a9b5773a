// Time per item of a 100-item sale through KTRCB_executa_comando, as the receipt driver sends it: the memory
// image written back (and synchronised) after every command, the journal on. The device layer prints nothing,
// so what is measured is the emulation itself. Files go to a fresh folder under TMPDIR (or /tmp).
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "pvktrcb.h"
#include "pvtest_kt7v.h"

namespace {

constexpr int kItens = 100;

int remove_um(const char *caminho, const struct stat *, int, struct FTW *) { return std::remove(caminho); }

// An item line of 48 columns (the null device layer's), amount at column 44, tax code F and the '#' mark.
std::string item(int i) {
  char linha[64];
  std::snprintf(linha, sizeof linha, "    PRODUTO %03d%*s%d,%02d F#", i, 26, "", 1 + i % 9, i % 100);
  return std::string(linha).substr(0, 48);
}

void executa(int codigo, const char *texto) {
  char resposta[KTRCB_TAM_RESPOSTA];
  int tam = 0;
  if (KTRCB_executa_comando(codigo, texto, resposta, &tam) != KTRCB_OK) std::abort();
}

void BM_VendaDe100Itens(benchmark::State &state) {
  const char *tmp = std::getenv("TMPDIR");
  std::string pasta = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pvrcptbench.XXXXXX";
  if (mkdtemp(&pasta[0]) == nullptr || chdir(pasta.c_str()) != 0) std::abort();
  pvtest::grava_kt7v();
  KTRCB_executa_comando(KTRCB_MODO_2, "", nullptr, nullptr);
  executa('y', "000001");
  executa('y', "9930");
  std::string linhas[kItens];
  for (int i = 0; i < kItens; ++i) {
    linhas[i] = item(i);
    if (linhas[i].size() != 48) std::abort();
  }
  for (auto _ : state) {
    executa('8', "");
    for (const std::string &l : linhas) executa(';', l.c_str());
    executa('9', "");
  }
  state.counters["por_item"] =
      benchmark::Counter(kItens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kItens);
  if (chdir("/") != 0) std::abort();
  nftw(pasta.c_str(), remove_um, 8, FTW_DEPTH | FTW_PHYS);
}
BENCHMARK(BM_VendaDe100Itens)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

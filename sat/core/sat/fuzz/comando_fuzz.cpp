// Fuzz target: outside bytes as command texts on the simulated SAT device (adapter "TANCA"): the first byte picks
// how the rest goes: a sale CF-e as it is or in Base64, a cancellation CF-e, a test CF-e, or a whole command
// text. Each run starts on a fresh device; whatever the text, the controller answers a code and the device
// never holds a CF-e twice.
#include <dlfcn.h>
#include <ftw.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvbase64.h"
#include "pvsat.h"

namespace {

char g_pasta[] = "/tmp/fuzz_sat_comando.XXXXXX";
MRVSAT_contexto *g_contexto = nullptr;
void (*g_reinicia)() = nullptr;
int (*g_cfes)() = nullptr;
const char *(*g_chave)(int) = nullptr;

std::string base64(const std::string &bytes) {
  std::string saida(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  if (ZBASE64_codifica(&saida[0], static_cast<int>(saida.size()), bytes.data(), static_cast<int>(bytes.size()),
                       0) != 0)
    std::abort();
  return saida.c_str();
}

int apaga(const char *caminho, const struct stat *, int, struct FTW *) { return remove(caminho); }

// The run's folder goes when the run ends.
void apaga_pasta() { nftw(g_pasta, apaga, 8, FTW_DEPTH | FTW_PHYS); }

}  // namespace

// The device and the adapter are loaded first by their paths in this build, so that the controller and the
// adapter find them already loaded when they ask for them by name; the files go to a folder of the run's own.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (mkdtemp(g_pasta) == nullptr || chdir(g_pasta) != 0) std::abort();
  std::atexit(apaga_pasta);
  void *simulador = dlopen(SATSIM_ARQUIVO, RTLD_NOW | RTLD_GLOBAL);
  if (simulador == nullptr || dlopen(ADAPTADOR_ARQUIVO, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::abort();
  }
  g_reinicia = reinterpret_cast<void (*)()>(dlsym(simulador, "SATSIM_reinicia"));
  g_cfes = reinterpret_cast<int (*)()>(dlsym(simulador, "SATSIM_cfes"));
  g_chave = reinterpret_cast<const char *(*)(int)>(dlsym(simulador, "SATSIM_chave"));
  if (FILE *f = std::fopen("MRVSAT.CFG", "w")) {
    std::fputs("CODIGO_ATIVACAO=12345678\nMODELO_SAT=TANCA\nMS_XX98=1\nMS_RECARGA=1\nMS_VAZIO=1\n"
               "MS_SESSAO_DIVERGENTE=1\nMS_CONSULTA=1\n",
               f);
    std::fclose(f);
  }
  if (g_reinicia == nullptr || g_cfes == nullptr || g_chave == nullptr || MRVSAT_p_cria(&g_contexto) != 0 ||
      MRVSAT_p_inicializa(g_contexto) != 0)
    std::abort();
  MRVSAT_p_muda_nivel_log(g_contexto, 0);
  MRVSAT_p_guarda_signAC(g_contexto, "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  g_reinicia();
  const std::string resto(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::string comando;
  switch (data[0] % 5) {
    case 0: comando = "3|||" + resto; break;
    case 1: comando = "30|||" + base64(resto); break;
    case 2: comando = "6|||" + resto; break;
    case 3: comando = resto; break;
    default: {
      // A sale first, then its cancellation with the outside CF-e.
      STRDINAM *r = nullptr;
      MRVSAT_p_processa_comando(g_contexto,
                                "3|||<CFe><infCFe><ide><signAC/></ide></infCFe></CFe>", &r, nullptr);
      STRDINAM_destroi(r);
      comando = "4|||" + std::string(g_cfes() > 0 ? g_chave(0) : "") + "|" + resto;
    }
  }
  STRDINAM *resposta = nullptr;
  const int r = MRVSAT_p_processa_comando(g_contexto, comando.c_str(), &resposta, nullptr);
  if (r != 0 && resposta != nullptr && r != 25229 && r != 25230 && r != 25244 && r != 25245 && r != 25207)
    std::abort();
  STRDINAM_destroi(resposta);
  if (g_cfes() > 2) std::abort();
  return 0;
}

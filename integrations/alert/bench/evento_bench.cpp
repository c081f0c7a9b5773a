// Time of an item registration against 2,000 exceptions of type 1 (the item list), which the event reads from
// the active table, record by record, at every call; beside it the time of 2,000 bare reads of that table, the
// floor the event stands on. No exception applies, so nothing is sent. Files go to a fresh folder under TMPDIR
// (or /tmp).
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "pvalert.h"
#include "pvtabfile.h"

namespace {

constexpr int kExcecoes = 2000;
constexpr int kTamRegistro = 28;  // a record of type 1

int remove_um(const char *caminho, const struct stat *, int, struct FTW *) { return std::remove(caminho); }

// The folder, the exception file loaded and activated, and the library started (no server answers: the start
// gives 4 and keeps what the events need).
struct Cenario {
    std::string pasta;
    Cenario() {
        const char *tmp = std::getenv("TMPDIR");
        pasta = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pvalertbench.XXXXXX";
        if (mkdtemp(&pasta[0]) == nullptr || chdir(pasta.c_str()) != 0) std::abort();
        std::FILE *f = std::fopen(ZPALERT_ARQUIVO, "w");
        for (int i = 0; i < kExcecoes; ++i) {
            std::fprintf(f, "000           0%04d   11%-50d000000235959#\n", i % 10000, 1000000 + i);
        }
        std::fclose(f);
        if (ZPALERT_LerConfiguracaoDasExcecoes(nullptr, 12) != 0 || ZPALERT_CopiarArquivosDeControle() != 0) {
            std::abort();
        }
        ZPALERT_TratouConfiguracao("ZPALERT_IP_REMOTO=127.0.0.1");
        ZPALERT_TratouConfiguracao("ZPALERT_PORT_BASE=1");
        if (ZPALERT_InicializarVigilon(12) != 4) std::abort();
    }
    ~Cenario() {
        ZPALERT_EncerrarVigilon();
        if (chdir("/") != 0) std::abort();
        nftw(pasta.c_str(), remove_um, 8, FTW_DEPTH | FTW_PHYS);
    }
};

Cenario &cenario() {
    static Cenario c;
    return c;
}

void BM_RegistroDeItemContra2000Excecoes(benchmark::State &state) {
    cenario();
    ZPALERT_evento ev;
    std::memset(&ev, 0, sizeof ev);
    ev.pdv = 12;
    ev.operador = 345;
    ev.cupom = 1;
    ev.u.item.codigo = 42;
    std::strcpy(ev.u.item.descricao, "ITEM");
    ev.u.item.quantidade1 = 1;
    for (auto _ : state) {
        if (ZPALERT_RegistroDeItemEmCupom(&ev) != 0) std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistroDeItemContra2000Excecoes)->Unit(benchmark::kMicrosecond);

void BM_2000LeiturasDaTabela(benchmark::State &state) {
    cenario();
    unsigned char registro[kTamRegistro];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kExcecoes; ++i) {
            if (TABARQ_le(301, i, registro, kTamRegistro) != 0) std::abort();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_2000LeiturasDaTabela)->Unit(benchmark::kMicrosecond);

}  // namespace

// Lines per second (wall clock) of the log service against a plain buffered write of the same line to a FILE*.
#include "pvlog.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A driver's entry line, as the fiscal-printer drivers log every call.
#define LINHA "registra_item(%s,%s,%s,%s,%s,%s)..."
#define ARGS "7891234567895", "ARROZ TIPO 1 5KG", "1000", "2199", "T1", "UN"

// A fresh folder under TMPDIR (or /tmp) for the files of one benchmark.
std::string pasta() {
    const char *tmp = std::getenv("TMPDIR");
    std::string modelo = std::string(tmp && *tmp ? tmp : "/tmp") + "/pvlogbench.XXXXXX";
    if (!mkdtemp(&modelo[0])) std::abort();
    return modelo;
}

void apaga(const std::string &dir, const std::string &arquivo) {
    std::remove((dir + "/" + arquivo).c_str());
    rmdir(dir.c_str());
}

LOGGEN_DEF descritor(const std::string &path) {
    LOGGEN_DEF d{};
    d.nome = "BENCH";
    d.path = path.c_str();
    d.formato = 0x42;
    d.modo_arquivo = LOGGEN_ARQ_ACRESCENTA;
    d.tamanho = 102400;
    d.enchimento = 26;
    return d;
}

// Every line locked, prefixed, written and pushed to the disk, as the service does for its callers.
void BM_LogLines(benchmark::State &state) {
    const std::string dir = pasta();
    const std::string path = dir + "/log.ZL1";
    LOGGEN_DEF d = descritor(path);
    LOGGEN_instala(&d, 0);
    for (auto _ : state) LOGGEN_printf(&d, LINHA, ARGS);
    LOGGEN_desinstala(&d);
    state.SetItemsProcessed(state.iterations());
    apaga(dir, "log.ZL1");
}
BENCHMARK(BM_LogLines)->UseRealTime();

// The same lines held in the circular buffer: the service's own cost without the file.
void BM_LogLinesRing(benchmark::State &state) {
    const std::string dir = pasta();
    const std::string path = dir + "/log.ZL1";
    LOGGEN_DEF d = descritor(path);
    LOGGEN_instala(&d, 0);
    LOGGEN_bufcirc_ativa(&d, 1000);
    for (auto _ : state) LOGGEN_printf(&d, LINHA, ARGS);
    LOGGEN_bufcirc_descarta(&d);
    LOGGEN_desinstala(&d);
    state.SetItemsProcessed(state.iterations());
    apaga(dir, "log.ZL1");
}
BENCHMARK(BM_LogLinesRing)->UseRealTime();

// A plain buffered write of the same line (with a prefix of the same shape) to a FILE*.
void BM_PlainFprintf(benchmark::State &state) {
    const std::string dir = pasta();
    FILE *f = std::fopen((dir + "/plain.txt").c_str(), "ab");
    const long tid = static_cast<long>(syscall(SYS_gettid));
    for (auto _ : state) {
        std::fprintf(f, "E79 %ld " LINHA "\r\n", tid, ARGS);
    }
    std::fclose(f);
    state.SetItemsProcessed(state.iterations());
    apaga(dir, "plain.txt");
}
BENCHMARK(BM_PlainFprintf)->UseRealTime();

// The plain write made as durable as the service's: flushed and synchronised after every line.
void BM_PlainFprintfSynced(benchmark::State &state) {
    const std::string dir = pasta();
    FILE *f = std::fopen((dir + "/plain.txt").c_str(), "ab");
    const long tid = static_cast<long>(syscall(SYS_gettid));
    for (auto _ : state) {
        std::fprintf(f, "E79 %ld " LINHA "\r\n", tid, ARGS);
        std::fflush(f);
        fdatasync(fileno(f));
    }
    std::fclose(f);
    state.SetItemsProcessed(state.iterations());
    apaga(dir, "plain.txt");
}
BENCHMARK(BM_PlainFprintfSynced)->UseRealTime();

}  // namespace

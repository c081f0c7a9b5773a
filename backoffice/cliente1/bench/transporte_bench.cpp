// A 1 MB answer through each build's transport: this build's own socket transport against the newer build's
// libcurl one, the same loopback back office and the same call (receita, whose reply document is 1 MB of
// escaped markup and accented text). Run from the source tree (or with PV_SOURCE_DIR); the back office works in
// a temporary folder.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pvbackoffice1.h"
#include "pvtest_retaguarda.h"

namespace {

using Receita = int (*)(const char *, ZXML *);

constexpr size_t kTamanho = 1 << 20;

std::string documento_grande() {
    std::string d = "<?xml version=\\\"1.0\\\" encoding=\\\"ISO-8859-1\\\"?><RECEITA>";
    while (d.size() < kTamanho) d += "<ITEM codigo=\\\"7891000100103\\\">P\\u00e3o de a\\u00e7\\u00facar &amp; caf\\u00e9</ITEM>";
    return d + "</RECEITA>";
}

struct Bancada {
    Bancada() {
        if (std::getenv("PV_SOURCE_DIR") == nullptr) {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd) != nullptr) setenv("PV_SOURCE_DIR", cwd, 1);
        }
        char pasta[] = "/tmp/bench_backoffice1.XXXXXX";
        if (mkdtemp(pasta) == nullptr || chdir(pasta) != 0) std::abort();
        if (!servidor.inicia()) std::abort();
        std::ofstream("RECEIT0_0101.CFG") << "endereco=" << servidor.endereco() << "\npath=\ntimeout=60\n";
        servidor.injeta("[{\"tipo\": \"retorno\", \"vezes\": 1000000000, \"texto\": \"" + documento_grande() + "\"}]");
        nova = dlopen("libpvbackoffice.so.rh9", RTLD_NOW | RTLD_LOCAL);
        if (nova == nullptr) std::abort();
        using Inicializa = int (*)(int, const char *, const char *, const char *);
        reinterpret_cast<Inicializa>(dlsym(nova, "ZURL_inicializa"))(0, nullptr, nullptr, nullptr);
        receita_curl = reinterpret_cast<Receita>(dlsym(nova, "PDVJQWS_receita_v0"));
    }
    pvtest::RetaguardaSoap servidor;
    void *nova = nullptr;
    Receita receita_curl = nullptr;
};

Bancada &bancada() {
    static Bancada b;
    return b;
}

void chama(benchmark::State &estado, Receita receita) {
    bancada();
    for (auto _ : estado) {
        ZXML resposta = nullptr;
        if (receita("7891000100103;2", &resposta) != 0) estado.SkipWithError("receita failed");
        ZXML_descarta(&resposta);
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * static_cast<int64_t>(kTamanho));
}

void BM_RespostaDe1MB_Soquete(benchmark::State &estado) { chama(estado, PDVJQWS_receita_v0); }
void BM_RespostaDe1MB_Curl(benchmark::State &estado) { chama(estado, bancada().receita_curl); }

BENCHMARK(BM_RespostaDe1MB_Soquete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RespostaDe1MB_Curl)->Unit(benchmark::kMillisecond);

}  // namespace

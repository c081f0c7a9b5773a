// Parsing and printing throughput of libpvjson against cJSON on the same documents: a sale with many items, a
// deep document of short arrays, and the three usual comparison documents read from PVJSON_BENCH_DADOS.
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "pvjson.h"

namespace {

// {"cupom":{"coo":123456,...,"itens":[{"seq":1,"codigo":"7891000100103","descricao":"...","qtd":1.000,...}]}}
std::string venda(int itens) {
    std::string s = "{\"cupom\":{\"coo\":123456,\"ccf\":9876,\"operador\":\"Jo\\u00e3o da Silva\","
                    "\"data\":\"2024-03-07\",\"cancelado\":false,\"itens\":[";
    char item[512];
    // The first item gets no leading comma, 512 bytes hold one item, and codigo is 13 digits for
    // any i because %04d takes i % 10000.
    for (int i = 1; i <= itens; ++i) {
        std::snprintf(item, sizeof item,
                      "%s\n  {\"seq\":%d,\"codigo\":\"789100010%04d\",\"descricao\":\"PRODUTO %d \\/ A\\u00c7\\u00daCAR\","
                      "\"qtd\":%d.%03d,\"unitario\":%d.%02d,\"desconto\":-%d,\"aliquota\":\"T18,00\",\"cancelado\":null}",
                      i == 1 ? "" : ",", i, i % 10000, i, 1 + i % 7, i % 1000, 3 + i % 90, i % 100, i % 5);
        s += item;
    }
    return s + "],\"pagamentos\":[{\"forma\":\"Dinheiro\",\"valor\":150.00},{\"forma\":\"Cart\\u00e3o\",\"valor\":-0.5e2}]}}";
}

// Each element is 30 arrays deep inside the outer one, 31 levels, within the 40 that the builder
// keeps in abertos.
std::string aninhado(int vezes) {
    std::string s = "[";
    for (int i = 0; i < vezes; ++i) {
        s += i == 0 ? "" : ",";
        s += std::string(30, '[') + "1,2.5,\"x\",true" + std::string(30, ']');
    }
    return s + "]";
}

void pvjson_parse(benchmark::State &state, const std::string &texto) {
    for (auto _ : state) {
        ZJSON *arvore = ZJSON_parse_string(texto.c_str());
        // SkipWithError does not leave the loop, so a refused document passes nullptr to
        // ZJSON_destroi, as libera in builder.cpp also can.
        if (arvore == nullptr) state.SkipWithError("libpvjson refused the document");
        ZJSON_destroi(arvore);
    }
    // Throughput counts source bytes times iterations, so both libraries are measured against the
    // same length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texto.size()));
}

void cjson_parse(benchmark::State &state, const std::string &texto) {
    for (auto _ : state) {
        cJSON *arvore = cJSON_Parse(texto.c_str());
        if (arvore == nullptr) state.SkipWithError("cJSON refused the document");
        cJSON_Delete(arvore);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texto.size()));
}

// The function-local static builds the 2000-item text once, on first use, and both libraries'
// benchmarks then parse the same string.
const std::string &documento_venda() {
    static const std::string texto = venda(2000);
    return texto;
}

const std::string &documento_aninhado() {
    static const std::string texto = aninhado(500);
    return texto;
}

// A comparison document by file name; empty when the folder or the file is missing.
std::string le_documento(const char *nome) {
    // PVJSON_BENCH_DADOS names the folder; binary mode keeps the file's bytes as they are.
    std::ifstream f(std::string(PVJSON_BENCH_DADOS) + "/" + nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    // A file that did not open leaves f false and gives the empty string; an empty file also gives
    // empty, and both are treated as missing.
    return f ? s.str() : std::string();
}

void pvjson_arquivo(benchmark::State &state, const char *nome) {
    const std::string texto = le_documento(nome);
    if (texto.empty()) {
        state.SkipWithError("comparison document not found");
        return;
    }
    pvjson_parse(state, texto);
}

void cjson_arquivo(benchmark::State &state, const char *nome) {
    const std::string texto = le_documento(nome);
    if (texto.empty()) {
        state.SkipWithError("comparison document not found");
        return;
    }
    cjson_parse(state, texto);
}

// Compact printing of the parsed document; bytes counted are those of the source text, as for parsing.
void pvjson_imprime(benchmark::State &state, const char *nome) {
    const std::string texto = le_documento(nome);
    // Parsing happens once outside the loop, so only printing and freeing are timed.
    ZJSON *arvore = ZJSON_parse_string(texto.c_str());
    if (arvore == nullptr) {
        state.SkipWithError("libpvjson refused the document");
        return;
    }
    for (auto _ : state) {
        char *impresso = ZJSON_print(arvore, 0);
        if (impresso == nullptr) state.SkipWithError("libpvjson could not print the document");
        ZJSON_free(impresso);
    }
    ZJSON_destroi(arvore);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texto.size()));
}

void cjson_imprime(benchmark::State &state, const char *nome) {
    const std::string texto = le_documento(nome);
    cJSON *arvore = cJSON_Parse(texto.c_str());
    if (arvore == nullptr) {
        state.SkipWithError("cJSON refused the document");
        return;
    }
    for (auto _ : state) {
        char *impresso = cJSON_PrintUnformatted(arvore);
        if (impresso == nullptr) state.SkipWithError("cJSON could not print the document");
        cJSON_free(impresso);
    }
    cJSON_Delete(arvore);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texto.size()));
}

void BM_pvjson_venda(benchmark::State &state) { pvjson_parse(state, documento_venda()); }
void BM_cjson_venda(benchmark::State &state) { cjson_parse(state, documento_venda()); }
void BM_pvjson_aninhado(benchmark::State &state) { pvjson_parse(state, documento_aninhado()); }
void BM_cjson_aninhado(benchmark::State &state) { cjson_parse(state, documento_aninhado()); }

}  // namespace

BENCHMARK(BM_pvjson_venda);
BENCHMARK(BM_cjson_venda);
BENCHMARK(BM_pvjson_aninhado);
BENCHMARK(BM_cjson_aninhado);
// Each pair runs libpvjson and then cJSON on one input; BENCHMARK_CAPTURE passes the file name
// through and adds the label to the benchmark's name.
BENCHMARK_CAPTURE(pvjson_arquivo, canada, "canada.json");
BENCHMARK_CAPTURE(cjson_arquivo, canada, "canada.json");
BENCHMARK_CAPTURE(pvjson_arquivo, citm_catalog, "citm_catalog.json");
BENCHMARK_CAPTURE(cjson_arquivo, citm_catalog, "citm_catalog.json");
BENCHMARK_CAPTURE(pvjson_arquivo, twitter, "twitter.json");
BENCHMARK_CAPTURE(cjson_arquivo, twitter, "twitter.json");
BENCHMARK_CAPTURE(pvjson_imprime, canada, "canada.json");
BENCHMARK_CAPTURE(cjson_imprime, canada, "canada.json");
BENCHMARK_CAPTURE(pvjson_imprime, citm_catalog, "citm_catalog.json");
BENCHMARK_CAPTURE(cjson_imprime, citm_catalog, "citm_catalog.json");
BENCHMARK_CAPTURE(pvjson_imprime, twitter, "twitter.json");
BENCHMARK_CAPTURE(cjson_imprime, twitter, "twitter.json");

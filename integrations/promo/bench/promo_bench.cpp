// The engine's costs that grow with the store's data: an item looked up in a list of a million codes, and a value
// suggestion whose first success lies at its limit (a thousand steps of 0.01 away).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pvdict.h"
#include "pvpromo.h"

namespace {

constexpr uint64_t kPrimeiro = 7891000000000;
constexpr int kCodigos = 1000000;

char g_pasta[] = "/tmp/pvpromo_bench.XXXXXX";

// Removes the files the benchmarks wrote and their folder.
void limpa() {
    for (const char *nome : {"PINCZ01P.CFG", "PINCZ02P.CFG", "PINCZ02.CFG"}) unlink(nome);
    if (chdir("/") == 0) rmdir(g_pasta);
}

// A folder of its own for the files, made once and removed at the end.
void pasta_de_trabalho() {
    static const bool feita = mkdtemp(g_pasta) != nullptr && chdir(g_pasta) == 0 && std::atexit(limpa) == 0;
    if (!feita) std::abort();
}

void grava_lista(const char *nome, int n) {
    std::vector<unsigned char> bytes(static_cast<size_t>(n) * 8);
    for (int i = 0; i < n; ++i) {
        const uint64_t c = kPrimeiro + 2 * static_cast<uint64_t>(i);  // even codes: odd ones are absent
        for (int k = 0; k < 8; ++k) bytes[static_cast<size_t>(i) * 8 + k] = static_cast<unsigned char>(c >> (8 * k));
    }
    FILE *f = std::fopen(nome, "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

void grava_campanha(int numero, const std::vector<std::pair<const char *, const char *>> &linhas) {
    ZDIC *d = ZDIC_constroi();
    for (const auto &l : linhas) ZDIC_guarda(d, l.first, l.second);
    ZDIC_cript_guarda(d, "CODIGO_CHAVE", "17279655951921914625");
    char nome[16];
    std::snprintf(nome, sizeof nome, "PINCZ%02d.CFG", numero);
    ZDIC_salva_em_arquivo(d, nome);
    ZDIC_destroi(d);
}

PROMO_VALOR valor(int64_t centavos) {
    PROMO_VALOR v;
    for (int i = 0; i < 6; ++i) v.valor[i] = static_cast<uint8_t>(static_cast<uint64_t>(centavos) >> (8 * i));
    return v;
}

void ItemEntraEmUmMilhaoDeCodigos(benchmark::State &estado) {
    pasta_de_trabalho();
    grava_lista("PINCZ01P.CFG", kCodigos);
    PROMOPUB h;
    PROMOPUB_cria(&h);
    if (!PROMOPUB_inicializou(&h, 11)) std::abort();
    std::vector<std::string> itens;
    for (uint64_t i = 0; i < 4096; ++i) itens.push_back(std::to_string(kPrimeiro + (i * 7919) % (2 * kCodigos)));
    size_t i = 0;
    int achados = 0;
    for (auto _ : estado) {
        achados += PROMOPUB_item_entra(&h, 0, 0, itens[i++ & 4095].c_str());
    }
    benchmark::DoNotOptimize(achados);
    PROMOPUB_destroi(&h);
}
BENCHMARK(ItemEntraEmUmMilhaoDeCodigos);

// A value suggestion of campaign 2 for a sale of 1 item at that value.
void sugestao_de_valor(benchmark::State &estado, int64_t centavos) {
    pasta_de_trabalho();
    grava_lista("PINCZ02P.CFG", 1);
    grava_campanha(2, {{"VALOR_DIVISOR", "10.00"}});
    PROMOPUB h;
    PROMOPUB_cria(&h);
    if (!PROMOPUB_inicializou(&h, 12)) std::abort();
    for (auto _ : estado) {
        if (PROMOPUB_col_tem_sugestao(&h, 40, "1", valor(centavos)) != 1) std::abort();
    }
    PROMOPUB_destroi(&h);
}

// 20.00 makes 2 coupons; the third needs 10.00 more, the suggestion's limit less two steps of 0.01.
void SugestaoDeValorNoLimite(benchmark::State &estado) { sugestao_de_valor(estado, 2000); }
BENCHMARK(SugestaoDeValorNoLimite);

// At 29.99 one more step already wins: what reading the campaign file costs alone.
void SugestaoDeValorNoPrimeiroPasso(benchmark::State &estado) { sugestao_de_valor(estado, 2999); }
BENCHMARK(SugestaoDeValorNoPrimeiroPasso);

}  // namespace

// Compression of 64 KB inputs (one repeated byte, an XML service description, random bytes): the stored
// block format against zlib's deflate at level 1 on the same inputs.
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "pvobj.h"

namespace {

// Every input is exactly this many bytes; the service description is cut down to it.
constexpr size_t kTamanho = 65535;

// Repeats a complex type and message per operation until the text is long enough, then truncates
// it, usually mid-element. Element types rotate through the four names by (op + c) % 4.
std::string descricao_de_servico() {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<definitions name=\"PDVServico\" "
                    "targetNamespace=\"urn:pdv\" xmlns:tns=\"urn:pdv\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                    "<types><xsd:schema targetNamespace=\"urn:pdv\">\n";
    const char *tipos[] = {"xsd:string", "xsd:int", "xsd:dateTime", "xsd:decimal"};
    for (int op = 0; x.size() < kTamanho; ++op) {
        x += "<xsd:complexType name=\"Operacao" + std::to_string(op) + "Requisicao\"><xsd:sequence>\n";
        for (int c = 0; c < 6; ++c)
            x += "  <xsd:element name=\"campo" + std::to_string(c) + "\" type=\"" + tipos[(op + c) % 4] +
                 "\" minOccurs=\"0\"/>\n";
        x += "</xsd:sequence></xsd:complexType>\n<message name=\"Operacao" + std::to_string(op) +
             "\"><part name=\"parameters\" element=\"tns:Operacao" + std::to_string(op) + "Requisicao\"/></message>\n";
    }
    x.resize(kTamanho);
    return x;
}

// 0 gives one repeated byte, 1 the XML text, anything else random bytes. The fixed seed gives both
// benchmarks the same random input on every run. Each generator output is narrowed to its low
// byte.
std::string entrada(int qual) {
    if (qual == 0) return std::string(kTamanho, 'a');
    if (qual == 1) return descricao_de_servico();
    std::mt19937 rng(1);
    std::string r(kTamanho, '\0');
    for (char &c : r) c = static_cast<char>(rng());
    return r;
}

const char *nome(int qual) { return qual == 0 ? "repetido" : qual == 1 ? "xml" : "aleatorio"; }

// The stream is allocated once and cleared on each iteration, so each timed pass compresses one
// whole input into an empty stream. The "saida" counter is the output size left by the last pass.
void BM_putComprimindo(benchmark::State &state) {
    const std::string d = entrada(static_cast<int>(state.range(0)));
    ZStream *s = nullptr;
    ZalocaObjeto(&s, ZStream_rtti);
    for (auto _ : state) {
        ZStream_clear(s);
        ZStream_putComprimindo(s, d.data(), static_cast<unsigned int>(d.size()));
        benchmark::DoNotOptimize(s->dados);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.size()));
    state.counters["saida"] = ZStream_tam(s);
    state.SetLabel(nome(static_cast<int>(state.range(0))));
    ZliberaObjeto(s);
}

void BM_deflate1(benchmark::State &state) {
    const std::string d = entrada(static_cast<int>(state.range(0)));
    // compressBound sizes the buffer for the worst case, so compress2 always has room at level 1.
    std::vector<Bytef> saida(compressBound(d.size()));
    uLongf n = 0;
    for (auto _ : state) {
        // compress2 overwrites n with the compressed length, so it is reset to the buffer's
        // capacity before each call.
        n = saida.size();
        compress2(saida.data(), &n, reinterpret_cast<const Bytef *>(d.data()), d.size(), 1);
        benchmark::DoNotOptimize(saida.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.size()));
    state.counters["saida"] = static_cast<double>(n);
    state.SetLabel(nome(static_cast<int>(state.range(0))));
}

// Each benchmark runs three times, with range 0, 1 and 2 selecting the input.
BENCHMARK(BM_putComprimindo)->DenseRange(0, 2);
BENCHMARK(BM_deflate1)->DenseRange(0, 2);

}  // namespace

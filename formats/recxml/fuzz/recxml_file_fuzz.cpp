// Reads arbitrary files through a table holding every field type, then writes the record back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvrecxml.h"

namespace {
const CNVXMLTAB kTabela[] = {
    {"a", {0, 0, 8, 2}},   {"b", {1, 8, 8, 0}},    {"c", {3, 17, 8, 0}},  {"d", {6, 24, 6, 1}},
    {"e", {7, 30, 12, 0}}, {"f", {9, 32, 8, 3}},   {"g", {13, 40, 1, 0x0204}}, {"h", {15, 41, 6, 0}},
    {"i", {21, 48, 4, 0}}, {"j", {26, 52, 3, 0}},  {"k", {28, 56, 4, 0}}, {"l", {35, 60, 13, 0}},
    {"m", {41, 73, 3, 0}}, {"n", {47, 76, 27, 0}}, {"o", {8, 104, 8, 0x3f01}}, {"p", {0, 112, 18, 4}},
    {"q", {10, 130, 12, 30}}, {"r", {9, 142, 10, 2}}, {"s", {0, 152, 21, 0}}, {"t", {9, 173, 9, 0}},
};

// The files go to a folder of their own, not to wherever the fuzzer was started.
const std::string &pasta() {
    static const std::string p = [] {
        char modelo[] = "/tmp/fuzz_recxml.XXXXXX";
        return std::string(mkdtemp(modelo) != nullptr ? modelo : ".");
    }();
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string entrada = pasta() + "/entrada.xml", saida = pasta() + "/saida.xml";
    FILE *f = std::fopen(entrada.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    unsigned char record[182] = {};
    CNVXML_le_arquivo(entrada.c_str(), kTabela, sizeof kTabela / sizeof kTabela[0], 0, record, sizeof record,
                      nullptr, "R", nullptr);
    CNVXML_grava_arquivo(saida.c_str(), kTabela, sizeof kTabela / sizeof kTabela[0], 0, record,
                         sizeof record, nullptr, "R", nullptr);
    return 0;
}

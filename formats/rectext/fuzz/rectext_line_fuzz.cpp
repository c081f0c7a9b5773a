// Reads arbitrary lines through a table of many column types.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pvrectext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string line(reinterpret_cast<const char *>(data), size);
    struct {
        int32_t i;
        char t[12];
        uint8_t v[6];
        uint8_t b[3];
        uint8_t d[3];
        uint8_t b64[6];
        uint8_t q[6];
    } r = {};
    static const char kConst[] = "|";
    const SDFCAMPO tabela[] = {{6, 5, &r.i},    {11, 0, const_cast<char *>(kConst)}, {10, 11, r.t}, {15, 8, r.v},
                               {18, 9, r.b},    {27, 8, r.d}, {28, 6, r.d}, {29, 6, r.d}, {56, 2, r.b64},
                               {14, 8, r.b64},  {60, 8, r.q}, {0, 1, nullptr}};
    sdffar_le(line.c_str(), tabela);
    return 0;
}

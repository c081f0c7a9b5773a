// Reads arbitrary lines through a table of every column type, then writes the record back into a line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pvrectext.h"

// The input is copied into a std::string so that the reader gets a NUL-terminated line; an
// embedded NUL ends the reading there. Both calls use the sdffar forms, so each table address
// points straight into r or at kConst.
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
        uint8_t bstr[8][17];
        uint8_t codalf[8][30];
        uint8_t binq[10][18];
        char codstr[2][52];
    } r = {};
    static const char kConst[] = "|";
    // Some fields serve several types: r.d takes three date layouts, and r.b64 takes both Base64
    // and packed text. The closing entry has width 1, so the written line ends with CR LF.
    const SDFCAMPO tabela[] = {
        {6, 5, &r.i}, {11, 0, const_cast<char *>(kConst)}, {10, 11, r.t}, {15, 8, r.v}, {18, 9, r.b},
        {27, 8, r.d}, {28, 6, r.d}, {29, 6, r.d}, {56, 2, r.b64}, {14, 8, r.b64}, {60, 8, r.q},
        {31, 40, r.bstr[0]}, {32, 3, r.bstr[1]}, {33, 33, r.bstr[2]}, {34, 31, r.bstr[3]}, {35, 1, r.bstr[4]},
        {36, 26, r.bstr[5]}, {37, 30, r.bstr[6]}, {38, 21, r.bstr[7]},
        {39, 20, r.codalf[0]}, {40, 3, r.codalf[1]}, {41, 32, r.codalf[2]}, {42, 12, r.codalf[3]},
        {43, 9, r.codalf[4]}, {44, 36, r.codalf[5]}, {45, 44, r.codalf[6]}, {57, 20, r.codalf[7]},
        {46, 25, r.binq[0]}, {47, 23, r.binq[1]}, {48, 5, r.binq[2]}, {49, 28, r.binq[3]}, {50, 31, r.binq[4]},
        {51, 40, r.binq[5]}, {52, 35, r.binq[6]}, {53, 38, r.binq[7]}, {54, 40, r.binq[8]}, {55, 60, r.binq[9]},
        {61, 55, r.codstr[0]}, {62, 52, r.codstr[1]}, {0, 1, nullptr}};
    sdffar_le(line.c_str(), tabela);
    char saida[1200];
    // The return value is ignored; a line that outgrows the buffer stops early and still gets its
    // NUL.
    sdffar_escreve(saida, tabela, sizeof saida);
    return 0;
}

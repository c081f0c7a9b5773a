// The benchmark's scene, shared with the measurement on the emulated target (a test case run on demand): a
// registered-tag file of 5,000 recent registrations and ten tags that the reader sends, none of them registered.
#ifndef RFID_CENARIO_H
#define RFID_CENARIO_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace rfid_cenario {

constexpr int kRegistros = 5000;
constexpr int kTags = 10;

// Writes "TAG00100W.RFI" in the working folder: 5,000 'O' records of this moment.
inline bool grava_registros() {
    const uint32_t agora = static_cast<uint32_t>(std::time(nullptr));
    std::string bytes;
    for (int i = 0; i < kRegistros; ++i) {
        char r[32] = {};
        std::snprintf(r, 25, "3035E1A4883775%010X", i);
        r[25] = 'O';
        for (int b = 0; b < 4; ++b) r[28 + b] = static_cast<char>(agora >> (8 * b));
        bytes.append(r, sizeof r);
    }
    std::FILE *f = std::fopen("TAG00100W.RFI", "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The reader's lines of the ten tags, each EPC and CR.
inline std::vector<std::string> linhas_das_tags() {
    std::vector<std::string> linhas;
    for (int i = 0; i < kTags; ++i) {
        char epc[25];
        std::snprintf(epc, sizeof epc, "3035E1A4883775%010X", 100000 + i);
        linhas.push_back(std::string(epc) + "\r");
    }
    return linhas;
}

}  // namespace rfid_cenario

#endif

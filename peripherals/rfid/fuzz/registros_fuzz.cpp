// The registered-tag file read back whatever it holds: the input is the file, then a tag looked up, registered and
// freed; the tag is registered exactly while it should be.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "rfid_internal.h"
#include "pvtest_pasta_fuzz.h"

namespace {

constexpr const char *kArquivo = "TAG00100W.RFI";

void fecha_arquivo() { rfid::fecha_arquivo(); }

// The table file lives in the working folder: a folder of this run's own, in memory where the system allows,
// removed at the end (after the file is closed).
void prepara_pasta() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    if (chdir(pvtest::pasta_de_fuzz("pvrfidfuzz")) != 0) std::abort();
    std::atexit(fecha_arquivo);
    rfid::nivel_log(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    prepara_pasta();
    rfid::fecha_arquivo();
    // The first 24 bytes name the tag; the rest is the file (records of 32 bytes, the last one maybe cut).
    const size_t n = tamanho < rfid::kTamEpc ? tamanho : rfid::kTamEpc;
    const std::string epc(reinterpret_cast<const char *>(dados), strnlen(reinterpret_cast<const char *>(dados), n));
    if (std::FILE *f = std::fopen(kArquivo, "wb")) {
        std::fwrite(dados + n, 1, tamanho - n, f);
        std::fclose(f);
    }
    const uint32_t agora = static_cast<uint32_t>(std::time(nullptr));
    rfid::registrado(epc);
    if (!rfid::registra(epc, agora)) return 0;
    if (!rfid::registrado(epc)) std::abort();
    if (!rfid::libera(epc)) std::abort();
    if (rfid::registrado(epc)) std::abort();
    return 0;
}

// Fuzz target: arbitrary bytes read as the saved form of an ISO 8583 message.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "protegido.h"
#include "pvsoapsrv.h"

// Writes the input to a temporary file and reads it back with ZMensagemIso_leDeArquivo inside
// protegido.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 16384) return 0;
    // The process id keeps the file of each parallel fuzzing process apart, and the static builds
    // the path once.
    static const std::string caminho = "/tmp/fuzz_soap_iso_" + std::to_string(getpid()) + ".txt";
    FILE *f = std::fopen(caminho.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ZMensagemIso *volatile m = nullptr;
    protegido([&] {
        ZalocaObjeto((void *)&m, ZMensagemIso_rtti);
        ZMensagemIso_leDeArquivo(m, caminho.c_str());
    });
    ZliberaObjeto(m);
    // Removing the file each run keeps /tmp from filling.
    std::remove(caminho.c_str());
    return 0;
}

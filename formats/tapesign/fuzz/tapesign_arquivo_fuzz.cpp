// Fuzz target: arbitrary bytes as a detail-tape file in the named-file form, signed with a raw block and
// with a signature, each keeping the input; a signed file lands in the output folder only, ends with an
// "EAD" line, and the input is never touched.
#include "pvtapesign.h"

#include "fuzz_assinatura.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string le(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Checks and removes what the signing wrote to the output folder: at most one file, ending in an "EAD" line.
int confere_saida() {
    DIR *d = opendir("saida");
    if (d == nullptr) std::abort();
    int arquivos = 0;
    for (const dirent *e = readdir(d); e != nullptr; e = readdir(d)) {
        const std::string nome = e->d_name;
        if (nome == "." || nome == "..") continue;
        const std::string path = "saida/" + nome;
        const std::string assinado = le(path);
        if (assinado.size() < 3 + 256 + 2 || assinado.compare(assinado.size() - 261, 3, "EAD") != 0) std::abort();
        unlink(path.c_str());
        ++arquivos;
    }
    closedir(d);
    return arquivos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    pvfuzz::entra_na_pasta();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string conteudo(reinterpret_cast<const char *>(data), size);
    std::ofstream("RFD0001", std::ios::binary) << conteudo;
    for (const int flags : {ZRFD_FLAG_MANTEM, ZRFD_FLAG_MANTEM | ZRFD_FLAG_ASSINATURA | ZRFD_FLAG_SO_DIGEST}) {
        const int rc = ZRFD_001("RFD0001", "saida", flags | ZRFD_FLAG_CHAVE, pvfuzz::chaves().privada.c_str());
        if (confere_saida() != (rc == ZRFD_OK ? 1 : 0)) std::abort();
        if (le("RFD0001") != conteudo) std::abort();
    }
    if (access("../RFD0001", F_OK) == 0) std::abort();
    return 0;
}

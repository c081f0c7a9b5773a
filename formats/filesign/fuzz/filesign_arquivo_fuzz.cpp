// Fuzz target: arbitrary bytes as a file to sign in the named-file form, and as a hexadecimal signature to
// check. A signed file never lands outside the output folder, and the input is deleted exactly when it was
// signed.
#include "pvfilesign.h"

#include "fuzz_assinatura.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void esvazia(const char *diretorio) {
    DIR *d = opendir(diretorio);
    if (d == nullptr) std::abort();
    for (const dirent *e = readdir(d); e != nullptr; e = readdir(d)) {
        const std::string nome = e->d_name;
        if (nome != "." && nome != "..") unlink((std::string(diretorio) + "/" + nome).c_str());
    }
    closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    pvfuzz::entra_na_pasta();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const pvfuzz::Chaves &c = pvfuzz::chaves();
    const std::string conteudo(reinterpret_cast<const char *>(data), size);
    std::ofstream("RFD0001", std::ios::binary) << conteudo;

    const int rc = ZAD_006("RFD0001", "saida", ZAD_FLAG_CHAVE, c.privada.c_str(), ZAD_DIGEST_MD5);
    if ((rc == ZAD_OK) == (access("RFD0001", F_OK) == 0)) std::abort();
    std::remove("RFD0001");
    if (access("../RFD0001", F_OK) == 0) std::abort();
    esvazia("saida");

    const int v = ZAD_012("x", 1, c.publica.c_str(), conteudo.c_str(), static_cast<int>(conteudo.size()),
                          ZAD_FLAG_HEX, ZAD_DIGEST_SHA1);
    if (v != ZAD_FORMATO && v != ZAD_VERIFICACAO) std::abort();
    return 0;
}

// The file-server receiver over outside bytes: each byte goes through the receive machine of a server with
// no client, its files written to a folder of its own and removed afterwards.
#include "filesrv_internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

void esvazia(const char *pasta) {
    if (DIR *d = opendir(pasta)) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] != '.') std::remove((std::string(pasta) + "/" + e->d_name).c_str());
        }
        closedir(d);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    static const bool pronto = mkdir("filesrv_fuzz", 0755) == 0 || errno == EEXIST;
    if (!pronto) return 0;
    SRVARQ h{};
    if (SRVARQ_cria(&h, 1) != 0) return 0;
    SRVARQ_muda_diretorio(&h, "filesrv_fuzz");
    SRVARQ_ESTADO *e = h.estado;
    for (size_t i = 0; i < n; ++i) {
        if (!pvfilesrv::recebe_byte(e, dados[i])) {
            // What the server does when its connection ends.
            if (e->conexao.arquivo != nullptr) {
                std::fclose(e->conexao.arquivo);
                e->conexao.arquivo = nullptr;
                std::remove(e->conexao.caminho);
            }
            e->conexao.estado_rx = 0;
        }
        SRVARQ_EVENTO ev;
        if (i % 7 == 0) SRVARQ_ha_evento(&h, &ev);
    }
    if (e->conexao.arquivo != nullptr) std::fclose(e->conexao.arquivo);
    e->conexao.arquivo = nullptr;
    SRVARQ_encerra(&h);
    esvazia("filesrv_fuzz");
    return 0;
}

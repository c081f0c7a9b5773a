// The event document reader over outside bytes: they arrive as one file on server a (through its receive
// machine) and the event is taken, read, echoed (to no client) and its files removed.
#include "filesrv_internal.h"
#include "pvxmlsrv.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    static const bool pronto = mkdir("xmlsrv_fuzz", 0755) == 0 || errno == EEXIST;
    if (!pronto || n > 65533) return 0;
    SRVXML h{};
    if (SRVXML_cria(&h) != 0) return 0;
    SRVXML_muda_diretorio(&h, "xmlsrv_fuzz");
    SRVARQ_ESTADO *a = h.bloco->servidor[0].estado;
    pvfilesrv::recebe_byte(a, static_cast<uint8_t>(n & 0xFF));
    pvfilesrv::recebe_byte(a, static_cast<uint8_t>(n >> 8));
    for (size_t i = 0; i < n; ++i) pvfilesrv::recebe_byte(a, dados[i]);
    SRVXML_EVENTO ev;
    if (SRVXML_ha_evento(&h, &ev) == 1) {
        char nome[SRVARQ_TAM_NOME];
        std::remove(SRVXML_nome_ev(&h, nome, &ev));
    }
    SRVXML_encerra(&h);
    if (DIR *d = opendir("xmlsrv_fuzz")) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] != '.') std::remove((std::string("xmlsrv_fuzz/") + e->d_name).c_str());
        }
        closedir(d);
    }
    return 0;
}

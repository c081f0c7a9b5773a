// Lines of the remote file list and of stamp files, listed names and names sent to a server, of any bytes: parsed
// and checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ftp_interno.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    const std::string texto(reinterpret_cast<const char *>(dados), n);
    pvurl::LinhaRemota r;
    if (pvurl::analisa_linha_remota(texto, &r)) {
        if (r.carimbo.compare(0, 2, "$$") != 0) std::abort();
        if (pvurl::caminho_relativo_aceito(r.relativo) && r.relativo.find("/../") != std::string::npos) std::abort();
    }
    pvurl::carimbo_do_arquivo(texto);
    if (pvurl::nome_listado_aceito(texto) && texto.find('/') != std::string::npos) std::abort();
    // Undoing escapes never takes a raw line end away.
    if (pvurl::nome_para_o_servidor(texto, true) && !pvurl::nome_para_o_servidor(texto, false)) std::abort();
    const std::string escapado = pvurl::escapa_caminho(texto);
    const size_t meio = n / 2;
    pvurl::casa_mascara(texto.substr(0, meio).c_str(), texto.substr(meio).c_str());
    (void)escapado;
    return 0;
}

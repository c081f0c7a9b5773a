// Official version lists of any bytes: parsed, compared with the process-wide list and printed back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pvversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    static const bool registrado = [] {
        const ZVERSMOD_PAR tabela[] = {{ZVERSMOD_NOME, "caixa"}, {ZVERSMOD_VERSAO, "2.1.0"}};
        return ZVERSGLOB_registrou_versao(tabela, 2) != 0;
    }();
    (void)registrado;
    const std::string texto(reinterpret_cast<const char *>(dados), n);
    ZVERS_trata_lista_oficial(texto.c_str());
    ZVERS_libera_texto_json(ZVERS_gera_texto_json(0));
    return 0;
}

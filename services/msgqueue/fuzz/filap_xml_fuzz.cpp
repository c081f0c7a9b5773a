// Fuzz target: an XML text read as the queue parameters' form (with and without defaults, from the root and
// from the first element below it), then described.
#include <cstdint>
#include <string>

#include "pvmsgqueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tam) {
    const std::string texto(reinterpret_cast<const char *>(dados), tam);
    ZXML xml;
    ZXML_inicializa(&xml);
    if (ZXML_carrega_string(&xml, texto.c_str()) == 0) {
        for (int com_defaults = 0; com_defaults < 2; ++com_defaults) {
            ZFILAP *p = nullptr;
            if (ZFILAP_cria(&p) != 0) break;
            ZFILAP_extrai_def_de_xml(&xml, -1, p, com_defaults);
            if (ZXML_procura_subnivel(&xml, 0, -1, "fila", nullptr) == 0) ZFILAP_extrai_def_de_xml(&xml, 0, p, com_defaults);
            char descricao[64];
            ZFILAP_descreve(p, descricao, sizeof descricao);
            ZFILAP_descr_resumido(p, descricao, sizeof descricao);
            ZFILAP_destroi(&p);
        }
    }
    ZXML_descarta(&xml);
    return 0;
}

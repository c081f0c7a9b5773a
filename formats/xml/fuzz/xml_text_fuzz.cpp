// Loads arbitrary text and walks it with the cursor and typed reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pvxml.h"

// The copy adds the terminating NUL that c_str needs, so a NUL byte inside the input ends the text
// there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ZXML h;
    ZXML_inicializa(&h);
    // The reads run only on a loaded document, while a failed load still reaches ZXML_descarta
    // below.
    if (ZXML_carrega_string(&h, text.c_str()) == 0) {
        char buf[64];
        unsigned char bin[8];
        int d, m, a, hh, mi, s;
        // -1 in place of a slot starts each search from the document, as the tests use it.
        ZXML_extrai_UTF8_texto_de_tag(&h, -1, "a", buf, sizeof buf, 0);
        ZXML_extrai_binario(&h, -1, "b", bin, 8);
        ZXML_extrai_data_AAAA_MM_DD(&h, -1, "c", &d, &m, &a, &hh, &mi, &s);
        // The fields the library's callers read, in their documents (SAT answers, back-office replies, events).
        for (const char *tag : {"tipo", "resultado", "RESULTADO", "CODIGO_ERRO", "DH_ATUAL", "dEmi", "vCFe"}) {
            ZXML_extrai_texto_de_tag(&h, -1, tag, buf, sizeof buf, 0);
            ZXML_extrai_UTF8_binario(&h, -1, tag, bin, 8);
            ZXML_extrai_data(&h, -1, tag, &d, &m, &a, &hh, &mi, &s);
            ZXML_extrai_UTF8_data_DD_MM_AAAA(&h, -1, tag, &d, &m, &a, &hh, &mi, &s);
        }
        // The walk runs only when slot 0 found a first child, and it stops at the first non-zero
        // step.
        if (ZXML_inicia_varredura(&h, 0, -1) == 0)
            do {
                ZXML_extrai_UTF8_conteudo(&h, 0, buf, sizeof buf, 0);
                ZXML_extrai_propriedade(&h, 0, buf, sizeof buf, 0, "p");
            } while (ZXML_proximo_filho(&h, 0) == 0);
        char *out = nullptr;
        ZXML_grava_xml_em_string(&h, &out);
    }
    // The handle is discarded after a failed load too; the tests show such a load leaves it with
    // no root.
    ZXML_descarta(&h);
    return 0;
}

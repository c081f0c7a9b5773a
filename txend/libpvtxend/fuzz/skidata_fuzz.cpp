// SKIDATA's answer fed with any bytes: reduced to ISO-8859-1, parsed, its two members read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "provedores.h"
#include "pvjson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    const std::string reduzida = fimtrn::skidata_reduz(std::string(reinterpret_cast<const char *>(dados), n));
    if (ZJSON *j = ZJSON_parse_string(reduzida.c_str())) {
        char status[23];
        char mensagem[49];
        ZJSON_extraiu_string(j, "status", status, sizeof status);
        ZJSON_extraiu_string(j, "message", mensagem, sizeof mensagem);
        ZJSON_destroi(j);
    }
    return 0;
}

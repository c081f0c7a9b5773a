// The Perto printer's answer to its read command into the CMC-7 line: whatever it holds, the line keeps its form.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cheque_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    char linha[35];
    cheque::monta_cmc7(reinterpret_cast<const char *>(dados), tamanho, linha);
    if (linha[34] != '\0' || linha[0] != '<' || linha[9] != '<' || linha[20] != '>' || linha[33] != ':') std::abort();
    for (int i : {8, 21, 32}) {
        if (linha[i] < '0' || linha[i] > '9') std::abort();
    }
    return 0;
}

// Fuzz target: parameter texts through both readers, and typed texts through the field conversion.
#include "pvfieldentry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The peripheral layer is not part of this program; no entry runs here.
extern "C" int letec(unsigned char *) { return 0; }
extern "C" int bip(void) { return 0; }

// The first two bytes pick the size and the decimal count for the conversion check, and the rest
// is the parameter text; inputs under two bytes are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const std::string texto(reinterpret_cast<const char *>(data + 2), size - 2);

    // With no argument list, every item that would take an argument is skipped, so only inline
    // values reach the object.
    PARPREE *o = PARPREE_cria_montando(texto.c_str(), nullptr);
    if (o == nullptr) std::abort();
    // le_parametros clamps the decimals to 0..40 whatever the text says, so any value outside that
    // range is a finding.
    if (PARPREE_casas_decimais(o) < 0 || PARPREE_casas_decimais(o) > 40) std::abort();
    const char *v = PARPREE_valor_inicial(o);
    // An inline v= keeps a suffix of the text, so the stored value can never be longer than the
    // whole input.
    if (v != nullptr && std::strlen(v) > texto.size()) std::abort();

    // Sizes 0, 22 and 23 are outside 1..21 and must store nothing; 41 decimal counts cover 0..40.
    o->tamanho = data[0] % 24;
    o->casas = data[1] % 41;
    uint8_t valor[24];
    // 0xA5 marks bytes the conversion must leave alone.
    std::memset(valor, 0xA5, sizeof valor);
    PARPREE_converteu_para_binario(o, valor, texto.c_str());
    // For size 5, bytes 5..23 must keep the mark; for size 0 or 22, all 24 bytes must.
    for (int i = o->tamanho >= 1 && o->tamanho <= 21 ? o->tamanho : 0; i < 24; ++i)
        if (valor[i] != 0xA5) std::abort();
    char out[PARPREE_TEXTO];
    std::memset(out, 0, sizeof out);
    PARPREE_converte_para_texto(o, out, valor);
    // out was zero-filled, so this fails only when the conversion wrote over all PARPREE_TEXTO
    // bytes without a terminator.
    if (std::memchr(out, '\0', sizeof out) == nullptr) std::abort();
    PARPREE_destroi(o);

    APLOBJET_PARAMETROS *r = APLOBJET_criaParametrosDePreenchef();
    if (r == nullptr) std::abort();
    // The older reader must return the triple of whatever size it stored, including the size-1
    // fallback for sizes outside 1..21.
    if (APLOBJET_p_quebra_param(r, texto.c_str(), nullptr) != MISTERBIN_getBin(r->tamanho)) std::abort();
    APLOBJET_liberaParametrosDePreenchef(r);
    return 0;
}

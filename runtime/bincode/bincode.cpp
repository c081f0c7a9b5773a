// The binary text codec: up to five 8-byte groups written as lettered decimal numbers.
#include "pvbincode.h"

#include "pvvalue.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The number of 8-byte groups in the largest block, which is also the highest count letter's
// offset from 'p'.
constexpr int kGrupos = CODIFBIN_MAX_BYTES / 8;
// UINT64_MAX has 20 decimal digits.
constexpr size_t kMaxDigitos = 20;
// Group i is tagged 'p' + i, and a count n is written as 'p' + n.
constexpr char kLetraZero = 'p';

bool tamanho_valido(int tamanho) {
    return tamanho >= 1 && tamanho <= CODIFBIN_MAX_BYTES;
}

const char *prefixo_ou_padrao(const char *prefixo) {
    return prefixo != nullptr ? prefixo : CODIFBIN_PREFIXO;
}

// Count of groups up to the last one that is not zero.
int grupos_usados(const uint8_t (&bloco)[CODIFBIN_MAX_BYTES]) {
    int n = 0;
    for (int i = 0; i < CODIFBIN_MAX_BYTES; ++i) {
        if (bloco[i] != 0) n = i / 8 + 1;
    }
    return n;
}

// Reads 1 to 20 digits at the start of t into valor, refusing values beyond 64 bits; consumes them.
bool le_grupo(std::string_view &t, uint64_t &valor) {
    // The check valor > (UINT64_MAX - digito) / 10 keeps valor * 10 + digito within 64 bits.
    // "18446744073709551615" is accepted; with a last digit of 6 it fails, because
    // 1844674407370955161 exceeds 1844674407370955160.
    size_t n = 0;
    valor = 0;
    while (n < t.size() && t[n] >= '0' && t[n] <= '9') {
        // Leading zeros count too, so a 21st digit fails even when the value is small.
        if (n == kMaxDigitos) return false;
        const uint64_t digito = static_cast<uint64_t>(t[n] - '0');
        if (valor > (UINT64_MAX - digito) / 10) return false;
        valor = valor * 10 + digito;
        ++n;
    }
    t.remove_prefix(n);
    return n > 0;
}

void grava_grupo(uint8_t *p, uint64_t valor) {
    // Stores the value low byte first.
    for (int i = 0; i < 8; ++i, valor >>= 8) p[i] = static_cast<uint8_t>(valor);
}

}  // namespace

// Writes the prefix and the count letter, then each used group's letter followed by the text _8toa
// writes, which extraiu reads back as decimal digits, and closes with the count letter again.
char *CODIFBIN_codifica(char *out, const void *dados, int tamanho, const char *prefixo) {
    if (out == nullptr) return out;
    // out becomes "" before the checks, so bad data or a bad size still leave a valid empty
    // string.
    out[0] = '\0';
    if (dados == nullptr || !tamanho_valido(tamanho)) return out;
    // Input shorter than the block is zero-padded, so the trailing groups it cannot reach count as
    // zero.
    uint8_t bloco[CODIFBIN_MAX_BYTES] = {};
    std::memcpy(bloco, dados, static_cast<size_t>(tamanho));
    const int n = grupos_usados(bloco);
    const char *pre = prefixo_ou_padrao(prefixo);
    const size_t tam_prefixo = std::strlen(pre);
    std::memcpy(out, pre, tam_prefixo);
    char *p = out + tam_prefixo;
    *p++ = static_cast<char>(kLetraZero + n);
    for (int i = 0; i < n; ++i) {
        *p++ = static_cast<char>(kLetraZero + i);
        _8toa(p, bloco + 8 * i);
        p += std::strlen(p);
    }
    *p++ = static_cast<char>(kLetraZero + n);
    *p = '\0';
    return out;
}

// Returns 1 only if the text after the prefix parses completely: the count letter, each group's
// letter in order followed by its digits, and a closing letter equal to the count letter. destino
// is written only on success.
int CODIFBIN_extraiu(void *destino, int tamanho, const char *texto, const char *prefixo) {
    if (destino == nullptr || texto == nullptr || !tamanho_valido(tamanho)) return 0;
    std::string_view t(texto);
    const std::string_view pre(prefixo_ou_padrao(prefixo));
    if (t.substr(0, pre.size()) != pre) return 0;
    t.remove_prefix(pre.size());
    // The count letter must lie between 'p' and 'p' + kGrupos.
    if (t.empty() || t[0] < kLetraZero || t[0] > kLetraZero + kGrupos) return 0;
    const char letra_n = t[0];
    const int n = letra_n - kLetraZero;
    t.remove_prefix(1);

    uint8_t bloco[CODIFBIN_MAX_BYTES] = {};
    for (int i = 0; i < n; ++i) {
        if (t.empty() || t[0] != kLetraZero + i) return 0;
        t.remove_prefix(1);
        uint64_t valor;
        if (!le_grupo(t, valor)) return 0;
        grava_grupo(bloco + 8 * i, valor);
    }
    // Exactly one character may remain, and it must be the count letter.
    if (t.size() != 1 || t[0] != letra_n) return 0;
    // All n groups are parsed, but only the first tamanho bytes are copied out.
    std::memcpy(destino, bloco, static_cast<size_t>(tamanho));
    return 1;
}

// The streaming Base64 decoder: characters in, blocks of up to three bytes out through a callback.
#include "pvbase64.h"

#include "base64_internal.h"

#include <array>
#include <cstdlib>

namespace {

// Table markers: kFora is a character outside the alphabet and kIgual is '='.
constexpr int8_t kFora = -1;
constexpr int8_t kIgual = -2;

// Built at compile time as the reverse of the alphabet: 'A'..'Z' map to 0..25, 'a'..'z' to 26..51,
// '0'..'9' to 52..61, and '+' and '/' to 62 and 63.
constexpr std::array<int8_t, 256> monta_valores() {
    std::array<int8_t, 256> t{};
    for (auto &v : t) v = kFora;
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = static_cast<int8_t>(i);
        t['a' + i] = static_cast<int8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<int8_t>(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    t['='] = kIgual;
    return t;
}

constexpr std::array<int8_t, 256> kValores = monta_valores();

}  // namespace

void pvbase64::inicia_decodificador(ZB64DECOD *d) { *d = ZB64DECOD{}; }

int ZB64DECOD_cria(ZB64DECOD **out) {
    if (out == nullptr) return ZBASE64_SEM_MEMORIA_DECOD;
    *out = static_cast<ZB64DECOD *>(std::malloc(sizeof(ZB64DECOD)));
    if (*out == nullptr) return ZBASE64_SEM_MEMORIA_DECOD;
    pvbase64::inicia_decodificador(*out);
    return 0;
}

void ZB64DECOD_destroi(ZB64DECOD *decoder) { std::free(decoder); }

int ZB64DECOD_trata_um_caracter(ZB64DECOD *d, int caracter) {
    if (d == nullptr) return ZBASE64_SEM_MEMORIA_DECOD;
    if (d->bloco_pronto) return ZBASE64_BLOCO_PENDENTE_DECOD;
    // A partial block at 0 returns FIM_NO_MEIO but keeps its values, so feeding can still go on
    // with more characters.
    if (caracter == 0) return d->n_valores == 0 ? 0 : ZBASE64_FIM_NO_MEIO;
    ++d->caracteres;
    int8_t valor = kValores[static_cast<unsigned char>(caracter)];
    // A skipped character returns the same code as an accepted one.
    if (valor == kFora) return ZBASE64_MAIS_CARACTERES;
    if (valor == kIgual) {
        // A third '=' is skipped; each accepted '=' stands for the value 0.
        if (d->iguais >= 2) return ZBASE64_MAIS_CARACTERES;
        ++d->iguais;
        valor = 0;
    } else if (d->iguais > 0) {
        return ZBASE64_DADO_APOS_IGUAL;
    }
    d->valores[d->n_valores++] = static_cast<uint8_t>(valor);
    if (d->n_valores < 4) return ZBASE64_MAIS_CARACTERES;
    d->bloco_pronto = true;
    return ZBASE64_BLOCO_DECODIFICADO;
}

int ZB64DECOD_salva_bloco(ZB64DECOD *d, ZBASE64_GRAVA grava, void *destino, int tamanho) {
    if (d == nullptr || grava == nullptr) return ZBASE64_SEM_MEMORIA_DECOD;
    if (!d->bloco_pronto) return 0;
    const uint8_t *v = d->valores;
    // The four 6-bit values make 24 bits, which split into three bytes, high byte first. n drops
    // one byte for each '=', so "YQ==" writes one byte.
    const unsigned bits = (unsigned{v[0]} << 18) | (unsigned{v[1]} << 12) | (unsigned{v[2]} << 6) | v[3];
    const int bytes[3] = {static_cast<int>((bits >> 16) & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                          static_cast<int>(bits & 0xFF)};
    const int n = 3 - d->iguais;
    for (int i = 0; i < n; ++i) {
        const int rc = grava(d->decodificados + i, bytes[i], destino, tamanho);
        if (rc != 0) return rc;
    }
    // The counters advance only after every byte is accepted, so a refused block stays ready and
    // the same call can be made again.
    d->decodificados += n;
    d->n_valores = 0;
    d->bloco_pronto = false;
    return 0;
}

int ZB64DECOD_tot_decodificados(const ZB64DECOD *d) { return d != nullptr ? d->decodificados : 0; }

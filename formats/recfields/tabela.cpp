// Table look-up by key and the dispatch of one field descriptor to its conversion.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pvrecfields.h"

namespace {

uint64_t le_bytes(const unsigned char *p, int n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n > 8 ? 8 : n);
    return v;
}

void grava_bytes(unsigned char *p, int n, uint64_t v) { std::memcpy(p, &v, n > 8 ? 8 : n); }

}  // namespace

extern "C" {

int CNVDELPH_converte_um(const DELPHCAMPO *d, const void *value, int kind, void *record, int record_size) {
    if (d == nullptr || record == nullptr || d->offset < 0) return 0;
    if (record_size > 0 && d->offset >= record_size) return 0;
    auto *f = static_cast<unsigned char *>(record) + d->offset;
    const int n = d->tamanho;
    switch (d->tipo) {
    case 0:
        return ZDELPH_pegou_binario(f, n, d->parametro, value, kind);
    case 1:
        return ZDELPH_pegou_string(f, n, 0, value, kind);
    case 2:
        return ZDELPH_pegou_string(f, n, 1, value, kind);
    case 4: case 5: case 8: {
        uint32_t v = 0;
        if (n > 4 && d->tipo != 8) return 0;
        if (!ZDELPH_pegou_binario(&v, 4, 0, value, kind)) return 0;
        const uint64_t campo = le_bytes(f, n);
        const uint32_t mask = static_cast<uint32_t>(d->parametro);
        if (d->tipo == 4) {
            grava_bytes(f, n, v != 0 ? campo | mask : campo & ~uint64_t{mask});
        } else if (d->tipo == 5) {
            grava_bytes(f, n, (campo & ~uint64_t{mask}) | (v & mask));
        } else {
            const unsigned bits = d->parametro & 0xFF, shift = (d->parametro >> 8) & 0xFF;
            const uint64_t m = (bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1) << (shift & 63);
            grava_bytes(f, n, (campo & ~m) | ((uint64_t{v} << (shift & 63)) & m));
        }
        return 1;
    }
    case 7:
        return ZDELPH_pegou_sequencia_de_bits(f, n, d->parametro & 0xFFFF, (d->parametro >> 16) & 0xFF, value, kind);
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: {
        std::memset(f, 0, n);
        int a = 0, b = 0, c = 0;
        char txt[16];
        if (d->tipo <= 24) {
            if (!ZDELPH_pegou_data(&a, &b, &c, value, kind)) return 0;
            const char *fmt[] = {"%02d%02d", "%02d%02d%02d", "%02d%02d%04d", "%02d%02d", "%02d%04d"};
            const int partes[5][3] = {{a % 100, b % 100, 0}, {a % 100, b % 100, c % 100}, {a % 100, b % 100, c % 10000},
                                      {b % 100, c % 100, 0}, {b % 100, c % 10000, 0}};
            const int *p = partes[d->tipo - 20];
            std::snprintf(txt, sizeof txt, fmt[d->tipo - 20], p[0], p[1], p[2]);
        } else {
            if (!ZDELPH_pegou_horario(&a, &b, &c, value, kind)) return 0;
            if (d->tipo == 25) std::snprintf(txt, sizeof txt, "%02d%02d", a % 100, b % 100);
            else std::snprintf(txt, sizeof txt, "%02d%02d%02d", a % 100, b % 100, c % 100);
        }
        const char *texto = txt;
        unsigned char valor[16];
        std::memcpy(valor + 8, &texto, sizeof texto);
        return ZDELPH_pegou_binario(f, n, 0, valor, 0);
    }
    case 28: case 29: case 30: case 31:
        return ZDELPH_pegou_string(f, n * (2 << (d->tipo - 28)), 0, value, kind);
    default:
        return 0;
    }
}

int CNVDELPH_trata_tabela(const DELPHTAB *table, int count, int options, int32_t key, const void *value, int kind,
                          void *record, int record_size) {
    if (table == nullptr || count <= 0) return 0;
    int achado = -1;
    if (!(options & 1)) {
        for (int i = 0; i < count && achado < 0; ++i)
            if (table[i].chave == key) achado = i;
    } else if (key == table[0].chave) {
        achado = 0;
    } else if (key > table[0].chave) {
        int low = 0, high = count - 1;
        if (key == table[high].chave) achado = high;
        while (achado < 0 && key < table[high].chave) {
            const int middle = (low + high) / 2;
            if (middle == low) break;
            if (table[middle].chave == key) achado = middle;
            else if (key < table[middle].chave) high = middle;
            else low = middle;
        }
    }
    return achado < 0 ? 0 : CNVDELPH_converte_um(&table[achado].campo, value, kind, record, record_size);
}

}  // extern "C"

// Table look-up by key and the dispatch of one field descriptor to its conversion.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <pvfields.h>

#include "pvrecfields.h"

namespace {

// Copies at most 8 bytes of the field into the start of a zeroed 64-bit value; bytes past the
// eighth are never read.
uint64_t le_bytes(const unsigned char *p, int n) {
    uint64_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(n > 8 ? 8 : n));
    return v;
}

// Writes back the same count of bytes that le_bytes reads, so a field wider than 8 bytes keeps its
// tail.
void grava_bytes(unsigned char *p, int n, uint64_t v) { std::memcpy(p, &v, static_cast<size_t>(n > 8 ? 8 : n)); }

// The value as the 4-byte binary that the flag, mask and bit-field codes work with.
bool valor_de_32_bits(const void *value, int kind, uint32_t &v) {
    v = 0;
    // Zeroed first, and read with 0 decimals so the value is not scaled.
    return ZDELPH_pegou_binario(&v, 4, 0, value, kind) != 0;
}

// bits (low byte of the parameter) at shift (second byte) set to v, the other bits of the field kept.
void grava_campo_de_bits(unsigned char *f, int n, int32_t parametro, uint32_t v) {
    const unsigned bits = parametro & 0xFF, shift = (parametro >> 8) & 0xFF;
    // A shift of 64 or more would be undefined on a 64-bit value, so the field is left as it was.
    if (shift >= 64) return;
    // Example: parameter 0x0203 gives 3 bits at shift 2, mask 0x1C; a field 0xAA with value 5
    // becomes (0xAA & ~0x1C) | (5 << 2) = 0xB6.
    const uint64_t m = (bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1) << shift;
    // Bits of v above the width are dropped by the mask rather than spilling into neighbouring
    // bits.
    grava_bytes(f, n, (le_bytes(f, n) & ~m) | ((uint64_t{v} << shift) & m));
}

using LetraParaBinario = int (*)(int);
// Indexed by code minus 9, so codes 9 to 12 map to these four in this order.
constexpr LetraParaBinario kLetras[] = {LETRABIN_para_binario, LETR0BIN_para_binario, LETRNBIN_para_binario,
                                        LETR0NBIN_para_binario};

// The decimal digits of a date or time number stored through the widest decimal field; zero when they do not fit.
int grava_numero(unsigned char *f, int n, const char *digitos) {
    // Clearing first leaves the field all zero when the transfer refuses, since a refused transfer
    // writes nothing.
    std::memset(f, 0, static_cast<size_t>(n));
    unsigned char q[21] = {};
    BINQ21_atob(q, digitos);
    // Refused when the number's nonzero bytes do not fit in n bytes.
    return ZDELPH_transferiu_binario(f, n, q, sizeof q);
}

// Codes 20 to 24 read a date (a day, b month, c year); 25 and 26 read a time (hour, minute,
// second).
int data_ou_horario(const DELPHCAMPO *d, unsigned char *f, int n, const void *value, int kind) {
    int a = 0, b = 0, c = 0;
    char txt[40];
    // Cleared before reading, so a value that cannot be read still leaves zeros and returns 0.
    std::memset(f, 0, static_cast<size_t>(n));
    switch (d->tipo) {
    case 20: case 21: case 22: case 23: case 24:
        if (!ZDELPH_pegou_data(&a, &b, &c, value, kind)) return 0;
        break;
    default:
        if (!ZDELPH_pegou_horario(&a, &b, &c, value, kind)) return 0;
        break;
    }
    switch (d->tipo) {
    // Example: "20240307" gives day 7, month 3, text "0703", number 703 = 0x2BF, stored as bf 02.
    case 20: std::snprintf(txt, sizeof txt, "%02d%02d", a % 100, b % 100); break;
    case 21: std::snprintf(txt, sizeof txt, "%02d%02d%02d", a % 100, b % 100, c % 100); break;
    case 22: std::snprintf(txt, sizeof txt, "%02d%02d%04d", a % 100, b % 100, c % 10000); break;
    // Only month and two-digit year: month 3 and year 2024 give "0324", 324 = 0x144, stored as 44
    // 01.
    case 23: std::snprintf(txt, sizeof txt, "%02d%02d", b % 100, c % 100); break;
    case 24: std::snprintf(txt, sizeof txt, "%02d%04d", b % 100, c % 10000); break;
    case 25: std::snprintf(txt, sizeof txt, "%02d%02d", a % 100, b % 100); break;
    // Code 26: hour, minute and second as HHMMSS.
    default: std::snprintf(txt, sizeof txt, "%02d%02d%02d", a % 100, b % 100, c % 100); break;
    }
    return grava_numero(f, n, txt);
}

}  // namespace

extern "C" {

int CNVDELPH_converte_um(const DELPHCAMPO *d, const void *value, int kind, void *record, int record_size) {
    // A negative offset or size is refused before any byte is touched.
    if (d == nullptr || record == nullptr || d->offset < 0 || d->tamanho < 0) return 0;
    // A record_size of 0 or less turns this check off, and only the start of the field is
    // compared, never its end.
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
    case 3:
        return ZDELPH_pegou_compacto(f, n, value, kind);
    case 4: case 5: {
        uint32_t v;
        // Flag and mask codes work only on fields of up to 4 bytes; the parameter is the mask.
        if (n > 4 || !valor_de_32_bits(value, kind, v)) return 0;
        const uint64_t campo = le_bytes(f, n), mask = static_cast<uint32_t>(d->parametro);
        // Code 4 sets the mask bits when the value is nonzero and clears them when it is zero;
        // code 5 replaces the masked bits with the value's. Example: mask 0x0FF0, value 0x1234,
        // field 0xAAAA gives 0xA23A.
        if (d->tipo == 4) grava_bytes(f, n, v != 0 ? campo | mask : campo & ~mask);
        else grava_bytes(f, n, (campo & ~mask) | (v & mask));
        return 1;
    }
    case 6:
        return ZDELPH_pegou_valor(f, value, kind);
    case 7:
        // Low 16 bits of the parameter are the count of flags; bits 16 to 23 are the off
        // character.
        return ZDELPH_pegou_sequencia_de_bits(f, n, d->parametro & 0xFFFF, (d->parametro >> 16) & 0xFF, value, kind);
    case 8: {
        uint32_t v;
        if (!valor_de_32_bits(value, kind, v)) return 0;
        grava_campo_de_bits(f, n, d->parametro, v);
        return 1;
    }
    case 9: case 10: case 11: case 12: {
        char letra[2] = {};
        // One character is read; letra[1] stays NUL for the terminator.
        if (!ZDELPH_pegou_string(letra, 1, 0, value, kind)) return 0;
        // The letter's code from the selected function is written as a bit field by the
        // parameter's width and shift.
        grava_campo_de_bits(f, n, d->parametro, static_cast<uint32_t>(kLetras[d->tipo - 9](letra[0])));
        return 1;
    }
    case 13:
        return ZDELPH_pegou_val4casas(f, value, kind);
    case 14:
        return ZDELPH_pegou_base64(f, n, value, kind);
    case 20: case 21: case 22: case 23: case 24: case 25: case 26:
        return data_ou_horario(d, f, n, value, kind);
    case 27: {
        int dia = 0, mes = 0, ano = 0;
        // Parameter bit 0 chooses the separated DD?MM?YYYY form, which only text kinds give;
        // otherwise YYYYMMDD.
        const int lida = (d->parametro & 1) ? ZDELPH_pegou_sep_data(&dia, &mes, &ano, value, kind)
                                            : ZDELPH_pegou_data(&dia, &mes, &ano, value, kind);
        if (!lida) return 0;
        DATAC_fmt_monta(f, 1, dia, mes, ano);
        return 1;
    }
    case 28: case 29: case 30: case 31: {
        // Codes 28 to 31 scale the size by 2, 4, 8 and 16; the check keeps n * vezes from
        // overflowing int.
        const int vezes = 2 << (d->tipo - 28);
        if (n > INT_MAX / vezes) return 0;
        // Example: code 28 with size 2 takes 4 characters plus a NUL, so "ABCDEFGH" leaves "ABCD".
        return ZDELPH_pegou_string(f, n * vezes, 0, value, kind);
    }
    case 40:
        return ZDELPH_pegou_codalfa(f, n, d->parametro, value, kind);
    default:
        return 0;
    }
}

int CNVDELPH_trata_tabela(const DELPHTAB *table, int count, int options, int32_t key, const void *value, int kind,
                          void *record, int record_size) {
    if (table == nullptr || count <= 0) return 0;
    int achado = -1;
    // With options bit 0 clear, the scan stops at the first entry holding the key, so a repeated
    // key uses its earliest entry.
    if (!(options & 1)) {
        for (int i = 0; i < count && achado < 0; ++i)
            if (table[i].chave == key) achado = i;
    } else if (key == table[0].chave) {
        achado = 0;
    } else if (key > table[0].chave) {
        int low = 0, high = count - 1;
        // The loop runs only while the key lies below the last entry, so keys above it miss.
        if (key == table[high].chave) achado = high;
        while (achado < 0 && key < table[high].chave) {
            const int middle = (low + high) / 2;
            // low and high are adjacent here, and the key is neither of them, so it is absent.
            if (middle == low) break;
            if (table[middle].chave == key) achado = middle;
            else if (key < table[middle].chave) high = middle;
            else low = middle;
        }
    }
    // A key that is not found gives 0 without touching the record.
    return achado < 0 ? 0 : CNVDELPH_converte_um(&table[achado].campo, value, kind, record, record_size);
}

}  // extern "C"

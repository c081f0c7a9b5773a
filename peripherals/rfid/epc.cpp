// The EPC of a tag (SGTIN-96, by the EPC Tag Data Standard) into the item's GTIN-13 and serial number.
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "rfid_internal.h"

namespace rfid {

namespace {

struct Particao {
    int bits_empresa;
    int bits_item;
    int digitos_item;
};

// The standard's partition table: the company prefix and the item reference share 44 bits.
constexpr Particao kParticoes[7] = {
    {40, 4, 1}, {37, 7, 2}, {34, 10, 3}, {30, 14, 4}, {27, 17, 5}, {24, 20, 6}, {20, 24, 7},
};

constexpr int kBitsSerie = 38;
constexpr int kInicioSerie = 58;

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Bits counted from the first byte's highest.
uint64_t campo(const uint8_t (&bytes)[12], int inicio, int largura) {
    uint64_t v = 0;
    for (int i = inicio; i < inicio + largura; ++i) {
        v = (v << 1) | ((bytes[i / 8] >> (7 - i % 8)) & 1u);
    }
    return v;
}

// GS1 modulo 10 over n digits: weights 3 and 1 from the right.
char digito_gs1(const char *digitos, size_t n) {
    int soma = 0;
    int peso = 3;
    for (size_t i = n; i-- > 0;) {
        soma += (digitos[i] - '0') * peso;
        peso = 4 - peso;
    }
    return static_cast<char>('0' + (10 - soma % 10) % 10);
}

}  // namespace

bool linha_de_tag(std::string_view linha) {
    return linha.substr(0, 3) == "303";
}

bool decodifica(std::string_view epc, Mercadoria *m) {
    uint8_t bytes[12] = {};
    for (size_t i = 0; i < kTamEpc; ++i) {
        const int d = i < epc.size() ? valor_hex(epc[i]) : 0;
        bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] | (i % 2 == 0 ? d << 4 : d));
    }
    const uint64_t cabecalho = campo(bytes, 0, 8);
    const uint64_t filtro = campo(bytes, 8, 3);
    const uint64_t particao = campo(bytes, 11, 3);
    if (cabecalho != 0x30 || filtro != 1 || particao > 6) return false;

    const Particao &p = kParticoes[particao];
    const uint64_t empresa = campo(bytes, 14, p.bits_empresa);
    const uint64_t item = campo(bytes, 14 + p.bits_empresa, p.bits_item);
    const uint64_t serie = campo(bytes, kInicioSerie, kBitsSerie);

    // The company prefix, then the item reference without its indicator digit (zero-padded), then the check
    // digit; the 13 lowest digits of that number.
    char digitos[48];
    int n = std::snprintf(digitos, sizeof digitos, "%llu", static_cast<unsigned long long>(empresa));
    const int sem_indicador = p.digitos_item - 1;
    if (sem_indicador > 0) {
        uint64_t modulo = 1;
        for (int i = 0; i < sem_indicador; ++i) modulo *= 10;
        n += std::snprintf(digitos + n, sizeof digitos - static_cast<size_t>(n), "%0*llu", sem_indicador,
                           static_cast<unsigned long long>(item % modulo));
    }
    digitos[n] = digito_gs1(digitos, static_cast<size_t>(n));
    digitos[++n] = '\0';
    const char *ultimos = n > 13 ? digitos + (n - 13) : digitos;
    std::snprintf(m->gtin, sizeof m->gtin, "%013llu", std::strtoull(ultimos, nullptr, 10));
    std::snprintf(m->serie, sizeof m->serie, "%llu", static_cast<unsigned long long>(serie));
    m->gtin_numero = std::strtoull(m->gtin, nullptr, 10);
    m->serie_numero = serie;
    return true;
}

}  // namespace rfid

// Per-kind value reads and the per-code field conversions of the field-value converter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvrecfields.h"

namespace {

const char *texto_de(const void *value, int kind) {
    if (kind == 90) return static_cast<const char *>(value);
    const char *t;
    std::memcpy(&t, static_cast<const unsigned char *>(value) + 8, sizeof t);
    return t;
}

template <typename T>
T le_valor(const void *value) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char *>(value) + 8, sizeof v);
    return v;
}

// The value as text for the date, time and text conversions; false for a kind they do not take.
bool como_texto(const void *value, int kind, std::string &out) {
    char buf[64];
    switch (kind) {
    case 0: case 4: case 90: {
        const char *t = texto_de(value, kind);
        out = t != nullptr ? t : "";
        return true;
    }
    case 1:
        std::snprintf(buf, sizeof buf, "%d", le_valor<int32_t>(value));
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%f", le_valor<double>(value));
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(le_valor<int64_t>(value)));
        break;
    default:
        return false;
    }
    out = buf;
    return true;
}

// Digits with up to decimals after the point, scaled by 10^decimals (NULL gives 0).
uint64_t le_fixo(const char *t, int decimals) {
    uint64_t v = 0;
    if (t == nullptr) return 0;
    bool ponto = false;
    int casas = 0;
    while (*t == ' ') ++t;
    for (; *t != '\0'; ++t) {
        if (*t >= '0' && *t <= '9') {
            if (ponto && casas >= decimals) continue;
            v = v * 10 + static_cast<uint64_t>(*t - '0');
            if (ponto) ++casas;
        } else if ((*t == '.' || *t == ',') && !ponto) {
            ponto = true;
        } else {
            break;
        }
    }
    for (; casas < decimals; ++casas) v *= 10;
    return v;
}

int parte(const std::string &t, size_t pos, size_t n) { return pos < t.size() ? std::atoi(t.substr(pos, n).c_str()) : 0; }

}  // namespace

extern "C" {

const char *ZDELPH_nome_do_log = "LOG_ZDEL.TXT";
const char *ZDELPH_aponta_nome_do_log(void) { return ZDELPH_nome_do_log; }

int ZDELPH_transferiu_binario(void *dst, int dst_size, const void *src, int src_size) {
    if (dst == nullptr || src == nullptr || dst_size < 0 || src_size < 0) return 0;
    const auto *s = static_cast<const unsigned char *>(src);
    if (dst_size >= src_size) {
        std::memset(dst, 0, dst_size);
        std::memcpy(dst, s, src_size);
        return 1;
    }
    for (int i = dst_size; i < src_size; ++i)
        if (s[i] != 0) return 0;
    std::memcpy(dst, s, dst_size);
    return 1;
}

int ZDELPH_pegou_binario(void *field, int size, int decimals, const void *value, int kind) {
    uint64_t v = 0;
    auto escala = [&](uint64_t x) {
        for (int i = 0; i < decimals; ++i) x *= 10;
        return x;
    };
    switch (kind) {
    case 0: case 90:
        v = le_fixo(value != nullptr ? texto_de(value, kind) : nullptr, decimals);
        break;
    case 1:
        v = escala(static_cast<uint32_t>(le_valor<int32_t>(value)));
        break;
    case 2: {
        const double d = le_valor<double>(value);
        if (d > 0) {
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
            v = le_fixo(buf, decimals);
        }
        break;
    }
    case 3: {
        int64_t c = le_valor<int64_t>(value);
        for (int i = 4; i < decimals; ++i) c *= 10;
        for (int i = decimals; i < 4; ++i) c /= 10;
        v = static_cast<uint64_t>(c);
        break;
    }
    default:
        std::memset(field, 0, size);
        return 0;
    }
    return ZDELPH_transferiu_binario(field, size, &v, sizeof v);
}

int ZDELPH_pegou_string(void *field, int size, int options, const void *value, int kind) {
    std::string t;
    if (!como_texto(value, kind, t)) return 0;
    auto *f = static_cast<char *>(field);
    const size_t n = std::min(t.size(), static_cast<size_t>(size));
    std::memcpy(f, t.data(), n);
    if (!(options & 1)) {
        if (n < static_cast<size_t>(size)) std::memset(f + n, 0, size - n);
        f[size] = '\0';
    }
    return 1;
}

int ZDELPH_pegou_data(int *day, int *month, int *year, const void *value, int kind) {
    std::string t;
    if (!como_texto(value, kind, t)) return 0;
    if (kind == 90 && t.size() < 8) return 0;
    t = t.substr(0, 8);
    if (day) *day = parte(t, 6, 2);
    if (month) *month = parte(t, 4, 2);
    if (year) *year = parte(t, 0, 4);
    return 1;
}

int ZDELPH_pegou_horario(int *hour, int *minute, int *second, const void *value, int kind) {
    std::string t;
    if (!como_texto(value, kind, t)) return 0;
    if (kind == 90 && t.size() < 6) return 0;
    t = t.substr(0, 6);
    if (hour) *hour = parte(t, 0, 2);
    if (minute) *minute = parte(t, 2, 2);
    if (second) *second = parte(t, 4, 2);
    return 1;
}

int ZDELPH_pegou_sequencia_de_bits(void *field, int size, int n, int off, const void *value, int kind) {
    std::memset(field, 0, size);
    if (kind != 0 && kind != 90) return 0;
    const char *t = value != nullptr ? texto_de(value, kind) : nullptr;
    if (t == nullptr) return 1;
    const char desligado = off != 0 ? static_cast<char>(off) : '-';
    auto *f = static_cast<unsigned char *>(field);
    for (int i = 0; i < n && i / 8 < size && t[i] != '\0'; ++i)
        if (t[i] != desligado) f[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    return 1;
}

}  // extern "C"

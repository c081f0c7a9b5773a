// Numeric conversions: unsigned binaries and the two money types.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <pvfields.h>
#include <pvvalue.h>
#include <pvvalue4.h>

#include "recfields_internal.h"

using namespace pvrecfields;

namespace {

// The byte size of the scratch field that BINQ21_atob_fixo fills before it is narrowed.
constexpr int kBinq = 21;
constexpr int kMaxDigitosDecimal = 32;
// A money amount holds 47 bits of magnitude.
constexpr int64_t kMaxUnidades = (int64_t{1} << 47) - 1;

// v * 10^n, false when it leaves 64 bits.
bool vezes_dez(uint64_t &v, int n) {
    // Zero stops the loop because it stays zero, and n ≤ 0 leaves v as it is. 2 with n = 19 fails
    // at the last step, as 2 × 10^19 passes 2^64 − 1.
    for (int i = 0; i < n && v != 0; ++i) {
        if (v > UINT64_MAX / 10) return false;
        v *= 10;
    }
    return true;
}

// The text scaled into the widest decimal field, then narrowed into the caller's.
int grava_texto_fixo(void *field, int size, const char *text, int decimals) {
    unsigned char q[kBinq] = {};
    // A null text is written as an empty one.
    BINQ21_atob_fixo(q, text != nullptr ? text : "", decimals);
    return ZDELPH_transferiu_binario(field, size, q, kBinq);
}

// The money conversions share everything but the type's own operations and its printed decimals.
struct Moeda {
    int (*atov)(void *, const char *);
    void (*atob)(void *, const char *);
    void (*atr_long)(void *, int32_t);
    const char *formato_real;
    int casas_do_real;
};

bool cabe_em_moeda(int64_t u) { return u >= -kMaxUnidades - 1 && u <= kMaxUnidades; }

void grava_unidades(void *field, int64_t u) {
    uint64_t bits = static_cast<uint64_t>(u);
    // The first 6 bytes in memory of the two's-complement value, which are its low 48 bits on a
    // little-endian host.
    std::memcpy(field, &bits, 6);
}

int pegou_moeda(void *field, const void *value, int kind, const Moeda &m, int64_t (*da_moeda)(int64_t, bool &)) {
    // Zeroed first, so every refused kind leaves the amount at zero.
    std::memset(field, 0, 6);
    switch (kind) {
    case kMoeda: {
        bool ok = true;
        const int64_t u = da_moeda(no_valor<int64_t>(value), ok);
        if (!ok || !cabe_em_moeda(u)) return 0;
        grava_unidades(field, u);
        return 1;
    }
    case kInteiro:
        m.atr_long(field, no_valor<int32_t>(value));
        return 1;
    case kReal: {
        const double d = no_valor<double>(value);
        const double escala = std::pow(10.0, m.casas_do_real);
        // Refuses what would pass the 47-bit range once scaled: with 2 decimals, 1.5 × 10^12
        // scales to 1.5 × 10^14, above 140737488355327.
        if (!std::isfinite(d) || std::fabs(d) * escala >= static_cast<double>(kMaxUnidades)) return 0;
        m.atov(field, formata_real(m.formato_real, m.casas_do_real, d).c_str());
        return 1;
    }
    case kTexto: case kTextoDireto: {
        const char *t = texto_de(value, kind);
        // A null text leaves the zeroed amount and still succeeds.
        if (t != nullptr) m.atov(field, t);
        return 1;
    }
    case kDecimal: {
        std::string d;
        if (!digitos_de(value, false, kMaxDigitosDecimal, d)) return 0;
        uint64_t u = 0;
        for (char c : d) {
            // Checking each step against the limit keeps u below 2^47 before it is multiplied, so
            // u * 10 + 9 never wraps.
            u = u * 10 + static_cast<uint64_t>(c - '0');
            if (u > static_cast<uint64_t>(kMaxUnidades)) return 0;
        }
        m.atob(field, d.c_str());
        return 1;
    }
    default:
        return 0;
    }
}

// Ten-thousandths to hundredths, truncating toward zero: 12345 gives 123.
int64_t centesimos(int64_t c, bool &) { return c / 100; }

// The currency's ten-thousandths brought to the stored decimals of the four-decimal type.
int64_t decimos_milesimos(int64_t c, bool &ok) {
    // With VALOR4M_fixo under 4, there is one truncating division per missing decimal. Above 4,
    // there is one multiplication per extra decimal, and ok is cleared once c leaves the 47-bit
    // range, so the product cannot overflow.
    for (int i = VALOR4M_fixo; i < 4; ++i) c /= 10;
    for (int i = 4; i < VALOR4M_fixo && ok; ++i) {
        if (c > kMaxUnidades || c < -kMaxUnidades) ok = false;
        else c *= 10;
    }
    return c;
}

}  // namespace

extern "C" {

int ZDELPH_transferiu_binario(void *dst, int dst_size, const void *src, int src_size) {
    if (dst == nullptr || src == nullptr || dst_size < 0 || src_size < 0) return 0;
    const auto *s = static_cast<const unsigned char *>(src);
    // Wider or equal: the destination is zero-filled, so the value keeps its low bytes first and
    // is extended with zeros.
    if (dst_size >= src_size) {
        std::memset(dst, 0, static_cast<size_t>(dst_size));
        std::memcpy(dst, s, static_cast<size_t>(src_size));
        return 1;
    }
    // Narrower: every dropped high byte must be zero, or dst is left untouched and 0 is returned.
    // 300 stored little-endian (2C 01 00 …) fits 2 bytes but not 1.
    for (int i = dst_size; i < src_size; ++i)
        if (s[i] != 0) return 0;
    std::memcpy(dst, s, static_cast<size_t>(dst_size));
    return 1;
}

int ZDELPH_pegou_binario(void *field, int size, int decimals, const void *value, int kind) {
    if (field == nullptr || size < 0) return 0;
    switch (kind) {
    case kTexto: case kTextoDireto:
        return grava_texto_fixo(field, size, texto_de(value, kind), decimals);
    case kInteiro: {
        const int32_t i = no_valor<int32_t>(value);
        if (decimals == 0) return ZDELPH_transferiu_binario(field, size, &i, sizeof i);
        // Sign-extended, a negative integer is at least 2^63, so the first step of vezes_dez
        // refuses it.
        uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(i));
        if (!vezes_dez(v, decimals)) return 0;
        return ZDELPH_transferiu_binario(field, size, &v, sizeof v);
    }
    case kReal: {
        const double d = no_valor<double>(value);
        if (std::isnan(d) || std::isinf(d)) return 0;
        // Zero and negative reals write 0.
        if (d <= 0) {
            const uint64_t zero = 0;
            return ZDELPH_transferiu_binario(field, size, &zero, sizeof zero);
        }
        // Fraction digits past what the widest field can take are never read.
        const int casas = decimals < 0 ? 0 : decimals > 80 ? 80 : decimals;
        return grava_texto_fixo(field, size, formata_real("%.*f", casas, d).c_str(), decimals);
    }
    case kMoeda: {
        int64_t c = no_valor<int64_t>(value);
        // The currency value carries 4 decimals: it is divided for fewer decimals and multiplied
        // by 10^(decimals − 4) for more, so 123456 with decimals 2 gives 1234.
        for (int i = decimals; i < 4 && c != 0; ++i) c /= 10;
        uint64_t v = static_cast<uint64_t>(c);
        if (!vezes_dez(v, decimals - 4)) return 0;
        return ZDELPH_transferiu_binario(field, size, &v, sizeof v);
    }
    case kDecimal: {
        std::string d;
        if (!digitos_de(value, true, kMaxDigitosDecimal, d)) return 0;
        return grava_texto_fixo(field, size, d.c_str(), decimals);
    }
    default:
        // Unknown kinds zero the field and fail.
        std::memset(field, 0, static_cast<size_t>(size));
        return 0;
    }
}

int ZDELPH_pegou_valor(void *field, const void *value, int kind) {
    if (field == nullptr) return 0;
    // The two-decimal type: kMoeda values are divided by 100, and reals are printed with 2
    // decimals.
    static constexpr Moeda kValor = {_VALOR_atov, _VALOR_atob, _VALOR_atr_long, "%.*f", 2};
    return pegou_moeda(field, value, kind, kValor, centesimos);
}

int ZDELPH_pegou_val4casas(void *field, const void *value, int kind) {
    if (field == nullptr) return 0;
    // The four-decimal type, whose reals are printed with 4 decimals.
    static constexpr Moeda kValor4 = {VALOR4M_atov, VALOR4M_atob, VALOR4M_atr_long, "%.*f", 4};
    return pegou_moeda(field, value, kind, kValor4, decimos_milesimos);
}

}  // extern "C"

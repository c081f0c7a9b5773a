// Unsigned number fields of the XML converter: plain binaries up to 8 bytes, BINQ groups of 10^19 above.
#include <cstdint>
#include <cstring>
#include <string>

#include "bytes_internal.h"
#include "pvfields.h"
#include "recxml_internal.h"

namespace pvrecxml {
namespace {

constexpr int kBytesBinq = sizeof(BINQ18);
// BINQ18's capacity: its parse drops digits above it, so longer numbers are refused instead.
constexpr size_t kDigitosBinq = 42;
constexpr size_t kDigitos64 = 20;
// More decimals than any wide value has digits only add leading zeros; beyond this the field is not touched.
constexpr int kMaxCasasLargo = 255;

bool zerado(const unsigned char *p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

// The field as a BINQ18: a BINQn of 9 to 16 bytes has its high part where BINQ18 has its middle one, so the
// bytes carry over as they are. Bytes past the 18th must be clear, or the value is not one BINQ18 can hold.
bool como_binq18(const unsigned char *f, int n, uint8_t *q) {
    if (n > kBytesBinq && !zerado(f + kBytesBinq, n - kBytesBinq)) return false;
    std::memset(q, 0, kBytesBinq);
    std::memcpy(q, f, n < kBytesBinq ? n : kBytesBinq);
    return true;
}

bool para_uint64(const std::string &digitos, uint64_t &v) {
    if (digitos.size() > kDigitos64) return false;
    v = 0;
    for (char ch : digitos) {
        const unsigned d = static_cast<unsigned>(ch - '0');
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    return true;
}

}  // namespace

uint64_t le_binario(const unsigned char *p, int n) { return pvbytes::le_bytes(p, n); }

void grava_binario(unsigned char *p, int n, uint64_t v) { pvbytes::grava_bytes(p, v, n); }

bool cabe(uint64_t v, int n) { return n >= 8 || (v >> (8 * n)) == 0; }

std::string texto_fixo(uint64_t v, int decimals) {
    std::string s = std::to_string(v);
    if (decimals <= 0) return s;
    if (static_cast<int>(s.size()) <= decimals) s.insert(0, decimals + 1 - s.size(), '0');
    s.insert(s.size() - decimals, ".");
    return s;
}

bool texto_numero(const unsigned char *f, int n, int decimals, bool sem_zeros, std::string &out) {
    if (n <= 8) {
        const uint64_t v = le_binario(f, n);
        if (v == 0 && sem_zeros) return false;
        out = texto_fixo(v, decimals);
        return true;
    }
    uint8_t q[kBytesBinq];
    if (decimals > kMaxCasasLargo || !como_binq18(f, n, q)) return false;
    if (sem_zeros && zerado(q, kBytesBinq)) return false;
    std::string t(kDigitosBinq + 3 + (decimals > 0 ? decimals : 0), '\0');
    BINQ18_btoafixo(&t[0], q, decimals);
    out = t.c_str();
    return true;
}

bool digitos_escalados(const char *t, int decimals, std::string &out) {
    if (decimals < 0 || decimals > kMaxCasasLargo) return false;
    while (pvbytes::eh_branco(*t)) ++t;
    std::string inteiro, fracao;
    bool ponto = false;
    for (; *t != '\0'; ++t) {
        if (pvbytes::eh_digito(*t)) {
            if (!ponto) inteiro += *t;
            else if (static_cast<int>(fracao.size()) < decimals) fracao += *t;
            else break;
        } else if (*t == '.' && !ponto) {
            ponto = true;
        } else {
            break;
        }
    }
    if (inteiro.empty() && fracao.empty()) return false;
    out = inteiro + fracao + std::string(decimals - fracao.size(), '0');
    const size_t primeiro = out.find_first_not_of('0');
    out.erase(0, primeiro == std::string::npos ? out.size() - 1 : primeiro);
    return true;
}

bool grava_digitos(unsigned char *f, int n, const std::string &digitos) {
    if (n <= 8) {
        uint64_t v = 0;
        if (!para_uint64(digitos, v) || !cabe(v, n)) return false;
        grava_binario(f, n, v);
        return true;
    }
    if (digitos.size() > kDigitosBinq) return false;
    uint8_t q[kBytesBinq];
    BINQ18_atob(q, digitos.c_str());
    // A narrower BINQn keeps only its first n bytes: what BINQ18 holds beyond them must be clear.
    if (n < kBytesBinq && !zerado(q + n, kBytesBinq - n)) return false;
    std::memcpy(f, q, n < kBytesBinq ? n : kBytesBinq);
    if (n > kBytesBinq) std::memset(f + kBytesBinq, 0, n - kBytesBinq);
    return true;
}

bool negativo_em(const std::string &digitos, int n, uint64_t &complemento) {
    uint64_t v = 0;
    if (n < 1 || n > 8 || !para_uint64(digitos, v)) return false;
    const uint64_t limite = uint64_t{1} << (8 * n - 1);
    if (v > limite) return false;
    complemento = 0 - v;
    return true;
}

}  // namespace pvrecxml

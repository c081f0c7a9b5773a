// Weighted check digits (CPF, CNPJ, modulo 11), unique numbers built from a few integers, and letter codes.
#include "pvfields.h"

#include <cstdio>
#include <cstring>

#include "fields_internal.h"
#include "pvvalue.h"

namespace {

// Longest digit text ZALGORITM_trata accepts, and the number of weights in a rule.
constexpr int kMaxDigitos = 50;

// Weights from the last digit, zero-filled up to the 50th; result digits 11 to 15 are never reached and hold 10.
template <size_t P, size_t R>
constexpr ZALGORITM_REGRA regra(uint8_t posicao, const uint8_t (&pesos)[P], const uint8_t (&resultados)[R]) {
    // The modulo is always 11 and no flags are set; sixteen results cover any modulo up to 16.
    ZALGORITM_REGRA r{};
    r.posicao = posicao;
    r.modulo = 11;
    r.flags = 0;
    for (size_t i = 0; i < P; ++i) r.pesos[i] = pesos[i];
    for (size_t i = 0; i < 16; ++i) r.resultados[i] = i < R ? resultados[i] : 10;
    return r;
}

// 0 for a remainder of 0 or 1, else 11 - r.
constexpr uint8_t kOnzeMenos[] = {0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1};
// The remainder itself, 0 for 10: with ten times the published weights this gives the published digits.
constexpr uint8_t kResto[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// Weights count from the last digit, and both check-digit places weigh 0; posicao 1 puts the digit
// second from the end, so in 11 digits it goes to index 9.
constexpr ZALGORITM_REGRA kCpf1 = regra(1, {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10}, kOnzeMenos);
constexpr ZALGORITM_REGRA kCpf2 = regra(0, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, kOnzeMenos);
constexpr ZALGORITM_REGRA kCnpj1 = regra(1, {0, 0, 20, 30, 40, 50, 60, 70, 80, 90, 20, 30, 40, 50}, kResto);
constexpr ZALGORITM_REGRA kCnpj2 = regra(0, {0, 20, 30, 40, 50, 60, 70, 80, 90, 20, 30, 40, 50, 60}, kResto);

// Weights from the second-last digit run 2 to 9 and repeat (i=1 gives 2, i=9 gives 2 again); the
// digit goes last. Remainder 0 gives 1, 1 gives 0, anything else 11 - r.
constexpr ZALGORITM_REGRA monta_modulo11() {
    ZALGORITM_REGRA r = regra(0, {0}, {1, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    for (int i = 1; i < kMaxDigitos; ++i) r.pesos[i] = static_cast<uint8_t>(2 + (i - 1) % 8);
    return r;
}
constexpr ZALGORITM_REGRA kModulo11 = monta_modulo11();

// Adds the decimal digits: 16 gives 7.
int soma_digitos(int p) {
    int s = 0;
    for (; p != 0; p /= 10) s += p % 10;
    return s;
}

int valida_duas(char *digits, const ZALGORITM_REGRA &primeira, const ZALGORITM_REGRA &segunda, int store,
                size_t maximo) {
    // Both rules run even when the first fails, and the second includes the first's digit in its
    // sum, so with store set the first must be written first.
    const int ok1 = ZALGORITM_trata(digits, &primeira, store);
    const int ok2 = ZALGORITM_trata(digits, &segunda, store);
    if (!ok1 || !ok2) return 0;
    const char *p = digits;
    while (*p == '0') ++p;
    return std::strlen(p) <= maximo ? 1 : 0;
}

// The check digit of number written in a zero-placeholder text such as "%04d0", or "0" when the rule fails.
char digito_de(const char *formato, int numero) {
    // Sixteen bytes hold the longest format result, six digits plus the placeholder.
    char texto[16];
    std::snprintf(texto, sizeof texto, formato, numero);
    DIGVERIF_monta_dv_modulo11(texto, 1);
    return texto[std::strlen(texto) - 1];
}

}  // namespace

int ZALGORITM_trata(char *digits, const ZALGORITM_REGRA *rule, int store) {
    // A zero modulo would divide by zero, and one above 16 would index past resultados.
    if (digits == nullptr || rule == nullptr || rule->modulo == 0 || rule->modulo > 16) return 0;
    // strnlen stops after 51 characters, so longer texts are rejected without reading to their
    // end.
    const int len = static_cast<int>(strnlen(digits, kMaxDigitos + 1));
    if (len < 2 || len > kMaxDigitos) return 0;
    // Index from the start of the text that holds the check digit.
    const int lugar = len - rule->posicao - 1;
    if (lugar < 0) return 0;

    int soma = 0;
    for (int i = 0; i < len; ++i) {
        const char c = digits[len - 1 - i];
        if (!pvfields::eh_digito(c)) return 0;
        int p = rule->pesos[i] * (c - '0');
        if ((rule->flags & ZALGORITM_MENOS_9) && p > 9) p -= 9;
        soma += (rule->flags & ZALGORITM_SOMA_DIGITOS) ? soma_digitos(p) : p;
    }
    // An all-zero sum fails unless ZALGORITM_SOMA_ZERO is set.
    if (soma == 0 && !(rule->flags & ZALGORITM_SOMA_ZERO)) return 0;

    // For "120" with kModulo11: 0*0 + 2*2 + 1*3 = 7, resultados[7] = 4, stored at index 2 to give
    // "124".
    const char digito = static_cast<char>('0' + rule->resultados[soma % rule->modulo]);
    if (store) digits[lugar] = digito;
    // With store off this only checks the digit already there.
    return digits[lugar] == digito ? 1 : 0;
}

int ZALGORITM_valida_CPF(char *digits, int store) { return valida_duas(digits, kCpf1, kCpf2, store, 11); }

int ZALGORITM_valida_CNPJ(char *digits, int store) { return valida_duas(digits, kCnpj1, kCnpj2, store, 14); }

int DIGVERIF_monta_dv_modulo11(char *digits, int store) { return ZALGORITM_trata(digits, &kModulo11, store); }

int ZALGORITM_gera_numero_unico(char *out, int size, const int *first, const int *second, const int *third,
                                const int *fourth, const int *fifth, const int *sixth) {
    // Answers 1 on failure and 0 on success; out is emptied before anything else can fail.
    if (out == nullptr || size < 1) return 1;
    out[0] = '\0';
    if (second == nullptr) return 1;
    char texto[64];
    int n = 0;
    auto junta = [&](const char *formato, int numero) {
        n += std::snprintf(texto + n, sizeof texto - static_cast<size_t>(n), formato, numero);
    };
    // Order is third (4 digits), first (2), second (3), then one check digit each for third,
    // fourth, fifth and sixth; first 5, second 12, third 1234 begin "123405012".
    if (third) junta("%04d", *third % 10000);
    if (first) junta("%02d", *first % 100);
    junta("%03d", *second % 1000);
    if (third) texto[n++] = digito_de("%04d0", *third % 10000);
    if (fourth) texto[n++] = digito_de("%06d0", *fourth % 1000000);
    if (fifth) texto[n++] = digito_de("%03d0", *fifth % 1000);
    if (sixth) texto[n++] = digito_de("%04d0", *sixth % 10000);
    texto[n] = '\0';
    // The text is built in full before its length is checked against size.
    if (n + 1 > size) return 1;
    std::memcpy(out, texto, static_cast<size_t>(n) + 1);
    return 0;
}

namespace {

constexpr int kDigitosNumeroB = 11;

// Each part is reduced below its range before shifting, so they never overlap: second bits 0-9,
// fifth 10-17, first 18-24, third from 25.
uint64_t parte(const int *valor, uint32_t modulo, int deslocamento) {
    return valor ? static_cast<uint64_t>(static_cast<uint32_t>(*valor) % modulo) << deslocamento : 0;
}

}  // namespace

int ZALGORITM_gera_numeroB_unico(char *out, int size, const int *first, const int *second, const int *third,
                                 const int *, const int *fifth) {
    // size must exceed the 11 digits to leave room for the terminator; the fourth argument is not
    // used.
    if (out == nullptr || size <= kDigitosNumeroB || second == nullptr) return 1;
    const uint64_t numero = parte(third, 2048, 25) + parte(first, 128, 18) + parte(fifth, 256, 10) +
                            parte(second, 1024, 0);
    uint8_t campo[8];
    pvfields::grava_bytes(campo, numero, 8);
    _8btoa(campo, out, kDigitosNumeroB);
    return 0;
}

int ZALGORITM_extrai_numeroB_unico(const char *text, int *first, int *second, int *third, int *fourth, int *fifth,
                                   int *sixth) {
    if (text == nullptr) return 1;
    uint8_t campo[8];
    _ato8(campo, text);
    const uint64_t x = pvfields::le_bytes(campo, 8);
    // third takes every bit from 25 up, so it needs no mask.
    if (third) *third = static_cast<int>(static_cast<uint32_t>(x >> 25));
    if (first) *first = static_cast<int>((x >> 18) % 128);
    if (fifth) *fifth = static_cast<int>((x >> 10) % 256);
    if (second) *second = static_cast<int>(x % 1024);
    // fourth and sixth are not stored in the number, so they come back as 0.
    if (fourth) *fourth = 0;
    if (sixth) *sixth = 0;
    return 0;
}

// ---- Letter codes ----

namespace {

// A scheme: the code of "A" (0 or 1), whether digits follow the letters, and what code 0 and strays give.
struct Letras {
    int primeira;
    bool digitos;
    char fora;
};

constexpr Letras kLetraA{0, false, 'A'};
constexpr Letras kLetra0{1, false, ' '};
constexpr Letras kLetraN{0, true, 'A'};
constexpr Letras kLetra0N{1, true, ' '};

// Lower case counts as upper case. With primeira 0, 'A' and any stray character both give 0; with
// primeira 1, 0 is left for strays. Digits follow Z: '0' gives primeira + 26.
int para_binario(const Letras &e, int c) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c >= 'A' && c <= 'Z') return e.primeira + (c - 'A');
    if (e.digitos && c >= '0' && c <= '9') return e.primeira + 26 + (c - '0');
    return 0;
}

// Codes outside the letters and digits give fora, so code 0 reads back as 'A' or ' ' by scheme.
int para_letra(const Letras &e, unsigned codigo) {
    const unsigned primeira = static_cast<unsigned>(e.primeira);
    if (codigo >= primeira && codigo < primeira + 26) return 'A' + static_cast<int>(codigo - primeira);
    if (e.digitos && codigo >= primeira + 26 && codigo < primeira + 36) return '0' + static_cast<int>(codigo - primeira - 26);
    return e.fora;
}

}  // namespace

int LETRABIN_para_binario(int c) { return para_binario(kLetraA, c); }
int LETR0BIN_para_binario(int c) { return para_binario(kLetra0, c); }
int LETRNBIN_para_binario(int c) { return para_binario(kLetraN, c); }
int LETR0NBIN_para_binario(int c) { return para_binario(kLetra0N, c); }
int LETRABIN_para_letra(unsigned code) { return para_letra(kLetraA, code); }
int LETR0BIN_para_letra(unsigned code) { return para_letra(kLetra0, code); }
int LETRNBIN_para_letra(unsigned code) { return para_letra(kLetraN, code); }
int LETR0NBIN_para_letra(unsigned code) { return para_letra(kLetra0N, code); }

// Code fields: 6-bit packed codes (CODALFA, CODALFnn, CODALFNN), character fields, digit strings and flag tables.
#include "pvfields.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "fields_internal.h"

namespace {

// A character's code is its place here plus 1, so ' ' is 1 and code 0 marks an empty place.
constexpr char kAlfabeto[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-._/+,:#@*$%!";
constexpr int kLetras = sizeof kAlfabeto - 1;
static_assert(kLetras == 50, "the code alphabet has 50 characters");
// Six bits hold codes 0 to 50.
constexpr int kBitsCodigo = 6;

// Code of each byte value: its place in the alphabet plus 1 (lower case as upper case), 0 outside it.
constexpr std::array<uint8_t, 256> monta_codigos() {
    // Characters outside the alphabet keep code 0.
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < kLetras; ++i) {
        const auto c = static_cast<unsigned char>(kAlfabeto[i]);
        t[c] = static_cast<uint8_t>(i + 1);
        if (c >= 'A' && c <= 'Z') t[c - 'A' + 'a'] = static_cast<uint8_t>(i + 1);
    }
    return t;
}
constexpr std::array<uint8_t, 256> kCodigo = monta_codigos();

// Largest byte value in the alphabet, answered by CODALFA_maior_caracter.
constexpr int maior_do_alfabeto() {
    int m = 0;
    for (int i = 0; i < kLetras; ++i) m = pvfields::maior(m, static_cast<int>(static_cast<unsigned char>(kAlfabeto[i])));
    return m;
}

int codigo_de(char c) { return kCodigo[static_cast<unsigned char>(c)]; }

// Bytes for n codes, rounded up: 5 codes take 30 bits, so 4 bytes.
int bytes_de(int n) { return (kBitsCodigo * n + 7) / 8; }

// Writes the code's top bit first and only ORs bits in, so dst must be cleared first; place 1
// covers stream bits 6 to 11.
void grava_codigo(uint8_t *dst, int pos, int codigo) {
    for (int b = 0; b < kBitsCodigo; ++b) {
        if (codigo & (0x20 >> b)) {
            const int k = kBitsCodigo * pos + b;
            dst[k / 8] = static_cast<uint8_t>(dst[k / 8] | (0x80 >> (k % 8)));
        }
    }
}

int le_codigo(const uint8_t *src, int pos) {
    int codigo = 0;
    for (int b = 0; b < kBitsCodigo; ++b) {
        const int k = kBitsCodigo * pos + b;
        // Reads the bits back in the order grava_codigo wrote them.
        codigo = (codigo << 1) | ((src[k / 8] >> (7 - k % 8)) & 1);
    }
    return codigo;
}

// Character at pos, or 0 when the field has ended there.
char caracter_em(const uint8_t *src, int pos) {
    const int codigo = le_codigo(src, pos);
    return codigo >= 1 && codigo <= kLetras ? kAlfabeto[codigo - 1] : '\0';
}

bool tem_opcao(int opcoes, int bit) { return (opcoes & bit) != 0; }

}  // namespace

int CODALFA_opc_salvou(void *dst, const char *text, int n, int options) {
    // A field of no places gets nothing written and answers 1.
    if (n <= 0) return 1;
    const char *t = text != nullptr ? text : "";
    auto *campo = static_cast<uint8_t *>(dst);

    // Significant characters: those of the alphabet up to the last one that is not a blank.
    int fim = -1;
    for (int i = 0; t[i] != '\0'; ++i)
        if (codigo_de(t[i]) != 0 && t[i] != ' ') fim = i;
    int significativos = 0;
    int digitos = 0;
    for (int i = 0; i <= fim; ++i) {
        if (codigo_de(t[i]) == 0) continue;
        ++significativos;
        if (pvfields::eh_digito(t[i])) ++digitos;
    }
    const int outros = significativos - digitos;

    // DIREITA keeps the rightmost n significant characters: "ABCDEFG" in 5 places gives "CDEFG".
    int pular = tem_opcao(options, CODALFA_OPC_DIREITA) ? pvfields::maior(significativos - n, 0) : 0;
    int encher = 0;
    // ZEROS_ESQUERDA puts '0' codes in front ("42" in 5 places gives "00042"); with SO_DIGITOS
    // only when every significant character is a digit and there is at least one.
    if (tem_opcao(options, CODALFA_OPC_ZEROS_ESQUERDA)) {
        encher = pvfields::maior(n - significativos, 0);
        if (tem_opcao(options, CODALFA_OPC_SO_DIGITOS) && !(digitos > 0 && outros == 0)) encher = 0;
    }

    // grava_codigo only ORs bits in, and places after the text must stay code 0 so they read as
    // the end.
    std::memset(campo, 0, static_cast<size_t>(bytes_de(n)));
    int resultado = 1;
    int consumidos = 0;
    const char *p = t;
    for (int pos = 0; pos < n; ++pos) {
        int codigo = 0;
        if (encher > 0) {
            codigo = codigo_de('0');
            --encher;
        } else {
            // Stops once every significant character is used, so characters after the last one are
            // never visited; characters before it that are outside the alphabet are skipped and
            // make the answer 0.
            while (consumidos < significativos && *p != '\0') {
                const char c = *p++;
                const int k = codigo_de(c);
                if (k == 0) {
                    resultado = 0;
                    continue;
                }
                ++consumidos;
                if (pular > 0) {
                    --pular;
                    continue;
                }
                codigo = k;
                break;
            }
        }
        grava_codigo(campo, pos, codigo);
    }
    return resultado;
}

int CODALFA_opc_salva(void *dst, const char *text, int n, int options) {
    return CODALFA_opc_salvou(dst, text, n, options);
}

char *CODALFA_opc_extrai(char *out, const void *src, int n, int options, int width) {
    // Counts characters up to the first empty place or n, noting whether all are digits.
    const auto *campo = static_cast<const uint8_t *>(src);
    int quantidade = 0;
    bool so_digitos = true;
    while (quantidade < n) {
        const char c = caracter_em(campo, quantidade);
        if (c == '\0') break;
        if (!pvfields::eh_digito(c)) so_digitos = false;
        ++quantidade;
    }

    // With DIREITA and a width, only the last width characters are kept.
    const int pular = tem_opcao(options, CODALFA_OPC_DIREITA) && width >= 1 ? pvfields::maior(quantidade - width, 0) : 0;
    char *w = out;
    if (tem_opcao(options, CODALFA_OPC_ZEROS_ESQUERDA) &&
        (!tem_opcao(options, CODALFA_OPC_SO_DIGITOS) || (quantidade > 0 && so_digitos))) {
        for (int i = quantidade; i < width; ++i) *w++ = '0';
    }
    for (int i = pular; i < quantidade; ++i) *w++ = caracter_em(campo, i);
    while (width > 0 && w - out < width) *w++ = ' ';
    *w = '\0';

    // Without a width, ZEROS_ESQUERDA alone strips leading zeros: "00042" gives "42" and "000"
    // gives an empty text.
    if (width <= 0 && tem_opcao(options, CODALFA_OPC_ZEROS_ESQUERDA) && !tem_opcao(options, CODALFA_OPC_SO_DIGITOS)) {
        const size_t zeros = std::strspn(out, "0");
        std::memmove(out, out + zeros, std::strlen(out + zeros) + 1);
    }
    return out;
}

// Plain extraction, no options and no width.
char *CODALFA_extrai(char *out, const void *src, int n) { return CODALFA_opc_extrai(out, src, n, 0, 0); }

int CODALFA_compara(const void *a, const void *b, int n) {
    const auto *x = static_cast<const uint8_t *>(a);
    const auto *y = static_cast<const uint8_t *>(b);
    for (int pos = 0; pos < n; ++pos) {
        const auto ca = static_cast<unsigned char>(caracter_em(x, pos));
        const auto cb = static_cast<unsigned char>(caracter_em(y, pos));
        // Stops at the first difference or the first empty place in both, so "AB" sorts before
        // "ABC".
        if (ca != cb) return ca < cb ? -1 : 1;  // an ended field reads as 0, below every character
        if (ca == 0) return 0;
    }
    return 0;
}

int CODALFA_nao_zero(const void *src, int n, int options) {
    const auto *campo = static_cast<const uint8_t *>(src);
    for (int pos = 0; pos < n; ++pos) {
        const char c = caracter_em(campo, pos);
        if (c == '\0') break;
        // With ZERO_VAZIO a field of only '0' counts as zero; an empty field is always zero.
        if (!tem_opcao(options, CODALFA_OPC_ZERO_VAZIO) || c != '0') return 1;
    }
    return 0;
}

int CODALFA_menor_caracter(void) { return ' '; }

int CODALFA_menor_carac_para_trailler(void) { return '0'; }

int CODALFA_maior_caracter(void) {
    constexpr int kMaior = maior_do_alfabeto();
    return kMaior;
}

// Gives each fixed size its own functions by passing n through to the general ones.
#define PV_CODALF(nn, n)                                                                                      \
    int CODALF##nn##_opc_salvou(void *dst, const char *text, int options) {                                   \
        return CODALFA_opc_salvou(dst, text, n, options);                                                     \
    }                                                                                                         \
    int CODALF##nn##_opc_atob(void *dst, const char *text, int options) {                                     \
        return CODALFA_opc_salva(dst, text, n, options);                                                      \
    }                                                                                                         \
    char *CODALF##nn##_opc_btoa(char *out, const void *src, int options, int width) {                         \
        CODALFA_opc_extrai(out, src, n, options, width);                                                      \
        return out;                                                                                           \
    }                                                                                                         \
    char *CODALF##nn##_btoa(char *out, const void *src) { return CODALF##nn##_opc_btoa(out, src, 0, 0); }     \
    int CODALF##nn##_compara(const void *a, const void *b) { return CODALFA_compara(a, b, n); }               \
    int CODALF##nn##_igual(const void *a, const void *b) { return CODALF##nn##_compara(a, b) == 0 ? 1 : 0; }  \
    int CODALF##nn##_nao_zero(const void *src, int options) { return CODALFA_nao_zero(src, n, options); }

// The number is the count of codes, not bytes: CODALF05 takes 4 bytes.
PV_CODALF(05, 5)
PV_CODALF(12, 12)
PV_CODALF(14, 14)
PV_CODALF(17, 17)
PV_CODALF(20, 20)
PV_CODALF(32, 32)
PV_CODALF(36, 36)
PV_CODALF(40, 40)

uint8_t *CODALFNN_cria(CODALFNN *record, int count, int options) {
    // A count below 1 leaves the codes null, so CODALFNN_ok is false for this record; the answer
    // is null also when malloc fails.
    record->quantidade = count;
    record->opcoes = options;
    record->codigos = count >= 1 ? static_cast<uint8_t *>(std::malloc(static_cast<size_t>(bytes_de(count)))) : nullptr;
    return record->codigos;
}

void CODALFNN_destroi(CODALFNN *record) {
    // Resetting the pointer and count makes CODALFNN_ok false afterwards, and a second call frees
    // null.
    std::free(record->codigos);
    record->codigos = nullptr;
    record->quantidade = 0;
}

int CODALFNN_ok(const CODALFNN *record) {
    // Every CODALFNN_ function checks this before touching the codes.
    return record != nullptr && record->quantidade >= 1 && record->codigos != nullptr ? 1 : 0;
}

int CODALFNN_numero_de_caracteres(const CODALFNN *record) { return CODALFNN_ok(record) ? record->quantidade : 0; }

int CODALFNN_opc_salvou(CODALFNN *record, const char *text, int options) {
    if (!CODALFNN_ok(record)) return 0;
    return CODALFA_opc_salvou(record->codigos, text, record->quantidade, options);
}

int CODALFNN_opc_atob(CODALFNN *record, const char *text, int options) {
    return CODALFNN_opc_salvou(record, text, options);
}

int CODALFNN_atob(CODALFNN *record, const char *text) {
    if (!CODALFNN_ok(record)) return 0;
    // Uses the options saved by CODALFNN_cria.
    return CODALFNN_opc_atob(record, text, record->opcoes);
}

char *CODALFNN_opc_btoa(char *out, const CODALFNN *record, int options, int width) {
    // An unusable record gives an empty text.
    if (!CODALFNN_ok(record)) {
        out[0] = '\0';
        return out;
    }
    return CODALFA_opc_extrai(out, record->codigos, record->quantidade, options, width);
}

char *CODALFNN_btoa(char *out, const CODALFNN *record) {
    if (!CODALFNN_ok(record)) {
        out[0] = '\0';
        return out;
    }
    return CODALFNN_opc_btoa(out, record, record->opcoes, 0);
}

int CODALFNN_nao_zero(const CODALFNN *record, int options) {
    if (!CODALFNN_ok(record)) return 0;
    return CODALFA_nao_zero(record->codigos, record->quantidade, options);
}

int CODALFNN_compara(const CODALFNN *a, const CODALFNN *b) {
    const bool va = CODALFNN_ok(a) != 0;
    const bool vb = CODALFNN_ok(b) != 0;
    if (va && vb) {
        // Records of different sizes answer 0, as if equal; a usable record sorts before an
        // unusable one.
        if (a->quantidade != b->quantidade) return 0;
        return CODALFA_compara(a->codigos, b->codigos, a->quantidade);
    }
    if (va) return -1;
    if (vb) return 1;
    return 0;
}

// ---- Character fields ----

char *CODSTR_opc_salva(void *dst, const char *text, int s, int options) {
    // A text shorter than s is copied with its terminator; a longer one fills all s bytes with no
    // terminator, its left part or with DIREITA its right part ("ABCDEF" in 4 gives "ABCD" or
    // "CDEF").
    auto *campo = static_cast<char *>(dst);
    if (s <= 0) return campo;
    const char *t = text != nullptr ? text : "";
    const size_t tamanho = static_cast<size_t>(s);
    const size_t len = std::strlen(t);
    if (len < tamanho) {
        std::memcpy(campo, t, len + 1);
    } else if (tem_opcao(options, CODSTR_OPC_DIREITA)) {
        std::memcpy(campo, t + len - tamanho, tamanho);
    } else {
        std::memcpy(campo, t, tamanho);
    }
    return campo;
}

char *CODSTR_opc_extrai(char *out, const void *src, int s, int length, int options) {
    const auto *campo = static_cast<const char *>(src);
    // Length runs up to s or the first terminator.
    size_t len = 0;
    while (static_cast<int>(len) < s && campo[len] != '\0') ++len;
    // A negative length counts as 0.
    const size_t limite = static_cast<size_t>(pvfields::maior(length, 0));
    const char *inicio = campo;
    if (len > limite) {
        if (tem_opcao(options, CODSTR_OPC_DIREITA)) inicio += len - limite;
        len = limite;
    }
    std::memmove(out, inicio, len);
    out[len] = '\0';
    // Points at the terminator so texts can be chained.
    return out + len;
}

char *CODSTR_extrai(char *out, const void *src, int s) { return CODSTR_opc_extrai(out, src, s, s, 0); }

int CODSTR_compara(const void *a, const void *b, int s) {
    if (s <= 0) return 0;
    // Raw bytes are compared, including any after the terminator.
    const int r = std::memcmp(a, b, static_cast<size_t>(s));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CODSTR_nao_zero(const void *src, int s) { return s > 0 && static_cast<const char *>(src)[0] != '\0' ? 1 : 0; }

// Extraction through _btoa uses the whole field size as length.
#define PV_CODSTR(s)                                                                                          \
    char *CODSTR##s##_opc_atob(void *dst, const char *text, int options) {                                    \
        return CODSTR_opc_salva(dst, text, s, options);                                                       \
    }                                                                                                         \
    char *CODSTR##s##_atob(void *dst, const char *text) { return CODSTR##s##_opc_atob(dst, text, 0); }        \
    char *CODSTR##s##_opc_btoa(char *out, const void *src, int length, int options) {                         \
        CODSTR_opc_extrai(out, src, s, length, options);                                                      \
        return out;                                                                                           \
    }                                                                                                         \
    char *CODSTR##s##_btoa(char *out, const void *src) { return CODSTR##s##_opc_btoa(out, src, s, 0); }       \
    int CODSTR##s##_compara(const void *a, const void *b) { return CODSTR_compara(a, b, s); }                 \
    int CODSTR##s##_igual(const void *a, const void *b) { return CODSTR##s##_compara(a, b) == 0 ? 1 : 0; }    \
    int CODSTR##s##_nao_zero(const void *src, int) { return CODSTR_nao_zero(src, s); }

PV_CODSTR(50)
PV_CODSTR(52)

// ---- Digit strings ----

namespace {

int bstr_atob(void *dst, const char *text, int maximo, int largura) {
    auto *campo = static_cast<uint8_t *>(dst);
    // A null text clears the count byte and the value bytes.
    if (text == nullptr) {
        std::memset(campo, 0, static_cast<size_t>(1 + largura));
        return 0;
    }
    int n = 0;
    while (n < maximo && pvfields::eh_digito(text[n])) ++n;
    char digitos[40];
    std::memcpy(digitos, text, static_cast<size_t>(n));
    digitos[n] = '\0';
    // The count byte keeps leading zeros: "007" stores count 3 and value 7, read back as "007".
    campo[0] = static_cast<uint8_t>(n);
    pvfields::le_binq(campo + 1, largura, digitos);
    return n > 0 ? 1 : 0;
}

char *bstr_btoa(char *out, const void *src, int maximo, int largura) {
    const auto *campo = static_cast<const uint8_t *>(src);
    const int d = campo[0];
    // A count of 0 or one above maximo reads as an empty text.
    if (d == 0 || d > maximo) {
        out[0] = '\0';
        return out;
    }
    const std::string valor = pvfields::texto_binq(campo + 1, largura);
    const size_t digitos = static_cast<size_t>(d);
    // Zeros are added in front up to the stored count; a longer value is cut to its first count
    // characters.
    if (valor.size() < digitos) {
        const size_t zeros = digitos - valor.size();
        std::memset(out, '0', zeros);
        std::memcpy(out + zeros, valor.c_str(), valor.size());
    } else {
        std::memcpy(out, valor.c_str(), digitos);
    }
    out[digitos] = '\0';
    return out;
}

}  // namespace

// nn digits in q value bytes after the count byte: BSTR21 takes 10 bytes in all.
#define PV_BSTR(nn, q)                                                                                        \
    int BSTR##nn##_atob(void *dst, const char *text) { return bstr_atob(dst, text, nn, q); }                  \
    char *BSTR##nn##_btoa(char *out, const void *src) { return bstr_btoa(out, src, nn, q); }

PV_BSTR(21, 9)
PV_BSTR(23, 10)
PV_BSTR(26, 11)
PV_BSTR(28, 12)
PV_BSTR(31, 13)
PV_BSTR(33, 14)
PV_BSTR(35, 15)
PV_BSTR(38, 16)

// ---- Flag table ----

namespace {

// Position of flag i, or -1 outside the table.
int64_t indice(const TABBOOL *table, int i) {
    // With base 100 and 10 flags, 105 gives place 5 and 99 gives -1.
    const int64_t k = static_cast<int64_t>(i) - table->base;
    return k >= 0 && k < table->quantidade ? k : -1;
}

// Bits are made on the first write, every byte filled from padrao; if malloc fails the write is
// dropped.
bool prepara_bits(TABBOOL *table) {
    if (table->bits != nullptr) return true;
    const size_t bytes = (static_cast<size_t>(table->quantidade) + 7) / 8;
    auto *bits = static_cast<uint8_t *>(std::malloc(bytes));
    if (bits == nullptr) return false;
    std::memset(bits, table->padrao != 0 ? 0xFF : 0x00, bytes);
    table->bits = bits;
    return true;
}

}  // namespace

void TABBOOL_cria(TABBOOL *table, int count, int base, int padrao) {
    // Nothing is allocated here, so until the first set or reset every flag reads as padrao.
    table->bits = nullptr;
    table->quantidade = count;
    table->base = base;
    table->padrao = static_cast<uint8_t>(padrao);
}

void TABBOOL_destroi(TABBOOL *table) {
    std::free(table->bits);
    table->bits = nullptr;
}

void TABBOOL_seta(TABBOOL *table, int i) {
    const int64_t k = indice(table, i);
    if (k < 0 || !prepara_bits(table)) return;
    // Flag k is bit k%8, low first, of byte k/8; a flag outside the table is ignored.
    table->bits[k / 8] = static_cast<uint8_t>(table->bits[k / 8] | (1u << (k % 8)));
}

void TABBOOL_reseta(TABBOOL *table, int i) {
    const int64_t k = indice(table, i);
    if (k < 0 || !prepara_bits(table)) return;
    table->bits[k / 8] = static_cast<uint8_t>(table->bits[k / 8] & ~(1u << (k % 8)));
}

int TABBOOL_testa(const TABBOOL *table, int i) {
    const int64_t k = indice(table, i);
    // Outside the table or before any write, the answer is padrao.
    if (k < 0 || table->bits == nullptr) return table->padrao;
    return (table->bits[k / 8] >> (k % 8)) & 1;
}

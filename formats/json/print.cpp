// The JSON printer: compact or tab-indented text of a node, with room before and after it on request.
#include "pvjson.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "json_internal.h"
#include "pvdynstr.h"

namespace {

// A growing heap text; once an allocation fails every later write is ignored and the text is dropped.
class Saida {
public:
    // Frees the text unless entrega already handed it out and left buf_ null. This also covers a
    // print that failed midway.
    ~Saida() { std::free(buf_); }

    bool falhou() const { return falhou_; }

    // When n is 0 this returns before cabe, so an empty write never allocates. After a failed
    // cabe, this write and every later one are dropped, and only falhou reports it.
    void poe(const char *s, size_t n) {
        if (n == 0 || !cabe(n)) return;
        std::memcpy(buf_ + n_, s, n);
        n_ += n;
    }
    void poe(const char *s) { poe(s, std::strlen(s)); }
    void poe(char c) { repete(c, 1); }
    void repete(char c, size_t n) {
        if (n == 0 || !cabe(n)) return;
        std::memset(buf_ + n_, c, n);
        n_ += n;
    }

    // The text with its NUL and sobra zero bytes after it, handed to the caller.
    char *entrega(size_t sobra) {
        // The NUL and the sobra bytes must fit first. Nulling buf_ then leaves the buffer to the
        // caller, who frees it with ZJSON_free.
        if (!cabe(1 + sobra)) return nullptr;
        std::memset(buf_ + n_, 0, 1 + sobra);
        char *texto = buf_;
        buf_ = nullptr;
        return texto;
    }

private:
    // Grows from 256 bytes by doubling until n more bytes fit. For example, with cap_ 256, n_ 250
    // and n 10, the capacity becomes 512. It refuses before a doubling could overflow size_t, and
    // any refusal sets falhou_ for good.
    bool cabe(size_t n) {
        if (falhou_) return false;
        if (cap_ - n_ >= n) return true;
        size_t nova = cap_ == 0 ? 256 : cap_;
        while (nova - n_ < n) {
            if (nova > static_cast<size_t>(-1) / 2) return falha();
            nova *= 2;
        }
        auto *b = static_cast<char *>(std::realloc(buf_, nova));
        if (b == nullptr) return falha();
        buf_ = b;
        cap_ = nova;
        return true;
    }
    bool falha() {
        falhou_ = true;
        return false;
    }

    char *buf_ = nullptr;
    size_t n_ = 0;
    size_t cap_ = 0;
    bool falhou_ = false;
};

// How each byte is written inside a string: itself (n == 0) or its escape.
struct Escape {
    uint8_t n;
    char texto[7];
};

constexpr std::array<Escape, 256> kEscapes = [] {
    std::array<Escape, 256> t{};
    constexpr char kHex[] = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
        Escape &e = t[static_cast<size_t>(b)];
        char curto = 0;
        switch (b) {
            case '\b': curto = 'b'; break;
            case '\t': curto = 't'; break;
            case '\n': curto = 'n'; break;
            case '\f': curto = 'f'; break;
            case '\r': curto = 'r'; break;
            case '"':
            case '/':
            case '\\': curto = static_cast<char>(b); break;
            default: break;
        }
        if (curto != 0) {
            e = {2, {'\\', curto}};
        } else if (b < 32 || b >= 128) {
            e = {6, {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]}};
        }
    }
    return t;
}();

// A null text writes nothing, not even the quotes.
void escreve_string(Saida &s, const char *texto) {
    if (texto == nullptr) return;
    s.poe('"');
    const auto *p = reinterpret_cast<const unsigned char *>(texto);
    // The NUL has an escape of its own, so each run of plain bytes ends at the next escape or at the end.
    for (;;) {
        const unsigned char *inicio = p;
        while (kEscapes[*p].n == 0) ++p;
        // Each run of plain bytes goes out in one call. An empty run writes nothing.
        s.poe(reinterpret_cast<const char *>(inicio), static_cast<size_t>(p - inicio));
        if (*p == 0) break;
        s.poe(kEscapes[*p].texto, kEscapes[*p].n);
        ++p;
    }
    s.poe('"');
}

void escreve_double(Saida &s, double d) {
    // Neither infinity nor NaN has a JSON form; "null" keeps the text readable.
    if (!std::isfinite(d)) {
        s.poe("null");
        return;
    }
    const char *formato = "%f";
    // Integer-valued doubles print with no fraction, so 3.0 becomes 3. Other values below 1e-6 or
    // above 1e9 in magnitude use exponent form, so 1e-7 becomes 1.000000e-07. The rest get six
    // decimals, so 2.5 becomes 2.500000.
    if (std::fabs(std::floor(d) - d) <= 2.220446e-16) {
        formato = "%.0f";
    } else if (std::fabs(d) < 1e-6 || std::fabs(d) > 1e9) {
        formato = "%e";
    }
    // "%.0f" of the largest double takes 309 digits.
    char texto[400];
    std::snprintf(texto, sizeof texto, formato, d);
    // A decimal comma of the process's locale would not be JSON.
    for (char *c = texto; *c != 0; ++c)
        if (*c == ',') *c = '.';
    s.poe(texto);
}

bool escreve(Saida &s, const ZJSON *no, bool formatado, int profundidade, int brancos);

// Leading blanks go only before the outermost node, because children are written with brancos 0.
// An empty container prints as {} or [] with no newline, even when formatted.
bool escreve_container(Saida &s, const ZJSON *no, bool formatado, int profundidade, int brancos) {
    const bool objeto = no->tipo == ZJSON_TIPO_OBJETO;
    s.repete(' ', static_cast<size_t>(brancos));
    s.poe(objeto ? '{' : '[');
    if (no->filho == nullptr) {
        s.poe(objeto ? '}' : ']');
        return true;
    }
    // When formatted, each child takes its own line after depth + 1 tabs, and the comma leads the
    // next child's line. For example, {"a":1,"b":2} at depth 0 gives the lines {, then tab, space,
    // "a": 1, then tab, ,"b": 2.
    const size_t tabs = static_cast<size_t>(profundidade) + 1;
    if (formatado) s.poe('\n');
    for (const ZJSON *f = no->filho; f != nullptr; f = f->proximo) {
        if (formatado) s.repete('\t', tabs);
        if (f != no->filho) {
            s.poe(',');
        } else if (formatado) {
            s.poe(' ');
        }
        if (objeto) {
            escreve_string(s, f->chave);
            s.poe(formatado ? ": " : ":");
        }
        // An unknown type anywhere below stops the whole print with false.
        if (!escreve(s, f, formatado, profundidade + 1, 0)) return false;
        if (formatado) s.poe('\n');
    }
    if (formatado) s.repete('\t', tabs);
    s.poe(objeto ? '}' : ']');
    return true;
}

bool escreve(Saida &s, const ZJSON *no, bool formatado, int profundidade, int brancos) {
    if (no->tipo == ZJSON_TIPO_ARRAY || no->tipo == ZJSON_TIPO_OBJETO)
        return escreve_container(s, no, formatado, profundidade, brancos);
    // Containers write their own blanks in escreve_container. Types 9 and 10 are written as they
    // are, unquoted and unescaped, and a null text writes nothing.
    s.repete(' ', static_cast<size_t>(brancos));
    switch (no->tipo) {
        case ZJSON_TIPO_FALSE: s.poe("false"); break;
        case ZJSON_TIPO_TRUE: s.poe("true"); break;
        case ZJSON_TIPO_NULL: s.poe("null"); break;
        case ZJSON_TIPO_STRING: escreve_string(s, no->valor.texto); break;
        case ZJSON_TIPO_INTEIRO:
        case ZJSON_TIPO_NEGATIVO: {
            char texto[pvjson::kTextoInteiro];
            s.poe(pvjson::texto_inteiro(no, texto));
            break;
        }
        case ZJSON_TIPO_DOUBLE: escreve_double(s, no->valor.d); break;
        case ZJSON_TIPO_FLOAT_STRING:
        case ZJSON_TIPO_FIXO:
            if (no->valor.texto != nullptr) s.poe(no->valor.texto);
            break;
        // An unknown tipo fails the print, and ZJSON_print_com_reserva then returns NULL.
        default: return false;
    }
    return true;
}

}  // namespace

char *ZJSON_print_com_reserva(const ZJSON *no, int formatado, int brancos, int sobra) {
    if (no == nullptr) return nullptr;
    Saida s;
    // Negative brancos and sobra count as 0. Writes never report failure themselves, so falhou is
    // checked after a walk that succeeded.
    if (!escreve(s, no, formatado != 0, 0, brancos > 0 ? brancos : 0) || s.falhou()) return nullptr;
    return s.entrega(sobra > 0 ? static_cast<size_t>(sobra) : 0);
}

char *ZJSON_print(const ZJSON *no, int formatado) { return ZJSON_print_com_reserva(no, formatado, 0, 0); }

int ZJSON_STRDINAM_editou(const ZJSON *no, int formatado, STRDINAM **s) {
    if (s == nullptr) return 0;
    // A NULL node also ends here with 0.
    char *texto = ZJSON_print(no, formatado);
    if (texto == nullptr) return 0;
    const int rc = STRDINAM_cria_inic(s, texto);
    // The printed text is freed right after STRDINAM_cria_inic, whatever that call answers.
    std::free(texto);
    return rc == STRDINAM_OK ? 1 : 0;
}

// Uses std::free, matching the realloc buffer that the printer hands out.
void ZJSON_free(void *texto) { std::free(texto); }

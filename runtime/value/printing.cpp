// The small printf of libpvvalue: numbers, characters, texts and edited amounts (%v) to a character sink.
#include "pvvalue.h"

#include "value_internal.h"

#include <climits>
#include <cstring>

namespace {

// A buffer of a known size: what does not fit is counted but not written.
struct Buffer {
    char *buf;
    size_t tamanho;
    size_t pos;
};

// Where the characters go: the caller's sink, or else a buffer.
struct Destino {
    VALORM_saida saida;
    Buffer *buffer;
};

// Precision when none is given: no converted text is that long.
constexpr int kPrecisao = 10000;

struct Conversao {
    bool esquerda = false;
    bool zeros = false;
    int largura = -1;  // none
    int precisao = kPrecisao;
};

// Digits of a width or a precision, held at INT_MAX rather than overflowing.
int le_numero(const char *&p) {
    int n = 0;
    for (; pvvalue::eh_digito(*p); ++p) {
        const int d = *p - '0';
        n = n > (INT_MAX - d) / 10 ? INT_MAX : n * 10 + d;
    }
    return n;
}

// Digits of u in base, most significant first; returns their count.
int digitos(char *out, uint32_t u, unsigned base) {
    static const char kDigitos[] = "0123456789ABCDEF";
    char inverso[32];
    int n = 0;
    do {
        inverso[n++] = kDigitos[u % base];
        u /= base;
    } while (u != 0);
    for (int i = 0; i < n; ++i) out[i] = inverso[n - 1 - i];
    return n;
}

class Formatador {
public:
    explicit Formatador(const Destino &destino) : destino_(destino) {}

    // Returns false once the sink has aborted.
    bool poe(char c) {
        if (destino_.saida != nullptr) {
            if (destino_.saida(static_cast<unsigned char>(c)) == -1) return false;
        } else {
            Buffer &b = *destino_.buffer;
            if (b.pos + 1 < b.tamanho) b.buf[b.pos] = c;
            ++b.pos;
        }
        ++enviados_;
        return true;
    }

    bool repete(char c, int vezes) {
        for (int i = 0; i < vezes; ++i)
            if (!poe(c)) return false;
        return true;
    }

    // Sends a converted text of n characters with the precision cap and the padding of cv. With the "0" flag
    // the zeros go after a leading minus sign, so that a padded negative number still reads as one.
    bool texto(const char *s, int n, const Conversao &cv, bool sinal_antes_dos_zeros) {
        n = pvvalue::menor(n, cv.precisao);
        const int falta = cv.largura > n ? cv.largura - n : 0;
        if (cv.esquerda) {
            for (int i = 0; i < n; ++i)
                if (!poe(s[i])) return false;
            return repete(' ', falta);
        }
        if (cv.zeros && sinal_antes_dos_zeros && n > 0 && s[0] == '-') {
            if (!poe('-')) return false;
            ++s;
            --n;
        }
        if (!repete(cv.zeros ? '0' : ' ', falta)) return false;
        for (int i = 0; i < n; ++i)
            if (!poe(s[i])) return false;
        return true;
    }

    int enviados() const { return enviados_; }

private:
    Destino destino_;
    int enviados_ = 0;
};

// Reads the flags, width, precision and size letter after a "%"; p is left on the conversion letter.
Conversao le_conversao(const char *&p, va_list *ap) {
    Conversao cv;
    if (*p == '-') {
        cv.esquerda = true;
        ++p;
    }
    if (*p == '0') {
        cv.zeros = true;
        ++p;
    }
    if (*p == '*') {
        ++p;
        const int w = va_arg(*ap, int);
        // A negative width from the arguments left-justifies, as in C.
        if (w < 0) {
            cv.esquerda = true;
            cv.largura = w == INT_MIN ? INT_MAX : -w;
        } else {
            cv.largura = w;
        }
    } else if (pvvalue::eh_digito(*p)) {
        cv.largura = le_numero(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            const int prec = va_arg(*ap, int);
            cv.precisao = prec < 0 ? kPrecisao : prec;
        } else {
            cv.precisao = le_numero(p);
        }
    }
    if (*p == 'l' || *p == 'h') ++p;
    return cv;
}

int formata(const Destino &destino, const char *format, va_list *ap) {
    Formatador f(destino);
    if (format == nullptr) return 0;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            if (!f.poe(*p)) return -1;
            continue;
        }
        ++p;
        const Conversao cv = le_conversao(p, ap);
        const char letra = *p;
        if (letra == '\0') break;

        char numero[40];
        bool ok = true;
        switch (letra) {
        case 'd': {
            const int x = va_arg(*ap, int);
            uint32_t u = static_cast<uint32_t>(x);
            int n = 0;
            if (x < 0) {
                numero[n++] = '-';
                u = 0 - u;
            }
            n += digitos(numero + n, u, 10);
            ok = f.texto(numero, n, cv, true);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const unsigned base = letra == 'u' ? 10 : (letra == 'o' ? 8 : 16);
            const int n = digitos(numero, static_cast<uint32_t>(va_arg(*ap, int)), base);
            ok = f.texto(numero, n, cv, false);
            break;
        }
        case 'c':
            numero[0] = static_cast<char>(va_arg(*ap, int));
            ok = f.texto(numero, 1, cv, false);
            break;
        case 's': {
            // A missing text prints as an empty one; a capped text is not read past its cap.
            const char *s = va_arg(*ap, const char *);
            const int n = s == nullptr ? 0 : static_cast<int>(strnlen(s, static_cast<size_t>(cv.precisao)));
            ok = f.texto(s, n, cv, false);
            break;
        }
        case 'v': {
            const void *v = va_arg(*ap, const void *);
            char editado[PVVALUE_TEXTO_EDITA] = "";
            if (v != nullptr) _VALOR_edita(editado, v);
            char *s = editado;
            int n = static_cast<int>(std::strlen(editado));
            if (cv.largura > 0 && n > cv.largura) {
                s += n - cv.largura;
                s[0] = '^';
                n = cv.largura;
            }
            ok = f.texto(s, n, cv, true);
            break;
        }
        default:
            numero[0] = letra;
            ok = f.texto(numero, 1, cv, false);
            break;
        }
        if (!ok) return -1;
    }
    return f.enviados();
}

int formata_em_buffer(char *buffer, size_t tamanho, const char *format, va_list *ap) {
    Buffer b{buffer, buffer == nullptr ? 0 : tamanho, 0};
    const int n = formata(Destino{nullptr, &b}, format, ap);
    if (b.tamanho > 0) b.buf[pvvalue::menor(b.pos, b.tamanho - 1)] = '\0';
    return n;
}

}  // namespace

int VALORM_p_format(VALORM_saida out, const char *format, va_list *argp) {
    if (out == nullptr || argp == nullptr) return -1;
    return formata(Destino{out, nullptr}, format, argp);
}

int VALORM_format(VALORM_saida out, const char *format, va_list args) {
    va_list copia;
    va_copy(copia, args);
    const int n = VALORM_p_format(out, format, &copia);
    va_end(copia);
    return n;
}

int VALORM_sprintf(char *buffer, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = formata_em_buffer(buffer, buffer == nullptr ? 0 : SIZE_MAX, format, &ap);
    va_end(ap);
    return n;
}

int VALORM_snprintf(char *buffer, size_t size, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = formata_em_buffer(buffer, size, format, &ap);
    va_end(ap);
    return n;
}

int VALORM_vsnprintf(char *buffer, size_t size, const char *format, va_list args) {
    va_list copia;
    va_copy(copia, args);
    const int n = formata_em_buffer(buffer, size, format, &copia);
    va_end(copia);
    return n;
}

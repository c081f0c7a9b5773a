// The small scanf of libpvvalue (scanfmt): numbers, characters, texts and whole-unit amounts from a source.
#include "pvvalue.h"

#include "value_internal.h"

#include <climits>
#include <cstring>

namespace {

constexpr int kFim = -1;
// Nothing was read (a width was used up): there is nothing to put back.
constexpr int kNada = -2;
constexpr int kLarguraPadrao = 127;

bool eh_branco(int c) { return c == ' ' || c == '\t'; }

// Value of c as a digit of base, or -1.
int digito(int c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') {
        d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
    }
    return d < base ? d : -1;
}

// The caller's source, with the one character of put-back it offers.
class Fonte {
public:
    explicit Fonte(VALORM_entrada in) : in_(in) {}

    int le() {
        const int c = in_(0);
        return c < 0 ? kFim : c;
    }
    void devolve(int c) {
        if (c >= 0) in_(1);
    }
    // The first character that is not a blank, or kFim.
    int pula_brancos() {
        int c;
        do {
            c = le();
        } while (eh_branco(c));
        return c;
    }

private:
    VALORM_entrada in_;
};

// What one number conversion read: its characters and its value modulo 2^32 (2^64 for amounts).
struct Numero {
    int caracteres = 0;
    bool negativo = false;
    uint64_t valor = 0;
};

// Blanks, an optional sign and digits of base, at most largura characters; the first character that does
// not belong is put back. Hexadecimal skips an "x" while the value is still 0.
Numero le_numero(Fonte &fonte, int base, int largura) {
    Numero n;
    int c = fonte.pula_brancos();
    auto consome = [&]() {
        ++n.caracteres;
        c = n.caracteres < largura ? fonte.le() : kNada;
    };
    if (c == '-' || c == '+') {
        n.negativo = c == '-';
        consome();
    }
    while (c >= 0) {
        const int d = digito(c, base);
        if (d >= 0) {
            n.valor = n.valor * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        } else if (base != 16 || (c != 'x' && c != 'X') || n.valor != 0) {
            break;
        }
        consome();
    }
    fonte.devolve(c);
    return n;
}

int32_t como_int32(const Numero &n) {
    uint32_t u = static_cast<uint32_t>(n.valor);
    if (n.negativo) u = 0 - u;
    int32_t x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// The amount of whole units that the characters read stand for, through _VALOR_atov as the text was.
void grava_valor(void *v, const Numero &n) {
    char texto[24];
    int i = 0;
    if (n.negativo) texto[i++] = '-';
    char inverso[21];
    int k = 0;
    uint64_t u = n.valor;
    do {
        inverso[k++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (k > 0) texto[i++] = inverso[--k];
    texto[i] = '\0';
    _VALOR_atov(v, texto);
}

class Leitor {
public:
    Leitor(VALORM_entrada in, void **ponteiros) : fonte_(in), ponteiros_(ponteiros) {}

    int executa(const char *format) {
        for (const char *f = format; *f != '\0'; ++f) {
            if (eh_branco(*f)) {
                const int c = fonte_.pula_brancos();
                if (c == kFim) break;
                fonte_.devolve(c);
                continue;
            }
            if (*f != '%') {
                if (!casa(*f)) break;
                continue;
            }
            ++f;
            const bool suprime = *f == '*';
            if (suprime) ++f;
            int largura = 0;
            for (; pvvalue::eh_digito(*f); ++f) {
                const int d = *f - '0';
                largura = largura > (INT_MAX - d) / 10 ? INT_MAX : largura * 10 + d;
            }
            if (largura == 0) largura = kLarguraPadrao;
            if (*f == 'l') ++f;
            if (*f == '\0' || !converte(*f, largura, suprime)) break;
        }
        if (atribuidas_ > 0) return atribuidas_;
        const int c = fonte_.le();
        if (c == kFim) return -1;
        fonte_.devolve(c);
        return 0;
    }

private:
    // Returns false when the scan ends.
    bool converte(char letra, int largura, bool suprime) {
        switch (letra) {
        case '%':
            return casa('%');
        case 'd':
        case 'D':
        case 'h':
            return inteiro(10, largura, suprime);
        case 'o':
        case 'O':
            return inteiro(8, largura, suprime);
        case 'x':
        case 'X':
            return inteiro(16, largura, suprime);
        case 'c': {
            const int c = fonte_.le();
            if (c == kFim) return false;
            if (!suprime) guarda<char>(static_cast<char>(c));
            return true;
        }
        case 's':
            return texto(largura, suprime);
        case 'v': {
            const Numero n = le_numero(fonte_, 10, largura);
            if (n.caracteres == 0) return false;
            if (!suprime) {
                if (void *destino = proximo()) grava_valor(destino, n);
            }
            return true;
        }
        default:
            return true;
        }
    }

    bool casa(char esperado) {
        const int c = fonte_.le();
        if (c == static_cast<unsigned char>(esperado)) return true;
        fonte_.devolve(c);
        return false;
    }

    bool inteiro(int base, int largura, bool suprime) {
        const Numero n = le_numero(fonte_, base, largura);
        if (n.caracteres == 0) return false;
        if (!suprime) guarda<int32_t>(como_int32(n));
        return true;
    }

    // Up to largura characters of any kind after the blanks, until the end of input.
    bool texto(int largura, bool suprime) {
        char *destino = suprime ? nullptr : static_cast<char *>(espia());
        int c = fonte_.pula_brancos();
        int n = 0;
        while (c != kFim) {
            if (destino != nullptr) destino[n] = static_cast<char>(c);
            if (++n >= largura) break;
            c = fonte_.le();
        }
        if (n == 0) return false;
        if (destino != nullptr) {
            destino[n] = '\0';
            proximo();
        }
        return true;
    }

    template <typename T>
    void guarda(T valor) {
        if (void *destino = proximo()) std::memcpy(destino, &valor, sizeof valor);
    }

    // The next object to store into, or NULL once the list has ended.
    void *espia() const { return ponteiros_ != nullptr ? ponteiros_[indice_] : nullptr; }
    void *proximo() {
        void *p = espia();
        if (p != nullptr) {
            ++indice_;
            ++atribuidas_;
        }
        return p;
    }

    Fonte fonte_;
    void **ponteiros_;
    size_t indice_ = 0;
    int atribuidas_ = 0;
};

}  // namespace

int scanfmt(VALORM_entrada in, const char *format, void **pointers) {
    if (in == nullptr) return -1;
    Leitor leitor(in, pointers);
    return leitor.executa(format != nullptr ? format : "");
}

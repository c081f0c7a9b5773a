// The parameter text: letters with inline values or values from the caller's argument list.
#include "pvfieldentry.h"

#include "fieldentry_internal.h"

#include <cstdlib>
#include <cstring>

namespace pvfieldentry {

namespace {

// Nested texts may name further nested texts; a chain deeper than this is not followed.
constexpr int kMaxProfundidade = 8;
constexpr int kMaxNumero = 1000000;
constexpr int kMaxCasas = 40;

int numero_em_linha(const char *&p) {
    int v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < kMaxNumero) v = v * 10 + (*p - '0');
    return v;
}

int caracter_em_linha(const char *&p) {
    if (*p == '\0' || *p == ',') return 0;
    return static_cast<unsigned char>(*p++);
}

// The next argument of the list, when there is a list.
template <typename T>
bool argumento(va_list *args, T &valor) {
    if (args == nullptr) return false;
    valor = va_arg(*args, T);
    return true;
}

int inteiro(va_list *args, const char *&p, bool em_linha, int atual) {
    if (em_linha) return numero_em_linha(p);
    int v = atual;
    argumento(args, v);
    return v;
}

void le(Campos &c, const char *texto, va_list *args, Forma forma, int profundidade);

// a: a parameter text and an argument list of its own, passed by value; the caller's list is left as it was.
// A list passed through "..." arrives as a pointer either way: the list itself where it is a pointer type, or
// the address of the caller's list where it is an array type.
void aninhado_por_valor(Campos &c, va_list *args, Forma forma, int profundidade) {
    const char *texto = nullptr;
    void *lista = nullptr;
    if (!argumento(args, texto) || !argumento(args, lista)) return;
    va_list *origem = sizeof(va_list) == sizeof(void *) ? reinterpret_cast<va_list *>(&lista)
                                                        : static_cast<va_list *>(lista);
    va_list copia;
    va_copy(copia, *origem);
    le(c, texto, &copia, forma, profundidade + 1);
    va_end(copia);
}

void le(Campos &c, const char *texto, va_list *args, Forma forma, int profundidade) {
    if (texto == nullptr || profundidade > kMaxProfundidade) return;
    const bool objeto = forma == Forma::objeto;
    const char *p = texto;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        const char letra = *p++;
        const bool em_linha = *p == '=';
        if (em_linha) ++p;
        switch (letra) {
        case 'E':
            if (!objeto) break;
            c.auto_enter = true;
            if (em_linha) {
                c.tecla = caracter_em_linha(p);
            } else if (int k = 0; argumento(args, k)) {
                c.tecla = k & 0xFF;
            }
            break;
        case 'e':
            if (objeto) c.auto_enter = true;
            break;
        case 'a': aninhado_por_valor(c, args, forma, profundidade); break;
        case 'b': {
            const char *aninhado = nullptr;
            va_list *cursor = nullptr;
            if (argumento(args, aninhado) && argumento(args, cursor)) le(c, aninhado, cursor, forma, profundidade + 1);
            break;
        }
        case 'c': c.casas = inteiro(args, p, em_linha, c.casas); break;
        case 'd': argumento(args, c.dados); break;
        case 'f': argumento(args, c.formatador); break;
        case 'g':
            c.sigilo = true;
            c.zerar_antes = true;
            break;
        case 'k': c.tipo = inteiro(args, p, em_linha, c.tipo); break;
        case 'o':
            c.ocultar = em_linha ? caracter_em_linha(p) : inteiro(args, p, false, c.ocultar) & 0xFF;
            c.sigilo = true;
            c.zerar_antes = true;
            break;
        case 's': c.tamanho = inteiro(args, p, em_linha, c.tamanho); break;
        case 'v':
            if (em_linha) {
                c.tem_valor = true;
                c.valor = p;
                if (objeto) return;
                // The older form reads the value's own text on as items.
                continue;
            }
            if (const char *v = nullptr; argumento(args, v)) {
                c.tem_valor = v != nullptr;
                c.valor = v != nullptr ? v : "";
            }
            break;
        case 'z': c.zerar_antes = true; break;
        default: break;
        }
        while (*p != '\0' && *p != ',') ++p;
        if (*p == ',') ++p;
    }
}

}  // namespace

void le_parametros(Campos &c, const char *texto, va_list *args, Forma forma) {
    le(c, texto, args, forma, 0);
    if (c.casas < 0) c.casas = 0;
    if (c.casas > kMaxCasas) c.casas = kMaxCasas;
}

char *copia_valor(const Campos &c, bool &ok) {
    ok = true;
    if (!c.tem_valor) return nullptr;
    char *v = static_cast<char *>(std::malloc(c.valor.size() + 1));
    if (v == nullptr) {
        ok = false;
        return nullptr;
    }
    std::memcpy(v, c.valor.c_str(), c.valor.size() + 1);
    return v;
}

}  // namespace pvfieldentry

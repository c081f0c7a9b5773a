// The calls pvterm knows: one table a library, each row a name and the code that makes the call from the
// words of a line.
#ifndef PVTERM_COMANDOS_H
#define PVTERM_COMANDOS_H

#include <cstddef>
#include <string>
#include <vector>

namespace pvterm {

// The words of a line; word 0 is the call's name.
struct Args {
    std::vector<std::string> w;
    int i(size_t k) const;          // a number (decimal, or hexadecimal with 0x)
    std::string s(size_t k) const;  // a percent-encoded text
};

struct Comando {
    const char *nome;
    std::string (*f)(const Args &);
};

struct Tabela {
    const Comando *comandos;
    size_t n;
};

template <size_t N>
constexpr Tabela tabela(const Comando (&c)[N]) {
    return Tabela{c, N};
}

const std::vector<const Tabela *> &tabelas();
// "set NAME value" and "get NAME" of the libraries' exported settings.
std::string variavel(const Args &a, bool altera);

std::string hex(const void *dados, size_t n);
std::string de_hex(const std::string &texto);
inline std::string n(long v) { return std::to_string(v); }

}  // namespace pvterm

#endif  // PVTERM_COMANDOS_H

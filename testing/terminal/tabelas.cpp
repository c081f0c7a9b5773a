// Every table of pvterm's calls, and the exported settings that "set" and "get" reach.
#include "pvterm_comandos.h"

#include "pvconsole.h"

#include <cstdint>
#include <cstring>

namespace pvterm {

extern const Tabela kTabelaConsole;

const std::vector<const Tabela *> &tabelas() {
    static const std::vector<const Tabela *> t{&kTabelaConsole};
    return t;
}

namespace {

enum class Tipo { Int, U8, U16, Texto };

struct Variavel {
    const char *nome;
    void *endereco;
    Tipo tipo;
    size_t tamanho;  // of a text, its terminating zero included
};

const Variavel *acha(const std::string &nome) {
    static const Variavel kVariaveis[] = {
        {"directvideo", &directvideo, Tipo::Int, 0},
    };
    for (const Variavel &v : kVariaveis) {
        if (nome == v.nome) return &v;
    }
    return nullptr;
}

}  // namespace

std::string variavel(const Args &a, bool altera) {
    const Variavel *v = a.w.size() > 1 ? acha(a.w[1]) : nullptr;
    if (v == nullptr) return "?";
    switch (v->tipo) {
        case Tipo::Int:
            if (altera) *static_cast<int *>(v->endereco) = a.i(2);
            return n(*static_cast<int *>(v->endereco));
        case Tipo::U8:
            if (altera) *static_cast<uint8_t *>(v->endereco) = static_cast<uint8_t>(a.i(2));
            return n(*static_cast<uint8_t *>(v->endereco));
        case Tipo::U16:
            if (altera) *static_cast<uint16_t *>(v->endereco) = static_cast<uint16_t>(a.i(2));
            return n(*static_cast<uint16_t *>(v->endereco));
        case Tipo::Texto: {
            char *t = static_cast<char *>(v->endereco);
            if (altera) {
                const std::string s = a.s(2);
                std::strncpy(t, s.c_str(), v->tamanho - 1);
                t[v->tamanho - 1] = '\0';
            }
            return t;
        }
    }
    return "?";
}

}  // namespace pvterm

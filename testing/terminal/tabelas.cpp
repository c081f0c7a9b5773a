// Every table of pvterm's calls, and the exported settings that "set" and "get" reach.
#include "pvterm_comandos.h"

#include "pvbeep.h"
#include "pvconsole.h"
#include "pvdebug.h"
#include "pvkeyboard.h"
#include "pvopscreen.h"

#include <cstdint>
#include <cstring>

namespace pvterm {

// Lists pvterm's call tables and maps the names that "set" and "get" accept to exported library
// variables. tabelas() builds its list once, on first use: the console table, then the terminal
// table, then kTabelaExtra if the program defines it. variavel finds the named entry through acha
// and reads or writes it in the width the entry records, answering the value in decimal, or "?"
// for a missing or unknown name.
extern const Tabela kTabelaConsole;
extern const Tabela kTabelaTerminal;
// A program built from pvterm's sources with calls of its own defines them under this name.
extern const Tabela kTabelaExtra __attribute__((weak));

const std::vector<const Tabela *> &tabelas() {
    static const std::vector<const Tabela *> t = [] {
        std::vector<const Tabela *> r{&kTabelaConsole, &kTabelaTerminal};
        // An undefined weak symbol has a null address, so the extra table joins only when some
        // object file of the program defines it.
        if (&kTabelaExtra != nullptr) r.push_back(&kTabelaExtra);
        return r;
    }();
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

// Linear search with exact, case-sensitive names; unknown names give nullptr.
const Variavel *acha(const std::string &nome) {
    static const Variavel kVariaveis[] = {
        {"directvideo", &directvideo, Tipo::Int, 0},
        {"ZIGK_modo_console", &ZIGK_modo_console, Tipo::Int, 0},
        {"ZIG_sem_graficos", &ZIG_sem_graficos, Tipo::Int, 0},
        {"ZIG_situacao", &ZIG_situacao, Tipo::Int, 0},
        {"ZIG_ssaver_path", ZIG_ssaver_path, Tipo::Texto, sizeof ZIG_ssaver_path},
        {"KIGZ_meu_ip", KIGZ_meu_ip, Tipo::Texto, sizeof KIGZ_meu_ip},
        {"KIGZ_meu_numero", &KIGZ_meu_numero, Tipo::Int, 0},
        {"KIGZ_numero_fixo", &KIGZ_numero_fixo, Tipo::Int, 0},
        {"KIGZ_servidor_port_base", &KIGZ_servidor_port_base, Tipo::U16, 0},
        {"BIOSTEC_habilitado", &BIOSTEC_habilitado, Tipo::U8, 0},
        {"BIOSTEC_teclado_numerico", &BIOSTEC_teclado_numerico, Tipo::U8, 0},
        {"ZBIP_habilitado", &ZBIP_habilitado, Tipo::U8, 0},
        {"zdepura0_y0", &zdepura0_y0, Tipo::Int, 0},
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
            // "set NAME v" stores Args::i of word 2 (0 when absent) and then answers the stored
            // value, just as "get" does.
            if (altera) *static_cast<int *>(v->endereco) = a.i(2);
            return n(*static_cast<int *>(v->endereco));
        case Tipo::U8:
            // The cast keeps the low 8 bits, so "set BIOSTEC_habilitado 300" stores and answers
            // 44.
            if (altera) *static_cast<uint8_t *>(v->endereco) = static_cast<uint8_t>(a.i(2));
            return n(*static_cast<uint8_t *>(v->endereco));
        case Tipo::U16:
            if (altera) *static_cast<uint16_t *>(v->endereco) = static_cast<uint16_t>(a.i(2));
            return n(*static_cast<uint16_t *>(v->endereco));
        case Tipo::Texto: {
            char *t = static_cast<char *>(v->endereco);
            if (altera) {
                const std::string s = a.s(2);
                // Copies at most tamanho-1 bytes and writes the zero itself, so a longer text is
                // cut to fit the array.
                std::strncpy(t, s.c_str(), v->tamanho - 1);
                t[v->tamanho - 1] = '\0';
            }
            return t;
        }
    }
    return "?";
}

}  // namespace pvterm

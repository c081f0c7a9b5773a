// The table-driven push parser of JSON text under ZJPARSER: one character per step, values reported by callback.
#ifndef PVJSON_JPARSER_H
#define PVJSON_JPARSER_H

#include <cstddef>
#include <cstdint>

namespace pvjson {

// Modes on the parser's stack.
constexpr uint8_t kModoArray = 1;
constexpr uint8_t kModoFeito = 2;
constexpr uint8_t kModoChave = 3;
constexpr uint8_t kModoObjeto = 4;

constexpr int kPilhaInterna = 128;
constexpr int32_t kBufferInterno = 5000;

// Called with (contexto, value type, the parse-buffer text or nullptr, top of the mode stack); 0 refuses the
// character.
using RetornoParser = int (*)(void *contexto, int tipo, const char *const *texto, int topo);

struct Parser {
    RetornoParser retorno;
    void *contexto;
    int estado;
    int estado_apos_comentario;
    int8_t tipo;
    uint8_t escapado;
    uint8_t em_comentario;
    uint8_t permite_comentarios;
    uint8_t escapes_latin1;
    uint8_t erro;
    uint8_t recusou;          // a character was refused: every later one is too
    uint16_t surrogate_alto;
    int caracter;
    int profundidade_max;
    int topo;
    int capacidade_pilha;
    uint8_t *pilha;
    char *buffer;
    int32_t capacidade_buffer;
    int32_t parse_buffer_count;
    uint8_t pilha_interna[kPilhaInterna];
    char buffer_interno[kBufferInterno];
};

// Resets p for a new text; the depth limit must stay below the inline stack.
void inicia_parser(Parser &p, int profundidade_max, bool comentarios, bool latin1, RetornoParser retorno,
                   void *contexto);
// Frees what the parser allocated beyond its inline storage.
void libera_parser(Parser &p);
// One step; false when ch is refused (the error code is then set and every later character is refused).
bool trata_caracter(Parser &p, int ch);
// True when one top-level value is complete; takes the done mark off. False records error 7.
bool parser_terminou(Parser &p);

enum class Leitura { completa, recusada, incompleta };
// Feeds the bytes of a NUL-terminated text up to the end of the first top-level value, with the outcome of
// feeding them to trata_caracter one by one and asking parser_terminou after each: complete (*lidos: the bytes
// read, the last one ending the value), refused (*lidos: the refused byte's offset) or incomplete when the NUL
// comes first.
Leitura trata_texto(Parser &p, const char *texto, size_t *lidos);

}  // namespace pvjson

#endif  // PVJSON_JPARSER_H

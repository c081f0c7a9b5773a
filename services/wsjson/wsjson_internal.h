// The channel's queues, its per-connection data and the conversions between the wire's UTF-8 and the system's
// ISO-8859-1.
#ifndef WSJSON_INTERNAL_H
#define WSJSON_INTERNAL_H

#include <pthread.h>

#include <cstdint>
#include <string>

#include "pvwsjson.h"

namespace pvwsjson {

// A bounded ring of elements under its own mutex; two built-in elements when the array cannot be allocated.
struct Fila {
    int escrita;
    int leitura;
    int quantos;
    int capacidade;
    int alocado;
    ZWSJSON_ELEMENTO embutidos[2];
    ZWSJSON_ELEMENTO *elementos;
    pthread_mutex_t mutex;
};

void fila_cria(Fila *f, int capacidade);
// 0, or 1 when full (nothing stored).
int fila_poe(Fila *f, const ZWSJSON_ELEMENTO &e);
// 0, or 5 when empty.
int fila_tira(Fila *f, ZWSJSON_ELEMENTO *e);
int fila_quantos(Fila *f);
// Releases every element (texts freed, trees destroyed) and the array.
void fila_destroi(Fila *f);
// Frees what an element holds: its buffer, or its tree.
void libera_conteudo(ZWSJSON_ELEMENTO *e);

// A UTF-8 sequence cut at the end of a received piece, finished by the next piece.
struct Utf8Pendente {
    uint8_t bytes[3];
    uint8_t n;
    uint8_t faltam;
};

// Received UTF-8 into ISO-8859-1: characters above U+00FF become '?'; bytes that are not UTF-8 pass unchanged.
// With fim_da_mensagem an unfinished sequence is given back as it came.
void utf8_para_latin1(Utf8Pendente *p, const uint8_t *bytes, int tam, bool fim_da_mensagem, std::string *saida);
// A text of the system (ISO-8859-1) as UTF-8.
void latin1_para_utf8(const uint8_t *bytes, int tam, std::string *saida);

}  // namespace pvwsjson

#endif  // WSJSON_INTERNAL_H

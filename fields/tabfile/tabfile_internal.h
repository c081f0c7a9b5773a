// What the parts of libpvtabfile share: notices, file names, options, the slot and direct-access paths.
#ifndef TABFILE_INTERNAL_H
#define TABFILE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "pvtabfile.h"

// One table's direct-access stream.
struct TABARQ_STREAM {
    int32_t tabela;
    int32_t tamanho;
    uint8_t aberto;
    int descritor;
    uint32_t registros;  // records in the file, known while open
    uint8_t carregado;   // registros has been read from the file
    int32_t max_cache;   // records 0 to max_cache - 1 may be kept in memory
    uint8_t **cache;     // max_cache record buffers, null where not cached
    uint8_t *mapa;       // a bit per record of the cache: kept
    uint32_t tam_cache;  // bytes of cache
    uint32_t tam_mapa;   // bytes of mapa
};

// The memory account of the direct-access area: every allocation counts, refused past a set limit.
struct TABARQ_CONTA {
    uint32_t em_uso;
    uint32_t maximo;
    uint32_t limite;  // 0: none
};

struct TABARQ_DIRETO {
    TABARQ_STREAM *streams[TABARQ_MAX_DIRETO];
    TABARQ_CONTA conta;
};

namespace tabarq {

// What the area itself is taken to cost when the account starts.
constexpr uint32_t kCustoArea = 816;
constexpr uint32_t kMinimoLimiteKb = 200;

// A notice to the context's function (or TABARQ_notifica).
void notifica(TABARQ_CONTEXTO *c, int tabela, const char *formato, ...) __attribute__((format(printf, 3, 4)));
// "<op>(<table>,<record>,"<prefix>","<suffix>"):falha <detail>".
void falha(TABARQ_CONTEXTO *c, const char *operacao, int tabela, uint32_t registro, const char *formato, ...)
    __attribute__((format(printf, 5, 6)));
// The prefix and suffix as texts (the context's arrays need not end in a zero).
std::string prefixo(const TABARQ_CONTEXTO *c);
std::string sufixo(const TABARQ_CONTEXTO *c);
std::string nome_arquivo(const TABARQ_CONTEXTO *c, int tabela, int tamanho);
// Reads "TABARQ.CFG" into the context the first time it is asked.
void le_opcoes(TABARQ_CONTEXTO *c);
// Writes n zero bytes at the end of a stdio file or at an offset of a descriptor; false on failure.
bool escreve_zeros(FILE *f, uint64_t n);
bool escreve_zeros(int descritor, uint64_t deslocamento, uint64_t n);

// Slots.
int slot_le(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, void *buffer, int tamanho);
int slot_grava(TABARQ_CONTEXTO *c, int tabela, uint32_t registro, const void *dados, int tamanho);
// Closes the open slots of the table (of that size, or any size when tamanho is 0 or less).
int slot_fecha_tabela(TABARQ_CONTEXTO *c, int tabela, int tamanho);
int slot_fecha_todos(TABARQ_CONTEXTO *c);

// Direct access.
TABARQ_DIRETO *area(TABARQ_CONTEXTO *c);  // made when missing and allowed; else null
void limita_area(TABARQ_CONTEXTO *c, int kb);
TABARQ_STREAM *stream_ativa(TABARQ_CONTEXTO *c, int tabela, int tamanho, int cache);
int stream_le(TABARQ_CONTEXTO *c, TABARQ_STREAM *s, uint32_t registro, void *buffer);
int stream_grava(TABARQ_CONTEXTO *c, TABARQ_STREAM *s, uint32_t registro, const void *dados);
// Closes the stream's file and frees its cached records; with apaga also the stream itself.
int stream_fecha(TABARQ_CONTEXTO *c, int tabela, bool apaga);
void direto_encerra(TABARQ_CONTEXTO *c);
int streams_abertos(const TABARQ_CONTEXTO *c);
char *estatis(TABARQ_CONTEXTO *c, char *saida, size_t capacidade, int tipo);

}  // namespace tabarq

#endif

// Small building blocks of the engine: the clock, socket records and addresses on the heap, growable memory
// blocks, the parameter-file reader and the token comparison.
#include "tcp_internal.h"

#include "pvclock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pvtcp {

// The engine's clock as an int, narrowed from BIOSRTC_instante's result.
int agora() { return static_cast<int>(BIOSRTC_instante()); }

namespace {

// Socket records stay where they were made ready, so they live in blocks of their own.
struct alignas(16) ArmazemCtrl {
    unsigned char bytes[ZSQT_TAM_CTRL];
};

}  // namespace

// Refuses when the runtime record size is unset or larger than the fixed block, so a block read as
// ZSQT never runs past its storage. The block is value-initialized, hence zeroed, before
// ZSQT_inicializa.
ZSQT *novo_ctrl() {
    if (ZSQT_tam_ctrl <= 0 || ZSQT_tam_ctrl > ZSQT_TAM_CTRL) return nullptr;
    auto *a = new (std::nothrow) ArmazemCtrl();
    if (a == nullptr) return nullptr;
    auto *z = reinterpret_cast<ZSQT *>(a);
    ZSQT_inicializa(z);
    return z;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
void libera_ctrl(ZSQT *&z) {
    if (z == nullptr) return;
    ZSQT_encerra(z);
    delete reinterpret_cast<ArmazemCtrl *>(z);
    z = nullptr;
}

// A zeroed block of ZSQT_tam_ender bytes, filled from copia when one is given. Returns null when
// the size is unset or calloc fails.
void *novo_endereco(const void *copia) {
    if (ZSQT_tam_ender <= 0) return nullptr;
    void *e = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
    if (e != nullptr && copia != nullptr) std::memcpy(e, copia, static_cast<size_t>(ZSQT_tam_ender));
    return e;
}

void libera_endereco(void *&e) {
    std::free(e);
    e = nullptr;
}

}  // namespace pvtcp

void BLOCOMEM_inicializa(BLOCOMEM *b) {
    if (b == nullptr) return;
    b->buffer = nullptr;
    b->capacidade = 0;
    b->tamanho = 0;
    b->posicao = 0;
}

void BLOCOMEM_reseta(BLOCOMEM *b) {
    if (b == nullptr) return;
    b->tamanho = 0;
    b->posicao = 0;
}

void BLOCOMEM_libera(BLOCOMEM *b) {
    if (b == nullptr) return;
    std::free(b->buffer);
    BLOCOMEM_inicializa(b);
}

// Reuses the buffer when it is already large enough. Otherwise a new buffer replaces it without
// keeping its contents, and on failure the old buffer is kept. Sizes of 0 or less count as 1.
// Either way length and position restart at 0.
int BLOCOMEM_alocou(BLOCOMEM *b, int tamanho) {
    if (b == nullptr) return 0;
    if (tamanho <= 0) tamanho = 1;
    if (b->buffer != nullptr && b->capacidade >= tamanho) {
        BLOCOMEM_reseta(b);
        return 1;
    }
    auto *novo = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(tamanho)));
    if (novo == nullptr) return 0;
    std::free(b->buffer);
    b->buffer = novo;
    b->capacidade = tamanho;
    BLOCOMEM_reseta(b);
    return 1;
}

int BLOCOMEM_armazenou(BLOCOMEM *b, const void *dados, int tamanho, int minimo) {
    if (b == nullptr) return 0;
    if (tamanho < 0) tamanho = 0;
    // Capacity is the larger of the two: storing 10 bytes with minimo 64 gives a 64-byte buffer
    // holding 10.
    if (!BLOCOMEM_alocou(b, tamanho > minimo ? tamanho : minimo)) return 0;
    if (tamanho > 0 && dados != nullptr) std::memcpy(b->buffer, dados, static_cast<size_t>(tamanho));
    b->tamanho = dados != nullptr ? tamanho : 0;
    b->posicao = 0;
    return 1;
}

// Appends only within the current capacity and never grows it. Returns 0 when the buffer is full
// or missing.
int BLOCOMEM_guardou_byte(BLOCOMEM *b, uint8_t byte) {
    if (b == nullptr || b->buffer == nullptr || b->tamanho >= b->capacidade) return 0;
    b->buffer[b->tamanho++] = byte;
    return 1;
}

namespace {

constexpr int kTamLinha = 300;
constexpr int kCtrlZ = 26;

bool branco(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Splits a line on whitespace, ending each token with a NUL written in place, and passes the
// tokens one by one. The handler's result is ignored.
void trata_linha(char *linha, int (*tratador)(const char *)) {
    char *p = linha;
    while (*p != '\0') {
        while (*p != '\0' && branco(static_cast<unsigned char>(*p))) ++p;
        if (*p == '\0') break;
        char *inicio = p;
        while (*p != '\0' && !branco(static_cast<unsigned char>(*p))) ++p;
        const char fim = *p;
        *p = '\0';
        tratador(inicio);
        if (fim == '\0') break;
        ++p;
    }
}

}  // namespace

// Reads byte by byte. NUL bytes are skipped, and Ctrl-Z ends the file like EOF. A line holds at
// most 300 bytes, its LF included. Always returns 0, even when the file cannot be opened.
int le_arquivo_de_parametros(const char *caminho, int (*tratador)(const char *token)) {
    if (caminho == nullptr || tratador == nullptr) return 0;
    FILE *f = std::fopen(caminho, "rb");
    if (f == nullptr) return 0;
    char linha[kTamLinha + 1];
    int n = 0;
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == kCtrlZ) {
            // The last line is read even without its line feed.
            if (n > 0) {
                linha[n] = '\0';
                trata_linha(linha, tratador);
            }
            break;
        }
        if (c == '\0') continue;
        linha[n++] = static_cast<char>(c);
        if (c == '\n') {
            linha[n] = '\0';
            trata_linha(linha, tratador);
            n = 0;
        } else if (n == kTamLinha) {
            break;  // a line too long for the reader ends the file, unhandled
        }
    }
    std::fclose(f);
    return 0;
}

// Matches chave as a prefix of texto, uppercasing only texto's letters, so keys must be written in
// upper case. Returns the position just past the match: "t6=2" against "T6=" gives "2". A shorter
// texto stops at its NUL, which matches no key character.
const char *compara_token(const char *texto, const char *chave) {
    if (texto == nullptr || chave == nullptr) return nullptr;
    for (; *chave != '\0'; ++chave, ++texto) {
        int t = static_cast<unsigned char>(*texto);
        if (t >= 'a' && t <= 'z') t -= 'a' - 'A';
        if (t != static_cast<unsigned char>(*chave)) return nullptr;
    }
    return texto;
}

// The blocks a presentation sends besides keys: selections and commands wait in two small queues for the
// application.
#include "opscreen_internal.h"

#include <cstring>

namespace {

// At most four items wait in each queue, and a fifth is refused.
constexpr int kTamanhoFila = 4;

// escritos and lidos only ever count up, and the slot is the count modulo 4; esperando alone
// decides whether the queue is full or empty. Because 4 divides 2^32, the slots stay in order when
// the counters wrap.
template <typename T>
struct Fila {
    T itens[kTamanhoFila];
    unsigned escritos;
    unsigned lidos;
    int esperando;

    bool poe(const T &item) {
        if (esperando >= kTamanhoFila) return false;
        itens[escritos++ % kTamanhoFila] = item;
        ++esperando;
        return true;
    }
    bool tira(T &item) {
        if (esperando == 0) return false;
        item = itens[lidos++ % kTamanhoFila];
        --esperando;
        return true;
    }
    // Resets the counters only; old items stay in the array but are never read.
    void limpa() { escritos = lidos = 0, esperando = 0; }
};

Fila<KIGZSELEC> selecoes;
Fila<unsigned short> comandos;

// Little-endian: bytes 0x34, 0x12 give 0x1234.
unsigned le16(const unsigned char *p) { return static_cast<unsigned>(p[0] | (p[1] << 8)); }

void selecao(unsigned primeiro, unsigned segundo, unsigned terceiro) {
    KIGZSELEC s;
    std::memset(&s, 0, sizeof s);
    s.primeiro = static_cast<uint16_t>(primeiro);
    s.segundo = static_cast<uint16_t>(segundo);
    s.terceiro = static_cast<uint8_t>(terceiro);
    KIGZSELEC_poe_na_fila(&s);
}

}  // namespace

extern "C" {

// Only type 0 yields a key, taken from bloco[1], and returns 0; every other block returns 1.
// Blocks too short for their type are ignored. Type 3 queues a command. Type 71 queues two
// little-endian values, and type 78 maps the second into 10000..19999, so 23456 becomes 13456.
// Types 82 and 83 read a big-endian first value and 20000 plus a byte, so 0x01, 0x02, 0x05 give
// 258 and 20005; type 83 also takes byte 4.
int KIGZ_tratou_bloco_especial(const unsigned char *bloco, int tamanho, int, unsigned char *tecla) {
    if (bloco == nullptr || tamanho < 1) return 1;
    switch (bloco[0]) {
        case 0:
            if (tamanho < 2) return 1;
            if (tecla != nullptr) *tecla = bloco[1];
            return 0;
        case 3:
            if (tamanho >= 3) KIGZ_poe_na_fila_comandos(static_cast<int>(le16(bloco + 1)));
            return 1;
        case 71:
            if (tamanho >= 5) selecao(le16(bloco + 1), le16(bloco + 3), 0);
            return 1;
        case 78:
            if (tamanho >= 5) selecao(le16(bloco + 1), le16(bloco + 3) % 10000 + 10000, 0);
            return 1;
        case 82:
            if (tamanho >= 4) selecao(bloco[1] * 256u + bloco[2], bloco[3] + 20000u, 0);
            return 1;
        case 83:
            if (tamanho >= 5) selecao(bloco[1] * 256u + bloco[2], bloco[3] + 20000u, bloco[4]);
            return 1;
        default:
            return 1;
    }
}

// Returns 0 when the item is queued, or 1 when s is null or the queue is full, in which case the
// item is dropped.
int KIGZSELEC_poe_na_fila(const KIGZSELEC *s) {
    if (s == nullptr) return 1;
    return selecoes.poe(*s) ? 0 : 1;
}

// Returns 1 with the oldest item, or 0 with s untouched when the queue is empty.
int KIGZSELEC_veio(KIGZSELEC *s) {
    KIGZSELEC item;
    if (!selecoes.tira(item)) return 0;
    if (s != nullptr) *s = item;
    return 1;
}

void KIGZSELEC_limpa_fila(void) { selecoes.limpa(); }

int KIGZ_poe_na_fila_comandos(int comando) { return comandos.poe(static_cast<unsigned short>(comando)) ? 0 : 1; }

int KIGZ_veio_comando(unsigned short *comando) {
    unsigned short item;
    if (!comandos.tira(item)) return 0;
    if (comando != nullptr) *comando = item;
    return 1;
}

void KIGZ_limpa_fila_comandos(void) { comandos.limpa(); }

}  // extern "C"

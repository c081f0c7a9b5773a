// The select record: descriptor sets, the select call over them and the ready queries.
#include "pvselect.h"

#include <sys/select.h>

#include <cstring>

// ZSELECT_selecionou moves the bits into an fd_set and back with memcpy, which is only sound while
// both are the same size; the build stops otherwise.
static_assert(sizeof(fd_set) == sizeof(ZSELECT_UMCONJ{}.bits), "a set's bits are an fd_set image");
// cabe and the scan in maior_presente are bounded by ZSELECT_MAX_DESCRITOR, so it must match how
// many descriptors an fd_set holds.
static_assert(FD_SETSIZE == ZSELECT_MAX_DESCRITOR, "the sets hold FD_SETSIZE descriptors");

namespace {

// Flag for each set index: conj[0] read, conj[1] write, conj[2] error. ZSELECT_inclui and
// ZSELECT_pendente walk this table, which keeps each index paired with its flag.
constexpr int kQuais[3] = {ZSELECT_LEITURA, ZSELECT_ESCRITA, ZSELECT_ERRO};

// Writing a descriptor outside the set would run past its 128 bytes.
bool cabe(int descritor) {
    return descritor >= 0 && descritor < ZSELECT_MAX_DESCRITOR;
}

// No range check here: callers pass only descriptors that cabe accepted. Example: descriptor 13 is
// bit 5 of byte 1.
bool tem_bit(const ZSELECT_UMCONJ &conj, int descritor) {
    return (conj.bits[descritor / 8] >> (descritor % 8)) & 1;
}

// Highest descriptor whose bit is set, -1 for none.
int32_t maior_presente(const ZSELECT_UMCONJ &conj) {
    // Scans from the top byte down, so the first non-zero byte holds the answer. Example: byte 8
    // holding 0x05 yields bit 2, so 8 * 8 + 2 = 66.
    for (int i = ZSELECT_MAX_DESCRITOR / 8 - 1; i >= 0; --i) {
        if (conj.bits[i] == 0) continue;
        // The inner loop ends because the byte is known to be non-zero.
        int bit = 7;
        while (((conj.bits[i] >> bit) & 1) == 0) --bit;
        return i * 8 + bit;
    }
    return -1;
}

// Turns the flag answer into 0 or 1. The ready count is lowered inside ZSELECT_pendente.
int pendente_em(ZSELECT *sel, int descritor, int qual) {
    return ZSELECT_pendente(sel, descritor, qual) != 0 ? 1 : 0;
}

}  // namespace

void ZSELECT_UMCONJ_zera(ZSELECT_UMCONJ *conj) {
    if (conj == nullptr) return;
    // maior -1 marks the set as empty. ZSELECT_UMCONJ_pendente and ZSELECT_selecionou test maior
    // before they read any bits.
    conj->maior = -1;
    std::memset(conj->bits, 0, sizeof conj->bits);
}

void ZSELECT_UMCONJ_inclui(ZSELECT_UMCONJ *conj, int descritor) {
    if (conj == nullptr || !cabe(descritor)) return;
    // A descriptor out of range is dropped silently and maior stays unchanged. Adding the same
    // descriptor twice changes nothing.
    conj->bits[descritor / 8] |= static_cast<uint8_t>(1u << (descritor % 8));
    if (descritor > conj->maior) conj->maior = descritor;
}

int ZSELECT_UMCONJ_pendente(const ZSELECT_UMCONJ *conj, int descritor) {
    // A set whose maior is below 0 answers 0 before its bits are read.
    if (conj == nullptr || conj->maior < 0 || !cabe(descritor)) return 0;
    return tem_bit(*conj, descritor) ? 1 : 0;
}

void ZSELECT_zera(ZSELECT *sel) {
    if (sel == nullptr) return;
    for (auto &conj : sel->conj) ZSELECT_UMCONJ_zera(&conj);
    sel->prontos = 0;
}

void ZSELECT_inclui(ZSELECT *sel, int descritor, int which) {
    if (sel == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        // Bits of which outside the three flags are ignored, and which 0 adds nothing.
        if ((which & kQuais[i]) != 0) ZSELECT_UMCONJ_inclui(&sel->conj[i], descritor);
    }
}

int ZSELECT_selecionou(ZSELECT *sel, int segundos, int microssegundos) {
    if (sel == nullptr) return 0;
    // select() works on fd_set objects, so the bits are copied into local ones and written back
    // only after the call.
    fd_set conjuntos[3];
    // An empty set gets a null pointer. select then ignores it, and the loop after the call leaves
    // that set's record as it was.
    fd_set *usados[3] = {nullptr, nullptr, nullptr};
    int limite = 0;
    for (int i = 0; i < 3; ++i) {
        const ZSELECT_UMCONJ &conj = sel->conj[i];
        if (conj.maior < 0) continue;
        std::memcpy(&conjuntos[i], conj.bits, sizeof conjuntos[i]);
        usados[i] = &conjuntos[i];
        // select wants one more than the highest descriptor over all sets. Example: read maior 5
        // and write maior 9 give 10.
        const int ate = conj.maior < ZSELECT_MAX_DESCRITOR ? conj.maior + 1 : ZSELECT_MAX_DESCRITOR;
        if (ate > limite) limite = ate;
    }
    // When no set has a descriptor, this returns before select is called, so a negative segundos
    // cannot block forever.
    if (limite == 0) {
        sel->prontos = 0;
        return 0;
    }
    timeval prazo{};
    timeval *tempo = nullptr;
    // A negative segundos leaves tempo null, and select then waits with no limit.
    if (segundos >= 0) {
        // Microseconds beyond a second carry into the seconds, and negative ones count as 0.
        // Example: 1 s and 2500000 µs give tv_sec 3 and tv_usec 500000.
        const int micro = microssegundos < 0 ? 0 : microssegundos;
        prazo.tv_sec = static_cast<time_t>(segundos) + micro / 1000000;
        prazo.tv_usec = micro % 1000000;
        tempo = &prazo;
    }
    int prontos = select(limite, usados[0], usados[1], usados[2], tempo);
    // An error is folded into 0, so callers cannot tell an error from a time-out.
    if (prontos < 0) prontos = 0;
    // After a time-out or an error no descriptor is ready, so none may look ready to the queries.
    for (int i = 0; i < 3; ++i) {
        ZSELECT_UMCONJ &conj = sel->conj[i];
        if (usados[i] == nullptr) continue;
        if (prontos == 0) {
            ZSELECT_UMCONJ_zera(&conj);
        } else {
            // select left only the ready bits. maior is recomputed because the old highest may no
            // longer be ready, and it becomes -1 where nothing is ready.
            std::memcpy(conj.bits, usados[i], sizeof conj.bits);
            conj.maior = maior_presente(conj);
        }
    }
    sel->prontos = prontos;
    return prontos;
}

int ZSELECT_pendente(ZSELECT *sel, int descritor, int which) {
    if (sel == nullptr) return 0;
    int resultado = 0;
    for (int i = 0; i < 3; ++i) {
        if ((which & kQuais[i]) != 0 && ZSELECT_UMCONJ_pendente(&sel->conj[i], descritor)) resultado |= kQuais[i];
    }
    // A query lowers the count by one even when the descriptor is ready in several of the sets
    // asked. The count never drops below 0.
    if (resultado != 0 && sel->prontos > 0) --sel->prontos;
    return resultado;
}

int ZSELECT_input_pendente(ZSELECT *sel, int descritor) {
    return pendente_em(sel, descritor, ZSELECT_LEITURA);
}

int ZSELECT_output_pendente(ZSELECT *sel, int descritor) {
    return pendente_em(sel, descritor, ZSELECT_ESCRITA);
}

int ZSELECT_error_pendente(ZSELECT *sel, int descritor) {
    return pendente_em(sel, descritor, ZSELECT_ERRO);
}

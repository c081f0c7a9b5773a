// What the sources of libpvopscreen share (not exported): the line reader of its text files, the receive state
// of one presentation link, and the command set in force.
#ifndef PVOPSCREEN_INTERNAL_H
#define PVOPSCREEN_INTERNAL_H

#include "pvopscreen.h"

#include <cstdint>
#include <cstdio>

namespace pvopscreen {

// Reads one line ending in a line feed into linha (without it, zero-terminated); false at the end of the
// reading: the end of the file, a character 26, or tamanho - 1 characters without a line feed. A last line
// without a line feed is not used.
bool le_linha(std::FILE *arquivo, char *linha, int tamanho);

// Blanks that separate words and that lines may begin with: space and the characters 9 to 13.
inline bool branco(int c) { return c == ' ' || (c >= 9 && c <= 13); }

// A block is kept up to this many bytes; the rest is read and dropped.
constexpr int kBlocoMax = 64;
constexpr int kCapacidades = 16;

// The receive state of one link: idle, length low byte, length high byte, block bytes.
struct Recepcao {
    uint8_t estado;
    uint16_t esperado;
    uint16_t recebidos;
    uint8_t bloco[kBlocoMax];
};

// Feeds one received byte; true (and the key character in *tecla) when it completes a key. A capability block
// replaces capacidades; other blocks go to KIGZ_tratou_bloco_especial.
bool recebe_byte(Recepcao &r, uint8_t byte, uint8_t (&capacidades)[kCapacidades], int *tecla);

inline bool comandos_novos() { return (ZIGK_modo_console & ZIGK_CMD_NOVOS) != 0; }

}  // namespace pvopscreen

#endif  // PVOPSCREEN_INTERNAL_H

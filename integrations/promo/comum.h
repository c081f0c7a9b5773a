// What the three builds of the promotions engine and its fuzz targets share, apart from the builds' differences:
// the search of an item-list file and the word wrap of the text buffer.
#ifndef PV_PROMO_COMUM_H
#define PV_PROMO_COMUM_H

#include <cstdint>

namespace pvpromo {

// The first record that makes a list hold every item.
constexpr uint64_t kTodosOsItens = UINT64_C(9999999999999999);

// Whether the list of registros 8-byte little-endian codes in the open file fd holds the code: the first record,
// the last, then bisection, reading each record where it stands; a failed read counts as not held. With
// com_marcador a first record kTodosOsItens holds every code.
bool lista_contem(int fd, int64_t registros, uint64_t codigo, bool com_marcador);

// Wraps the NUL-terminated text in place at largura columns (a blank before the limit becomes a newline, a word
// longer than the line is left whole) and returns its line count.
int32_t quebra_linhas(char *texto, int32_t largura);

}  // namespace pvpromo

#endif  // PV_PROMO_COMUM_H

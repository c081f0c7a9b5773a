// The slicing of the printer's answers into the reduction record and the small tables of the information
// queries: pure functions over the answer texts (what the fuzz targets drive).
#ifndef EPSON_RECORTES_H
#define EPSON_RECORTES_H

#include <cstdint>

namespace epson {
namespace recortes {

constexpr int kSlotsRz = 120;

// The last reduction in the fixed positions of the first family's answer (at most tamanho characters read).
void rz_posicional(const char *texto, int tamanho, uint64_t *slots);
// The SCU models' reduction answer ('|' fields) over the grand total already in slot 6.
void rz_campos(const char *texto, uint64_t *slots);

// Code 63: the firmware-version code of the model for the version text ("00" when unknown).
const char *codigo_do_firmware(uint32_t modelo, const char *versao);
// Code 62: the model code ("00" for an unknown model number).
const char *codigo_do_modelo(uint32_t modelo);

// n characters of texto from pos (fewer where the text ends first).
void trecho(char *saida, const char *texto, int pos, int n);

}  // namespace recortes
}  // namespace epson

#endif

// What the drivers speaking a printer's own serial protocol share for their configuration files and fixed fields
// (the Bematech serial driver's routines, which the other serial drivers' Parts name): the key search of the ".CFG"
// files, the line of a key, the cheque layout row of a bank, and the digit helpers of BCD and two-digit fields.
// Built into each such driver, hidden.
#ifndef FPSERIAL_CONFIGURACAO_H
#define FPSERIAL_CONFIGURACAO_H

#include <cstdint>
#include <cstdio>

namespace fpserial {

// ---- Keys of configuration files ----------------------------------------------------------------------------
// From the file's current position, the offset of the first place where the key's characters stand in order,
// upper-cased: 0 found (the offset in *deslocamento), 1 bad arguments, 2 not found. A '#' skips the rest of its
// line; line feeds are skipped without being compared; a mismatch starts the key again with the next character.
int procura_chave(std::FILE *arquivo, const char *chave, long *deslocamento);
// The line of the key, searched from inicio (the file rewound, then positioned there when inicio is not 0): 0 with
// the line from the key through its line feed (or the file's end) in linha, *proximo the offset after it; 1 bad
// arguments, 2 the line did not fit in tamanho bytes, 3 key not found, 4 the positioning failed (linha emptied,
// *proximo 0).
int le_chave_cfg(std::FILE *arquivo, long inicio, const char *chave, char *linha, int tamanho, long *proximo);

// ---- Cheque layouts -----------------------------------------------------------------------------------------
// The layout row of a bank (its 3-digit code) in the layout file, or the default row when the file or the bank's
// line is missing: each pair of digits after the code becomes one byte (an odd last digit is paired with 0). In the
// file, blanks and '|' are ignored, a line ends at a carriage return or line feed, lines shorter than the code are
// skipped and at most 234 characters of a line count. At most maximo bytes; their number.
int layout_do_banco(const char *arquivo, const char *banco, const char *padrao, uint8_t *bytes, int maximo);

// ---- Digits -------------------------------------------------------------------------------------------------
// Two characters as tens and units (their low four bits).
int le_2digitos(const char *digitos);
// A byte's two nibbles as two digits (no terminator).
void bcd_para_2digitos(char *destino, uint8_t valor);
// The last n characters of the text, zero-filled on the left to n, and a terminator (a null text gives n zeros).
void alinha_com_zeros(char *destino, const char *texto, int n);

}  // namespace fpserial

#endif

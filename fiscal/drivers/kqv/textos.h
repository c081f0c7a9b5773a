// Texts the KQV driver takes out of the printer's answers and its layout file: plain code over bytes, fuzzed on
// its own.
#ifndef KQV_TEXTOS_H
#define KQV_TEXTOS_H

#include <cstddef>

namespace kqv {

// One line of the owner's header out of the text that begins at texto (tamanho bytes), scanning at most maximo of
// them: bytes 0, 1 and 8 and the blanks before the first character written are skipped, an ESC is dropped (with
// the next two bytes when "E" or "!" follows it and both lie within maximo), a line feed ends the line (written as
// one blank first when lf_em_branco) and so does a double quote. saida takes maximo + 1 bytes; the characters
// written.
int extrai_linha_cliche(char *saida, const char *texto, size_t tamanho, int maximo, bool lf_em_branco);

// The printed line that a LeImpressao answer carries, out of the text line mode hands over (from the answer's
// code on: ";TextoImpressao=\"...\";"): the bytes between its first and its last double quote; the length, or -1
// when the text holds no quoted value (the reading command's own answer, an error). saida takes tamanho bytes.
int linha_impressa(char *saida, const char *texto, size_t tamanho);

}  // namespace kqv

#endif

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

// A bank's cheque layout out of the layout file's bytes: the first line (ended by a line feed; a last line without
// one is not read) of 3 characters or more whose first three equal the bank number, at most 79 characters of it
// into saida (80 bytes). True when found.
bool busca_layout(const char *conteudo, size_t tamanho, const char *banco, char *saida);
// A layout of 79 decimal digits (the bank number and 19 positions of 4): the first 79 characters of texto, when it
// has that many and they are all digits.
bool layout_valido(const char *texto);

// The CMC-7 line of the document out of the text the printer answered (ending at its double quote): on model 11
// the 30 digits with "<" before the 1st and the 9th, ">" before the 19th and ":" before the 31st; on the others
// the text with blanks dropped and "=", "^", "/" written "<", ">", ":". At most 34 characters and a zero into
// saida (35 bytes); the characters written.
int forma_cmc7(char *saida, const char *texto, size_t tamanho, bool modelo_11);

}  // namespace kqv

#endif

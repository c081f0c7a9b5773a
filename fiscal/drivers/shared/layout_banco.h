// Per-bank cheque layout files of the drivers whose printers take the layout as digits ("DRGBANCO.CFG",
// "MCFBANCO.CFG"): a line is the 4-digit bank code and the layout, blanks and '|' not counted. Plain code (fuzzed).
#ifndef LAYOUT_BANCO_H
#define LAYOUT_BANCO_H

#include <string>

namespace fpminimas {

// The bank code of the bank argument: its last four characters, or a shorter one right-aligned with '0'.
std::string codigo_do_banco(const char *banco);
// The first line of the text whose first four characters are the code (at most maximo characters taken, lines of
// fewer than 4 skipped; a line ends at a line feed, and at a carriage return when cr_termina); false when none.
bool procura_layout(const std::string &texto, const std::string &codigo, size_t maximo, bool cr_termina,
                    std::string *linha);

// The whole file ("" when it cannot be read).
std::string le_arquivo(const char *nome);
// A cheque field of exactly largura characters: left-aligned and cut, or right-aligned keeping the last ones.
std::string campo_cheque(const char *texto, size_t largura, bool direita, char preenche);
// The cheque's date: characters 0-3, then 4-5 (6-7 when the date has 8 characters).
std::string data_cheque(const char *data);

}  // namespace fpminimas

#endif

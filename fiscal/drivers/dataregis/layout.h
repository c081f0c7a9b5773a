// The cheque layouts of "DRGBANCO.CFG": a line is a 4-digit bank code and 20 layout digits, blanks and '|' not
// counted. Plain code (fuzzed).
#ifndef DATAREGIS_LAYOUT_H
#define DATAREGIS_LAYOUT_H

#include <string>

namespace dataregis {

constexpr char kLayoutPadrao[] = "000103620712090512061532";

// The bank code of the bank argument: its last four characters, or a shorter one right-aligned with '0'.
std::string codigo_do_banco(const char *banco);
// The 24 characters of the first line of the text whose code is the bank's (lines of fewer than 4 characters
// skipped, at most 24 taken); the default layout when none.
std::string procura_layout(const std::string &texto, const std::string &codigo);

}  // namespace dataregis

#endif

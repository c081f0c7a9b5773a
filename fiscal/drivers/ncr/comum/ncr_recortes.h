// The slicers of the NCR printer's answers and of the bank-layout file: plain functions over texts, shared by
// both NCR drivers and fuzzed on their own.
#ifndef NCR_RECORTES_H
#define NCR_RECORTES_H

#include <cstdint>
#include <string>

#include "pvvalue.h"

namespace ncr {

// The status at the head of a linked-library answer: four upper-case hexadecimal digits.
bool palavra_de_status(const char *texto, uint16_t *palavra);

// Characters posicao (from 1) to posicao + n - 1 of the text, fewer where it ends; n >= 0.
std::string pedaco(const char *texto, int posicao, int n);

// Two 18-digit values as unsigned 8-byte integers: a - b in decimal without leading zeros, "0" when a is not
// larger; and a + b.
std::string diferenca(const char *a, const char *b);
std::string soma(const char *a, const char *b);
// An 18-digit value in decimal without leading zeros.
std::string inteiro(const char *texto);

// The free share of the tape memory from the answer of command 222 (a in its first 6 characters, b in the next
// 6): "0" when a is not larger than b, else the last four digits of 10^6 - floor(10^4 b / a).
std::string fracao_livre(const char *dados);

// The slots of the reduction record that the answer of command 60, 61 (selector) or 62 fills. Kinds of command
// 62's answer are counted in *icms and *iss (the next rate slot of each). Each field is handed to anota with its
// text before it is stored.
struct AnotaRz {
  virtual void campo(const char *texto) = 0;
  virtual ~AnotaRz() = default;
};
void recorta_rz60(const char *dados, BIN8 *registro, AnotaRz &anota);
void recorta_rz61(int seletor, const char *dados, BIN8 *registro, AnotaRz &anota);
void recorta_rz62(const char *dados, BIN8 *registro, int *icms, int *iss, AnotaRz &anota);

// The line of "NCRBANCO.CFG" (its whole text given) that begins with the three-digit bank code: lines end at a
// line feed (a last line without one does not count), only their first 48 characters count, lines shorter than
// 3 are skipped. False when none matches.
bool linha_do_banco(const std::string &conteudo, const char *codigo, std::string *linha);
// The bank text as three digits: right-aligned, "0" on the left, its last three characters when longer.
std::string codigo_do_banco(const char *banco);

}  // namespace ncr

#endif

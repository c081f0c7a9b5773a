// Slicing of the printer's long answers: the three layouts of the last reduction's data, the header lines,
// registration numbers, the tape-memory share and the two-digit model and firmware codes. No printer calls,
// so the fuzz target runs them on any text.
#ifndef BEMATECH_RECORTES_H
#define BEMATECH_RECORTES_H

#include <cstddef>
#include <string>
#include <string_view>

#include "fpcomum.h"
#include "pvvalue.h"

namespace bema {
namespace recortes {

constexpr int kSlotsRz = 120;

// Field i of a comma-separated answer: skip s characters into it, copy at most w, stopping at a comma or the
// end. "0" when the answer ends, or maxcampos fields are passed, before field i.
std::string campo_rz(std::string_view resposta, int i, int w, int s, int maxcampos);

// Fill the reduction record (kSlotsRz slots) from each answer layout; slots the layout does not carry are
// left alone. Fields read are logged through d.
void preenche_rz_antiga(const fpcomum::Driver &d, const char *resposta, BIN8 *registro);
void preenche_rz_mfd(const fpcomum::Driver &d, const char *resposta, BIN8 *registro);
// The grand total (slots 5 and 6) is written by the caller before; this takes the day's movement from it.
void preenche_rz_cv0909(const fpcomum::Driver &d, const char *resposta, BIN8 *registro);

// Where the second header line starts: after the first line feed among the first colunas characters, else at
// colunas (never beyond the text).
std::size_t inicio_segunda_linha(std::string_view texto, int colunas);

// The first n characters without ".", "/", "-" and blanks.
std::string sem_separadores(std::string_view texto, int n);

// Share of the tape memory in use, in hundredths of a percent, from the free share ("87,50").
std::string percentual_usado(std::string_view livre);

// Two-digit model and firmware codes of the model family (0 when none was detected).
const char *codigo_do_modelo(int familia);
const char *codigo_do_firmware(int familia, std::string_view firmware);

}  // namespace recortes
}  // namespace bema

#endif

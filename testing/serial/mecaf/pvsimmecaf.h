// The Mecaf fiscal printer of the tests: the codec "mecaf" of the serial simulator (simecf.h), registered from here,
// with what a test sets while it runs.
#ifndef PVSIMMECAF_H
#define PVSIMMECAF_H

#include <string>

namespace simmecaf {

void registra_codec();
// The printer demands its X reading (error 48 to every other command until command 15 ran).
void exige_leitura_x(bool sim);
// The printer as switched on: FCP-500 (version "100M") or FPE-301/302 (version "080M").
void define_versao(const std::string &versao);
// Parameter NN's value (the answer to command 34 with "M" and the number).
void define_parametro(int numero, const std::string &valor);

}  // namespace simmecaf

#endif

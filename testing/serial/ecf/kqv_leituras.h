// The readings the simulated KQV printer prints or sends line by line over the serial port (LeImpressao): the
// fiscal memory by reductions or dates, complete or simplified, and the tape memory by COO or dates. Lines are
// ISO-8859-1 as the printer keeps them ("REDUÇÃO Z"), without their line feeds.
#ifndef SIMECF_KQV_LEITURAS_H
#define SIMECF_KQV_LEITURAS_H

#include <string>
#include <vector>

#include "simecf.h"

namespace simecf {
namespace kqv {

// A date argument "dd/mm/yy" or "dd/mm/yyyy" as yyyymmdd; false when it is neither.
bool data_do_argumento(const std::string &t, long *aaaammdd);
// A "ddmmyy" of the state as yyyymmdd (years 2000 to 2099).
long data_do_estado(const std::string &ddmmyy);

struct Faixa {
  long inicio = 0;
  long fim = 0;
  bool por_data = false;  // yyyymmdd, else reduction numbers or COOs
};

std::vector<std::string> leitura_mf(const Estado &e, const Faixa &f, bool simplificada);
std::vector<std::string> leitura_mfd(const Estado &e, const Faixa &f);
// The X reading's lines.
std::vector<std::string> linhas_de(const std::string &texto);

}  // namespace kqv
}  // namespace simecf

#endif

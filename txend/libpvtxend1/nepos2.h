// NEPOS2 of the older build: the card library loaded, started, asked and unloaded for one validation.
#ifndef FIMTRN_NEPOS2_ANTIGO_H
#define FIMTRN_NEPOS2_ANTIGO_H

#include <cstdint>

#include "nepos.h"

namespace fimtrn {

// Always 0; the outcome in the context ("Falha de configuracao" when the library is missing or does not start).
int nepos2_valida(uint32_t pdv, const uint8_t *valor, const SaidaValidacao &saida);

}  // namespace fimtrn

#endif  // FIMTRN_NEPOS2_ANTIGO_H

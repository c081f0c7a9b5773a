// The small interface entries the Dataregis driver carries as adapters.
#include "fpminimas.h"
#include "pvfpdataregis.h"

extern "C" {
FPMINIMAS_DEFINE_AJUSTA_CARAC_POR_TABELA()
}

// Defines its declared function and one more it does not declare; it links nothing of the project.
#include "pvcheck_amostra.h"

extern "C" __attribute__((visibility("default"))) int AMOSTRA_declarada(void) { return 1; }
extern "C" __attribute__((visibility("default"))) int AMOSTRA_nao_declarada(void) { return 2; }

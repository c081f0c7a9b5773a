// Inside libpvversion0: the module record.
#ifndef VERSAO0_INTERNO_H
#define VERSAO0_INTERNO_H

#include <cstdint>

#include "pvversion0.h"

struct ZVERSMOD {
    char *nome;
    char *descricao;
    char *versao;
    int32_t instalacao;
    int32_t flags;
    int desatualizado;
    char *oficial;
};

#endif  // VERSAO0_INTERNO_H

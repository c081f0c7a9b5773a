/* A C caller of the public header: a fiscal driver's control record, marked changed and saved. */
#include "pvnvstate.h"

int pvnvstate_c_salva(void);

static char bloco[3] = {'a', 'b', 'c'};
static NVCTRL nvmem = {bloco, sizeof bloco, 2, 0};

int pvnvstate_c_salva(void)
{
    nvmem.flags |= NVCTRL_ALTERADO;
    return NVCTRL_salva_se_alterado(&nvmem);
}

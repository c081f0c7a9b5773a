/* A C caller of the public header: a dictionary filled, walked and freed, compiled as C. */
#include "pvdict.h"

#include <string.h>

int pvdict_c_chamadas(void);

/* Returns the length of the keys walked in order ("ab" then "c": 3), or -1. */
int pvdict_c_chamadas(void)
{
    ZDIC *d = ZDIC_constroi();
    ZDIC_ITEM *it;
    int total = 0;
    if (d == NULL) return -1;
    ZDIC_guarda(d, "c", "3");
    ZDIC_guarda(d, "ab", "1");
    for (it = ZDIC_inicio(d); it != ZDIC_fim(d); ZDIC_IT_anda(&it)) total += (int)strlen(ZDIC_IT_getChave(it));
    ZDIC_destroi(d);
    return total;
}

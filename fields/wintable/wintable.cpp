// The one operation of the window table library: switching the table the keyboard entry works on.
#include "pvwintable.h"

int ZZjump(struct JANELA *tabela, int quantidade) {
    // Every window number is reduced modulo the count, so a table without windows is never installed.
    if (tabela == nullptr || quantidade < 1) return 0;
    _JAN = tabela;
    _maxjan = quantidade;
    return 1;
}

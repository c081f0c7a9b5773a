/* Amounts as an application handles them: parsed from text, added up, edited for the receipt. */
#include <stdio.h>
#include <string.h>

#include "pvvalue.h"

int main(void)
{
    VALOR price, total;
    BIN8 coo, one;
    char text[32];

    _VALOR_atov(total, "0");
    _VALOR_atov(price, "1234000.50");
    _VALOR_soma(total, price);
    _VALOR_atov(price, "567.39");
    _VALOR_soma(total, price);
    printf("total: %s\n", _VALOR_ed(total));

    _ato8(coo, "  000123");
    _ato8(one, "1");
    _8soma(coo, coo, one);
    printf("next COO: %s (%s)\n", _8toa(text, coo), strcmp(text, "124") == 0 ? "ok" : "wrong");
    return strcmp(text, "124") != 0;
}

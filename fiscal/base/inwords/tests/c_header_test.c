/* A C caller of the public header. */
#include "pvinwords.h"

const char *pvinwords_c_escreve(char *buffer, int capacidade);

/* Writes one hundred reais with the currency words in place. */
const char *pvinwords_c_escreve(char *buffer, int capacidade)
{
    EXTENSO_moeda(EXTENSO_txt_moeda_sing + 1, EXTENSO_txt_moeda_plur + 1);
    return EXTENSO_escreve_valor(buffer, capacidade, "10000");
}

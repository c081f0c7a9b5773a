/* A C caller of the public header: the table entry's size and a port's calls, compiled as C. */
#include "pvserial.h"

size_t pvserial_c_tamanho(void);
int pvserial_c_chama(int porta);

size_t pvserial_c_tamanho(void)
{
    return sizeof(SERIPC_PORTA);
}

/* Queues one byte of a block and reads one back: 2 and -1 on a closed port. */
int pvserial_c_chama(int porta)
{
    unsigned char byte = 'x';
    unsigned char *dados = &byte;
    int tamanho = 1;
    return nSERIALbloco(porta, &dados, &tamanho) * 10 + nSERIALleRX(porta);
}

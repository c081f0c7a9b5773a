/* A C caller of the public header: a wanted table made, read and freed, compiled as C. */
#include "pvusb.h"

int pvusb_c_tabela(char *porta, int tamanho);

int pvusb_c_tabela(char *porta, int tamanho)
{
    int ok;
    MRVUSB_TABELA *t = MRVUSB_cria();
    if (t == 0) return -1;
    ok = MRVUSB_adiciona_dispositivo(t, "067b", "2303", "/dev/ttyUSB0") &&
         MRVUSB_pegou_porta(t, 0, porta, tamanho);
    t = MRVUSB_destroi(t);
    return ok && t == 0;
}

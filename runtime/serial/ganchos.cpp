// The receive hooks' defaults. Kept apart from the code that calls them, so that every call goes through the
// dynamic linker and a definition in a library loaded earlier takes their place.
#include "pvserial.h"

void SERIPC_limpa_aux_rx(int) {}

int SERIPC_tratou_byte_rec1(int, int) {
    return 0;
}

void SERIPC_trata_byte_recebido(int, int) {}

int SERIPC_tratou_byte_rec2(int, int) {
    return 0;
}

int SERIPC_tratou_byte_rec3(int, int) {
    return 0;
}

int SERIPC_tratou_byte_rec4(int, int) {
    return 0;
}

int SERIPC_buffer_enchendo(int) {
    return 0;
}

// The keyboard controller's I/O ports, reached directly: the system's port permission, then in and out.
#include "periph_internal.h"

#include <sys/io.h>

namespace pvperiph {

bool io_permissao() { return ioperm(kPortaDados, 5, 1) == 0; }

uint8_t io_le(uint16_t porta) { return inb(porta); }

void io_escreve(uint16_t porta, uint8_t valor) { outb(valor, porta); }

}  // namespace pvperiph

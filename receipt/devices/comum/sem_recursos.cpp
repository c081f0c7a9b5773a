// The empty capability text of every layer but the Epson one (which defines its own, so this unit is not linked
// into it).
#include "dispimp.h"

extern "C" void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

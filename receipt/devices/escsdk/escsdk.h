// The ESC SDK device layer's state.
#ifndef RCPT_ESCSDK_H
#define RCPT_ESCSDK_H

#include "dispimp_comum.h"

namespace escsdk {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;
  dispimp::RegistroModelo modelo;
  void *objeto;  // the SDK's printer object, while the port is open
};

extern Estado estado;

int abre();

}  // namespace escsdk

#endif

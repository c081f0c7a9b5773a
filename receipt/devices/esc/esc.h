// The ESC library device layer's state.
#ifndef RCPT_ESC_H
#define RCPT_ESC_H

#include "dispimp_comum.h"

namespace esc {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;
  dispimp::RegistroModelo modelo;
  int porta;        // the handle systemOpen gave
  int tipo_porta;   // 0 serial, 2 USB
};

extern Estado estado;

int abre();
int classifica(int resultado);

}  // namespace esc

#endif

// The Perto device layer's state.
#ifndef RCPT_PERTO_H
#define RCPT_PERTO_H

#include "dispimp_comum.h"

namespace perto {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;
  dispimp::RegistroModelo modelo;
  int chave;                       // the identified row's key, -1 while none is
  void *impressora;                // the handle PTR_Open gave
  dispimp::Buffer<1960> buffer;    // plain text waiting for the block print
  bool descarregando;
};

extern Estado estado;

int abre();
int classifica(int resultado);
int descarrega();

}  // namespace perto

#endif

// The operations every vendor layer carries out alike once it keeps its model in a RegistroModelo: the option
// words, the start, the command intake, the model's description and the authentication set-up (descricao.cpp,
// linked into the layers that use it). The layer gives what differs through camada().
#ifndef RCPT_DESCRICAO_H
#define RCPT_DESCRICAO_H

#include "dispimp_comum.h"

namespace dispimp {

struct Camada {
  Opcoes &opcoes;
  RegistroModelo &modelo;
  bool (*modelo_ok)();   // identified, or identified now while connected
  int (*abre)();         // the connection opened at the start
  int variante;          // DISPIMP_numero_variante
  int colunas_padrao;    // DISPIMP_colunas while no model is identified
  int largura_autenticacao = 0;  // the authentication line's width; 0: the model's columns (48 while none)
};

// The layer's description, defined by the layer.
const Camada &camada();

}  // namespace dispimp

#endif

// The Mecaf driver as its sources share it: the failure codes and the log bits.
#ifndef MECAF_INTERNAL_H
#define MECAF_INTERNAL_H

#include "fpcomum.h"
#include "pvfpmecaf.h"

namespace mecaf {

enum : int {
  FALHA_TAMANHO = 32, FALHA_PORTA = 36, FALHA_TEMPO = 37, FALHA_DESLIGADA = 39, FALHA_LINHA = 40,
  FALHA_EXCESSO = 46, FALHA_CONSULTA = 1070, FALHA_LX = 1048
};

enum : uint8_t { LOG_FALHA = 0x01, LOG_DETALHE = 0x02 };
using fpcomum::log;

}  // namespace mecaf

#endif

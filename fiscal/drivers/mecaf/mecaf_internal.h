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

enum : int { FALHA_ARGUMENTO = 2, FALHA_NAO_SUPORTADO = 15, FALHA_FORA = 19 };

inline MCF_BLOCO &bloco() { return MCFLOCAL_d; }
void marca_alterado();
bool versao_1_00();
// The status read (command 32): 0 with byte n (1 to 5) in *byte.
int le_status(int n, int *byte);
// A closing that failed while the printer shows no document is taken as done.
int sem_documento_ok(int r);

}  // namespace mecaf

#endif

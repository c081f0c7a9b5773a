// Commands that describe the emulated printer, read and set its clock and tables, patch its memory image and
// drive the device directly.
#ifndef KTRCB_INFORMACAO_H
#define KTRCB_INFORMACAO_H

#include "nucleo.h"

namespace ktrcb {

// informacao.cpp
int cmd_informacao(Cursor &argumento);       // '0'
int cmd_status(Cursor &argumento);           // '5'
int cmd_memoria(Cursor &argumento);          // 'P'
int cmd_relogio(Cursor &argumento);          // 'R'
int cmd_sensores(Cursor &argumento);         // 'S'
int cmd_verifica_pagina(Cursor &argumento);  // '['
int cmd_acerta_relogio(Cursor &argumento);   // 'c'

// tabelas.cpp
int cmd_recarrega_estabelecimento(Cursor &argumento);  // 'V'
int cmd_nomeia(Cursor &argumento);                     // 'W'
int cmd_aliquota(Cursor &argumento);                   // 'Z'
int cmd_grava_byte(Cursor &argumento);                 // '_'
int cmd_horario_verao(Cursor &argumento);              // '\\'
int cmd_linha_cabecalho(Cursor &argumento);            // 'r'

// perifericos.cpp
int cmd_gaveta(Cursor &argumento);       // 'T'
int cmd_avanca(Cursor &argumento);       // 'U'
int cmd_cheque(Cursor &argumento);       // 'k'
int cmd_autentica(Cursor &argumento);    // 'n'
int cmd_le_cmc7(Cursor &argumento);      // 'v'
int cmd_codigo_barras(Cursor &argumento);  // 'w'

}  // namespace ktrcb

#endif

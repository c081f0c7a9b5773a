// The fiscal day of the emulated printer: start of day, X readings and management reports, the Z reduction,
// the reset of the operation memory, the readings of the fiscal memory, and what they share (the printer and
// state check, the movement summary, the end of a reading and the record of an ended intervention).
#ifndef KTRCB_DIA_H
#define KTRCB_DIA_H

#include <cstdint>

#include "nucleo.h"

namespace ktrcb {

// 0, or 11 paper out, 12 printer fault, 13 integrity sum wrong, 20 image not consistent.
int verifica_impressora();
// The end-of-intervention check, then the text (at most one line, up to its first carriage return; null:
// none). Always 0.
int fim_documento(const char *texto);
// The movement line, the capacity warning and the voucher list of every reading and reduction.
void resumo_movimento();
// The foot and the end of an X reading (EST 9, 10 or 11) or of a Z reduction (EST 12).
int fecha_leitura();
int fecha_reducao();
// Payment forms without a valid name get "FPG" and their number.
void nomes_pagamento_padrao();
// A name counts when its first character is above the blank, at most 'z', and none of the excluded signs.
bool nome_valido(const uint8_t *nome, const char *excluidos);
constexpr const char *kSinaisNomeInvalido = "'(),-.:;=?";
// Command '2': the operation memory cleared (only in intervention mode, else 1).
int reinicia_memoria_operacao();

int cmd_inicio_dia(Cursor &argumento);       // '1'
int cmd_reinicia(Cursor &argumento);         // '2'
int cmd_leitura_x(Cursor &argumento);        // '3'
int cmd_reducao_z(Cursor &argumento);        // '4'
int cmd_leitura_mf_datas(Cursor &argumento); // 'G'
int cmd_leitura_mf_crz(Cursor &argumento);   // 'H'
int cmd_leitura_mf_curta(Cursor &argumento); // 'q'

}  // namespace ktrcb

#endif

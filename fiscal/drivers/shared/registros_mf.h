// The answers of the native fiscal-memory commands ('X' taxpayer, 'Y' event) decoded into the records of
// pvfpnativa.h, and the value and rate texts of the dumps. Plain code over bytes (fuzzed).
#ifndef REGISTROS_MF_H
#define REGISTROS_MF_H

#include <cstdint>

#include "pvfpnativa.h"

namespace nativa {

constexpr int kTamCabecalhoEvento = 18;
constexpr int kMaxLinhaUsuario = ECFNAT_TAM_LINHA_USUARIO - 1;

// Two BCD bytes, high byte first, as 0 to 9999.
int bcd4(const uint8_t *b);
// The taxpayer's header (sub-record 99): the date when more than 4 bytes came, and with com_numero the number as
// fiscal printer that follows it.
void decodifica_cabecalho_usuario(const uint8_t *d, int n, bool com_numero, ECFNAT_USUARIO *u);
// A text line of a taxpayer (without a leading '!'), at most 50 characters and a zero; false when it is empty.
bool decodifica_linha_usuario(const uint8_t *d, int n, char *linha);
// The event's heading (at least kTamCabecalhoEvento bytes): type, decimals, date, summer time, CRO, CRZ, and the
// version or gross sales of its type.
void decodifica_evento(const uint8_t *d, int n, ECFNAT_EVENTO *e);
// A sub-block of a Z reduction (01 ICMS rates, 02 ISS rates, 05 totals, 10/11 ICMS values 1-5 and 6-10, 20 ISS
// values); a short one fills the entries it holds.
void decodifica_subbloco(int sub, const uint8_t *d, int n, ECFNAT_EVENTO *e);
// The 16 BCD digits of a value: 14, a comma and 2 with decimals, else all 16 and a comma (at least 19 bytes).
void formata_valor(char *saida, const uint8_t *valor, int decimais);
bool valor_zero(const uint8_t *valor);

}  // namespace nativa

#endif

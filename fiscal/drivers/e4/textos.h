// The E4 drivers' readers of the library's texts, apart from any library call: the value cleaning of the
// information getters, the header lines, the identification fields, the reduction record and the CMC-7 line.
#ifndef E4_TEXTOS_H
#define E4_TEXTOS_H

#include <cstdint>

#include "pvvalue.h"

namespace e4 {

// The getter's normalised text of an E4 value text, at most min(n, 20) characters: '.' and ',' left out, and
// the trailing spaces cut before the last character (one character fewer when a comma was seen). Terminated.
void limpa_valor(char *saida, const char *texto, int n);

// The digits of an E4 value text, every one of them, in order: the points, the comma and the blanks of its writing
// left out ("1.234,56" gives 123456). The last n digits when there are more; terminated.
void digitos_do_valor(char *saida, const char *texto, int n);

// The first header line (at most 56 characters) and the following ones (at most 112, line ends as spaces) of
// the header text, control bytes 4 and 5 left out, through ECFIF_ajusta_carac. Terminated.
constexpr int kTamCabecalho = 512;   // the header text is read within this many bytes
void cabecalho_primeira_linha(char *saida, const char *cabecalho);
void cabecalho_linhas_seguintes(char *saida, const char *cabecalho);

// The same for the second generation's header, whose lines carry printing-mode sequences (ESC '!' n) instead:
// the first line (at most 48 characters) and the following ones (at most 96), the sequences left out, the
// characters as they stand. Terminated.
void cabecalho_kqv_primeira_linha(char *saida, const char *cabecalho);
void cabecalho_kqv_linhas_seguintes(char *saida, const char *cabecalho);
// The older build's copies of that header as it comes: the first line (at most 48 characters) and the 96
// characters after it (line ends as spaces). Terminated.
void cabecalho_cru_primeira_linha(char *saida, const char *cabecalho);
void cabecalho_cru_linhas_seguintes(char *saida, const char *cabecalho);

// The three identification fields of a 60-byte text, each ended by a zero byte (at most 20 characters each).
void campos_identificacao(char campos[3][21], const char *texto);

// The slots of the interface's reduction record from the 1,500-byte reduction record of the library; each
// field copied is handed to registra (when given) before it is read.
constexpr int kTamRegistroReducao = 1500;
void recorta_reducao(BIN8 *slots, const char *registro, void (*registra)(const char *campo));

// The 34 characters of a CMC-7 reading: one space skipped where one stands, '=' '/' '^' as '<' ':' '>'.
constexpr int kTamCmc7 = 34;
void converte_cmc7(char *saida, const char *lido);

// The firmware version of a version text: the digits at alto and alto + 1 as its high byte, at baixo and baixo + 1
// as its low byte, in BCD ("V01.01.03" with 1 and 7 gives 0x0103; the first generation's "01.23" with 0 and 3
// 0x0123). A place past the text's end gives 0: a shorter text gives what it holds.
uint16_t versao_de_firmware(const char *texto, int alto, int baixo);

// The first generation's fields. An item's quantity in thousandths as 3 integer digits, a comma and 3 decimals
// ("001,500"), false when the quantity without its leading zeros has more than 6 digits (1000 units or more),
// which the field cannot hold; the rate of a tax register's text (its characters 0, 1, 3 and 4, "18,00" giving
// "18.00"), false for a shorter text.
constexpr int kTamQuantidadeItem = 7;
bool quantidade_de_item(char *saida, const char *digitos);
bool taxa_de_registro(char *saida, const char *texto);

}  // namespace e4

#endif

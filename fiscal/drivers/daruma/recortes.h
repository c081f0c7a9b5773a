// The slicers of the framework's answers, without framework calls or driver state (they take outside text): the
// binary status, the accent folding of answers, the firmware version, a tax position of index 125 and the data
// of the last Z reduction (index 140).
#ifndef DARUMA_RECORTES_H
#define DARUMA_RECORTES_H

#include <cstddef>
#include <cstdint>

namespace daruma {
namespace recortes {

constexpr int kTamStatus = 18;
constexpr int kTamUltimaRz = 2176;

// The status text cut at 18 characters (19 bytes); position i is set when it reads '1'.
void corta_status(char *saida, const char *bruto);
bool posicao(const char *status, int i);

// n bytes of an answer (up to its end), NUL-ended, bytes of 128 and above folded to plain letters when dobra,
// trailing blanks cut.
void filtra(char *saida, const char *origem, int n, bool dobra);

// Six digits, three pairs "010205": the first pair times 256 plus the third, each as two BCD digits (0x0105).
uint16_t versao_do_firmware(const char *texto);
// Two decimal characters as one BCD byte (a non-digit counts as 0).
uint8_t bcd(char alto, char baixo);

// Tax position 0 to 15 of the answer of index 125 (16 positions of 5 characters: kind '0' or '1' and four rate
// digits) as the 13 bytes of ECFIF_le_tributacao: kind, name, rate.
void tributacao(const char *tabela, int posicao, uint8_t *registro);

// The fields of the last-reduction answer as 8-byte slots (ECFIF_RZ_SLOTS of them): each field's characters
// filtered and read as a number; registra (may be null) sees each field's number and text.
void campos_da_rz(const char *resposta, bool dobra, uint64_t *slots, void (*registra)(int campo, const char *texto));

}  // namespace recortes
}  // namespace daruma

#endif

// What the document commands share: the fields of the current document in the memory image, the printed-line
// arguments, the stored text lines, the header block and the end of a document.
#ifndef KTRCB_DOCUMENTO_H
#define KTRCB_DOCUMENTO_H

#include <cstdint>

#include "linha_impressa.h"
#include "nucleo.h"

namespace ktrcb {

// ---- Fields of the image (documento.cpp) ---------------------------------------------------------------------
inline uint8_t *tot_doc(int n) { return im(img::kTotalizadoresDoc + kTamValor * n); }
inline uint8_t *tot_dia(int n) { return im(img::kTotalizadoresDia + kTamValor * n); }
inline uint8_t *registro_item(int i) { return im(img::kRegistrosItem + img::kTamRegistroItem * i); }
inline uint8_t *subtotal() { return im(img::kSubtotal); }
inline uint8_t *pago() { return im(img::kPago); }
inline uint8_t *troco() { return im(img::kTroco); }
inline int estado() { return *im(img::kEstado); }
inline void muda_estado(int e) { *im(img::kEstado) = static_cast<uint8_t>(e); }
inline bool em_cupom() { return *im(img::kTipoDocumento) == kTipoCupom; }

// An item's net value: its value plus its surcharge less its discount.
void valor_liquido(const uint8_t *registro, uint8_t *valor);
// The items that have a record: the count, at most 1000.
int itens_com_registro();
int quantos_itens();
void define_itens(int n);
// The last item: value and totalizer; none (kNenhum) once it was adjusted or another line came.
inline uint8_t *ultimo_item() { return im(img::kUltimoItem); }
inline int totalizador_ultimo_item() { return *im(img::kUltimoItem + kTamValor); }
void define_ultimo_item(const uint8_t *valor, int totalizador);
void nenhum_ultimo_item();
// The amount remembered for an authentication: a booked line sets it with count 0; cleared it has count 6.
void lembra_valor(const uint8_t *valor);
void esquece_valor();
// The last value read from a command's argument.
void guarda_valor_lido(const uint8_t *valor);
void limpa_linhas_descricao();
void limpa_subtotal_pendente();
bool tem_subtotal_pendente();
uint32_t le32(int offset);
void grava32(int offset, uint32_t valor);
// The clock tick of the core: whole seconds of the system clock, the same in every process.
uint32_t tique();

// ---- Printed lines (documento.cpp) ---------------------------------------------------------------------------
// The word a surcharge line carries before its amount.
constexpr char kRotuloAcrescimo[] = "ACR\xC9SCIMO";
// The line argument as exactly n columns (n = colunas_uteis()); characters after an early NUL are NUL. The
// buffer holds kMaxColunas + 1 characters and ends with a NUL after column n.
int copia_linha(const char *argumento, char *linha);
// Blanks the columns left of the amount and writes the word right-aligned before the blank that precedes it;
// false when the word does not fit.
bool poe_rotulo(char *linha, int inicio_valor, const char *palavra);
// A line of blanks up to column inicio, then '-' up to column n - 4.
void imprime_tracos(int inicio);
// The stored lines of 'g' (or 'o') up to the first empty one, at most max of them.
void imprime_linhas_guardadas(int offset, int max);

// ---- Header block (cabecalho.cpp) ---------------------------------------------------------------------------
// Prints the header block and returns the number of printed lines.
int imprime_bloco_cabecalho();
// The header block unless it was printed since the last document foot.
void cabecalho_se_devido();
// The header file set by 'y' 9920 ("" none).
void define_arquivo_cabecalho(const char *caminho);
// The five lines of 44 characters centred as the header block prints them.
int imprime_linhas_centradas(const uint8_t *linhas);

// ---- Spreading an adjustment on the subtotal over the items (rateio.cpp) -----------------------------------
// Places the amount as discounts or surcharges; false when some of it found no place (what was placed stays:
// the caller puts the image back).
bool rateia(const uint8_t *valor, bool desconto);
// A copy of the whole image, and the image put back from it.
void reserva_imagem();
void restaura_imagem();

// ---- Ending a document (fechamento.cpp) -------------------------------------------------------------------
// The state machine of '9': runs the steps left until the document is closed; its answer.
int termina_documento();

// ---- Command handlers --------------------------------------------------------------------------------------
int cmd_abre_cupom(Cursor &argumento);           // '8'
int cmd_registra_item(Cursor &argumento);        // ';'
int cmd_desconto_item(Cursor &argumento);        // '<'
int cmd_acrescimo_item(Cursor &argumento);       // 's'
int cmd_desconto_item_numero(Cursor &argumento); // 'x'
int cmd_cancela_item(Cursor &argumento);         // 'd'
int cmd_consulta_item(Cursor &argumento);        // 'e'
int cmd_pode_registrar(Cursor &argumento);       // ']'
int cmd_subtotal(Cursor &argumento);             // 'h'
int cmd_desconto_subtotal(Cursor &argumento);    // '^'
int cmd_acrescimo_subtotal(Cursor &argumento);   // 'f'
int cmd_total(Cursor &argumento);                // 'O'
int cmd_pagamento(Cursor &argumento);            // 'i'
int cmd_troco(Cursor &argumento);                // 'j'
int cmd_termina(Cursor &argumento);              // '9'
int cmd_cancela_documento(Cursor &argumento);    // ':'
int cmd_pode_cancelar(Cursor &argumento);        // 'B'
int cmd_cancela_anterior(Cursor &argumento);     // '@'
int cmd_abre_comprovante(Cursor &argumento);     // '7'
int cmd_abre_vinculado(Cursor &argumento);       // '?'
int cmd_linhas_descricao(Cursor &argumento);     // 'g'
int cmd_linhas_fechamento(Cursor &argumento);    // 'o'
int cmd_cabecalho(Cursor &argumento);            // '6'
int cmd_referencia_memoria(Cursor &argumento);   // '>'
int cmd_linhas_estabelecimento(Cursor &argumento);  // 'J'
int cmd_nada(Cursor &argumento);                 // 'A'

}  // namespace ktrcb

#endif

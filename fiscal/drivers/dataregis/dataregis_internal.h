// The Dataregis driver as its sources share it: the link's hooks for the fiscal-memory dump and the failure codes.
#ifndef DATAREGIS_INTERNAL_H
#define DATAREGIS_INTERNAL_H

#include <cstdint>

#include "pvfpdataregis.h"

namespace dataregis {

enum : int {
  FALHA_GERAL = 1, FALHA_ARGUMENTO = 2, FALHA_NAO_SUPORTADO = 15, FALHA_FORA = 19, FALHA_ESTADO = 24,
  FALHA_TAMANHO = 32, FALHA_PORTA = 36, FALHA_TEMPO = 37, FALHA_MODELO = 39, FALHA_LINHA = 40, FALHA_QUADRO = 41,
  FALHA_CACHE = 42, FALHA_MEMORIA = 44, FALHA_ARQUIVO = 45, FALHA_EXCESSO = 46, FALHA_SEM_CHEQUE = 61,
  FALHA_SEM_CMC7 = 69, FALHA_PADRAO = 177, FALHA_DESCONHECIDA = 1000 + FALHA_PADRAO
};

// ---- Block and gates (bloco.cpp, informacoes.cpp) ---------------------------------------------------------

inline DREG_BLOCO &bloco() { return DREGLOCAL_d; }
void marca_alterado();
// The older command set ("VERSAOFW_03").
bool modo_v03();
bool versao_03();
bool versao_05();
// The sale part of the block cleared, the document state set (venda.cpp).
void limpa_venda_e_abre(uint8_t estado);

// ---- Texts (textos.cpp) -------------------------------------------------------------------------------------

enum : int { CAMPO_ZEROS = 1, CAMPO_DIREITA = 2, CAMPO_COMPLETO = 4 };
// One fixed-width field at the cursor (zero-terminated, cursor moved past it): padded with '0' (CAMPO_ZEROS) or
// blanks, right-aligned keeping the last characters (CAMPO_DIREITA) or left-aligned keeping the first; an absent
// text writes nothing unless CAMPO_COMPLETO.
void campo(char **cursor, const char *texto, int flags, int largura);
// Digits of an amount in cents, right-aligned in 14 with blanks turned into '0'; the value read.
int64_t valor_14(const char *texto);
// The value as 14 digits and a zero.
void escreve_14(char *saida, int64_t valor);

// The dump to callbacks: each line of the answer to its handler (0 or a failure), and its end.
using TrataLinha = int (*)(const char *linha);
void define_dump(TrataLinha linha, TrataLinha fim);

// The status data of an answer mapped to a result code (ECFDREG_ultima_falha set).
int mapeia_status(const char *status, int n);

}  // namespace dataregis

#endif

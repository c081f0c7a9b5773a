// The Bematech serial driver as its sources share it: the persistent block, the log bits, the failure codes, the
// replay numbers, the command layer's helpers and the printer's answer as the entries read it.
#ifndef BEMATECHSER_INTERNAL_H
#define BEMATECHSER_INTERNAL_H

#include <cstdint>
#include <string>

#include "fpcomum.h"
#include "fpserial.h"
#include "pvfpbematechser.h"
#include "pvfplog.h"

namespace bmtc {

// ---- Log bits ---------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_RESULTADO = 0x01,  // results, decisions and the protocol trace
  LOG_ENTRADA = 0x02,    // entry lines, waits and tries
  LOG_ATOCOTEPE = 0x10   // the Ato COTEPE records
};
using fpcomum::log;
using fpcomum::ou_null;

extern fpcomum::Driver driver;

// ---- Failure codes ----------------------------------------------------------------------------------------

enum : int {
  FALHA_GERAL = 1, FALHA_ARGUMENTO = 2, FALHA_ASSINATURA = 4, FALHA_FORMATO = 12, FALHA_NAO_SUPORTADO = 15,
  FALHA_REDUCAO = 16, FALHA_INDICE = 19, FALHA_DATA = 20, FALHA_RELOGIO = 30, FALHA_RECUSA = 34, FALHA_NAK = 36,
  FALHA_TEMPO = 37, FALHA_MODELO = 39, FALHA_LINHA = 40, FALHA_MEMORIA = 42, FALHA_BUFFER = 44, FALHA_CAPTURA = 45,
  FALHA_LINHA_LONGA = 46, FALHA_CHEQUE = 61, FALHA_CMC7 = 69, FALHA_PROGRAMA = 81, FALHA_RETORNO = 82,
  FALHA_PROGRAMA_FALHOU = 83
};

// ---- Persistent block -------------------------------------------------------------------------------------

inline BMTCLOCAL_BLOCO &bloco() { return BMTCLOCAL_d; }
void marca_alterado();  // sets the changed bit of ECFIF_nvmem
void muda_documento(uint8_t documento);
void muda_dia(uint8_t dia);
void esvazia_linhas();            // the line buffer
void limpa_pagamentos();          // the payment records and their count
void limpa_consumidor();          // the three customer fields
// A kept text of the block, or null when it is empty.
inline const char *ou_nulo(const char *texto) { return texto[0] != '\0' ? texto : nullptr; }

// ---- Replay -----------------------------------------------------------------------------------------------

enum Repeticao : int32_t {
  REP_NADA = 0, REP_ABRE_COM_RELAT = 1, REP_LE_RELOGIO = 2, REP_LE_FABRICACAO = 3, REP_FIM_CNF = 4,
  REP_FIM_CNF_VINC = 5, REP_FIM_RELAT = 6, REP_FIM_VENDA = 7, REP_INICIA_CNF = 8, REP_CNF_VINCULADO = 9,
  REP_INICIO_VENDA = 10, REP_LEITURA_X_COM_RELAT = 11, REP_REDUCAO_Z = 12, REP_IMPRIME_TOTAL = 13
};
inline void zera_repeticao() { ECFBMTCAUX_o_que_repetir = REP_NADA; }
inline void marca_repeticao(int32_t n) { ECFBMTCAUX_o_que_repetir = n; }

// ---- Family, model ----------------------------------------------------------------------------------------

// The MFD printers (bit 0 of BMTCLOCAL_flg_vers).
inline bool mfd() { return (BMTCLOCAL_flg_vers & 1) != 0; }
inline bool modelo_em(std::initializer_list<int> modelos) {
  for (int m : modelos) {
    if (ECFBMTC_modelo_ecf == m) return true;
  }
  return false;
}

// ---- Link and commands ------------------------------------------------------------------------------------

// The port is set up again by the next command.
void porta_desconfigurada();
// The next command's arguments go out unfiltered (the bar-code sequences).
void proximo_cru();
// A command with a text argument (null or empty: none).
int exec_texto(int comando, const char *texto);
int exec_texto(int comando, const std::string &texto);
// The answer's data (after ACK, ST1 and ST2) and its length.
const uint8_t *dados();
int tam_dados();
// The status bytes of the last answer.
uint8_t st1();
// A BCD value of n bytes from the answer's data offset (out of the data: 0).
uint64_t bcd_dos_dados(int posicao, int n);
// Its digits (two per byte, high first) as text into destino (2n + 1 bytes).
void texto_bcd_dos_dados(char *destino, int posicao, int n);
// Variable v read (command 35, five attempts).
int le_variavel(int v);

// Waits, keeping the application's waiting hook running.
void espera_segundos(int segundos);

// ---- Entries other sources call ---------------------------------------------------------------------------

int le_estado(uint8_t *estado);                  // ECFBMTC_le_estado_do_ecf, the printer state
bool estado_lido(uint8_t *estado);               // the state when it could be read
int pega_cfg();                                  // ECFIF_pega_configuracao
// The document slot of models 7 and 10 (command 6248, its bits in ST1): bit 1 while it is empty, bit 2 once the
// document left. The wait runs while the bit is on (or off), showing the notice, then clears it and waits a second.
enum : uint8_t { SLOT_VAZIO = 0x02, SLOT_SAIU = 0x04 };
void espera_slot(uint8_t bit, bool enquanto_ligado, int aviso);

// ---- Small text helpers ------------------------------------------------------------------------------------

// The value of a digit text, or 0 (a null or non-digit text).
uint64_t numero_de(const char *texto);
// The text without its leading '0' characters.
const char *sem_zeros(const char *texto);
// The text right-aligned in n characters, blanks turned into '0' (a longer text keeps its first n characters).
std::string alinhado_com_zeros(const char *texto, int n);

}  // namespace bmtc

#endif

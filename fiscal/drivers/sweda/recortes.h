// The texts the Sweda driver reads from the library and from its files, sliced without any call: the status
// word and the state it shows, fixed-position fields, the payment-form records and names, the tables, the last
// reduction's record, the firmware digits, the report-number files and "SWEDFPAG.CFG". Every slicer stays within
// the text it is given (a field past its end reads as empty or zero).
#ifndef SWEDA_RECORTES_H
#define SWEDA_RECORTES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace sweda {

// ---- Status -------------------------------------------------------------------------------------------------

// The value of the hexadecimal digit at position n of the status word (0 past its end or for a non-digit).
int digito_status(const char *palavra, int n);
// The printer state the status word and the extended status show; 0 when the kind of the last document decides.
int estado_pelo_status(const char *palavra, int estendido);
// The state by the first three characters of the last document's kind.
int estado_pelo_documento(const char *tipo, const char *palavra);

// ---- Fields -------------------------------------------------------------------------------------------------

// The decimal number of n characters from position p (non-digits skipped; 0 past the end).
uint64_t numero_em(const char *texto, int p, int n);
// n characters from position p, NUL-ended (fewer when the text ends first).
void trecho(char *saida, const char *texto, int p, int n);

// ---- Payment forms ------------------------------------------------------------------------------------------

constexpr int kTamRegistroForma = 46;
constexpr int kFormas = 20;
constexpr int kTamNomeForma = 16;
// The name filter of the printer's form names: '_' in place of a leading ' ( ) , - . : ; = ? or apostrophe, other
// leading characters outside '!' to 'z' skipped, at most 15 characters, blank-padded to n.
void nome_de_pagamento(char *saida, const char *nome, int n);
// Record i of the printer's form table: its name (15 characters), accumulated value (14) and voucher byte.
struct RegistroForma {
  char nome[16];
  char valor[15];
  char vinculado;
};
RegistroForma registro_forma(const char *tabela, int i);

// The names of "SWEDFPAG.CFG" (or another file of its format): entry k (key "%02d=" k + 1) blank-padded to 16
// characters, or empty when unset; each character through ajusta. 0 when a key was read, 4 when the section
// holds none, 3 without the section.
int formas_do_cfg(const char *texto, size_t n, char nomes[kFormas][kTamNomeForma + 1], int (*ajusta)(int));

// ---- Report numbers -------------------------------------------------------------------------------------------

constexpr int kTamLinhaRelatorioCfg = 81;
// The number (1 to 30) at the start of the first line of "SWEREL01.CFG": at most 80 characters ended by a line
// feed, blanks before the digits skipped; 0 for none.
int relatorio_da_linha(const char *texto, int n);

// ---- Tables ---------------------------------------------------------------------------------------------------

// Group i (7 characters) of the rate text: 'T' or 'S' with its four digits at taxa, or 0 for an unset rate.
char aliquota_do_grupo(const char *texto, int i, char taxa[5]);
// The 18-byte record of non-fiscal totalizer i (20-character groups): kind, 16-character name, terminator.
void cnf_do_grupo(const char *texto, int i, uint8_t registro[18]);
// The reduction record's slots from the text of the last reduction.
void slots_da_reducao(const char *texto, uint64_t *slots);

// ---- Firmware and dates -------------------------------------------------------------------------------------------

// aa x 256 + cc of the digits "aabbcc" read as BCD pairs.
int32_t versao_do_firmware(const char *digitos);
// "DD/MM/YYYY HH:MM:SS" as "YYYYMMDDHHMMSS" (14 characters and a terminator).
void data_de_gravacao(char *saida, const char *texto);
// The last eight hexadecimal digits of a serial number as four bytes, in pairs from its end (other characters
// skipped before each pair).
void serie_em_bytes(const char *serie, uint8_t bytes[4]);

// ---- Captured readings --------------------------------------------------------------------------------------

// A reading the library captured, delivered from the file: each line of at most 120 characters (its line feed
// included, accented capture letters folded) to caracter one character at a time, then "Linhas:%9ld\n" with the
// lines delivered before it to progresso; the byte after each line feed is skipped. 0 at the end of the file (a
// last line without its line feed is not delivered), -1 when a callback answers other than 0, 41 for a longer
// line.
int entrega_captura(std::FILE *arquivo, int (*caracter)(int), int (*progresso)(const char *));

}  // namespace sweda

#endif

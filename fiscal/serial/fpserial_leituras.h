// What the drivers speaking a printer's own serial protocol share for their readings into files and callbacks (the
// Epson serial driver's routines, which the other serial drivers' Parts name): the reading's result file written a
// character at a time, the character folding of streamed lines and the text sender, the COO-of-day and line
// readers of a file, the money-text cleaner, and the work areas that start zeroed (the information cache, the Ato
// COTEPE work area). Built into each such driver, hidden.
#ifndef FPSERIAL_LEITURAS_H
#define FPSERIAL_LEITURAS_H

#include <cstddef>
#include <cstdio>

namespace fpcomum {
struct Driver;
}

namespace fpserial {

// ---- The COO-of-day file ------------------------------------------------------------------------------------
// The driver's COO-of-day file (d.arquivo_coo) with coo advanced n times, each time modulo 1000000 and 0 counted as
// 1, in decimal without leading zeros: 0, or 82 (logged "gr(%s,%s)." or "gr(%s,%s)=%d." under d.bit_resultado).
int grava_coo_do_dia(const fpcomum::Driver &d, long coo, int n);

// ---- The reading's result file ------------------------------------------------------------------------------
// Opens the file for writing (created or emptied): 1 when it is open (also when one already was: nothing else
// happens then), 0 when it cannot be.
int abre_arquivo_leitura(const char *nome);
// Closes it: true when every write and the close went through since it was opened.
bool fecha_arquivo_leitura();
// The character callback of a reading into the file: 0 written; 1 (stop) when no file is open or the write failed.
int grava_carac_leitura(int caracter);

// ---- Streamed text ------------------------------------------------------------------------------------------
// The folding of a streamed character: the accented letters the printers print (Windows-1252 codes) become plain
// ones, the dash 151 a hyphen; any other byte is kept.
int converte_acento(int caracter);
void tira_acentos(char *texto);
// Each character of the text to the callback as a signed character: 0 when all went (or the callback is null),
// -1 at the first one it refused.
int envia_texto(const char *texto, int (*caracter)(int));
// Each byte of the text as an unsigned character, folded when dobra: the same answers as envia_texto.
int repassa_texto(const char *texto, int (*caracter)(int), bool dobra);

// ---- Files --------------------------------------------------------------------------------------------------
// Reads a line from offset (the file rewound first): 0 done (in line mode the line feed is stored and counted); 1
// null file, buffer or count, or m below 1; 2 more than m characters before the line feed in line mode 1 (the buffer
// emptied); 3 end of file first (what was read stays, zero-ended); 4 the seek failed. The buffer holds m + 2 bytes.
int le_linha(std::FILE *arquivo, long deslocamento, char *buffer, int m, int *contados, int modo);
// The offset of the first complete match of the text from the file's start (a mismatch starts the text again without
// looking at that character twice), or -1.
long busca_texto(std::FILE *arquivo, const char *texto);
// The amount without leading blanks and without any blank, '$', '.', 'R' or ',', up to the first line feed.
void limpa_valor(char *saida, const char *texto);

// Appends the text to the file (created when missing): true when it was written whole and closed.
bool acrescenta_em_arquivo(const char *caminho, const char *texto);

// ---- Work areas ---------------------------------------------------------------------------------------------
// The area at *area (taken from the tracked allocator and zero-filled on first use): true when it is there.
bool aloca_area(void **area, size_t tamanho);
void libera_area(void **area);

}  // namespace fpserial

#endif

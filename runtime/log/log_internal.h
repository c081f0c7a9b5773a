// The descriptor's state record and the operations that the sources of libpvlog share (not exported).
#ifndef PVLOG_LOG_INTERNAL_H
#define PVLOG_LOG_INTERNAL_H

#include "pvlog.h"

#include <pthread.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace pvlog {

// A growable text of plain bytes (no terminating zero kept).
struct Texto {
    char *dados;
    size_t tam;
    size_t capacidade;
};

// Appends n bytes growing in steps of passo; false when memory runs out (nothing appended).
bool texto_acrescenta(Texto *t, const char *bytes, size_t n, size_t passo);
void texto_libera(Texto *t);

// The last lines of a log held in memory until a flush.
struct BufCirc {
    int n;             // slots
    int escrita;       // next slot to fill
    int leitura;       // oldest held line
    int contidas;      // lines held
    uint32_t descartadas;
    Texto *slots;
    Texto montando;    // the line being built
};

}  // namespace pvlog

struct LOGGEN_ESTADO {
    FILE *arquivo;
    pthread_mutex_t mutex;
    pvlog::BufCirc *buf; // null when no ring is active
    bool pendente;       // bytes went to the file since the last push to the disk
    int usuarios;        // callers between taking the record and letting go of its lock (under the creation lock)
    bool encerrado;      // uninstalled: the last of its users frees the record
};

namespace pvlog {

// State record of d for a caller that holds its lock, made on first use (safe against two first callers); null
// when memory runs out or the log was uninstalled.
LOGGEN_ESTADO *garante_estado(LOGGEN_DEF *d);
// State record of d with a reference taken (made when missing and cria); null when there is none.
LOGGEN_ESTADO *adquire(LOGGEN_DEF *d, bool cria);
// Drops a reference of adquire; the last one of an uninstalled record frees it.
void solta(LOGGEN_DEF *d, LOGGEN_ESTADO *st);
// Locks d (making its state); false when no state could be made or the log was uninstalled while waiting.
bool trava(LOGGEN_DEF *d);
void destrava(LOGGEN_DEF *d);

// time(), tried six times, else its last good value (or 0).
time_t tempo_sistema();
// BIOSRTC date record of now: from BIOSRTC_le, or from the system clock under LOGGEN_DES_RELOGIO_SISTEMA.
void data_atual(const LOGGEN_DEF *d, uint8_t registro[8]);
inline int bcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// Opens the file when it is not open (writing the open lines); false when it cannot be opened.
bool abre(LOGGEN_DEF *d);
// Closes the file without a line.
void fecha_arquivo(LOGGEN_DEF *d);
// The file name of a dated log for the date record, or of an undated log; false when it does not fit.
bool nome_arquivo(const LOGGEN_DEF *d, const uint8_t registro[8], char *out, size_t tam);
bool eh_datado(const LOGGEN_DEF *d);

// Writes bytes of a line through the ring or to the file (line feeds become CR LF).
void escreve_bytes(LOGGEN_DEF *d, const char *bytes, size_t n);
// Straight to the open file: mask, pre-fill limit and write offset (no ring, no CR LF).
void grava_no_arquivo(LOGGEN_DEF *d, const char *bytes, size_t n);
// A whole line: opens the file, writes the prefix of the given format bits, the text and the line end.
void escreve_linha(LOGGEN_DEF *d, uint8_t formato, const char *texto, size_t n);
void escreve_linha_formatada(LOGGEN_DEF *d, const char *formato, va_list args);
// "%s %s%s.\n" of the name, the text and the stamp, with the prefix of the given format bits.
void linha_de_estado(LOGGEN_DEF *d, uint8_t formato, const char *texto);
// The end of a locked write: flush and close when the file bits ask.
void conclui(LOGGEN_DEF *d, int flags);

// The ring's part of the uninstall: drop, report, free.
void bufcirc_encerra(LOGGEN_DEF *d);

}  // namespace pvlog

#endif  // PVLOG_LOG_INTERNAL_H

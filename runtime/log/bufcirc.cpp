// The circular buffer: the last lines of a log held in memory, written out on flush with the count dropped.
#include "pvlog.h"

#include "log_internal.h"

#include <cstdlib>

namespace pvlog {
namespace {

void esvazia(BufCirc *b) {
    b->contidas = 0;
    b->leitura = 0;
    b->escrita = 0;
}

void descarta(BufCirc *b) {
    b->descartadas += static_cast<uint32_t>(b->contidas);
    esvazia(b);
}

void libera(BufCirc *b) {
    for (int i = 0; i < b->n; ++i) texto_libera(&b->slots[i]);
    free(b->slots);
    texto_libera(&b->montando);
    free(b);
}

// Writes the drop count line, when lines were dropped, straight to the file; false when it cannot be opened.
bool relata_descarte(LOGGEN_DEF *d, BufCirc *b) {
    if (b->descartadas == 0) return true;
    if (!abre(d)) return false;
    char linha[40];
    const int n = snprintf(linha, sizeof linha, "--Descarte=%ld.\r\n", static_cast<long>(b->descartadas));
    grava_no_arquivo(d, linha, static_cast<size_t>(n));
    b->descartadas = 0;
    return true;
}

// The ring is taken out of the state while it is written, so that the lines of opening the file go to the
// file rather than into the ring being emptied.
void flush(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = d->estado;
    BufCirc *b = st->buf;
    if (!b || (b->descartadas == 0 && b->contidas == 0)) return;
    st->buf = nullptr;
    // When the file cannot be opened the lines stay held for the next flush.
    if (relata_descarte(d, b) && abre(d)) {
        for (int i = 0, k = b->leitura; i < b->contidas; ++i, k = (k + 1) % b->n) {
            grava_no_arquivo(d, b->slots[k].dados, b->slots[k].tam);
        }
        esvazia(b);
        conclui(d, LOGGENLOCAL_FLUSH | LOGGENLOCAL_FECHA_SE_PEDIDO);
    }
    st->buf = b;
}

void desativa(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = d->estado;
    if (!st->buf) return;
    flush(d);
    libera(st->buf);
    st->buf = nullptr;
}

}  // namespace

void bufcirc_encerra(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = d->estado;
    BufCirc *b = st->buf;
    if (!b) return;
    st->buf = nullptr;
    descarta(b);
    relata_descarte(d, b);
    libera(b);
}

}  // namespace pvlog

using namespace pvlog;

extern "C" {

void LOGGEN_bufcirc_ativa(LOGGEN_DEF *d, int n) {
    if (!d || !d->estado || !trava(d)) return;
    LOGGEN_ESTADO *st = d->estado;
    if (n <= 0) {
        desativa(d);
    } else if (!st->buf) {
        auto *b = static_cast<BufCirc *>(calloc(1, sizeof(BufCirc)));
        auto *slots = static_cast<Texto *>(calloc(static_cast<size_t>(n), sizeof(Texto)));
        if (b && slots) {
            b->n = n;
            b->slots = slots;
            st->buf = b;
        } else {
            free(slots);
            free(b);
        }
    }
    destrava(d);
}

void LOGGEN_bufcirc_desativa(LOGGEN_DEF *d) {
    if (!d || !d->estado || !trava(d)) return;
    desativa(d);
    destrava(d);
}

void LOGGEN_bufcirc_flush(LOGGEN_DEF *d) {
    if (!d || !d->estado || !trava(d)) return;
    flush(d);
    destrava(d);
}

void LOGGEN_bufcirc_descarta(LOGGEN_DEF *d) {
    if (!d || !d->estado || !trava(d)) return;
    if (d->estado->buf) descarta(d->estado->buf);
    destrava(d);
}

}  // extern "C"

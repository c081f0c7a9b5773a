// What the dispatch and the nine back ends share: the table of a back end's steps, the log, waits on the
// clock, and the binding helper.
#ifndef SINALIZ_INTERNAL_H
#define SINALIZ_INTERNAL_H

#include "pvdynlib.h"
#include "pvsignal.h"

namespace sinaliz {

// One back end's steps; each answers true when done.
struct Backend {
    bool (*inicia)(const unsigned char *linha);
    bool (*comando)(int cor, bool acende);
    bool (*finaliza)();
    void (*encerra)();
};

extern const Backend kFtdi;
extern const Backend kPlaca;
extern const Backend kPlacaVerificada;
extern const Backend kDigitos;
extern const Backend kArduino;
extern const Backend kSimulacao;
extern const Backend kBlocos;
extern const Backend kPoste;
extern const Backend kHibrido;

#define loga ZSINALIZ_log_print

// Back end 5: whether the colour's file exists.
bool arquivo_da_cor_existe(int cor);

// Milliseconds on the clock of the runtime (seconds and milliseconds).
long long agora_ms();
// Sleeps a millisecond at a time until the moment.
void espera_ate(long long prazo_ms);

// A VARIASLB binding of one library, made at the first fetch.
struct Ligacao {
    int slots;
    const char *alias;
    const char *arquivo;
    VARIASLB *h;
};
// Registers and fetches a slot's function: 0, or the binding service's code (-1: no handle), logged
// "pega_funcao(,,%d,%s,%s,%d,%s)=%d." when registra_falha.
int pega(Ligacao &l, int slot, const char *nome, void *funcao, bool registra_falha);
void desliga(Ligacao &l);

// A device opened for writing (or reading and writing) with its line settings: the descriptor or -1.
int abre_serial(const char *caminho, int flags, unsigned velocidade);
void escreve(int fd, const char *bytes, unsigned n);

}  // namespace sinaliz

#endif

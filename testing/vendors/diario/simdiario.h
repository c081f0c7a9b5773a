// The call journal and the injected faults that a simulated vendor library keeps: each call journaled as one
// line "Name(args)=result" (texts in double quotes, a null text as null, integers as received, floating-point
// numbers with 2 decimals), and faults that set the result of the next calls. Linked into each stand-in, hidden
// in it, so two stand-ins in one process keep journals of their own. Calls from several threads take turns.
#ifndef SIMDIARIO_H
#define SIMDIARIO_H

#include <string>

#pragma GCC visibility push(hidden)

namespace simdiario {

// One call: the line grows with each argument; fim completes and journals it.
class Chamada {
  public:
    explicit Chamada(const char *funcao);
    Chamada &texto(const char *valor);
    Chamada &inteiro(long valor);
    Chamada &real(double valor);
    // True when a pending fault takes this call: the function must not act and answers *resultado.
    bool falhou(int *resultado);
    // Journals the line with the result and returns it.
    int fim(int resultado);

  private:
    void separa();
    std::string funcao_;
    std::string linha_;
    bool primeiro_ = true;
};

// An empty journal and no faults.
void reinicia();
// The next vezes calls of funcao (of any function when funcao is null or empty) answer resultado without acting.
void falha(const char *funcao, int resultado, int vezes);
// The journal, one line per call, each ended by a line feed.
const char *diario();
// The calls of funcao journaled so far.
int chamadas(const char *funcao);
void limpa_diario();

}  // namespace simdiario

#pragma GCC visibility pop

// The control functions of a stand-in on this journal, exported under its prefix P as pvtest_simulado.h
// looks for them: P_reinicia (journal, faults and, through reinicia_proprio, the stand-in's own state),
// P_falha, P_diario, P_chamadas, P_limpa_diario and P_estado (the text estado_proprio returns).
#define SIMDIARIO_CONTROLE(P, reinicia_proprio, estado_proprio)                                          \
    extern "C" __attribute__((visibility("default"))) void P##_reinicia(void) {                         \
        simdiario::reinicia();                                                                          \
        reinicia_proprio();                                                                             \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) void P##_falha(const char *f, int r, int n) {     \
        simdiario::falha(f, r, n);                                                                      \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) const char *P##_diario(void) {                    \
        return simdiario::diario();                                                                     \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) int P##_chamadas(const char *f) {                 \
        return simdiario::chamadas(f);                                                                  \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) void P##_limpa_diario(void) { simdiario::limpa_diario(); } \
    extern "C" __attribute__((visibility("default"))) const char *P##_estado(void) { return estado_proprio(); }

#endif

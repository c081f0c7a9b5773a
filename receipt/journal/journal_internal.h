// The journal context and the routines its files share.
#ifndef JOURNAL_INTERNAL_H
#define JOURNAL_INTERNAL_H

#include <pthread.h>

#include <cstdint>

#include "pvdict.h"
#include "pvjournal.h"

struct ZFDET_contexto {
  pthread_mutex_t mutex;  // guards the control file
  bool mutex_pronto;
  ZDIC *configuracao;
  char diretorio[ZFDET_MAX_PATH + 1];
  int modo_de_trabalho;
  long opcoes;  // kept, not interpreted
  int estagio_maximo;
  char chave[ZFDET_MAX_CHAVE + 1];
  char arquivo[ZFDET_MAX_PATH + 1];
  char estado;        // state letter of the current operation, 0 for none
  uint8_t data[3];    // DATAC of the current key
  int estado_controle;  // 0 not loaded or invalid, 1 loaded and valid, 2 created empty
};

namespace zfdet {

constexpr int kControleInvalido = 0;
constexpr int kControleValido = 1;
constexpr int kControleCriado = 2;

// "<diretorio>/<nome>" into destino (ZFDET_MAX_PATH + 1 bytes); false when it does not fit.
bool junta(char *destino, const char *diretorio, const char *nome);
bool existe(const char *caminho);
// The part of a path after its last "/".
const char *nome_em(const char *caminho);
// Renames the operation file at caminho to the state letter alvo in the journal directory; 0 or falha.
int renomeia(ZFDET_contexto *c, const char *caminho, char alvo, int falha);

// The control file, under the context's mutex.
int carrega_controle(ZFDET_contexto *c);
int grava_controle(ZFDET_contexto *c);

}  // namespace zfdet

#endif

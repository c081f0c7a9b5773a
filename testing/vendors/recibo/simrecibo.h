/* The one simulated receipt printer behind every simulated vendor printer library (libpvsimrecibo.so): the
   paper model of pvpapel.h, read from the vendors' tag markup or from ESC/POS bytes, and the printer's state
   (the model it reports, its cutter, paper, drawer and cover sensors, a scripted slip sensor, the CMC-7 line
   it reads, a key store), with faults for the next calls of a function and the journal of calls. Tests link
   this library and drive it through the control functions below; the vendor stand-ins share it. */
#ifndef SIMRECIBO_H
#define SIMRECIBO_H

#pragma GCC visibility push(default)
#ifdef __cplusplus
extern "C" {
#endif

/* Paper sensor states. */
#define SIMRECIBO_PAPEL_OK 0
#define SIMRECIBO_PAPEL_POUCO 1
#define SIMRECIBO_PAPEL_FIM 2

/* A printer switched on afresh: blank paper, no model name, a cutter, paper present, drawer and cover closed,
   no slip script, an empty CMC-7 line, no faults, empty journal and key store. */
void SIMRECIBO_reinicia(void);
/* The paper as text (see pvpapel.h) and the markup or bytes it could not read, one a line (empty: none). */
const char *SIMRECIBO_papel(void);
const char *SIMRECIBO_erros(void);
/* The name the printer reports for its model. */
void SIMRECIBO_modelo(const char *nome);
void SIMRECIBO_guilhotina(int tem);
void SIMRECIBO_sensor_papel(int estado);
void SIMRECIBO_sensor_gaveta(int aberta);
void SIMRECIBO_tampa(int aberta);
/* The slip sensor's states read one per query, each a text of three '0'/'1' characters separated by blanks
   ("000 101 101 000"); the last one stays. */
void SIMRECIBO_documento(const char *roteiro);
/* The CMC-7 line the reader gives; a library whose buffer it fills leaves no NUL after it. */
void SIMRECIBO_cmc7(const char *linha);
/* The next vezes calls of funcao (its exact name) answer resultado without acting. */
void SIMRECIBO_falha(const char *funcao, int resultado, int vezes);
/* The journal: one line per call, "Nome(args)=result" (texts in double quotes), joined by line feeds; the
   count of calls of one function. */
const char *SIMRECIBO_diario(void);
int SIMRECIBO_chamadas(const char *funcao);
void SIMRECIBO_limpa_diario(void);
/* A key of the store the vendor library keeps its settings in ("" when never set). */
const char *SIMRECIBO_chave(const char *chave);

#ifdef __cplusplus
}
#endif
#pragma GCC visibility pop

#ifdef __cplusplus
#include <string>
#include <string_view>

#include "pvescpos.h"
#include "pvpapel.h"

/* What the vendor stand-ins share: one call with its journal line and queued fault, the printer's state, and
   the readers of tag markup and ESC/POS bytes onto the paper. */
namespace simrecibo {

#pragma GCC visibility push(default)

struct Impressora {
  pvpapel::Papel papel;
  pvpapel::EscPos escpos{papel};
  std::string modelo;
  bool guilhotina = true;
  int sensor_papel = SIMRECIBO_PAPEL_OK;
  bool gaveta_aberta = false;
  bool tampa_aberta = false;
  bool conectada = false;
  std::string cmc7;
  int acionamentos_gaveta = 0;
};

Impressora &impressora();
// The slip sensor's next state ("000" when there is no script).
std::string documento();
// A text of the key store.
std::string &chave(const std::string &nome);

// One vendor call: a queued fault answers at once; else the action's result. The journal gets
// "nome(argumentos)=result".
int chamada(const char *nome, const std::string &argumentos, int (*acao)(void *), void *dados);
template <typename F>
int chama(const char *nome, const std::string &argumentos, F acao) {
  return chamada(nome, argumentos, [](void *d) -> int { return (*static_cast<F *>(d))(); }, &acao);
}

// Tag markup onto the paper; false (and an error line) at a tag it does not know.
bool tags(std::string_view texto);
// ESC/POS bytes onto the paper through the interpreter.
void escpos(std::string_view bytes);
void erro(const std::string &o);

std::string aspas(const char *t);
std::string n(long v);

#pragma GCC visibility pop

}  // namespace simrecibo
#endif

#endif

// What the Daruma layer's sources share beyond the control interface: the information answers the tests fix,
// move or make fail.
#ifndef DARUMASIM_SIM_INTERNO_H
#define DARUMASIM_SIM_INTERNO_H

#include <map>
#include <string>

namespace darumasim {

struct RespostaFixa {
  std::string texto;
  int vezes;   // reads left (below 0: every read)
};

struct FalhaDeInformacao {
  int vezes;
  int retorno;
  int erro;    // below 0: the status of the last command reports none
};

struct Informacoes {
  std::map<int, RespostaFixa> fixas;
  std::map<int, int> moveis;     // index: reads so far
  std::map<int, FalhaDeInformacao> falhas;
};

Informacoes &informacoes();

}  // namespace darumasim

#endif

// The simulated SAT device's state and the call frame every function goes through.
#ifndef SATSIM_INTERNO_H
#define SATSIM_INTERNO_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "satsim.h"

namespace satsim {

struct Cfe {
  std::string xml;  // as received
  std::string chave;
  int numero = 0;
  bool cancelado = false;
  std::string valor;
};

struct Estado {
  std::string codigo;
  bool bloqueado = false;
  std::string assinatura;
  std::vector<Cfe> cfes;
  std::map<int, std::string> sessoes;  // every session's answer, as given
  int ultima_sessao_fiscal = 0;
  std::map<int, std::string> campos_status;  // fields set by the tests
  std::string ultimos_dados;  // the CF-e (or other data) of the last call that carried one
  bool versao_nula = false;
  std::string versao;
};

Estado &estado();

// One call: journals it, applies the function's pending fault, and hands out the answer in the buffer that the
// next call overwrites. The work answers the true text; unless a fault stops it, it runs and the answer of a
// session-numbered call is kept for ConsultarNumeroSessao.
class Chamada {
 public:
  Chamada(const char *funcao, int sessao);
  Chamada &numero(long n);  // a number argument, journaled after the session
  char *responde(const std::function<std::string()> &trabalho, bool guarda_sessao = true);

 private:
  const char *funcao_;
  int sessao_;
  std::string argumentos_;
};

// "session|EEEEE|fields..." with EEEEE in five digits.
std::string resposta(int sessao, int codigo, const std::vector<std::string> &campos);
// The local time as AAAAMMDDHHMMSS.
std::string agora();
std::string base64(const std::string &bytes);

}  // namespace satsim

#endif

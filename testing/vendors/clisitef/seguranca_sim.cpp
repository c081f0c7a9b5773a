// The simulated security library of CliSiTef: the security key and the direct PIN answer, with statuses and
// answers set by the tests, and a journal of the calls.
#include "seguranca_sim.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Estado {
  std::string status_chave = "00";
  std::string status_senha = "00";
  std::string resposta = "041234";
  int chaves = 0;
  std::string diario;
};

Estado &estado() {
  static Estado e;
  return e;
}

void anota(const std::string &linha) {
  Estado &e = estado();
  if (!e.diario.empty()) e.diario += '\n';
  e.diario += linha;
}

// The status field: two characters, whatever the test set (an empty status leaves the caller's "ZZ").
void poe_status(char *status, const std::string &s) {
  if (status == nullptr) return;
  for (size_t i = 0; i < 2 && i < s.size(); ++i) status[i] = s[i];
}

std::string texto(const char *t) { return t == nullptr ? "NULL" : "\"" + std::string(t) + "\""; }

}  // namespace

extern "C" {

void SEGSIM_reinicia(void) { estado() = Estado(); }
void SEGSIM_status_chave(const char *status) { estado().status_chave = status; }
void SEGSIM_status_senha(const char *status) { estado().status_senha = status; }
void SEGSIM_resposta(const char *resposta) { estado().resposta = std::string(resposta).substr(0, 40); }
const char *SEGSIM_diario(void) { return estado().diario.c_str(); }

void SEObtemChaveSeguranca(char *seguranca, const char *credencial, const char *chave_secreta, char *status) {
  Estado &e = estado();
  anota("SEObtemChaveSeguranca(" + texto(credencial) + "," + texto(chave_secreta) + ")");
  const std::string s = e.status_chave;
  e.status_chave = "00";
  if (s == "00" && seguranca != nullptr) std::snprintf(seguranca, 80, "SEG-%04d", ++e.chaves);
  poe_status(status, s);
}

#ifndef SEGSIM_SEM_SENHA_DIRETA
void SEObtemSenhaClienteDireto(char *resposta, int32_t n, const char *seguranca, const char *chave_secreta,
                               char *status) {
  Estado &e = estado();
  anota("SEObtemSenhaClienteDireto(" + std::to_string(n) + "," + texto(seguranca) + "," + texto(chave_secreta) +
        ")");
  const std::string s = e.status_senha;
  e.status_senha = "00";
  if (s == "00" && resposta != nullptr) std::memcpy(resposta, e.resposta.data(), e.resposta.size());
  poe_status(status, s);
}
#endif

}  // extern "C"

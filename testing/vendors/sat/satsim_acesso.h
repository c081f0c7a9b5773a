// The simulated SAT device as tests reach it: the control functions of the copy the adapters load, found by
// dlsym, and a few helpers to inject faults.
#ifndef SATSIM_ACESSO_H
#define SATSIM_ACESSO_H

#include <dlfcn.h>

#include <map>
#include <string>

#include "satsim.h"

namespace sattest {

struct Simulador {
  void (*reinicia)() = nullptr;
  void (*falha_completa)(const char *, int, const SATSIM_FALHA *) = nullptr;
  void (*sem_falhas)() = nullptr;
  const char *(*diario)() = nullptr;
  int (*chamadas)(const char *) = nullptr;
  void (*limpa_diario)() = nullptr;
  const char *(*codigo_ativacao)() = nullptr;
  int (*bloqueado)() = nullptr;
  const char *(*assinatura)() = nullptr;
  int (*cfes)() = nullptr;
  const char *(*cfe)(int) = nullptr;
  const char *(*chave)(int) = nullptr;
  int (*numero)(int) = nullptr;
  int (*cancelado)(int) = nullptr;
  const char *(*ultimos_dados)() = nullptr;
  const char *(*resposta_da_sessao)(int) = nullptr;
  int (*ultima_sessao_fiscal)() = nullptr;
  void (*campo_status)(int, const char *) = nullptr;
  void (*versao)(const char *) = nullptr;

  // The next vezes calls of funcao fail as said (see SATSIM_FALHA).
  void falha(const char *funcao, int vezes, int tipo, int codigo = 0, int executa = 0, int sessao = 0,
             const char *texto = nullptr) const {
    const SATSIM_FALHA f{tipo, executa, codigo, sessao, texto};
    falha_completa(funcao, vezes, &f);
  }

  bool carregado() const { return reinicia != nullptr; }

  // The simulator loaded under the file name of a maker's library (the same copy an adapter binds).
  static Simulador &de(const std::string &biblioteca) {
    static std::map<std::string, Simulador> carregados;
    auto it = carregados.find(biblioteca);
    if (it != carregados.end()) return it->second;
    Simulador s;
    if (void *h = dlopen(biblioteca.c_str(), RTLD_NOW)) {
      liga(h, "SATSIM_reinicia", s.reinicia);
      liga(h, "SATSIM_falha", s.falha_completa);
      liga(h, "SATSIM_sem_falhas", s.sem_falhas);
      liga(h, "SATSIM_diario", s.diario);
      liga(h, "SATSIM_chamadas", s.chamadas);
      liga(h, "SATSIM_limpa_diario", s.limpa_diario);
      liga(h, "SATSIM_codigo_ativacao", s.codigo_ativacao);
      liga(h, "SATSIM_bloqueado", s.bloqueado);
      liga(h, "SATSIM_assinatura", s.assinatura);
      liga(h, "SATSIM_cfes", s.cfes);
      liga(h, "SATSIM_cfe", s.cfe);
      liga(h, "SATSIM_chave", s.chave);
      liga(h, "SATSIM_numero", s.numero);
      liga(h, "SATSIM_cancelado", s.cancelado);
      liga(h, "SATSIM_ultimos_dados", s.ultimos_dados);
      liga(h, "SATSIM_resposta_da_sessao", s.resposta_da_sessao);
      liga(h, "SATSIM_ultima_sessao_fiscal", s.ultima_sessao_fiscal);
      liga(h, "SATSIM_campo_status", s.campo_status);
      liga(h, "SATSIM_versao", s.versao);
    }
    return carregados.emplace(biblioteca, s).first->second;
  }

 private:
  template <typename F>
  static void liga(void *h, const char *nome, F &f) {
    f = reinterpret_cast<F>(dlsym(h, nome));
  }
};

}  // namespace sattest

#endif

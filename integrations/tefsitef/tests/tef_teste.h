// What the TEF client's tests share: the settings file "ZCLISTF0.CFG" (secrets scrambled as the dictionary
// keeps them), the lines of the log channel, a configured library and a scripted dialogue.
#ifndef TEF_TESTE_H
#define TEF_TESTE_H

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "clisitef_sim.h"
#include "pvdict.h"
#include "pvtefsitef.h"
#include "pvtest_log.h"
#include "seguranca_sim.h"

namespace teftest {

// The secrets of the tests' settings: values no log or file may show.
inline const std::map<std::string, std::string> &segredos() {
  static const std::map<std::string, std::string> s = {
      {"ChaveColetaPinPad", "K0LETA-9f3a61c2"},
      {"ChaveAcessoColetaPinPad", "ACESSO-77d0e4b1-5c2a"},
      {"CredencialCartao", "CRED-4111-8842-aa"},
      {"ChaveSecreta", "SEGREDO-3e9b-77f1"},
  };
  return s;
}

// Writes "ZCLISTF0.CFG": the plain settings given and, with com_segredos, the four secrets scrambled.
inline void grava_configuracao(const std::map<std::string, std::string> &planos, bool com_segredos = true) {
  ZDIC *d = ZDIC_constroi();
  ASSERT_NE(d, nullptr);
  for (const auto &p : planos) ASSERT_NE(ZDIC_guarda(d, p.first.c_str(), p.second.c_str()), 0);
  if (com_segredos) {
    for (const auto &s : segredos()) ASSERT_NE(ZDIC_cript_guarda(d, s.first.c_str(), s.second.c_str()), 0);
  }
  ASSERT_GT(ZDIC_salva_em_arquivo(d, "ZCLISTF0.CFG"), 0);
  ZDIC_destroi(d);
}

// The channel's lines (the log service's own status lines left out).
inline std::vector<std::string> linhas_do_log() {
  std::vector<std::string> r;
  for (const auto &l : pvtest::linhas_do_log("LGCLISTF"))
    if (l.find("aberto(") == std::string::npos && l.find("criado(") == std::string::npos &&
        l.find("fechado") == std::string::npos &&
        l.find("desinstalado") == std::string::npos && l.compare(0, 3, "~$|") != 0)
      r.push_back(l);
  return r;
}

// The journal of the simulated CliSiTef as lines.
inline std::vector<std::string> diario() {
  std::vector<std::string> r;
  const std::string t = CLISIM_diario();
  size_t i = 0;
  while (i < t.size()) {
    size_t f = t.find('\n', i);
    if (f == std::string::npos) f = t.size();
    r.push_back(t.substr(i, f - i));
    i = f + 1;
  }
  return r;
}

// A library configured with the plain call (server "10.0.0.5", codes "00000001" and "SW000001"); the journal
// is emptied afterwards.
inline void configura() {
  ZCLISTF_salva_parametros("10.0.0.5", "pdv", 4096, "00000001", "SW000001", 0);
  ZCLISTF_info info;
  ZCLISTF_info_cria(&info);
  ASSERT_EQ(ZCLISTF_configura(&info), 0);
  ZCLISTF_info_destroi(&info);
  CLISIM_limpa_diario();
}

// A dialogue step of the script.
inline CLISIM_PASSO passo(int comando, int tipo, int minimo, int maximo, const char *texto,
                          const char *resposta = nullptr, int modo = CLISIM_TEXTO) {
  return CLISIM_PASSO{comando, tipo, minimo, maximo, texto, resposta, modo};
}

// One field of the optional-field collection; texts cut to their widths.
inline ZCLISTF_campo_coleta campo(int minimo, int maximo, const char *m1, const char *m2, const char *extra) {
  ZCLISTF_campo_coleta c;
  std::memset(&c, 0, sizeof c);
  c.tam_minimo = static_cast<uint8_t>(minimo);
  c.tam_maximo = static_cast<uint8_t>(maximo);
  std::memcpy(c.mensagem, m1, strnlen(m1, sizeof c.mensagem - 1));
  std::memcpy(c.mensagem2, m2, strnlen(m2, sizeof c.mensagem2 - 1));
  std::memcpy(c.texto_extra, extra, strnlen(extra, sizeof c.texto_extra - 1));
  return c;
}

// Owns a dialogue record with a buffer of the given size.
struct Info {
  explicit Info(int tamanho = 256) {
    ZCLISTF_info_cria(&info);
    ZCLISTF_mem_aloca(&info.buffer, tamanho);
  }
  ~Info() { ZCLISTF_info_destroi(&info); }
  ZCLISTF_info *operator->() { return &info; }
  ZCLISTF_info *get() { return &info; }
  ZCLISTF_info info;
};

}  // namespace teftest

#endif  // TEF_TESTE_H

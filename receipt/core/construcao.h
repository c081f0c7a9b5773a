// The build of the emulation core a library carries. One core serves every receipt-printer library; what an
// older build does differently is asked here, at the few places where it differs. Each library links the
// record of its own build (construcao.cpp, compiled once per library with KTRCB_CONSTRUCAO and, for the spool
// simulator, KTRCB_SIMULADOR), so the rest of the core is compiled once.
#ifndef KTRCB_CONSTRUCAO_H
#define KTRCB_CONSTRUCAO_H

namespace ktrcb {

// The builds, oldest first; an older build has every difference of the builds newer than it.
enum class Construcao : int {
  k1_1_10 = 10110,
  k1_2_10 = 10210,
  k2_0_9 = 20009,
  k2_0_11 = 20011,
  k2_0_16 = 20016,
  k2_0_20 = 20020,
  k2_0_29 = 20029,
};

struct DadosConstrucao {
  Construcao numero;
  const char *versao_interna;    // "KT7V 2.0.29"
  const char *linha_relatorio;   // the report's last line: "[" the version, "(*); ", the build date, "]"
  bool simulador;                // the spool simulator's differences: the ready flag, paper at the format
};

extern const DadosConstrucao construcao;

// True when this library carries build c or an older one.
inline bool ate(Construcao c) { return static_cast<int>(construcao.numero) <= static_cast<int>(c); }
// Builds 1.2.10 and older keep no journal.
inline bool sem_jornal() { return ate(Construcao::k1_2_10); }

}  // namespace ktrcb

// The library's id text, KTRCB_texto_id_versao under a name of its own, so that the core never reaches another
// library's export of that name.
extern "C" const char ktrcb_texto_id_versao[13];

#endif

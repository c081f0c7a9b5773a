// The Daruma device layer's state and the vendor calls its parts share.
#ifndef RCPT_DARUMA_H
#define RCPT_DARUMA_H

#include <cstddef>

#include "dispimp_comum.h"

namespace daruma {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;
  dispimp::RegistroModelo modelo;
  int chave;                // the identified row's key: 0 DR700, 1 DR800
  dispimp::Buffer<1959> buffer;  // tagged text waiting for iImprimirTexto
};

extern Estado estado;

constexpr int kColunasPadrao = 58;
constexpr size_t kLimiteBuffer = 1959;

constexpr dispimp::Funcao kBuscaPorta{0, "eBuscarPortaVelocidade_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kAlteraValor{1, "regAlterarValor_Daruma"};
constexpr dispimp::Funcao kAguardaProcesso{2, "regAguardarProcesso_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kEnterFinal{3, "regEnterFinal_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kTermica{4, "regTermica_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kRetornaValor{5, "regRetornaValorChave_DarumaFramework"};
constexpr dispimp::Funcao kConsultaStatus{6, "rConsultaStatusImpressora_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kImprimeTexto{7, "iImprimirTexto_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kStatusImpressora{8, "rStatusImpressora_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kStatusGaveta{9, "rStatusGaveta_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kAcionaGaveta{10, "iAcionarGaveta_DUAL_DarumaFramework"};
constexpr dispimp::Funcao kImprimeCfe{11, "iImprimirCFe_SAT_Daruma"};

using FnVoid = int();
using FnTexto = int(const char *);
using FnValor = int(const char *, const char *);

template <typename Fn, typename... Args>
int chama(const dispimp::Funcao &f, int &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}

int abre();
bool modelo_ok();
// The answer code of a vendor result; a printer failure shows the notice and drops the connection.
int classifica(int resultado);
// A tagged text through iImprimirTexto after opening: the classified result (or the opening's failure).
int imprime(const char *texto);
// The raw result of iImprimirTexto after opening; 0 when it could not be called.
int imprime_bruto(const char *texto);
// The line buffer onto the paper; before a graphic or a cut, the lines are dropped when it fails.
int descarrega();
int descarrega_ou_descarta();

}  // namespace daruma

#endif

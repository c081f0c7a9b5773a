// The TGCS SureMark device layer's state and the vendor calls its parts share.
#ifndef RCPT_TGCS_H
#define RCPT_TGCS_H

#include <cstdint>

#include "dispimp_comum.h"

namespace tgcs {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;             // once, for the life of the library
  dispimp::RegistroModelo modelo;
  int familia;                   // 0 while no model is identified
  dispimp::Buffer<512> buffer;   // plain text waiting for imprimirTexto
  bool descarregando;
};

extern Estado estado;

using Codigo = int16_t;

constexpr dispimp::Funcao kAbre{0, "abrirComunicacao"};
constexpr dispimp::Funcao kFecha{1, "fecharComunicacao"};
constexpr dispimp::Funcao kModelo{2, "obterModeloImpressora"};
constexpr dispimp::Funcao kDireto{3, "cmdDireto"};
constexpr dispimp::Funcao kTexto{4, "imprimirTexto"};
constexpr dispimp::Funcao kCorta{5, "cortarPapel"};
constexpr dispimp::Funcao kGaveta{6, "abrirGaveta"};
constexpr dispimp::Funcao kEstadoGaveta{7, "verificarGaveta"};
constexpr dispimp::Funcao kPapel{8, "verificarPapel"};
constexpr dispimp::Funcao kDocumento{9, "verificarDocumento"};
constexpr dispimp::Funcao kPosiciona{10, "posicionarDocumento"};
constexpr dispimp::Funcao kEjeta{11, "ejetarDocumento"};
constexpr dispimp::Funcao kAutentica{12, "autenticarDocumento"};
constexpr dispimp::Funcao kVerso{13, "imprimirVersoCheque"};
constexpr dispimp::Funcao kCheque{14, "imprimirCheque"};
constexpr dispimp::Funcao kCmc7{15, "lerCMC7"};
constexpr dispimp::Funcao kAltura{16, "selecionaAlturaCodigoBarras"};
constexpr dispimp::Funcao kLargura{17, "selecionaLarguraCodigoBarras"};
constexpr dispimp::Funcao kCodbar{18, "imprimirCodigoBarras"};
constexpr dispimp::Funcao kQrCode{19, "imprimirQRcode"};

// The vendor function's answer in resultado: 0, or the binding failure (20900 + n) and nothing called.
template <typename Fn, typename... Args>
int chama(const dispimp::Funcao &f, Codigo &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}
// True when the function was called and answered 0.
template <typename Fn, typename... Args>
bool feito(const dispimp::Funcao &f, Args... args) {
  Codigo r = 0;
  return chama<Fn>(f, r, args...) == 0 && r == 0;
}

int abre();
bool modelo_ok();
// The raw command bytes after every open and before every flush and expanded line.
void prepara();
void direto(const char *bytes, int n);
int descarrega();

}  // namespace tgcs

#endif

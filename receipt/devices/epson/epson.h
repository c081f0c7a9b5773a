// The Epson device layer's state and the vendor calls its parts share.
#ifndef RCPT_EPSON_H
#define RCPT_EPSON_H

#include <cstddef>

#include "dispimp_comum.h"

namespace epson {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;
  dispimp::RegistroModelo modelo;
  int tipo;                 // the model type of the identified model, 0 while none is
  dispimp::Buffer<1024> buffer;  // tagged text waiting for ImprimeTextoTag
  bool descarregando;
};

extern Estado estado;

constexpr int kColunasPadrao = 56;
constexpr size_t kTamBuffer = 1024;
constexpr int kTamModelo = 32;

// The vendor functions and their slots.
constexpr dispimp::Funcao kHabilitaLog{0, "Habilita_Log"};
constexpr dispimp::Funcao kTaxaSerial{1, "ConfiguraTaxaSerial"};
constexpr dispimp::Funcao kIniciaPorta{2, "IniciaPorta"};
constexpr dispimp::Funcao kFechaPorta{3, "FechaPorta"};
constexpr dispimp::Funcao kLeModelo{4, "LeModelo"};
constexpr dispimp::Funcao kLeStatus{5, "Le_Status"};
constexpr dispimp::Funcao kLeStatusGaveta{6, "Le_Status_Gaveta"};
constexpr dispimp::Funcao kLeStatusSlip{7, "Le_Status_Slip"};
constexpr dispimp::Funcao kTextoTag{8, "ImprimeTextoTag"};
constexpr dispimp::Funcao kComandoTx{9, "ComandoTX"};
constexpr dispimp::Funcao kAcionaGaveta{10, "AcionaGaveta"};
constexpr dispimp::Funcao kGuilhotina{11, "AcionaGuilhotina"};
constexpr dispimp::Funcao kConfiguraCodbar{12, "ConfiguraCodigoBarras"};
constexpr dispimp::Funcao kCodbar[] = {
    {13, "ImprimeCodigoBarrasEAN8"},  {14, "ImprimeCodigoBarrasEAN13"},   {15, "ImprimeCodigoBarrasCODE39"},
    {16, "ImprimeCodigoBarrasCODE128"}, {17, "ImprimeCodigoBarrasCODABAR"}, {18, "ImprimeCodigoBarrasITF"},
};
constexpr dispimp::Funcao kAutenticacao{19, "ImprimeAutenticacao"};
constexpr dispimp::Funcao kCheque{20, "ImprimeCheque"};
constexpr dispimp::Funcao kLeMicr{21, "LeMICR"};
constexpr dispimp::Funcao kSat{22, "EPSON_SAT_Imprimir"};

using FnVoid = int();
using FnTexto = int(const char *);

template <typename Fn, typename... Args>
int chama(const dispimp::Funcao &f, int &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}

int abre();
void fecha();
bool modelo_ok();
// The types that print three blanks before each line, and the head of a block of tagged text.
bool recuado();
const char *cabeca();
// The line buffer onto the paper: the result of opening the connection (the lines stay when the print failed).
int descarrega();
// The same before a graphic or a cut: the lines are dropped when the connection could not be opened.
int descarrega_ou_descarta();
// A text through ImprimeTextoTag after opening the connection: the library's result, 0 when it was not called.
int imprime_tags(const char *texto);

}  // namespace epson

#endif

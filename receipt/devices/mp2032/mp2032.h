// The MP-2032 device layer's state and the vendor calls its parts share.
#ifndef RCPT_MP2032_H
#define RCPT_MP2032_H

#include <cstddef>

#include "dispimp_comum.h"

namespace mp2032 {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;
  dispimp::RegistroModelo modelo;
  int chave;                // the identified row's key, -1 while none is
  dispimp::Buffer<1024> buffer;  // plain text waiting for BematechTX
  bool descarregando;
};

extern Estado estado;

constexpr int kColunasPadrao = 58;
constexpr size_t kTamBuffer = 1024;
constexpr int kFlagQrBiblioteca = 0x08;  // FLAGS=: QR codes through the library's own function

constexpr dispimp::Funcao kTaxaSerial{0, "ConfiguraTaxaSerial"};
constexpr dispimp::Funcao kIniciaPorta{1, "IniciaPorta"};
constexpr dispimp::Funcao kModeloImpressora{2, "ConfiguraModeloImpressora"};
constexpr dispimp::Funcao kFechaPorta{3, "FechaPorta"};
constexpr dispimp::Funcao kComandoTx{4, "ComandoTX"};
constexpr dispimp::Funcao kBematechTx{5, "BematechTX"};
constexpr dispimp::Funcao kLeStatus{6, "Le_Status"};
constexpr dispimp::Funcao kLeStatusGaveta{7, "Le_Status_Gaveta"};
constexpr dispimp::Funcao kGuilhotina{8, "AcionaGuilhotina"};
constexpr dispimp::Funcao kConfiguraCodbar{9, "ConfiguraCodigoBarras"};
constexpr dispimp::Funcao kCodbar[] = {
    {10, "ImprimeCodigoBarrasEAN8"},  {11, "ImprimeCodigoBarrasEAN13"},   {12, "ImprimeCodigoBarrasCODE39"},
    {13, "ImprimeCodigoBarrasCODE128"}, {14, "ImprimeCodigoBarrasCODABAR"}, {15, "ImprimeCodigoBarrasITF"},
};
constexpr dispimp::Funcao kQrCode{16, "ImprimeCodigoQRCODE"};
constexpr dispimp::Funcao kNvBitmap{17, "PrintNVBitmap"};

using FnVoid = int();
using FnTexto = int(const char *);
using FnInt = int(int);

template <typename Fn, typename... Args>
int chama(const dispimp::Funcao &f, int &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}
// The call classified (a binding failure as 20900 + n).
template <typename Fn, typename... Args>
int chama_classificado(const dispimp::Funcao &f, Args... args);

int abre();
bool modelo_ok();
int classifica(int resultado);
// Command bytes through ComandoTX, classified.
int comando(const char *bytes, size_t n);
// Line spacing 18 and the condensed mode, before every block.
void prepara_bloco();
int descarrega();
int descarrega_ou_descarta();

template <typename Fn, typename... Args>
int chama_classificado(const dispimp::Funcao &f, Args... args) {
  int r = 0;
  const int c = chama<Fn>(f, r, args...);
  return c != 0 ? c : classifica(r);
}

}  // namespace mp2032

#endif

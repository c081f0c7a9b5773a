// The E1 device layer's own state and the vendor calls its parts share.
#ifndef RCPT_E1_H
#define RCPT_E1_H

#include <cstdint>

#include "dispimp_comum.h"

namespace e1 {

// One row of the model table (index = MODELO_IMPRESSORA=).
struct Modelo {
  const char *nome;
  uint8_t colunas_normal;
  uint8_t colunas_condensado;
  uint8_t guilhotina;
  uint8_t avanco_corte;
};

// The device record of the model found at the first query after an open.
struct Registro {
  char nome[32];
  uint8_t colunas;
  uint8_t guilhotina;
  uint8_t avanco_corte;
  uint8_t leitor;
  uint8_t opcoes;
};

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool aberta;
  bool pagina;          // the printer is in page mode
  int linhas_pagina;    // lines waiting in the page buffer
  bool registro_valido;
  Registro registro;
};

extern Estado estado;

// FLAGS= bits.
constexpr int kLerGaveta = 0x02;
constexpr int kModoPagina = 0x10;
constexpr int kFechaSempre = 0x20;

constexpr int kColunasPadrao = 58;

// The vendor functions and their slots.
constexpr dispimp::Funcao kAbreConexao{0, "AbreConexaoImpressora"};
constexpr dispimp::Funcao kFechaConexao{1, "FechaConexaoImpressora"};
constexpr dispimp::Funcao kAbreGaveta{2, "AbreGaveta"};
constexpr dispimp::Funcao kAvancaPapel{4, "AvancaPapel"};
constexpr dispimp::Funcao kCorte{5, "Corte"};
constexpr dispimp::Funcao kDefineArea{7, "DefineAreaImpressao"};
constexpr dispimp::Funcao kDefinePosicao{8, "DefinePosicao"};
constexpr dispimp::Funcao kEspacamento{9, "EspacamentoEntreLinhas"};
constexpr dispimp::Funcao kCodigoBarras{10, "ImpressaoCodigoBarras"};
constexpr dispimp::Funcao kImprimeImagem{11, "ImprimeImagem"};
constexpr dispimp::Funcao kImprimePagina{12, "ImprimeModoPagina"};
constexpr dispimp::Funcao kImprimeXmlSat{13, "ImprimeXMLSAT"};
constexpr dispimp::Funcao kQrCode{14, "ImpressaoQRCode"};
constexpr dispimp::Funcao kTexto{15, "ImpressaoTexto"};
constexpr dispimp::Funcao kLimpaPagina{16, "LimpaBufferModoPagina"};
constexpr dispimp::Funcao kModoPaginaVendor{17, "ModoPagina"};
constexpr dispimp::Funcao kModoPadrao{18, "ModoPadrao"};
constexpr dispimp::Funcao kStatus{19, "StatusImpressora"};

// The vendor function's raw result into resultado: 0, or the binding failure (20900 + n).
template <typename Fn, typename... Args>
int chama_bruto(const dispimp::Funcao &f, int &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}

// The answer code of a vendor result; a printer fault closes the connection after a notice and a pause.
int mapeia(int resultado);

// The vendor call mapped to an answer code (a binding failure as 20900 + n).
template <typename Fn, typename... Args>
int chama(const dispimp::Funcao &f, Args... args) {
  int r = 0;
  const int c = chama_bruto<Fn>(f, r, args...);
  return c != 0 ? c : mapeia(r);
}

using FnVoid = int();
using FnInt = int(int);

int abre();
void fecha();
bool modelo_ok();
bool condensado();
// The page buffer onto the paper (only in page mode with lines waiting); the mapped result.
int descarrega_pagina();

}  // namespace e1

#endif

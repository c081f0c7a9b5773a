// The device layer over the SI300_ printer libraries bound at run time: libpvrcpt_swsim (libSWSIM.so) and, built
// from the same source with SI300_ANTIGO, the older form of libpvrcpt_si (libSI.so).
#ifndef RCPT_SI300_H
#define RCPT_SI300_H

#include <string>

#include "dispimp_comum.h"

namespace si300 {

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::Biblioteca biblioteca;
  bool conectada;
  bool identificado;            // once, for the life of the library
  dispimp::RegistroModelo modelo;
  int familia;                  // 0 while no model is identified
  dispimp::Buffer<1960> buffer; // tagged text waiting for SI300_iImprimirTexto
  bool descarregando;
};

extern Estado estado;

#ifdef SI300_ANTIGO
constexpr int kFamiliaDocumento = 3;
constexpr int kUltimaFamilia = 3;
#else
constexpr int kFamiliaDocumento = 4;
constexpr int kUltimaFamilia = 4;
#endif
constexpr int kColunasPadrao = 56;
constexpr const char *kCabeca = "<cespl>38</cespl><c>";

constexpr dispimp::Funcao kBusca{0, "SI300_eBuscarPortaVelocidade"};
constexpr dispimp::Funcao kEnterFinal{1, "SI300_regEnterFinal"};
constexpr dispimp::Funcao kFecha{2, "SI300_fecharPorta"};
constexpr dispimp::Funcao kModelo{3, "SI300_ModeloImpressora"};
constexpr dispimp::Funcao kGuilhotina{4, "SI300_rStatusGuilhotina"};
constexpr dispimp::Funcao kConsulta{5, "SI300_rConsultaStatusImpressora"};
constexpr dispimp::Funcao kTexto{6, "SI300_iImprimirTexto"};
constexpr dispimp::Funcao kGaveta{7, "SI300_iAcionarGaveta"};
constexpr dispimp::Funcao kStatusGaveta{8, "SI300_rStatusGaveta"};
constexpr dispimp::Funcao kQrLateral{9, "SI300_iImprimeQRCode_TextoDireita"};
constexpr dispimp::Funcao kXml{10, "SI300_iImprimirXML"};
constexpr dispimp::Funcao kXmlTexto{11, "SI300_iImprimirXMLString"};
constexpr dispimp::Funcao kAutentica{12, "SI300_Autenticar_Doc"};
constexpr dispimp::Funcao kCheque{13, "SI300_iImprimeCheque"};
constexpr dispimp::Funcao kCmc7{14, "SI300_Ler_CMC7"};

template <typename Fn, typename R, typename... Args>
int chama(const dispimp::Funcao &f, R &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}

int abre();
bool modelo_ok();
int classifica(int resultado);
// A query of the printer's status: true when answered, with its character.
bool consulta(int numero, char &c);
// A tagged text through SI300_iImprimirTexto after opening: the classified result (or the opening's failure).
int imprime(const std::string &texto);
// The line buffer onto the paper: the classified result; a refused flush keeps the buffer.
int descarrega();
// The same for a line that needs the room: a refused flush empties the buffer.
int descarrega_ou_descarta();

// The 45 layout characters of a bank's cheque in the text of "SWENFBCO.TXT" (the built-in line's when the
// bank has no line); the bank number is left-padded with zeros to four digits.
std::string layout_cheque(const std::string &arquivo, const char *banco);

}  // namespace si300

#endif

// The ESC/POS device layer: the command bytes it builds (comandos.cpp, pure functions of their arguments), the
// port it writes them to (porta.cpp) and its state.
#ifndef RCPT_ESCPOS_H
#define RCPT_ESCPOS_H

#include <cstdint>
#include <string>

#include "dispimp_comum.h"

namespace escpos {

using Bytes = std::string;

// ---- Command bytes ---------------------------------------------------------------------------------------
// A byte of printed text as the printer's code page takes it (code page 850, selected at initialisation).
unsigned char caractere(unsigned char c);
// ESC @, ESC t 2, then the line spacing of a started layer (40) or of one not started yet (56).
Bytes inicializacao(bool iniciado);
// A text line: ESC 3 espacamento, ESC ! with font and width, the characters up to the first newline through
// the table, LF.
Bytes linha(const char *texto, bool expandido, bool fonte_a, int espacamento);
Bytes gaveta(int pino);
Bytes avanco(int linhas);
Bytes corte();
Bytes consulta(int n);
Bytes alinhamento(bool centro);

// The settings of a GS k barcode.
struct AjustesCodbar {
  int largura;   // GS w
  int altura;    // GS h
  int posicao;   // GS H: text position
  int fonte;     // GS f: text font
};
// Type, shortest and longest code, digits only, the ESC/POS barcode system m (also the Epson layer's table for
// the printer it drives with these bytes).
constexpr size_t kTiposCodbar = 6;
extern const dispimp::TipoCodbar kCodbar[kTiposCodbar];
// GS w, GS h, GS H, GS f and GS k m with the code (m up to 6: NUL-terminated, an odd ITF with a '0' in front;
// m 73, CODE 128: an even count of digits in code set C, two digits a byte, anything else in code set B).
// Empty when the code cannot be written in that form (CODE 128 characters outside set B).
Bytes codbar(int m, const std::string &codigo, const AjustesCodbar &a);
// The forms of the "PERTO SELFCHECKOUT": type 2 (ESC | 0), 6 (ESC | 1, at most 30 characters) and 4 (ESC ( B).
Bytes codbar_perto(int tipo, const std::string &codigo, int altura, int largura);
// The QR code of the text; centred, with module size 3 and no position for the "TANCA TP-650" (tanca).
Bytes qrcode(const std::string &texto, bool tanca);
// The absolute position of a QR code by the size of its data command.
int posicao_qrcode(size_t tamanho);

// ---- The layer's state -----------------------------------------------------------------------------------
constexpr int kChavePerto = 2;
constexpr int kChaveTanca = 3;
constexpr int kChaveKop = 4;
constexpr int kFlagGaveta = 0x02;  // FLAGS=: read the drawer sensor

struct Estado {
  dispimp::Opcoes opcoes;
  dispimp::RegistroModelo modelo;
  bool identificado;
  int chave;                 // the identified model's key
  bool iniciado;             // DISPIMP_inicia ran
  bool fonte_a;              // lines in font A
  bool aberta;               // the port counts as open
  bool inicializada;         // the initialisation bytes went out since the port was opened
  int porta;                 // the serial port the settings were made for
  int usb;                   // the USB device's descriptor, -1 when closed
};

extern Estado estado;

// ---- The port (porta.cpp) ----------------------------------------------------------------------------------
// The serial port number of the stored one (1 to 8; the first for any other).
int porta_serial();
// Opens the port when it does not count as open; true when it does.
bool abre();
// The bytes to the printer: over USB one write; over the serial port after CTS (10 seconds at most, but for
// the "PERTO SELFCHECKOUT") and the initialisation bytes when they did not go out yet. Unsent bytes are dropped.
void envia(const Bytes &b);
// Waits for the transmit queue to empty (30 seconds at most).
void esvazia();
// A real-time status query's answer byte, or -1 (no answer in 5 seconds; always over USB).
int consulta_estado(int n);
void limpa_recepcao();
// The model identified once the port is open; false while it cannot be.
bool modelo_ok();
// The spacing of a line for the model and the start.
int espacamento();

}  // namespace escpos

#endif

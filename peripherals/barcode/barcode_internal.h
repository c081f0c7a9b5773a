// The scanner records and the parts of libpvbarcode that work on them: the serial parser, the keyboard wedge
// and the POS4000 queue.
#ifndef BARCODE_INTERNAL_H
#define BARCODE_INTERNAL_H

#include <cstdint>

#include "pvbarcode.h"

namespace pvbarcode {

constexpr int kLeitores = 2;
constexpr int kTamQuadro = 255;
constexpr int kTamAnel = 256;
constexpr int kTamCunha = 64;

enum Resultado : int { kNada = 0, kCodigo = 1, kFalha = 2 };

struct Cunha {
    int estado;  // 0 idle, 1 collecting
    unsigned leitura;
    unsigned escrita;
    char anel[kTamCunha];
    bool comecou_com_a;
};

struct Leitor {
    bool instalado;
    bool habilitado;
    int resultado;
    uint8_t erros;
    bool rts;
    int estado;
    uint8_t cfg[CODBAR_TAM_CFG];
    int canal;
    char codigo[CODBAR_TAM_CODIGO];
    int tam_codigo;
    char quadro[kTamQuadro];
    int tam_quadro;
    uint8_t ou_exclusivo;
    // The last bytes received on the port.
    uint8_t anel[kTamAnel];
    int conta, cabeca, cauda;
    Cunha cunhas[3];  // channels 13, 15 and 16
};

extern Leitor g_leitores[kLeitores];

uint8_t caracter_a(const Leitor &l);
uint8_t caracter_b(const Leitor &l);

void reinicia(Leitor &l);
void acrescenta_codigo(Leitor &l, char c);
// One byte of a serial scanner through its parser.
void analisa(Leitor &l, uint8_t b);
// The keyboard wedge of a scanner enabled on channel 13, 15 or 16: true when it took the key.
bool cunha(Leitor &l, int tecla);

// The POS4000 reader: its step on the main thread, and its stop at uninstallation.
void passo_pos4000(Leitor &l);
void para_pos4000();

}  // namespace pvbarcode

#endif

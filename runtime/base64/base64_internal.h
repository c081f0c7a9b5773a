// The coder and decoder records, shared by the streaming and the one-call operations (not exported).
#ifndef PVBASE64_BASE64_INTERNAL_H
#define PVBASE64_BASE64_INTERNAL_H

#include "pvbase64.h"

#include <cstdint>

struct ZB64CODIF {
    uint8_t pendentes[3];
    int n_pendentes;
    int grupos_por_linha;  // 0: no line breaks
    int grupos_na_linha;
    int caracteres;        // characters written, the next output offset
    bool bloco_pronto;
    bool terminou;
    bool terminador_escrito;
};

struct ZB64DECOD {
    uint8_t valores[4];
    int n_valores;
    int iguais;            // "=" seen
    bool bloco_pronto;
    int caracteres;        // characters fed
    int decodificados;     // bytes written, the next output offset
};

namespace pvbase64 {

void inicia_codificador(ZB64CODIF *c, int largura_linha);
void inicia_decodificador(ZB64DECOD *d);

}  // namespace pvbase64

#endif  // PVBASE64_BASE64_INTERNAL_H

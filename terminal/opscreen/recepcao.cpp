// The byte stream that comes back from a presentation: keys, and blocks framed by a 0 byte and a length.
#include "opscreen_internal.h"

#include <cstring>

namespace pvopscreen {

namespace {

// After a 0 byte the length comes low byte first, then the block itself; in kOcioso any other byte
// is a key by itself.
enum Estado : uint8_t { kOcioso = 0, kTamanhoBaixo, kTamanhoAlto, kBloco };

// Ends a block and returns to kOcioso; a block whose first byte is 1 replaces the capabilities,
// and any other block goes to KIGZ_tratou_bloco_especial and yields a key only when that returns
// 0.
bool fecha_bloco(Recepcao &r, uint8_t (&capacidades)[kCapacidades], int *tecla) {
    r.estado = kOcioso;
    const int guardados = r.esperado < kBlocoMax ? r.esperado : kBlocoMax;
    if (guardados == 0) return false;
    if (r.bloco[0] == 1) {
        // Cleared first, so a shorter report leaves the remaining capabilities at 0.
        std::memset(capacidades, 0, sizeof capacidades);
        const int n = guardados - 1 < kCapacidades ? guardados - 1 : kCapacidades;
        std::memcpy(capacidades, r.bloco + 1, static_cast<size_t>(n));
        return false;
    }
    unsigned char k = 0;
    if (KIGZ_tratou_bloco_especial(r.bloco, guardados, 0, &k) != 0) return false;
    *tecla = k;
    return true;
}

}  // namespace

bool recebe_byte(Recepcao &r, uint8_t byte, uint8_t (&capacidades)[kCapacidades], int *tecla) {
    switch (r.estado) {
        case kTamanhoBaixo:
            r.esperado = byte;
            r.estado = kTamanhoAlto;
            return false;
        case kTamanhoAlto:
            // Low byte then high: 0x05 then 0x01 give 0x0105, a block of 261 bytes.
            r.esperado = static_cast<uint16_t>(r.esperado | (byte << 8));
            r.estado = kBloco;
            if (r.esperado == 0) return fecha_bloco(r, capacidades, tecla);
            return false;
        case kBloco:
            // Bytes past kBlocoMax are counted but dropped, so the block still ends at its
            // declared length.
            if (r.recebidos < kBlocoMax) r.bloco[r.recebidos] = byte;
            ++r.recebidos;
            if (r.recebidos == r.esperado) return fecha_bloco(r, capacidades, tecla);
            return false;
        default:
            if (byte != 0) {
                *tecla = byte;
                return true;
            }
            r.estado = kTamanhoBaixo;
            r.recebidos = 0;
            return false;
    }
}

}  // namespace pvopscreen

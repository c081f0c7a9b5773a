// What the Nitgen layer's two files share: the SDK state, its binding, the result table and the device.
#ifndef BIOMETRIA_NITGEN_INTERNAL_H
#define BIOMETRIA_NITGEN_INTERNAL_H

#include "biometria_internal.h"

namespace biometria {
namespace nitgen {

constexpr const char *kTag = "NBIOBSP";

// The slots, in the order of the binding.
enum Slot {
    kInit,
    kInitIndex,
    kTerminate,
    kTerminateIndex,
    kOpenDevice,
    kCloseDevice,
    kGetOpenedDeviceID,
    kCapture,
    kFreeExportData,
    kToFDx,
    kFromFDx,
    kFreeFIRHandle,
    kFreeTextFIR,
    kVerify,
    kGetTextFIR,
    kAddFIR,
    kGetDataCount,
    kIdentify,
    kClearIndex
};

struct Estado {
    NBIO_HANDLE handle;
    bool aberto;
    int dispositivo;
    NBIO_EXPORTACAO *exportacao; // tracked allocation, made at the first capture
    NBIO_FIR_HANDLE fir;         // the last capture's FIR
};
Estado &estado();
Ligacao &ligacao();

// Fetches the function of a slot: 0, or 25900 + the binding service's code.
int pega_slot(Slot slot, const char *nome, void *funcao);
template <typename F>
int funcao(Slot slot, const char *nome, F *f) {
    return pega_slot(slot, nome, reinterpret_cast<void *>(f));
}

// A vendor result as a library code, logged; device-class errors close the device.
int mapeia(const char *nome, int r);
// Opens the device unless open: 0 or a library code.
int abre_dispositivo();
void fecha_dispositivo();
// The start (Init, the index engine, the device).
int inicia();

// A FIR handle converted from a record's data: 0, 25918, or 25908 when a function could not be bound.
int converte(const char *registro, NBIO_FIR_HANDLE *fir);
void libera_fir(NBIO_FIR_HANDLE fir);

// A text FIR over a copy of the text (16-bit units when wide); false without memory.
struct TextoFir {
    NBIO_TEXTO_FIR fir = {0, nullptr};
    bool copia(const char *texto, int largo);
    ~TextoFir();
};
// Bytes of a text with its NUL: narrow, or 16-bit units ended by a zero unit.
size_t tamanho_texto(const char *texto, int largo);

// Whether the functions only Nitgen offers may run.
inline bool nitgen_ativo() { return sdk_ativo() == &kSdkNitgen; }

// Identifies an input FIR in the index: 25909 (the find logged) or 25914.
int identifica(const NBIO_FIR_ENTRADA *entrada);
// Verifies a live finger against an input FIR: 25909, 25914, or -1 when the call failed.
int verifica(const NBIO_FIR_ENTRADA *entrada, long espera);

}  // namespace nitgen
}  // namespace biometria

#endif

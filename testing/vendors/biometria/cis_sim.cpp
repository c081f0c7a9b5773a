// The simulated CIS SDK (libcis_sdk.so): started and finished, a 669-byte template of the placed finger, a
// cancel that ends a waiting capture, and comparison by finger.
#include <cstdio>
#include <string>

#include "biosim.h"
#include "dedo.h"
#include "sdks.h"

extern "C" {
// Declares every CIS entry point from the shared list in sdks.h with C linkage, so each definition
// below must match it.
#define BIOSIM_DECLARA(nome, resultado, parametros) resultado nome parametros;
BIOM_FUNCOES_CIS(BIOSIM_DECLARA)
#undef BIOSIM_DECLARA
}

namespace {

using simdiario::Chamada;

struct Estado {
    bool iniciado = false;
    std::string texto;
};

Estado &estado() {
    static Estado e;
    return e;
}

void reinicia_sdk() { estado() = Estado{}; }

const char *estado_sdk() {
    Estado &e = estado();
    e.texto = "iniciado=" + std::to_string(e.iniciado ? 1 : 0);
    return e.texto.c_str();
}

}  // namespace

BIOSIM_CONTROLE(CISSIM, reinicia_sdk, estado_sdk)

extern "C" {

int CIS_SDK_Biometrico_Iniciar(int modo) {
    Chamada c("CIS_SDK_Biometrico_Iniciar");
    c.inteiro(modo);
    // Success is 1 in this SDK, unlike Control iD's 0; an armed fault replaces it with its own
    // result.
    int r = 1;
    if (!c.falhou(&r)) estado().iniciado = true;
    return c.fim(r);
}

int CIS_SDK_Biometrico_Finalizar(void) {
    Chamada c("CIS_SDK_Biometrico_Finalizar");
    int r = 1;
    if (!c.falhou(&r)) estado().iniciado = false;
    return c.fim(r);
}

int CIS_SDK_Biometrico_CompararDigital(const unsigned char *digital1, const unsigned char *digital2) {
    Chamada c("CIS_SDK_Biometrico_CompararDigital");
    // Each id comes from the first BIOM_CIS_TAMANHO bytes; bytes without the "DEDO" mark give -1,
    // which never matches because id1 must be positive.
    const int id1 = biosim::id_binario(digital1, BIOM_CIS_TAMANHO);
    const int id2 = biosim::id_binario(digital2, BIOM_CIS_TAMANHO);
    c.inteiro(id1).inteiro(id2);
    int r = 0;
    // Answers 1 only for two templates of the same finger, 0 otherwise.
    if (!c.falhou(&r)) r = id1 > 0 && id1 == id2 ? 1 : 0;
    return c.fim(r);
}

int CIS_SDK_Biometrico_LerDigital(unsigned char *digital) {
    Chamada c("CIS_SDK_Biometrico_LerDigital");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // A cancel during the delay answers CISSIM_CANCELADA and leaves the buffer untouched.
    if (!biosim::espera_captura()) return c.fim(CISSIM_CANCELADA);
    const int id = biosim::dedo();
    if (id == 0) return c.fim(CISSIM_SEM_DEDO);
    const std::string m = biosim::modelo_binario(id, BIOM_CIS_TAMANHO);
    // Writes all BIOM_CIS_TAMANHO bytes, so the caller's buffer must hold at least that many.
    for (size_t i = 0; i < m.size(); ++i) digital[i] = static_cast<unsigned char>(m[i]);
    c.inteiro(id);
    return c.fim(1);
}

int CIS_SDK_Biometrico_CancelarLeitura(void) {
    Chamada c("CIS_SDK_Biometrico_CancelarLeitura");
    int r = 1;
    if (!c.falhou(&r)) biosim::cancela();
    return c.fim(r);
}

}  // extern "C"

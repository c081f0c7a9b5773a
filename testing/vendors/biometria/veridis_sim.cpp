// The simulated Veridis SDK (libVrBio.so): the engine, a device list, images that hold the finger read, a
// capture that answers -5 while no finger is placed, 500-byte templates and a score comparison.
#include <cstdlib>
#include <cstring>
#include <string>

#include "biosim.h"
#include "dedo.h"
#include "sdks.h"

extern "C" {
// The list macro's entries become prototypes inside extern "C", giving the definitions below C
// linkage and fixing their signatures.
#define BIOSIM_DECLARA(nome, resultado, parametros) resultado nome parametros;
BIOM_FUNCOES_VERIDIS(BIOSIM_DECLARA)
#undef BIOSIM_DECLARA
}

namespace {

using simdiario::Chamada;

constexpr int kJaIniciado = -3;
constexpr int kListaVazia = -4;
// Answered by VSyncCapture when biosim::dedo() gives 0, that is, while no finger is placed.
constexpr int kSemDedo = -5;
// Answered by VExtract while dedo is still 0, as after VInitializeBiometricImage, whose calloc
// zeroes it.
constexpr int kSemImagem = -9;
constexpr size_t kTamanhoModelo = 500;

// The block behind the opaque image handle; dedo holds the finger id of the last successful
// capture, 0 before any.
struct Imagem {
    int dedo;
};

// imagens and modelos rise on each handle given out and fall on each free, so estado_sdk shows
// what a caller left unreleased; leitores is the device count VListDevices reports.
struct Estado {
    bool iniciado = false;
    int leitores = 1;
    int imagens = 0;
    int modelos = 0;
    std::string texto;
};

Estado &estado() {
    static Estado e;
    return e;
}

void reinicia_sdk() { estado() = Estado{}; }

// "iniciado=%d imagens=%d modelos=%d": the images and templates not freed yet.
const char *estado_sdk() {
    // Kept in the state so the returned pointer outlives this call.
    Estado &e = estado();
    e.texto = "iniciado=" + std::to_string(e.iniciado ? 1 : 0) + " imagens=" + std::to_string(e.imagens) +
              " modelos=" + std::to_string(e.modelos);
    return e.texto.c_str();
}

// For calls that only journal their name and an optional text: the answer is a pending fault's
// result, else 0.
int simples(const char *nome, const char *texto = nullptr) {
    Chamada c(nome);
    if (texto != nullptr) c.texto(texto);
    int r = 0;
    c.falhou(&r);
    return c.fim(r);
}

}  // namespace

BIOSIM_CONTROLE(VRSIM, reinicia_sdk, estado_sdk)

extern "C" {

// Test control for the device count; a value of 0 or less makes VListDevices return an empty list.
__attribute__((visibility("default"))) void VRSIM_leitores(int n) { estado().leitores = n; }

int VStartSDK(int opcoes) {
    Chamada c("VStartSDK");
    c.inteiro(opcoes);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    if (estado().iniciado) return c.fim(kJaIniciado);
    estado().iniciado = true;
    return c.fim(0);
}

int VStopSDK(void) {
    Chamada c("VStopSDK");
    int r = 0;
    if (!c.falhou(&r)) estado().iniciado = false;
    return c.fim(r);
}

int VStartReader(const char *dispositivo) { return simples("VStartReader", dispositivo); }

int VStopReader(const char *dispositivo) { return simples("VStopReader", dispositivo); }

int VListDevices(char ***lista, int *quantos) {
    Chamada c("VListDevices");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    const int n = estado().leitores > 0 ? estado().leitores : 0;
    // One extra zeroed slot leaves a null terminator, which VStringListFree walks to; with
    // leitores 2 the list is "VR-0", "VR-1", NULL and quantos is 2.
    char **l = static_cast<char **>(std::calloc(static_cast<size_t>(n) + 1, sizeof(char *)));
    for (int i = 0; i < n; ++i) l[i] = strdup(("VR-" + std::to_string(i)).c_str());
    *lista = l;
    *quantos = n;
    c.inteiro(n);
    return c.fim(0);
}

int VStringListFree(char **lista) {
    Chamada c("VStringListFree");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    if (lista == nullptr) return c.fim(kListaVazia);
    for (char **p = lista; *p != nullptr; ++p) std::free(*p);
    std::free(lista);
    return c.fim(0);
}

int VInitializeBiometricImage(void **imagem) {
    Chamada c("VInitializeBiometricImage");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    *imagem = std::calloc(1, sizeof(Imagem));
    ++estado().imagens;
    return c.fim(0);
}

int VDestroyBiometricImage(void *imagem) {
    Chamada c("VDestroyBiometricImage");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    std::free(imagem);
    --estado().imagens;
    return c.fim(0);
}

int VSyncCapture(const char *dispositivo, int espera_ms, void *imagem) {
    Chamada c("VSyncCapture");
    c.texto(dispositivo).inteiro(espera_ms);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    biosim::espera_captura(1);
    const int id = biosim::dedo();
    if (id == 0) return c.fim(kSemDedo);
    static_cast<Imagem *>(imagem)->dedo = id;
    return c.fim(0);
}

int VExtract(void *imagem, int formato, unsigned char **modelo, int *tamanho) {
    Chamada c("VExtract");
    c.inteiro(formato);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    const int id = static_cast<Imagem *>(imagem)->dedo;
    if (id == 0) return c.fim(kSemImagem);
    const std::string m = biosim::modelo_binario(id, kTamanhoModelo);
    *modelo = static_cast<unsigned char *>(std::malloc(m.size()));
    std::memcpy(*modelo, m.data(), m.size());
    *tamanho = static_cast<int>(m.size());
    ++estado().modelos;
    return c.fim(0);
}

int VTemplateFree(unsigned char *modelo) {
    Chamada c("VTemplateFree");
    // Unlike the other calls this one never consults falhou, so it frees and lowers the count
    // every time.
    std::free(modelo);
    --estado().modelos;
    return c.fim(0);
}

int VVerify(const unsigned char *modelo1, int tamanho1, const unsigned char *modelo2, int tamanho2) {
    Chamada c("VVerify");
    // Negative sizes are clamped to 0 before the ids are read back.
    const int id1 = biosim::id_binario(modelo1, static_cast<size_t>(tamanho1 > 0 ? tamanho1 : 0));
    const int id2 = biosim::id_binario(modelo2, static_cast<size_t>(tamanho2 > 0 ? tamanho2 : 0));
    c.inteiro(tamanho1).inteiro(tamanho2);
    int r = 0;
    // A match needs both ids positive and equal; two templates that both read back as 0 or less
    // count as different.
    if (!c.falhou(&r)) r = id1 > 0 && id1 == id2 ? VRSIM_PONTOS_IGUAIS : VRSIM_PONTOS_DIFERENTES;
    return c.fim(r);
}

}  // extern "C"

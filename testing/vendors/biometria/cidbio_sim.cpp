// The simulated Control iD SDK (libcidbio.so.0): its port and parameters, device information, a capture of a
// text template with an image, a cancel that ends a waiting capture, matching by finger, and the strings and
// arrays it hands out, counted until they are freed.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "biosim.h"
#include "dedo.h"
#include "sdks.h"

extern "C" {
// Declares every Control iD entry point from the shared list in sdks.h with C linkage, so each
// definition below must keep the signature that list gives it.
#define BIOSIM_DECLARA(nome, resultado, parametros) resultado nome parametros;
BIOM_FUNCOES_CIDBIO(BIOSIM_DECLARA)
#undef BIOSIM_DECLARA
}

namespace {

using simdiario::Chamada;

struct Estado {
    bool iniciado = false;
    std::string porta;
    std::map<long, std::string> parametros;
    int pendentes = 0;
    size_t tamanho_modelo = 400;
    // Holds the last description built by estado_sdk, so the pointer it returns stays valid until
    // the next call rebuilds it.
    std::string texto;
};

Estado &estado() {
    static Estado e;
    return e;
}

void reinicia_sdk() { estado() = Estado{}; }

// "iniciado=%d porta=%s formato=%s pendentes=%d": pendentes counts what was handed out and not freed.
const char *estado_sdk() {
    Estado &e = estado();
    e.texto = "iniciado=" + std::to_string(e.iniciado ? 1 : 0) + " porta=" + e.porta + " formato=" +
              e.parametros[5] + " pendentes=" + std::to_string(e.pendentes);
    return e.texto.c_str();
}

// Each text handed out is copied with strdup and counted as pending until the caller gives it back
// through CIDBIO_FreeString.
char *entrega(const std::string &texto) {
    ++estado().pendentes;
    return strdup(texto.c_str());
}

}  // namespace

BIOSIM_CONTROLE(CIDSIM, reinicia_sdk, estado_sdk)

extern "C" {

__attribute__((visibility("default"))) void CIDSIM_tamanho_modelo(int n) {
    estado().tamanho_modelo = static_cast<size_t>(n);
}

int CIDBIO_Init(void) {
    Chamada c("CIDBIO_Init");
    int r = 0;
    // When a fault armed through CIDSIM_falha matches this call, falhou fills r with the armed
    // result and the state is left untouched; otherwise r stays 0.
    if (!c.falhou(&r)) estado().iniciado = true;
    return c.fim(r);
}

int CIDBIO_Terminate(void) {
    Chamada c("CIDBIO_Terminate");
    int r = 0;
    if (!c.falhou(&r)) estado().iniciado = false;
    return c.fim(r);
}

int CIDBIO_SetSerialCommPort(const char *porta) {
    Chamada c("CIDBIO_SetSerialCommPort");
    c.texto(porta);
    int r = 0;
    // A null port is stored as an empty text.
    if (!c.falhou(&r)) estado().porta = porta != nullptr ? porta : "";
    return c.fim(r);
}

int CIDBIO_SetParameter(long config, const char *valor) {
    Chamada c("CIDBIO_SetParameter");
    c.inteiro(config).texto(valor);
    int r = 0;
    if (!c.falhou(&r)) estado().parametros[config] = valor != nullptr ? valor : "";
    return c.fim(r);
}

int CIDBIO_GetParameter(long config, char **valor) {
    Chamada c("CIDBIO_GetParameter");
    c.inteiro(config);
    int r = 0;
    // A key never set answers "v" followed by its number, e.g. config 7 gives "v7"; either way the
    // text counts as pending.
    if (c.falhou(&r)) return c.fim(r);
    *valor = entrega(estado().parametros.count(config) ? estado().parametros[config] : "v" + std::to_string(config));
    return c.fim(0);
}

int CIDBIO_GetDeviceInfo(char **versao, char **nserie, char **modelo) {
    Chamada c("CIDBIO_GetDeviceInfo");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    *versao = entrega("1.0");
    *nserie = entrega("CID0001");
    *modelo = entrega("iDBio");
    // Three strings were handed out here, so pendentes has risen by 3 until each is freed.
    return c.fim(0);
}

int CIDBIO_CaptureImageAndTemplate(char **modelo, unsigned char **imagem, unsigned long *largura,
                                   unsigned long *altura, long *qualidade) {
    Chamada c("CIDBIO_CaptureImageAndTemplate");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // A cancel during the delay answers CIDSIM_CANCELADA before the finger is read, so none of the
    // outputs is written.
    if (!biosim::espera_captura()) return c.fim(CIDSIM_CANCELADA);
    const int id = biosim::dedo();
    // With no finger placed, the call answers CIDSIM_SEM_DEDO and hands nothing out.
    if (id == 0) return c.fim(CIDSIM_SEM_DEDO);
    *modelo = entrega(biosim::modelo_texto("CID", id, estado().tamanho_modelo));
    // Counts the image array, which CIDBIO_FreeByteArray gives back; with the template, a
    // successful capture leaves pendentes two higher.
    ++estado().pendentes;
    *imagem = static_cast<unsigned char *>(std::calloc(16, 1));
    *largura = 256;
    *altura = 288;
    *qualidade = 80;
    // The finger id is journaled only when the capture succeeds.
    c.inteiro(id);
    return c.fim(0);
}

int CIDBIO_CancelCapture(void) {
    Chamada c("CIDBIO_CancelCapture");
    int r = 0;
    if (!c.falhou(&r)) biosim::cancela();
    return c.fim(r);
}

int CIDBIO_MatchTemplates(const char *modelo1, const char *modelo2, long *pontos) {
    Chamada c("CIDBIO_MatchTemplates");
    // A text that is not "CID-<id>-..." gives -1; the ids are read before the fault check so the
    // journal shows them even when a fault answers.
    const int id1 = biosim::id_texto("CID", modelo1);
    const int id2 = biosim::id_texto("CID", modelo2);
    c.inteiro(id1).inteiro(id2);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // Two unreadable texts both give -1, so id1 > 0 keeps them from matching; ids 3 and 3 give 90
    // points and 0, ids 3 and 4 give 5 points and CIDSIM_DIFERENTES.
    const bool iguais = id1 > 0 && id1 == id2;
    *pontos = iguais ? 90 : 5;
    return c.fim(iguais ? 0 : CIDSIM_DIFERENTES);
}

int CIDBIO_FreeString(char *texto) {
    Chamada c("CIDBIO_FreeString");
    std::free(texto);
    // Lowers the pending count once per call, balancing one rise in entrega or in the capture's
    // image.
    --estado().pendentes;
    return c.fim(0);
}

int CIDBIO_FreeByteArray(unsigned char *vetor) {
    Chamada c("CIDBIO_FreeByteArray");
    std::free(vetor);
    --estado().pendentes;
    return c.fim(0);
}

}  // extern "C"

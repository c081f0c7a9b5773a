// SDK 4, Control iD (libcidbio.so.0): "CIDBIO.CFG", the start run before every device operation, the capture
// of a text template, cancel and match, and its result rule.
#include <cstring>
#include <mutex>

#include "biometria_internal.h"
#include "pvdict.h"

namespace biometria {

namespace {

// The tag on every log line of this SDK.
constexpr const char *kTag = "CIDBIO";
// The SDK parameter number under which the template format is set.
constexpr long kParametroFormato = 5;
// The longest port and format texts accepted from CIDBIO.CFG. Longer values keep the defaults, and
// each buffer has one more byte for the NUL.
constexpr size_t kMaxPorta = 15;
constexpr size_t kMaxFormato = 9;

// The binding has 11 slots, one for each Slot enumerator. Its handle stays null until pega first
// needs it.
Ligacao g_cid = {11, "CIDBIO", "libcidbio.so.0", kTag, nullptr};

// State of the start that lasts between calls. A successful terminate clears lidos, formato_feito
// and iniciado, so the next start reads the file and sets the format again. porta_feita is never
// cleared, so the port is set only once.
struct Ajustes {
    char porta[kMaxPorta + 1];
    char formato[kMaxFormato + 1];
    bool lidos;
    bool porta_feita;
    bool formato_feito;
    bool iniciado;
};
Ajustes g_aj = {};

// Slot numbers passed to pega, 0 to 10 in this order.
enum Slot {
    kInit,
    kTerminate,
    kSetPort,
    kSetParameter,
    kGetParameter,
    kGetDeviceInfo,
    kCapture,
    kCancel,
    kMatch,
    kFreeString,
    kFreeByteArray
};

// Puts the slot's function into *f and returns 0. Otherwise it returns ZBIOM_ERRO_LIGACAO plus the
// binding service's code when that code is positive. A negative code such as -1 (no handle) gives
// ZBIOM_ERRO_LIGACAO alone.
template <typename F>
int funcao(Slot slot, const char *nome, F *f) {
    const int r = pega(g_cid, slot, nome, f);
    return r == 0 ? 0 : ZBIOM_ERRO_LIGACAO + (r > 0 ? r : 0);
}

// A vendor result as a library code: 1 to 3 are warnings taken as success.
int mapeia(const char *nome, int r) {
    log(kTag, "%s()=%d(*).", nome, r);
    if (r == 0) return 0;
    if (r >= 1 && r <= 3) {
        log(kTag, "%s(), assume que foi bem sucedido.", nome);
        return 0;
    }
    // Any other vendor result, negative or above 3, goes only to the log; the caller sees
    // ZBIOM_ERRO_SDK.
    log(kTag, "err=%d:%d.", r, ZBIOM_ERRO_SDK);
    return ZBIOM_ERRO_SDK;
}

// Texts from the SDK go back to its own free function. If that function cannot be bound, the text
// is left as it is and the failure is only logged.
void libera_texto(char *texto) {
    if (texto == nullptr) return;
    P_CIDBIO_FreeString f = nullptr;
    if (funcao(kFreeString, "CIDBIO_FreeString", &f) != 0) {
        log(kTag, "CIDBIO_FreeString(), falhou ao carregar.");
        return;
    }
    f(texto);
}

void libera_vetor(unsigned char *vetor) {
    if (vetor == nullptr) return;
    P_CIDBIO_FreeByteArray f = nullptr;
    if (funcao(kFreeByteArray, "CIDBIO_FreeByteArray", &f) != 0) {
        log(kTag, "CIDBIO_FreeByteArray(), falhou ao carregar.");
        return;
    }
    f(vetor);
}

// A missing value, or one longer than the maximum, leaves the default in place. For example, a
// 16-character port keeps "/dev/ttyACM0".
void copia_ajuste(char *destino, size_t maximo, const char *valor) {
    if (valor == nullptr || std::strlen(valor) > maximo) return;
    std::strcpy(destino, valor);
}

// The defaults are written first and the file's values override them. lidos is set even when the
// file is missing or empty, so the file is not read again until finaliza clears the flag.
void le_ajustes() {
    std::strcpy(g_aj.porta, "/dev/ttyACM0");
    std::strcpy(g_aj.formato, "ANSI_PLUS");
    if (ZDIC *d = ZDIC_constroi()) {
        ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
        if (ZDIC_le_de_arquivo(d, "CIDBIO.CFG") > 0) {
            copia_ajuste(g_aj.porta, kMaxPorta, ZDIC_recupera(d, "porta"));
            copia_ajuste(g_aj.formato, kMaxFormato, ZDIC_recupera(d, "formato_do_template"));
        }
        ZDIC_destroi(d);
    }
    g_aj.lidos = true;
}

// What the device tells of itself, for the log only.
void registra_dispositivo() {
    P_CIDBIO_GetDeviceInfo info = nullptr;
    if (funcao(kGetDeviceInfo, "CIDBIO_GetDeviceInfo", &info) == 0) {
        char *versao = nullptr, *nserie = nullptr, *modelo = nullptr;
        if (mapeia("CIDBIO_GetDeviceInfo", info(&versao, &nserie, &modelo)) == 0) {
            log(kTag, "CIDBIO_GetDeviceInfo(versao=%s,nserie=%s,modelo=%s).", versao ? versao : "",
                nserie ? nserie : "", modelo ? modelo : "");
        }
        // Each text is freed after the call whatever the call's result, and libera_texto skips
        // null ones.
        libera_texto(versao);
        libera_texto(nserie);
        libera_texto(modelo);
    }
    P_CIDBIO_GetParameter parametro = nullptr;
    if (funcao(kGetParameter, "CIDBIO_GetParameter", &parametro) != 0) return;
    // Parameters 1 to 12 are logged except 3, and each value is freed afterwards.
    for (long config = 1; config <= 12; ++config) {
        if (config == 3) continue;
        char *valor = nullptr;
        if (mapeia("CIDBIO_GetParameter", parametro(config, &valor)) == 0) {
            log(kTag, "CIDBIO_GetParameter(config=%ld,valor=%s).", config, valor ? valor : "");
        }
        libera_texto(valor);
    }
}

// The worker's capture and a cancel on the application's thread both run the start.
std::mutex g_trava_inicio;

// Once started, it returns 0 at once. Otherwise it reads the settings, sets the port if not yet
// done, and runs CIDBIO_Init, and a failure at either step returns its code with iniciado still
// false, so the next call tries again. A format that cannot be bound or set does not fail the
// start, and it is tried again only after a terminate.
int inicia() {
    std::lock_guard<std::mutex> guarda(g_trava_inicio);
    if (g_aj.iniciado) return 0;
    if (!g_aj.lidos) le_ajustes();
    if (!g_aj.porta_feita) {
        P_CIDBIO_SetSerialCommPort f = nullptr;
        const int e = funcao(kSetPort, "CIDBIO_SetSerialCommPort", &f);
        if (e != 0) return e;
        log(kTag, "CIDBIO_SetSerialCommPort(%s)...", g_aj.porta);
        const int r = mapeia("CIDBIO_SetSerialCommPort", f(g_aj.porta));
        if (r != 0) return r;
        g_aj.porta_feita = true;
    }
    P_CIDBIO_Init init = nullptr;
    int r = funcao(kInit, "CIDBIO_Init", &init);
    if (r == 0) r = mapeia("CIDBIO_Init", init());
    if (r != 0) return r;
    if (!g_aj.formato_feito) {
        P_CIDBIO_SetParameter f = nullptr;
        if (funcao(kSetParameter, "CIDBIO_SetParameter", &f) == 0) {
            log(kTag, "CIDBIO_SetParameter(%ld,%s)...", kParametroFormato, g_aj.formato);
            if (mapeia("CIDBIO_SetParameter", f(kParametroFormato, g_aj.formato)) == 0) {
                g_aj.formato_feito = true;
                // The device is logged only on the start that sets the format.
                registra_dispositivo();
            }
        }
    }
    g_aj.iniciado = true;
    return 0;
}

// Only a terminate that succeeds clears the flags and drops the binding. On failure the code is
// returned and the start stays in effect.
int finaliza() {
    std::lock_guard<std::mutex> guarda(g_trava_inicio);
    if (!g_aj.iniciado) return 0;
    P_CIDBIO_Terminate f = nullptr;
    int r = funcao(kTerminate, "CIDBIO_Terminate", &f);
    if (r == 0) r = mapeia("CIDBIO_Terminate", f());
    if (r == 0) {
        g_aj.lidos = false;
        g_aj.formato_feito = false;
        g_aj.iniciado = false;
        // The next call to funcao makes the handle again through pega.
        desliga(g_cid);
    }
    return r;
}

void prepara(ZBIOM_contexto *c) { publica_estado(cabeca(c), ZBIOM_ESTADO_PARADO); }

// The worker publishes LENDO, runs the start on its own thread and captures. It copies the
// template text into the record, then stores the result and saves the record with its length, even
// on failure. It publishes the end last.
void captura(ZTHREAD *t, ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoCid *>(contexto);
    ZTHREAD_escalador(t);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    ZTHREAD_escalador(t);
    // Reset so that a failed or empty capture saves a record of length 0.
    c->capturado = 0;
    int r = inicia();
    P_CIDBIO_CaptureImageAndTemplate f = nullptr;
    if (r == 0) r = funcao(kCapture, "CIDBIO_CaptureImageAndTemplate", &f);
    if (r == 0) {
        char *modelo = nullptr;
        unsigned char *imagem = nullptr;
        unsigned long largura = 0, altura = 0;
        long qualidade = 0;
        r = mapeia("CIDBIO_CaptureImageAndTemplate", f(&modelo, &imagem, &largura, &altura, &qualidade));
        // A success with a null template leaves the result 0 and the length 0.
        if (r == 0 && modelo != nullptr) {
            const size_t n = std::strlen(modelo);
            log(kTag, "CIDBIO_CaptureImageAndTemplate(tam=%d,,w=%lu,h=%lu,q=%ld).", static_cast<int>(n), largura,
                altura, qualidade);
            // The record keeps its length: a text that fills the data area goes without its NUL.
            const size_t copiados = n < BIOMTMPL_MAX_DADOS ? n : BIOMTMPL_MAX_DADOS;
            std::memcpy(dados_registro(c->registro), modelo, copiados);
            if (copiados < BIOMTMPL_MAX_DADOS) dados_registro(c->registro)[copiados] = '\0';
            c->capturado = static_cast<int32_t>(copiados);
        }
        libera_texto(modelo);
        // The image is not used, but it is still given back to the SDK.
        libera_vetor(imagem);
    }
    // Stored before publica_fim, whose release order makes the result visible to a reader that
    // acquires the end state.
    guarda_resultado(&c->c, r);
    const int s = BIOMTMPL_salva(c->registro, dados_registro(c->registro), static_cast<unsigned>(c->capturado),
                                 ZBIOM_TIPO_CONTROLID);
    if (s != 0) log(kTag, "BIOMTMPL_salva(tam=%d)=%d", c->capturado, s);
    publica_fim(&c->c, ZBIOM_ESTADO_TERMINOU);
}

int cancela(ZBIOM_contexto *contexto) {
    // As with CIS: a running capture's own outcome stays, whichever thread stores last.
    const bool capturando = escrevendo(cabeca(contexto));
    int r = inicia();
    P_CIDBIO_CancelCapture f = nullptr;
    if (r == 0) r = funcao(kCancel, "CIDBIO_CancelCapture", &f);
    if (r == 0) r = mapeia("CIDBIO_CancelCapture", f());
    // When the worker is still writing, it stores its own result, and the cancel's result is only
    // returned to the caller.
    if (!capturando) guarda_resultado(cabeca(contexto), r);
    return r;
}

int pega_template(ZBIOM_contexto *contexto, char *saida) {
    auto *c = reinterpret_cast<ContextoCid *>(contexto);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    // A failed capture, or a record whose first byte names another type, gives ZBIOM_SEM_TEMPLATE.
    // Otherwise the whole BIOMTMPL_TAMANHO record is copied.
    if (le_resultado(&c->c) != 0 || c->registro[0] != ZBIOM_TIPO_CONTROLID) return ZBIOM_SEM_TEMPLATE;
    std::memcpy(saida, c->registro, BIOMTMPL_TAMANHO);
    return 0;
}

// The stored result already comes from mapeia, funcao or inicia as a library code, so it passes
// through unchanged.
int retorno(int32_t r) { return r; }

// An error from the start or the binding is returned as it is. Any SDK error during the match
// counts as different, and a success counts as equal whatever the score, which is only logged.
int compara(const char *r1, const char *r2) {
    int r = inicia();
    P_CIDBIO_MatchTemplates f = nullptr;
    if (r == 0) r = funcao(kMatch, "CIDBIO_MatchTemplates", &f);
    if (r != 0) return r;
    // The SDK reads texts: each record's data with a NUL of its own.
    const TextoRegistro t1(r1), t2(r2);
    long pontos = 0;
    if (mapeia("CIDBIO_MatchTemplates", f(t1.texto, t2.texto, &pontos)) != 0) return ZBIOM_DIFERENTES;
    log(kTag, "CIDBIO_MatchTemplates(,,score=%ld).", pontos);
    return ZBIOM_IGUAIS;
}

}  // namespace

// This SDK has nothing to run after creating or before freeing a context, and compara serves both
// as the compare and the compare-only entry.
const Sdk kSdkCid = {ZBIOM_TIPO_CONTROLID, kTag, sizeof(ContextoCid), inicia, finaliza, nullptr, nullptr, prepara,
                     captura, cancela, pega_template, retorno, compara, compara};

}  // namespace biometria

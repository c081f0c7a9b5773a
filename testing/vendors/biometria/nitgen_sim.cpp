// The simulated Nitgen SDK (libNBioBSP.so): the SDK handle, the device, FIR handles of captured fingers, FDx
// templates, text FIRs (wide or narrow), live verification and a search index of user numbers.
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "biosim.h"
#include "dedo.h"
#include "sdks.h"

extern "C" {
// Declares every Nitgen entry point from the shared list in sdks.h with C linkage, so each
// definition below must match it.
#define BIOSIM_DECLARA(nome, resultado, parametros) resultado nome parametros;
BIOM_FUNCOES_NITGEN(BIOSIM_DECLARA)
#undef BIOSIM_DECLARA
}

namespace {

using simdiario::Chamada;

// Answered by NBioAPI_OpenDevice when the device is already open.
constexpr int kJaAberto = 260;
constexpr size_t kTamanhoFdx = 400;
constexpr size_t kTamanhoTexto = 120;
// Reported by NBioAPI_GetOpenedDeviceID while the device is open.
constexpr int kIdDispositivo = 0x0002;

// One instance per loaded copy; reinicia_sdk replaces it whole, which clears the handles, the
// freed set, the index and every count.
struct Estado {
    bool iniciado = false;
    bool indice_ativo = false;
    bool aberto = false;
    int aberturas = 0;
    // Handles start at 100 and only grow, so a freed number is never given out again and stays
    // recognisable in liberados.
    NBIO_FIR_HANDLE proximo = 100;
    std::map<NBIO_FIR_HANDLE, int> firs;  // handle -> finger
    std::set<NBIO_FIR_HANDLE> liberados;  // handles freed: the real SDK's memory behind them is gone
    int usos_liberados = 0;               // calls that named a freed handle
    std::vector<std::pair<uint32_t, int>> indice;  // user number, finger
    // exportados and textos count FDx data and text FIRs handed out and not yet freed.
    int exportados = 0;
    int textos = 0;
    std::string texto;
};

Estado &estado() {
    static Estado e;
    return e;
}

void reinicia_sdk() { estado() = Estado{}; }

// "iniciado=%d aberto=%d aberturas=%d firs=%d indice=%d exportados=%d textos=%d liberados_usados=%d": FIR
// handles, exported templates and text FIRs not freed yet, and the calls that named a freed handle.
const char *estado_sdk() {
    Estado &e = estado();
    e.texto = "iniciado=" + std::to_string(e.iniciado ? 1 : 0) + " aberto=" + std::to_string(e.aberto ? 1 : 0) +
              " aberturas=" + std::to_string(e.aberturas) + " firs=" + std::to_string(e.firs.size()) +
              " indice=" + std::to_string(e.indice.size()) + " exportados=" + std::to_string(e.exportados) +
              " textos=" + std::to_string(e.textos) + " liberados_usados=" + std::to_string(e.usos_liberados);
    return e.texto.c_str();
}

// Hands out the next handle number and maps it to the finger.
NBIO_FIR_HANDLE novo_fir(int dedo) {
    Estado &e = estado();
    const NBIO_FIR_HANDLE h = e.proximo++;
    e.firs[h] = dedo;
    return h;
}

// The finger of a FIR handle, or -1; a freed handle is counted as a use after free.
int dedo_do_handle(NBIO_FIR_HANDLE h) {
    // For example, after handle 100 is freed, naming 100 again raises usos_liberados to 1 and
    // gives -1, while an unknown 999 gives -1 without counting.
    Estado &e = estado();
    const auto it = e.firs.find(h);
    if (it != e.firs.end()) return it->second;
    if (e.liberados.count(h) != 0) ++e.usos_liberados;
    return -1;
}

// A wide text's 16-bit units back to a narrow text.
std::string estreito(const char *texto, int largo) {
    // A narrow text is returned as it is.
    if (largo == 0) return texto;
    std::string s;
    // Keeps the first byte of each 2-byte unit and stops at a unit of two zero bytes; the bytes
    // 'N',0,'B',0,0,0 give "NB", matching how NBioAPI_GetTextFIRFromHandle writes wide texts.
    for (size_t i = 0; texto[2 * i] != '\0' || texto[2 * i + 1] != '\0'; ++i) s += texto[2 * i];
    return s;
}

// The finger an input FIR names, or -1.
int dedo_da_entrada(const NBIO_FIR_ENTRADA *entrada) {
    if (entrada == nullptr) return -1;
    switch (entrada->forma) {
        case NBIO_FIR_FORMA_HANDLE: {
            // A null handle pointer gives -1.
            return entrada->fir.handle == nullptr ? -1 : dedo_do_handle(*entrada->fir.handle);
        }
        case NBIO_FIR_FORMA_COMPLETO: {
            const NBIO_FIR *f = entrada->fir.completo;
            if (f == nullptr || f->dados == nullptr) return -1;
            // The data bytes, tamanho_dados of them, are copied into a string so id_texto gets a
            // terminated "NBF-<id>-..." text.
            const std::string dados(reinterpret_cast<const char *>(f->dados), f->cabecalho.tamanho_dados);
            return biosim::id_texto("NBF", dados.c_str());
        }
        case NBIO_FIR_FORMA_TEXTO: {
            const NBIO_TEXTO_FIR *t = entrada->fir.texto;
            if (t == nullptr || t->texto == nullptr) return -1;
            // Text FIRs carry the "NBT" prefix, after any wide text is narrowed.
            return biosim::id_texto("NBT", estreito(t->texto, t->largo).c_str());
        }
        default: return -1;
    }
}

// The end of a call that only needs the device open.
bool fechado(Chamada &c, int *r) {
    if (c.falhou(r)) return true;
    if (!estado().aberto) {
        *r = NBSIM_FECHADO;
        return true;
    }
    return false;
}

}  // namespace

BIOSIM_CONTROLE(NBSIM, reinicia_sdk, estado_sdk)

extern "C" {

int NBioAPI_Init(NBIO_HANDLE *handle) {
    Chamada c("NBioAPI_Init");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // The SDK handle is always 1.
    estado().iniciado = true;
    *handle = 1;
    return c.fim(0);
}

int NBioAPI_InitIndexSearchEngine(NBIO_HANDLE handle) {
    Chamada c("NBioAPI_InitIndexSearchEngine");
    c.inteiro(handle);
    int r = 0;
    if (!c.falhou(&r)) estado().indice_ativo = true;
    return c.fim(r);
}

int NBioAPI_Terminate(NBIO_HANDLE handle) {
    Chamada c("NBioAPI_Terminate");
    c.inteiro(handle);
    int r = 0;
    if (!c.falhou(&r)) estado().iniciado = false;
    return c.fim(r);
}

int NBioAPI_TerminateIndexSearchEngine(NBIO_HANDLE handle) {
    Chamada c("NBioAPI_TerminateIndexSearchEngine");
    c.inteiro(handle);
    int r = 0;
    if (!c.falhou(&r)) {
        estado().indice_ativo = false;
        // Ending the engine also drops every indexed entry.
        estado().indice.clear();
    }
    return c.fim(r);
}

int NBioAPI_OpenDevice(NBIO_HANDLE handle, int dispositivo) {
    Chamada c("NBioAPI_OpenDevice");
    c.inteiro(handle).inteiro(dispositivo);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // A second open without a close answers kJaAberto and does not count; aberturas counts only
    // successful opens.
    if (estado().aberto) return c.fim(kJaAberto);
    estado().aberto = true;
    ++estado().aberturas;
    return c.fim(0);
}

int NBioAPI_CloseDevice(NBIO_HANDLE handle, int dispositivo) {
    Chamada c("NBioAPI_CloseDevice");
    c.inteiro(handle).inteiro(dispositivo);
    int r = 0;
    if (!c.falhou(&r)) estado().aberto = false;
    return c.fim(r);
}

int NBioAPI_GetOpenedDeviceID(NBIO_HANDLE handle) {
    Chamada c("NBioAPI_GetOpenedDeviceID");
    c.inteiro(handle);
    // No fault is consulted here; the answer is 0 while the device is closed.
    return c.fim(estado().aberto ? kIdDispositivo : 0);
}

int NBioAPI_Capture(NBIO_HANDLE handle, int proposito, NBIO_FIR_HANDLE *fir, long espera, void *, void *) {
    Chamada c("NBioAPI_Capture");
    c.inteiro(handle).inteiro(proposito).inteiro(espera);
    int r = 0;
    if (fechado(c, &r)) return c.fim(r);
    // The wait's result is not checked, so a cancel only shortens the delay and the finger is
    // still read.
    biosim::espera_captura();
    const int id = biosim::dedo();
    // With no finger placed, no handle is made.
    if (id == 0) return c.fim(NBSIM_SEM_DEDO);
    *fir = novo_fir(id);
    c.inteiro(id);
    return c.fim(0);
}

int NBioAPI_FreeExportData(NBIO_HANDLE handle, NBIO_EXPORTACAO *exportacao) {
    Chamada c("NBioAPI_FreeExportData");
    c.inteiro(handle);
    // Null data leaves the count alone, and setting it to null makes a second free of the same
    // structure do nothing.
    if (exportacao->dados != nullptr) {
        std::free(exportacao->dados);
        exportacao->dados = nullptr;
        --estado().exportados;
    }
    return c.fim(0);
}

int NBioAPI_NBioBSPToFDx(NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *entrada, NBIO_EXPORTACAO *exportacao,
                         int formato) {
    Chamada c("NBioAPI_NBioBSPToFDx");
    c.inteiro(handle).inteiro(entrada->forma).inteiro(formato);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    const int id = dedo_da_entrada(entrada);
    // id <= 0 covers both an unreadable FIR (-1) and finger 0.
    if (id <= 0) return c.fim(NBSIM_INVALIDO);
    // kTamanhoFdx bytes carrying the finger, copied into memory from malloc that
    // NBioAPI_FreeExportData gives back.
    const std::string m = biosim::modelo_binario(id, kTamanhoFdx);
    exportacao->formato = formato;
    exportacao->modelos = 1;
    exportacao->tamanho = static_cast<uint32_t>(m.size());
    exportacao->dados = static_cast<uint8_t *>(std::malloc(m.size()));
    std::memcpy(exportacao->dados, m.data(), m.size());
    ++estado().exportados;
    return c.fim(0);
}

int NBioAPI_FDxToNBioBSP(NBIO_HANDLE handle, const uint8_t *dados, uint32_t tamanho, int formato, int proposito,
                         NBIO_FIR_HANDLE *fir) {
    Chamada c("NBioAPI_FDxToNBioBSP");
    c.inteiro(handle).inteiro(tamanho).inteiro(formato).inteiro(proposito);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // Data shorter than 8 bytes or without the mark gives -1.
    const int id = biosim::id_binario(dados, tamanho);
    if (id <= 0) return c.fim(NBSIM_INVALIDO);
    *fir = novo_fir(id);
    return c.fim(0);
}

int NBioAPI_FreeFIRHandle(NBIO_HANDLE handle, NBIO_FIR_HANDLE fir) {
    Chamada c("NBioAPI_FreeFIRHandle");
    c.inteiro(handle).inteiro(fir);
    // No armed fault is consulted; an unknown handle answers NBSIM_INVALIDO, and freeing a handle
    // twice also counts as a use after free.
    if (dedo_do_handle(fir) < 0) return c.fim(NBSIM_INVALIDO);
    estado().firs.erase(fir);
    // Remembered so that later calls naming this handle are counted in usos_liberados.
    estado().liberados.insert(fir);
    return c.fim(0);
}

int NBioAPI_FreeTextFIR(NBIO_HANDLE handle, NBIO_TEXTO_FIR *texto) {
    Chamada c("NBioAPI_FreeTextFIR");
    c.inteiro(handle);
    if (texto->texto != nullptr) {
        std::free(texto->texto);
        texto->texto = nullptr;
        --estado().textos;
    }
    return c.fim(0);
}

int NBioAPI_Verify(NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *armazenado, int *igual, void *, long espera, void *,
                   void *) {
    Chamada c("NBioAPI_Verify");
    c.inteiro(handle).inteiro(armazenado->forma).inteiro(espera);
    int r = 0;
    if (fechado(c, &r)) return c.fim(r);
    const int ref = dedo_da_entrada(armazenado);
    // The stored FIR is checked before waiting, so an unreadable one answers at once without the
    // capture delay.
    if (ref <= 0) return c.fim(NBSIM_INVALIDO);
    biosim::espera_captura();
    const int id = biosim::dedo();
    if (id == 0) return c.fim(NBSIM_SEM_DEDO);
    *igual = id == ref ? 1 : 0;
    c.inteiro(*igual);
    return c.fim(0);
}

int NBioAPI_GetTextFIRFromHandle(NBIO_HANDLE handle, NBIO_FIR_HANDLE fir, NBIO_TEXTO_FIR *texto, int largo) {
    Chamada c("NBioAPI_GetTextFIRFromHandle");
    c.inteiro(handle).inteiro(largo);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    const int dedo = dedo_do_handle(fir);
    if (dedo < 0) return c.fim(NBSIM_INVALIDO);
    const std::string t = biosim::modelo_texto("NBT", dedo, kTamanhoTexto);
    if (largo != 0) {
        // Each character goes in the low byte of a 2-byte unit, and calloc leaves a closing zero
        // unit; "NB" becomes 'N',0,'B',0,0,0 in 2*(2+1) bytes.
        char *w = static_cast<char *>(std::calloc(2 * (t.size() + 1), 1));
        for (size_t i = 0; i < t.size(); ++i) w[2 * i] = t[i];
        texto->texto = w;
    } else {
        texto->texto = strdup(t.c_str());
    }
    // largo is stored as 0 or 1, the value estreito tests when the text comes back as input.
    texto->largo = largo != 0 ? 1 : 0;
    ++estado().textos;
    return c.fim(0);
}

int NBioAPI_AddFIRToIndexSearchDB(NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *fir, uint32_t usuario,
                                  NBIO_INDICE_INFO *info) {
    Chamada c("NBioAPI_AddFIRToIndexSearchDB");
    c.inteiro(handle).inteiro(fir->forma).inteiro(usuario);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    const int id = dedo_da_entrada(fir);
    if (id <= 0) return c.fim(NBSIM_INVALIDO);
    // Entries are appended without a duplicate check, so one user number or finger may appear more
    // than once.
    estado().indice.emplace_back(usuario, id);
    info->id = usuario;
    // Every answer reports finger 1 and sample 0.
    info->dedo = 1;
    info->amostra = 0;
    return c.fim(0);
}

int NBioAPI_GetDataCountFromIndexSearchDB(NBIO_HANDLE handle, uint32_t *quantos) {
    Chamada c("NBioAPI_GetDataCountFromIndexSearchDB");
    c.inteiro(handle);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    *quantos = static_cast<uint32_t>(estado().indice.size());
    return c.fim(0);
}

int NBioAPI_IdentifyDataFromIndexSearchDB(NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *fir, int seguranca,
                                          NBIO_INDICE_INFO *info, void *) {
    Chamada c("NBioAPI_IdentifyDataFromIndexSearchDB");
    c.inteiro(handle).inteiro(fir->forma).inteiro(seguranca);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    const int id = dedo_da_entrada(fir);
    if (id <= 0) return c.fim(NBSIM_INVALIDO);
    // The search is linear and returns the earliest added entry for the finger; with users 5 then
    // 9 both added for finger 3, it answers 5.
    for (const auto &e : estado().indice) {
        if (e.second != id) continue;
        info->id = e.first;
        info->dedo = 1;
        info->amostra = 0;
        c.inteiro(static_cast<long>(e.first));
        return c.fim(0);
    }
    // When no entry has the finger, info is left untouched.
    return c.fim(NBSIM_NAO_ACHOU);
}

int NBioAPI_ClearIndexSearchDB(NBIO_HANDLE handle) {
    Chamada c("NBioAPI_ClearIndexSearchDB");
    c.inteiro(handle);
    int r = 0;
    // Clears the entries but leaves the engine active, unlike NBioAPI_TerminateIndexSearchEngine.
    if (!c.falhou(&r)) estado().indice.clear();
    return c.fim(r);
}

}  // extern "C"

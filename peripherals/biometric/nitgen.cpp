// SDK 3, Nitgen (libNBioBSP.so): start and end, the device, template and text captures, and live verification.
#include <cstdlib>
#include <cstring>

#include "nitgen_internal.h"
#include "pvalloc.h"

namespace biometria {
namespace nitgen {

namespace {

// Waits passed to the library: -1 for the template capture, and the others for the text capture, a
// record's verification and a verification against the last capture.
constexpr long kEsperaPadrao = -1;
constexpr long kEsperaTexto = 10000;
constexpr long kEsperaVerificacao = 5000;
constexpr long kEsperaUltima = 10000;
// The bytes of a FIR's format and header at the start of a text handed to
// ZBIOM_converte_texto_e_compara.
constexpr size_t kCabecalhoFir = 24;

// Shared by every call and by the capture worker: the library handle, the open flag, the device
// id, the last captured FIR and the export record.
Estado g_estado = {};
Ligacao g_nb = {28, "NBIOBSP", "libNBioBSP.so", kTag, nullptr};

// The export record, made zeroed at its first need: false without memory.
bool exportacao() {
    Estado &e = g_estado;
    if (e.exportacao != nullptr) return true;
    // ZALLOC_alocou answers 0 when it could not allocate.
    if (ZALLOC_alocou(&e.exportacao, sizeof(NBIO_EXPORTACAO)) == 0) return false;
    std::memset(e.exportacao, 0, sizeof(NBIO_EXPORTACAO));
    return true;
}

// Library-owned export data are handed back first, when there are any and the free function can be
// fetched; then the record itself is freed.
void libera_exportacao() {
    Estado &e = g_estado;
    if (e.exportacao == nullptr) return;
    P_NBioAPI_FreeExportData f = nullptr;
    if (e.exportacao->dados != nullptr && funcao(kFreeExportData, "NBioAPI_FreeExportData", &f) == 0) {
        f(e.handle, e.exportacao);
    }
    ZALLOC_libera(&e.exportacao);
}

// The template capture into a record's data area: the library code; *tamanho the bytes copied.
int captura_modelo(unsigned char *dados, unsigned *tamanho) {
    Estado &e = g_estado;
    *tamanho = 0;
    // Each early failure returns at once with *tamanho still 0: no memory, a device that will not
    // open, or a capture the library refused.
    if (!exportacao()) return ZBIOM_SEM_MEMORIA;
    int r = abre_dispositivo();
    if (r != 0) return r;
    P_NBioAPI_Capture captura = nullptr;
    r = funcao(kCapture, "NBioAPI_Capture", &captura);
    if (r != 0) return r;
    NBIO_FIR_HANDLE fir = 0;
    log(kTag, "NBioAPI_Capture(%ld,0x%02X,%ld,-1,(null),(null))...", e.handle, NBIO_PROPOSITO_VERIFICAR, fir);
    const int v = captura(e.handle, NBIO_PROPOSITO_VERIFICAR, &fir, kEsperaPadrao, nullptr, nullptr);
    log(kTag, "NBioAPI_Capture(%ld,0x%02X,%ld,-1,(null),(null))=%d.", e.handle, NBIO_PROPOSITO_VERIFICAR, fir, v);
    r = mapeia("NBioAPI_Capture", v);
    if (r != 0) return r;
    // The export record names the last capture's FIR for a later verification, so that FIR lives until the
    // next capture replaces it or the end.
    libera_fir(e.fir);
    e.fir = fir;
    NBIO_EXPORTACAO *x = e.exportacao;
    P_NBioAPI_FreeExportData libera = nullptr;
    // The previous export's data go back to the library before the memset, which would otherwise
    // lose their pointer.
    if (x->dados != nullptr && funcao(kFreeExportData, "NBioAPI_FreeExportData", &libera) == 0) {
        mapeia("NBioAPI_FreeExportData", libera(e.handle, x));
    }
    std::memset(x, 0, sizeof *x);
    x->entrada.forma = NBIO_FIR_FORMA_HANDLE;
    // The input names e.fir by address, which is why that FIR must outlive this call.
    x->entrada.fir.handle = &e.fir;
    P_NBioAPI_NBioBSPToFDx converte_fdx = nullptr;
    r = funcao(kToFDx, "NBioAPI_NBioBSPToFDx", &converte_fdx);
    if (r == 0) r = mapeia("NBioAPI_NBioBSPToFDx", converte_fdx(e.handle, &x->entrada, x, NBIO_FORMATO_FDX));
    if (r == 0 && x->dados != nullptr) {
        // A longer export is cut to BIOMTMPL_MAX_DADOS so that BIOMTMPL_salva never refuses it as
        // too large.
        const unsigned n = x->tamanho < BIOMTMPL_MAX_DADOS ? x->tamanho : BIOMTMPL_MAX_DADOS;
        dump(kTag, "_NBioAPI_NBioBSPToFDx", x->dados, static_cast<int>(n));
        std::memcpy(dados, x->dados, n);
        *tamanho = n;
    }
    return r;
}

void prepara(ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoNitgen *>(contexto);
    publica_estado(&c->c, ZBIOM_ESTADO_PARADO);
    // Cleared so that pega_template accepts the record after a template capture.
    c->em_texto = 0;
}

void captura(ZTHREAD *t, ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoNitgen *>(contexto);
    ZTHREAD_escalador(t);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    ZTHREAD_escalador(t);
    unsigned n = 0;
    // The capture writes straight into the record's data area. On failure n stays 0, so the record
    // is saved empty but typed, and pega_template refuses it by its nonzero result.
    const int r = captura_modelo(dados_registro(c->registro), &n);
    guarda_resultado(&c->c, r);
    const int s = BIOMTMPL_salva(c->registro, dados_registro(c->registro), n, ZBIOM_TIPO_NITGEN);
    if (s != 0) log(kTag, "BIOMTMPL_salva(,,%d)=%d.", n, s);
    publica_fim(&c->c, ZBIOM_ESTADO_TERMINOU);
}

// The text capture: the text (allocated here, freed with ZBIOM_libera_texto) and its size.
int captura_texto(int largo, char **texto, int *tamanho) {
    Estado &e = g_estado;
    *texto = nullptr;
    *tamanho = 0;
    // Failures before the capture give ZBIOM_ERRO_REGISTRA and a refused capture gives
    // ZBIOM_ERRO_TEXTO, not the mapped library code.
    if (abre_dispositivo() != 0) return ZBIOM_ERRO_REGISTRA;
    P_NBioAPI_Capture captura_fir = nullptr;
    if (funcao(kCapture, "NBioAPI_Capture", &captura_fir) != 0) return ZBIOM_ERRO_REGISTRA;
    NBIO_FIR_HANDLE fir = 0;
    const int v = captura_fir(e.handle, NBIO_PROPOSITO_VERIFICAR, &fir, kEsperaTexto, nullptr, nullptr);
    log(kTag, "NBioAPI_Capture(), %d.", v);
    if (mapeia("NBioAPI_Capture", v) != 0) return ZBIOM_ERRO_TEXTO;
    int r = ZBIOM_ERRO_REGISTRA;
    P_NBioAPI_GetTextFIRFromHandle pega_texto = nullptr;
    NBIO_TEXTO_FIR tf = {0, nullptr};
    if (funcao(kGetTextFIR, "NBioAPI_GetTextFIRFromHandle", &pega_texto) == 0) {
        const int g = pega_texto(e.handle, fir, &tf, largo);
        log(kTag, "NBioAPI_GetTextFIRFromHandle(), %d.", g);
        if (mapeia("NBioAPI_GetTextFIRFromHandle", g) == 0 && tf.texto != nullptr) {
            // The library's text is copied with its terminator into malloc memory and handed back
            // to the library right after, so the caller frees only the copy, with
            // ZBIOM_libera_texto.
            const size_t n = tamanho_texto(tf.texto, tf.largo);
            char *copia = static_cast<char *>(std::malloc(n));
            if (copia != nullptr) {
                std::memcpy(copia, tf.texto, n);
                *texto = copia;
                *tamanho = static_cast<int>(n);
                r = 0;
            } else {
                r = ZBIOM_SEM_MEMORIA;
            }
            P_NBioAPI_FreeTextFIR libera_texto = nullptr;
            if (funcao(kFreeTextFIR, "NBioAPI_FreeTextFIR", &libera_texto) == 0) {
                log(kTag, "NBioAPI_FreeTextFIR(), %d.", libera_texto(e.handle, &tf));
            }
        }
    }
    // The FIR is freed on every path past a successful capture.
    libera_fir(fir);
    return r;
}

void captura_em_texto(ZTHREAD *t, ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoNitgen *>(contexto);
    ZTHREAD_escalador(t);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    ZTHREAD_escalador(t);
    char *texto = nullptr;
    int tamanho = 0;
    const int r = captura_texto(c->largo, &texto, &tamanho);
    // The text stays owned by the context until ZBIOM_pega_texto_template takes it or
    // libera_texto_do_contexto frees it.
    c->texto = texto;
    c->tamanho_texto = tamanho;
    guarda_resultado(&c->c, r);
    publica_fim(&c->c, ZBIOM_ESTADO_TERMINOU);
}

// A text the application never took goes with its context or with the next capture.
void libera_texto_do_contexto(ContextoNitgen *c) {
    std::free(c->texto);
    c->texto = nullptr;
    c->tamanho_texto = 0;
}

void antes_de_liberar(ZBIOM_contexto *contexto) {
    libera_texto_do_contexto(reinterpret_cast<ContextoNitgen *>(contexto));
}

int finaliza() {
    Estado &e = g_estado;
    // The end runs in order: device closed, index cleared and stopped, export and last FIR freed,
    // library terminated. The binding and handle are dropped only when the terminate succeeds, so
    // a failed end leaves the library bound.
    if (e.aberto) fecha_dispositivo();
    P_NBioAPI_ClearIndexSearchDB limpa = nullptr;
    if (funcao(kClearIndex, "NBioAPI_ClearIndexSearchDB", &limpa) == 0) mapeia("NBioAPI_ClearIndexSearchDB", limpa(e.handle));
    P_NBioAPI_TerminateIndexSearchEngine termina_indice = nullptr;
    if (funcao(kTerminateIndex, "NBioAPI_TerminateIndexSearchEngine", &termina_indice) == 0) {
        mapeia("NBioAPI_TerminateIndexSearchEngine", termina_indice(e.handle));
    }
    libera_exportacao();
    libera_fir(e.fir);
    e.fir = 0;
    P_NBioAPI_Terminate termina = nullptr;
    int r = funcao(kTerminate, "NBioAPI_Terminate", &termina);
    if (r == 0) r = mapeia("NBioAPI_Terminate", termina(e.handle));
    if (r == 0) {
        desliga(g_nb);
        e.handle = 0;
    }
    return r;
}

int cancela(ZBIOM_contexto *contexto) {
    // It calls nothing in the library and always returns 0; a worker still running later publishes
    // its own end state over this one.
    publica_estado(cabeca(contexto), ZBIOM_ESTADO_CANCELADO);
    return 0;
}

int pega_template(ZBIOM_contexto *contexto, char *saida) {
    auto *c = reinterpret_cast<ContextoNitgen *>(contexto);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    // Only a successful template capture passes: a nonzero result, a text capture or another
    // record type give ZBIOM_SEM_TEMPLATE.
    if (le_resultado(&c->c) != 0 || c->em_texto != 0 || c->registro[0] != ZBIOM_TIPO_NITGEN) {
        return ZBIOM_SEM_TEMPLATE;
    }
    std::memcpy(saida, c->registro, BIOMTMPL_TAMANHO);
    return 0;
}

// The stored results are already this library's mapped codes, so they pass unchanged.
int retorno(int32_t r) { return r; }

void registra_verificacao(int r) {
    log(kTag, "NBioAPI_Verify(), %s.", r == ZBIOM_IGUAIS ? "digitais sao iguais" : "digitais nao sao iguais");
}

// Live verification: against the record's template, or against the last capture when it has no data.
int compara(const char *registro, const char *) {
    Estado &e = g_estado;
    // An empty record verifies, with the longer wait, against the input the last template capture
    // left in the export record.
    if (tamanho_registro(registro) == 0) {
        if (!exportacao()) return ZBIOM_SEM_MEMORIA;
        if (abre_dispositivo() != 0) return ZBIOM_DIFERENTES;
        const int r = verifica(&e.exportacao->entrada, kEsperaUltima);
        registra_verificacao(r);
        return r == ZBIOM_IGUAIS ? r : ZBIOM_DIFERENTES;
    }
    if (abre_dispositivo() != 0) return ZBIOM_DIFERENTES;
    NBIO_FIR_HANDLE fir = 0;
    // A record the library cannot convert counts as different.
    if (converte(registro, &fir) != 0) return ZBIOM_DIFERENTES;
    NBIO_FIR_ENTRADA entrada = {};
    entrada.forma = NBIO_FIR_FORMA_HANDLE;
    entrada.fir.handle = &fir;
    const int r = verifica(&entrada, kEsperaVerificacao);
    libera_fir(fir);
    registra_verificacao(r);
    return r == ZBIOM_IGUAIS ? r : ZBIOM_DIFERENTES;
}

}  // namespace

Estado &estado() { return g_estado; }
Ligacao &ligacao() { return g_nb; }

// A binding failure with a positive code gives ZBIOM_ERRO_LIGACAO plus that code; any other
// failure gives ZBIOM_ERRO_LIGACAO itself.
int pega_slot(Slot slot, const char *nome, void *funcao) {
    const int r = pega(g_nb, slot, nome, funcao);
    return r == 0 ? 0 : ZBIOM_ERRO_LIGACAO + (r > 0 ? r : 0);
}

// Logs the raw code and maps it: 0 and 260 are success and unlisted codes give ZBIOM_ERRO_SDK. A
// device-class code also closes an open device, so the next abre_dispositivo opens it anew; 266,
// for instance, gives ZBIOM_ERRO_DISPOSITIVO and, with the device open, clears aberto.
int mapeia(const char *nome, int r) {
    log(kTag, "%s()=0x%04X(*).", nome, static_cast<unsigned>(r));
    int codigo = ZBIOM_ERRO_SDK;
    bool do_dispositivo = false;
    switch (r) {
        case 0:
        case 260: codigo = 0; break;
        case 1:
        case 22:
        case 23:
        case 258:
        case 259: codigo = ZBIOM_ERRO_PARAMETRO; break;
        case 9: codigo = 25934; break;
        case 257:
        case 261:
        case 266:
        case 267:
        case 268:
        case 269:
        case 270:
        case 271:
            codigo = ZBIOM_ERRO_DISPOSITIVO;
            do_dispositivo = true;
            break;
        case 265: codigo = 25925; break;
        case 513: codigo = 25911; break;
        case 515:
        case 516: codigo = 25955; break;
        default: break;
    }
    if (codigo != 0) log(kTag, "err=0x%04X:0x%04X", static_cast<unsigned>(r), static_cast<unsigned>(codigo));
    if (do_dispositivo && g_estado.aberto) fecha_dispositivo();
    return codigo;
}

void fecha_dispositivo() {
    Estado &e = g_estado;
    // Cleared first, so that even when the close function cannot be fetched the next open tries
    // again.
    e.aberto = false;
    P_NBioAPI_CloseDevice f = nullptr;
    if (funcao(kCloseDevice, "NBioAPI_CloseDevice", &f) != 0) return;
    const int r = f(e.handle, NBIO_DISPOSITIVO_AUTO);
    log(kTag, "NBioAPI_CloseDevice(%ld,0x%04X)=0x%04X(*).", e.handle, NBIO_DISPOSITIVO_AUTO, static_cast<unsigned>(r));
}

int abre_dispositivo() {
    Estado &e = g_estado;
    // The device is opened once; aberto is set only after success, and a failed device-id fetch
    // does not fail the open.
    if (e.aberto) return 0;
    P_NBioAPI_OpenDevice abre = nullptr;
    int r = funcao(kOpenDevice, "NBioAPI_OpenDevice", &abre);
    if (r != 0) return r;
    log(kTag, "NBioAPI_OpenDevice(%ld,0x%04X)...", e.handle, NBIO_DISPOSITIVO_AUTO);
    r = mapeia("NBioAPI_OpenDevice", abre(e.handle, NBIO_DISPOSITIVO_AUTO));
    if (r != 0) return r;
    P_NBioAPI_GetOpenedDeviceID id = nullptr;
    if (funcao(kGetOpenedDeviceID, "NBioAPI_GetOpenedDeviceID", &id) == 0) {
        e.dispositivo = id(e.handle);
        log(kTag, "NBioAPI_GetOpenedDeviceID(%ld)=0x%04X(*).", e.handle, static_cast<unsigned>(e.dispositivo));
    }
    e.aberto = true;
    return 0;
}

int inicia() {
    Estado &e = g_estado;
    P_NBioAPI_Init init = nullptr;
    int r = funcao(kInit, "NBioAPI_Init", &init);
    if (r != 0) return r;
    // Init, then the index search engine, then the device; the first failing step's code is
    // returned and the later steps are skipped.
    const int i = init(&e.handle);
    log(kTag, "NBioAPI_Init(%ld)=%d(*).", e.handle, i);
    r = mapeia("NBioAPI_Init", i);
    if (r != 0) return r;
    P_NBioAPI_InitIndexSearchEngine indice = nullptr;
    r = funcao(kInitIndex, "NBioAPI_InitIndexSearchEngine", &indice);
    if (r != 0) return r;
    const int x = indice(e.handle);
    log(kTag, "NBioAPI_InitIndexSearchEngine(%ld)=%d(*).", e.handle, x);
    r = mapeia("NBioAPI_InitIndexSearchEngine", x);
    if (r != 0) return r;
    return abre_dispositivo();
}

int converte(const char *registro, NBIO_FIR_HANDLE *fir) {
    P_NBioAPI_FDxToNBioBSP f = nullptr;
    if (funcao(kFromFDx, "NBioAPI_FDxToNBioBSP", &f) != 0) return ZBIOM_ERRO_REGISTRA;
    // The record's FDx data become a FIR handle, which the caller frees with libera_fir.
    const int r = f(estado().handle, dados_registro(registro), tamanho_registro(registro), NBIO_FORMATO_FDX,
                    NBIO_PROPOSITO_VERIFICAR, fir);
    return mapeia("NBioAPI_FDxToNBioBSP", r) == 0 ? 0 : ZBIOM_ERRO_CONVERSAO;
}

void libera_fir(NBIO_FIR_HANDLE fir) {
    P_NBioAPI_FreeFIRHandle f = nullptr;
    // A zero handle means no FIR, so nothing is freed.
    if (fir == 0 || funcao(kFreeFIRHandle, "NBioAPI_FreeFIRHandle", &f) != 0) return;
    const int r = f(estado().handle, fir);
    log(kTag, "NBioAPI_FreeFIRHandle(%ld,%ld)=0x%04X(*).", estado().handle, fir, static_cast<unsigned>(r));
}

// Bytes of a text including its terminator: largo 0 reads one-byte characters, and anything else
// reads two-byte units ended by a zero pair. "AB" read narrow gives 3; the same two characters as
// two-byte units give 2 units plus the terminator pair, 6 bytes.
size_t tamanho_texto(const char *texto, int largo) {
    if (largo == 0) return std::strlen(texto) + 1;
    size_t unidades = 0;
    while (texto[2 * unidades] != '\0' || texto[2 * unidades + 1] != '\0') ++unidades;
    return 2 * (unidades + 1);
}

bool TextoFir::copia(const char *texto, int largo) {
    const size_t n = tamanho_texto(texto, largo);
    // The copy is malloc memory that the destructor frees; largo is stored as 0 or 1.
    fir.texto = static_cast<char *>(std::malloc(n));
    if (fir.texto == nullptr) return false;
    std::memcpy(fir.texto, texto, n);
    fir.largo = largo != 0 ? 1 : 0;
    return true;
}

TextoFir::~TextoFir() { std::free(fir.texto); }

int verifica(const NBIO_FIR_ENTRADA *entrada, long espera) {
    P_NBioAPI_Verify f = nullptr;
    // Gives -1 when the function cannot be fetched or the library fails, and otherwise
    // ZBIOM_IGUAIS or ZBIOM_DIFERENTES; callers fold -1 into ZBIOM_DIFERENTES.
    if (funcao(kVerify, "NBioAPI_Verify", &f) != 0) return -1;
    int igual = 0;
    const int r = f(estado().handle, entrada, &igual, nullptr, espera, nullptr, nullptr);
    if (mapeia("NBioAPI_Verify", r) != 0) return -1;
    return igual == 1 ? ZBIOM_IGUAIS : ZBIOM_DIFERENTES;
}

}  // namespace nitgen

int nitgen_so_compara(const char *r1, const char *r2);

// The entries follow the Sdk fields used by the facade: no hook runs after a context is created,
// and antes_de_liberar frees a text left in it.
const Sdk kSdkNitgen = {ZBIOM_TIPO_NITGEN, nitgen::kTag, sizeof(ContextoNitgen), nitgen::inicia, nitgen::finaliza,
                        nullptr, nitgen::antes_de_liberar, nitgen::prepara, nitgen::captura, nitgen::cancela,
                        nitgen::pega_template, nitgen::retorno, nitgen::compara, nitgen_so_compara};

}  // namespace biometria

using namespace biometria;
using namespace biometria::nitgen;

extern "C" {

int ZBIOM_ler_digital_texto(ZBIOM_contexto *contexto, int largo) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (contexto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    auto *c = reinterpret_cast<ContextoNitgen *>(contexto);
    // Same checks as ZBIOM_ler_digital, but the state is reset here since prepara is not called.
    // The previous text is freed, em_texto is set so pega_template refuses this record, and largo
    // is reduced to 0 or 1.
    if (!livre_para_capturar(contexto)) return ZBIOM_ERRO_DISPARA_THREAD;
    publica_estado(&c->c, ZBIOM_ESTADO_PARADO);
    libera_texto_do_contexto(c);
    c->em_texto = 1;
    c->largo = largo != 0 ? 1 : 0;
    return dispara_captura(contexto, captura_em_texto);
}

int ZBIOM_pega_texto_template(ZBIOM_contexto *contexto, char **texto, int *tamanho) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (contexto == nullptr || texto == nullptr || tamanho == nullptr) return ZBIOM_ERRO_PARAMETRO;
    auto *c = reinterpret_cast<ContextoNitgen *>(contexto);
    if (escrevendo(&c->c)) return ZBIOM_SEM_TEMPLATE;
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    // A text capture that failed, or whose text was already taken, gives ZBIOM_SEM_TEMPLATE.
    if (le_resultado(&c->c) != 0 || c->texto == nullptr) return ZBIOM_SEM_TEMPLATE;
    // The text is the caller's from now on.
    *texto = c->texto;
    *tamanho = c->tamanho_texto;
    c->texto = nullptr;
    c->tamanho_texto = 0;
    return 0;
}

// Runs synchronously on the caller's thread, with no context; the text is the caller's to free
// with ZBIOM_libera_texto.
int ZBIOM_le_e_retorna_texto_digital(int largo, char **texto, int *tamanho) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (texto == nullptr || tamanho == nullptr) return ZBIOM_ERRO_PARAMETRO;
    return captura_texto(largo != 0 ? 1 : 0, texto, tamanho);
}

int ZBIOM_libera_texto(char *texto) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (texto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    std::free(texto);
    return 0;
}

int ZBIOM_captura_e_compara_texto(const char *texto, int largo) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (texto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    if (abre_dispositivo() != 0) return ZBIOM_DIFERENTES;
    // tf owns a copy of the text and frees it on every return.
    TextoFir tf;
    if (!tf.copia(texto, largo)) return ZBIOM_SEM_MEMORIA;
    NBIO_FIR_ENTRADA entrada = {};
    entrada.forma = NBIO_FIR_FORMA_TEXTO;
    entrada.fir.texto = &tf.fir;
    return verifica(&entrada, kEsperaVerificacao) == ZBIOM_IGUAIS ? ZBIOM_IGUAIS : ZBIOM_DIFERENTES;
}

int ZBIOM_converte_texto_e_compara(const char *texto) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (texto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    const size_t n = std::strlen(texto);
    // Too short to hold a FIR's format and header.
    if (n < kCabecalhoFir) return ZBIOM_ERRO_PARAMETRO;
    if (abre_dispositivo() != 0) return ZBIOM_DIFERENTES;
    NBIO_FIR fir = {};
    std::memcpy(&fir.formato, texto, sizeof fir.formato);
    std::memcpy(&fir.cabecalho, texto + sizeof fir.formato, sizeof fir.cabecalho);
    // The data never reach past the text, whatever its header says.
    const uint32_t resto = static_cast<uint32_t>(n - kCabecalhoFir);
    // A 30-byte text leaves 6 bytes after the 24 of format and header, so a header claiming 100
    // data bytes is cut to 6.
    if (fir.cabecalho.tamanho_dados > resto) fir.cabecalho.tamanho_dados = resto;
    fir.dados = reinterpret_cast<const uint8_t *>(texto + kCabecalhoFir);
    NBIO_FIR_ENTRADA entrada = {};
    entrada.forma = NBIO_FIR_FORMA_COMPLETO;
    entrada.fir.completo = &fir;
    P_NBioAPI_Verify f = nullptr;
    // Unlike verifica, this path logs and maps failures itself; any failure gives
    // ZBIOM_DIFERENTES.
    if (funcao(kVerify, "NBioAPI_Verify", &f) != 0) {
        log(kTag, "Falha em nbiolocal_pega_funcao.");
        return ZBIOM_DIFERENTES;
    }
    int igual = 0;
    const int r = mapeia("NBioAPI_Verify", f(estado().handle, &entrada, &igual, nullptr, kEsperaVerificacao, nullptr, nullptr));
    log(kTag, r == 0 ? "Sucesso em NBioAPI_Verify." : "Falha em NBioAPI_Verify.");
    return r == 0 && igual == 1 ? ZBIOM_IGUAIS : ZBIOM_DIFERENTES;
}

}  // extern "C"

// Nitgen's search index: comparisons of two records or two texts through it, and adding, identifying,
// counting and clearing.
#include "nitgen_internal.h"

namespace biometria {
namespace nitgen {

namespace {

// Frees a FIR handle when it goes out of scope.
struct FirConvertido {
    // Stays 0 until converte fills it, and the destructor hands whatever it holds to libera_fir,
    // so every early return in the callers below still reaches the release.
    NBIO_FIR_HANDLE fir = 0;
    // The input points at this object's own fir member, so it is only usable while the
    // FirConvertido lives; callers build it after converte and use it within the same scope.
    NBIO_FIR_ENTRADA entrada() {
        NBIO_FIR_ENTRADA e = {};
        e.forma = NBIO_FIR_FORMA_HANDLE;
        e.fir.handle = &fir;
        return e;
    }
    ~FirConvertido() { libera_fir(fir); }
};

// The input points into t's text FIR, so t (and the copy TextoFir::copia made) must outlive every
// SDK call given this input.
NBIO_FIR_ENTRADA de_texto(TextoFir &t) {
    NBIO_FIR_ENTRADA e = {};
    e.forma = NBIO_FIR_FORMA_TEXTO;
    e.fir.texto = &t.fir;
    return e;
}

// A binding failure is skipped and the mapped result ignored, so callers go on to add to the index
// even when the clear did not happen.
void limpa() {
    P_NBioAPI_ClearIndexSearchDB f = nullptr;
    if (funcao(kClearIndex, "NBioAPI_ClearIndexSearchDB", &f) == 0) mapeia("NBioAPI_ClearIndexSearchDB", f(estado().handle));
}

// Adds an input FIR under a user number: 0, 25958 when the index refused it, else 25923.
int adiciona(const NBIO_FIR_ENTRADA *entrada, uint32_t usuario) {
    // A function that cannot be bound reports 25908, not a device error.
    P_NBioAPI_AddFIRToIndexSearchDB f = nullptr;
    if (funcao(kAddFIR, "NBioAPI_AddFIRToIndexSearchDB", &f) != 0) return ZBIOM_ERRO_REGISTRA;
    NBIO_INDICE_INFO info = {};
    const int r = f(estado().handle, entrada, usuario, &info);
    // Vendor result 1287 is still logged through mapeia, but the caller gets 25958 in place of its
    // mapped code.
    if (r == 1287) {
        mapeia("NBioAPI_AddFIRToIndexSearchDB", r);
        return ZBIOM_INDICE_RECUSOU;
    }
    // Any other failing mapped result collapses into 25923.
    return mapeia("NBioAPI_AddFIRToIndexSearchDB", r) == 0 ? 0 : ZBIOM_ERRO_DISPOSITIVO;
}

// The templates in the index; false when the count failed.
bool conta(uint32_t *quantos) {
    *quantos = 0;
    // *quantos was zeroed first, so a caller that ignores the false answer reads 0.
    P_NBioAPI_GetDataCountFromIndexSearchDB f = nullptr;
    if (funcao(kGetDataCount, "NBioAPI_GetDataCountFromIndexSearchDB", &f) != 0) return false;
    return mapeia("NBioAPI_GetDataCountFromIndexSearchDB", f(estado().handle, quantos)) == 0;
}

// A failed count is treated as an empty index, so the index comparisons answer 25957 rather than a
// count error.
bool indice_vazio() {
    uint32_t n = 0;
    return !conta(&n) || n == 0;
}

}  // namespace

// Every failing mapped result becomes 25914, not only a real mismatch; the found id, finger and
// sample are logged only on a match.
int identifica(const NBIO_FIR_ENTRADA *entrada) {
    P_NBioAPI_IdentifyDataFromIndexSearchDB f = nullptr;
    if (funcao(kIdentify, "NBioAPI_IdentifyDataFromIndexSearchDB", &f) != 0) return ZBIOM_ERRO_REGISTRA;
    NBIO_INDICE_INFO info = {};
    const int r = f(estado().handle, entrada, NBIO_SEGURANCA, &info, nullptr);
    if (mapeia("NBioAPI_IdentifyDataFromIndexSearchDB", r) != 0) return ZBIOM_DIFERENTES;
    log(kTag, "ID          : [%lu].", static_cast<unsigned long>(info.id));
    log(kTag, "FingerID    : [%lu].", static_cast<unsigned long>(info.dedo));
    log(kTag, "SampleNumber: [%lu].", static_cast<unsigned long>(info.amostra));
    return ZBIOM_IGUAIS;
}

}  // namespace nitgen

// Two records through the index, which it empties and leaves holding the second.
int nitgen_so_compara(const char *r1, const char *r2) {
    using namespace nitgen;
    log(kTag, "***** nbiobsp_compara_impressoes_digitais()");
    const unsigned n1 = tamanho_registro(r1), n2 = tamanho_registro(r2);
    log(kTag, "tptsize1: [%d]%%400=[%d]", static_cast<int>(n1), static_cast<int>(n1 % 400));
    log(kTag, "tptsize2: [%d]%%400=[%d]", static_cast<int>(n2), static_cast<int>(n2 % 400));
    // A device that cannot be opened is reported as 25918.
    if (abre_dispositivo() != 0) return ZBIOM_ERRO_CONVERSAO;
    // Both destructors run on each return path, releasing whichever FIRs were converted.
    FirConvertido f1, f2;
    int r = converte(r1, &f1.fir);
    // The second record is converted only when the first succeeded; the first nonzero code is
    // returned as it stands.
    if (r == 0) r = converte(r2, &f2.fir);
    if (r != 0) return r;
    // With the index cleared and only r2 added under user 0, identifying r1 can match nothing but
    // r2; the index is left holding r2 afterwards.
    limpa();
    const NBIO_FIR_ENTRADA e1 = f1.entrada(), e2 = f2.entrada();
    // Any add failure, including 25958 or 25908, is reported to the caller as 25923.
    if (adiciona(&e2, 0) != 0) return ZBIOM_ERRO_DISPOSITIVO;
    return identifica(&e1);
}

}  // namespace biometria

using namespace biometria;
using namespace biometria::nitgen;

extern "C" {

int ZBIOM_texto_compara(const char *texto1, const char *texto2, int largo) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (texto1 == nullptr || texto2 == nullptr) return ZBIOM_ERRO_PARAMETRO;
    // The result of inicia is ignored; a failure only shows up at the device open below.
    inicia();
    if (abre_dispositivo() != 0) return ZBIOM_ERRO_CONVERSAO;
    TextoFir t1, t2;
    // largo chooses narrow text or 16-bit units; a failed copy of either text gives 25904.
    if (!t1.copia(texto1, largo) || !t2.copia(texto2, largo)) return ZBIOM_SEM_MEMORIA;
    limpa();
    const NBIO_FIR_ENTRADA e1 = de_texto(t1), e2 = de_texto(t2);
    if (adiciona(&e2, 0) != 0) return ZBIOM_ERRO_DISPOSITIVO;
    uint32_t n = 0;
    // The count is only logged, and a failed count logs 0.
    conta(&n);
    log(kTag, "Templates no \xEDndice: [%lu].", static_cast<unsigned long>(n));
    return identifica(&e1);
}

int ZBIOM_adiciona_template_ao_indice(const char *registro, int usuario) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (registro == nullptr) return ZBIOM_ERRO_PARAMETRO;
    if (abre_dispositivo() != 0) return ZBIOM_ERRO_CONVERSAO;
    FirConvertido f;
    const int r = converte(registro, &f.fir);
    if (r != 0) return r;
    const NBIO_FIR_ENTRADA e = f.entrada();
    // A negative user number wraps in the cast, e.g. -1 becomes 4294967295.
    return adiciona(&e, static_cast<uint32_t>(usuario));
}

int ZBIOM_adiciona_texto_ao_indice(const char *texto, int usuario, int largo) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (texto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    inicia();
    if (abre_dispositivo() != 0) return ZBIOM_ERRO_CONVERSAO;
    TextoFir t;
    if (!t.copia(texto, largo)) return ZBIOM_SEM_MEMORIA;
    const NBIO_FIR_ENTRADA e = de_texto(t);
    return adiciona(&e, static_cast<uint32_t>(usuario));
}

int ZBIOM_compara_template_com_indices(const char *registro) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (registro == nullptr) return ZBIOM_ERRO_PARAMETRO;
    if (abre_dispositivo() != 0) return ZBIOM_ERRO_CONVERSAO;
    // Checked before converting, so an empty index costs no conversion.
    if (indice_vazio()) return ZBIOM_INDICE_VAZIO;
    FirConvertido f;
    const int r = converte(registro, &f.fir);
    if (r != 0) return r;
    const NBIO_FIR_ENTRADA e = f.entrada();
    return identifica(&e);
}

int ZBIOM_compara_texto_com_indices(const char *texto, int largo) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (texto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    inicia();
    if (abre_dispositivo() != 0) return ZBIOM_ERRO_CONVERSAO;
    if (indice_vazio()) return ZBIOM_INDICE_VAZIO;
    TextoFir t;
    if (!t.copia(texto, largo)) return ZBIOM_SEM_MEMORIA;
    const NBIO_FIR_ENTRADA e = de_texto(t);
    return identifica(&e);
}

int ZBIOM_pega_indice_de_busca(int *quantos) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    if (quantos == nullptr) return ZBIOM_ERRO_PARAMETRO;
    uint32_t n = 0;
    if (!conta(&n)) return ZBIOM_ERRO_REGISTRA;
    *quantos = static_cast<int>(n);
    return 0;
}

int ZBIOM_limpa_indice_de_busca(void) {
    if (!nitgen_ativo()) return ZBIOM_SEM_SDK;
    P_NBioAPI_ClearIndexSearchDB f = nullptr;
    // Unlike the other entry points, 0 means failure here: 0 when the function cannot be bound, 1
    // once it was called, whatever the SDK answered.
    if (funcao(kClearIndex, "NBioAPI_ClearIndexSearchDB", &f) != 0) return 0;
    mapeia("NBioAPI_ClearIndexSearchDB", f(estado().handle));
    return 1;
}

}  // extern "C"

// The process-wide selection, the binding of ZZIP_* entries by name and the forwarding of every call.
#include "pvarchivesel.h"

#include "pvdynlib.h"

#include <cstdlib>

namespace {

// Each value is both the index into kSimbolos and the function number given to the binding, and
// kSlots is their count, used as the array size and as the function count passed to VARIASLB_cria;
// a new entry needs a value here and a name at the same position in kSimbolos.
enum Slot {
    kConfigura,
    kSessaoInicia,
    kSessaoEncerra,
    kSessaoInsereArq,
    kFechaZip,
    kUnzipArq,
    kPuroZipArq,
    kPuroUnzipArq,
    kMiniBetaUmArquivo,
    kMiniBetaComSubdirs,
    kParamGet,
    kParamSet,
    kSlots
};

// Names are listed in Slot order; a name at the wrong position would be looked up under another
// slot and then called through that slot's signature in encaminha.
constexpr const char *kSimbolos[kSlots] = {
    "ZZIP_configura",     "ZZIP_sessao_inicia",  "ZZIP_sessao_encerra",
    "ZZIP_sessao_insere_arq", "ZZIP_fecha_zip", "ZZIP_unzip_arq",
    "ZZIP_puro_zip_arq",  "ZZIP_puro_unzip_arq", "ZZIP_mini_beta_unzipa_um_arquivo",
    "ZZIP_mini_beta_unzipa_com_subdirs", "ZZIP_param_get", "ZZIP_param_set",
};

// The process-wide selection set by ZZIPx_qual_biblioteca and read by every ZZIPx_ entry at the
// moment of its call; it starts at 0.
int selecao = 0;
// The binding is made only at the first forwarded call, so no archive library is loaded before
// then; one handle serves both libraries.
VARIASLB *ligacao = nullptr;

void destroi_ligacao() {
    // Run at exit once the handle exists; ligacao is reset afterwards, so a later liga would build
    // a new handle.
    VARIASLB_destroi(ligacao);
    ligacao = nullptr;
}

// The slot's function from the library (library 1, or library 0 for any other number) into funcao.
int liga(int biblioteca, Slot slot, void *funcao) {
    // Only the first call that finds no handle creates it, for 2 libraries and kSlots functions,
    // and registers its destruction at exit.
    if (ligacao == nullptr) {
        ligacao = VARIASLB_cria(2, kSlots);
        // A failed creation registers nothing at exit and leaves ligacao null, so the next
        // forwarded call tries again.
        if (ligacao == nullptr) return ZZIPSEL_ERRO_LIGACAO;
        std::atexit(destroi_ligacao);
    }
    // Only 1 selects the second library: 7 gives segunda false, so alias "A" and library 0 are
    // bound.
    const bool segunda = biblioteca == ZZIPSEL_BIBLIOTECA_SEGUNDA;
    const char *alias = segunda ? "B" : "A";
    // Registration runs on every forwarded call, not only on the first.
    if (VARIASLB_registra_biblioteca(ligacao, alias, segunda ? "libpvarchive2.so.rh9" : "libpvarchive.so.rh9") != 0) {
        return ZZIPSEL_ERRO_BIBLIOTECA;
    }
    if (VARIASLB_registra_funcao(ligacao, slot, kSimbolos[slot]) != 0) return ZZIPSEL_ERRO_FUNCAO;
    // The bound address is written into the pointer that encaminha passes, typed F*; while library
    // 1 is absent every slot answers 31, as the tests check over two rounds.
    if (VARIASLB_pega_funcao(ligacao, slot, alias, funcao) != 0) return ZZIPSEL_ERRO_PEGA;
    return 0;
}

// Calls the entry F, bound from the library, with the caller's arguments; a binding failure is the result.
template <typename F, typename... Argumentos>
int encaminha(int biblioteca, Slot slot, Argumentos... argumentos) {
    // funcao stays null unless liga returns 0, and it is called only in that case.
    F *funcao = nullptr;
    const int resultado = liga(biblioteca, slot, &funcao);
    // A nonzero binding result goes back to the caller in place of the entry's result, and the
    // entry is not called.
    return resultado != 0 ? resultado : funcao(argumentos...);
}

}  // namespace

int ZZIPx_qual_biblioteca(int n) {
    // A negative n only reads, and any value of 0 or more is kept as given: 7 stays 7, and liga
    // then binds library 0.
    if (n >= 0) selecao = n;
    return selecao;
}

int ZZIPSEL_configura(int biblioteca, ZZIP_SESSAO **sessao, const char *diretorio, const char *nome_temporario,
                      const char *nome_final, int opcoes) {
    // decltype of the ZZIP_ declaration from pvarchive.h gives encaminha the entry's own function
    // type, so the bound pointer is called with that signature.
    return encaminha<decltype(ZZIP_configura)>(biblioteca, kConfigura, sessao, diretorio, nome_temporario,
                                                nome_final, opcoes);
}

int ZZIPSEL_sessao_inicia(int biblioteca, ZZIP_SESSAO **sessao) {
    return encaminha<decltype(ZZIP_sessao_inicia)>(biblioteca, kSessaoInicia, sessao);
}

int ZZIPSEL_sessao_encerra(int biblioteca, ZZIP_SESSAO **sessao) {
    return encaminha<decltype(ZZIP_sessao_encerra)>(biblioteca, kSessaoEncerra, sessao);
}

int ZZIPSEL_sessao_insere_arq(int biblioteca, ZZIP_SESSAO **sessao, const char *caminho, const char *nome_gravado,
                              const char *diretorio) {
    return encaminha<decltype(ZZIP_sessao_insere_arq)>(biblioteca, kSessaoInsereArq, sessao, caminho, nome_gravado,
                                                        diretorio);
}

int ZZIPSEL_fecha_zip(int biblioteca, ZZIP_SESSAO **sessao) {
    return encaminha<decltype(ZZIP_fecha_zip)>(biblioteca, kFechaZip, sessao);
}

int ZZIPSEL_unzip_arq(int biblioteca, const char *arquivo, const char *destino, int flags, ZZIP_CALLBACK callback,
                      void *contexto) {
    return encaminha<decltype(ZZIP_unzip_arq)>(biblioteca, kUnzipArq, arquivo, destino, flags, callback, contexto);
}

int ZZIPSEL_puro_zip_arq(int biblioteca, const char *origem, const char *destino) {
    return encaminha<decltype(ZZIP_puro_zip_arq)>(biblioteca, kPuroZipArq, origem, destino);
}

int ZZIPSEL_puro_unzip_arq(int biblioteca, const char *origem, const char *destino) {
    return encaminha<decltype(ZZIP_puro_unzip_arq)>(biblioteca, kPuroUnzipArq, origem, destino);
}

int ZZIPSEL_mini_beta_unzipa_um_arquivo(int biblioteca, int flag) {
    return encaminha<decltype(ZZIP_mini_beta_unzipa_um_arquivo)>(biblioteca, kMiniBetaUmArquivo, flag);
}

int ZZIPSEL_mini_beta_unzipa_com_subdirs(int biblioteca, int flag) {
    return encaminha<decltype(ZZIP_mini_beta_unzipa_com_subdirs)>(biblioteca, kMiniBetaComSubdirs, flag);
}

int ZZIPSEL_param_get(int biblioteca, int numero, char *buffer, int tamanho) {
    return encaminha<decltype(ZZIP_param_get)>(biblioteca, kParamGet, numero, buffer, tamanho);
}

int ZZIPSEL_param_set(int biblioteca, int numero, const char *texto) {
    return encaminha<decltype(ZZIP_param_set)>(biblioteca, kParamSet, numero, texto);
}

int ZZIPx_configura(ZZIP_SESSAO **sessao, const char *diretorio, const char *nome_temporario,
                    const char *nome_final, int opcoes) {
    // The ZZIPx_ entries read selecao on each call, so calls of one session made before and after
    // a change of selection go to different libraries.
    return ZZIPSEL_configura(selecao, sessao, diretorio, nome_temporario, nome_final, opcoes);
}

int ZZIPx_sessao_inicia(ZZIP_SESSAO **sessao) { return ZZIPSEL_sessao_inicia(selecao, sessao); }

int ZZIPx_sessao_encerra(ZZIP_SESSAO **sessao) { return ZZIPSEL_sessao_encerra(selecao, sessao); }

int ZZIPx_sessao_insere_arq(ZZIP_SESSAO **sessao, const char *caminho, const char *nome_gravado,
                            const char *diretorio) {
    return ZZIPSEL_sessao_insere_arq(selecao, sessao, caminho, nome_gravado, diretorio);
}

int ZZIPx_fecha_zip(ZZIP_SESSAO **sessao) { return ZZIPSEL_fecha_zip(selecao, sessao); }

int ZZIPx_unzip_arq(const char *arquivo, const char *destino, int flags, ZZIP_CALLBACK callback, void *contexto) {
    return ZZIPSEL_unzip_arq(selecao, arquivo, destino, flags, callback, contexto);
}

int ZZIPx_puro_zip_arq(const char *origem, const char *destino) {
    return ZZIPSEL_puro_zip_arq(selecao, origem, destino);
}

int ZZIPx_puro_unzip_arq(const char *origem, const char *destino) {
    return ZZIPSEL_puro_unzip_arq(selecao, origem, destino);
}

int ZZIPx_mini_beta_unzipa_um_arquivo(int flag) { return ZZIPSEL_mini_beta_unzipa_um_arquivo(selecao, flag); }

int ZZIPx_mini_beta_unzipa_com_subdirs(int flag) { return ZZIPSEL_mini_beta_unzipa_com_subdirs(selecao, flag); }

int ZZIPx_param_get(int numero, char *buffer, int tamanho) {
    return ZZIPSEL_param_get(selecao, numero, buffer, tamanho);
}

int ZZIPx_param_set(int numero, const char *texto) { return ZZIPSEL_param_set(selecao, numero, texto); }

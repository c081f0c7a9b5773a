// The forwarder's core: "ZPPERD00.CFG" and its slot list, the exported entry points and the dispatch of each
// action to the configured back ends.
#include <cstdio>
#include <cstring>

#include "lossfwd_internal.h"
#include "pvdict.h"
#include "pvlossfwd.h"
#include "textos.h"

namespace lossfwd {

namespace {

// Each type is kept at most once, and only types 1 to 4 pass tipo_de, so the four TIPO slots can
// never overflow this list.
constexpr int kMaxSlots = 4;

// State shared by every exported entry point. tipos[0..n) are the distinct configured types in
// TIPO01 to TIPO04 order. lida false makes the next action read the configuration again.
struct Nucleo {
    int tipos[kMaxSlots];
    int n;
    bool lida;  // "ZPPERD00.CFG" read since the start or the end
};

Nucleo g_nucleo = {};

// A slot value is an integration type when it is all digits and its number is 1 to 4.
int tipo_de(const char *valor) {
    if (!so_digitos(valor)) return 0;
    while (valor[0] == '0' && valor[1] != '\0') ++valor;
    // Leading zeros are dropped down to one digit, so "004" gives 4. "0" gives 0, because the loop
    // stops at its last character. "10" gives 0, because two digits remain.
    return valor[1] == '\0' && valor[0] >= '1' && valor[0] <= '4' ? valor[0] - '0' : 0;
}

// A linear search over the filled entries only, so that a type named in two slots gets each action
// once.
bool na_lista(int tipo) {
    for (int i = 0; i < g_nucleo.n; ++i)
        if (g_nucleo.tipos[i] == tipo) return true;
    return false;
}

int le_configuracao() {
    // The list is emptied before reading, so a missing or unreadable file leaves no back end
    // configured.
    g_nucleo.n = 0;
    if (ZDIC *d = ZDIC_constroi()) {
        ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
        if (ZDIC_le_de_arquivo(d, "ZPPERD00.CFG") > 0) {
            for (int i = 1; i <= kMaxSlots; ++i) {
                char chave[16];
                std::snprintf(chave, sizeof chave, "TIPO%02d", i);
                const int tipo = tipo_de(ZDIC_recupera(d, chave));
                // Invalid, repeated and empty slots are skipped without leaving gaps. For example,
                // TIPO01=4, TIPO02=1 and TIPO03=04 give tipos {4, 1} with n = 2.
                if (tipo != 0 && !na_lista(tipo) && g_nucleo.n < kMaxSlots) g_nucleo.tipos[g_nucleo.n++] = tipo;
            }
            // Only the leading digits count, so "3x" sets both log bits. When the key is absent,
            // the options keep their earlier value.
            if (const char *opcoes = ZDIC_recupera(d, "OPCOES_LOG"))
                muda_opcoes_log(static_cast<int>(digitos_iniciais(opcoes)));
        }
        ZDIC_destroi(d);
    }
    // Set even when no type was found, so a failed read is not repeated on every action until
    // ZPPERDAS_inicia or ZPPERDAS_termina.
    g_nucleo.lida = true;
    return g_nucleo.n > 0 ? 0 : ZPPERDAS_SEM_INTEGRACAO;
}

int envia_ao_tipo(int tipo, const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg) {
    switch (tipo) {
        case ZPPERDAS_TIPO_UDP: return udp_trata_e_envia_acao(cab, acao, codigo, arg);
        case ZPPERDAS_TIPO_GATECASH: return ZGCPLUG_trata_e_envia_acao(cab, acao, codigo, arg);
        case ZPPERDAS_TIPO_INTELBRAS: return intelbras_trata_e_envia_acao(cab, acao, codigo, arg);
        case ZPPERDAS_TIPO_TOPCASH: return ZTOPCASH_trata_e_envia_acao(cab, acao, codigo, arg);
        // Any other type counts as a success and does not change the action's result.
        default: return 0;
    }
}

// One object, printed indented, as a log line shows it.
void log_objeto(const char *formato, const ZJSON *no) {
    // Tested before printing, so the object is only serialised when the line will actually be
    // written.
    if ((opcoes_log() & ZPPERDAS_LOG_NUCLEO) == 0) return;
    char *texto = ZJSON_print(no, 1);
    log_se(ZPPERDAS_LOG_NUCLEO, formato, texto != nullptr ? texto : "(null)");
    ZJSON_free(texto);
}

}  // namespace

}  // namespace lossfwd

using namespace lossfwd;

int ZPPERDAS_inicia(void) {
    g_nucleo.lida = false;
    const int r = le_configuracao();
    log_se(ZPPERDAS_LOG_NUCLEO, "inicia()=%d.", r);
    // On failure no back end is prepared.
    if (r != 0) return r;
    for (int i = 0; i < g_nucleo.n; ++i) {
        if (g_nucleo.tipos[i] == ZPPERDAS_TIPO_INTELBRAS) intelbras_limpa_configuracao();
        if (g_nucleo.tipos[i] == ZPPERDAS_TIPO_TOPCASH) ZTOPCASH_carrega();
    }
    return 0;
}

// Before any configuration read, n is 0 from the zero-initialised state, so nothing is handed over
// and 0 is returned.
int ZPPERDAS_salva_configuracao(const char *texto) {
    for (int i = 0; i < g_nucleo.n; ++i)
        if (g_nucleo.tipos[i] == ZPPERDAS_TIPO_INTELBRAS) ZINTBL_salva_configuracao(texto);
    return g_nucleo.n;
}

int ZPPERDAS_trata_e_envia_acao(ZJSON *cabecalho, unsigned int acao, int codigo, ZJSON *argumento) {
    if (const char *nome = nome_da_acao(acao))
        log_se(ZPPERDAS_LOG_NUCLEO, "trata_e_envia_acao(\"%s\")", nome);
    else
        log_se(ZPPERDAS_LOG_NUCLEO, "trata_e_envia_acao(%d)", static_cast<int>(acao));
    log_objeto("cabe\xE7" "alho:\n%s", cabecalho);
    log_objeto("argumento:\n%s", argumento);

    // This lazy read only fills the list. It does not empty the Intelbras configuration or load
    // TopCash the way ZPPERDAS_inicia does.
    if (!g_nucleo.lida) {
        const int lida = le_configuracao();
        if (lida != 0) log_se(ZPPERDAS_LOG_NUCLEO, "trata_e_envia()=%d, falhou ao ler configuracao.", lida);
    }
    int r = 0;
    // With either object missing, no back end is called, but both objects are still destroyed
    // below.
    if (cabecalho == nullptr || argumento == nullptr) {
        r = ZPPERDAS_SEM_JSON;
    } else {
        for (int i = 0; i < g_nucleo.n; ++i) {
            const int e = envia_ao_tipo(g_nucleo.tipos[i], cabecalho, acao, codigo, argumento);
            // Every back end is called, and only the first non-zero answer is kept. For example,
            // answers 0, 5, 3 give 5.
            if (r == 0) r = e;
        }
    }
    log_se(ZPPERDAS_LOG_NUCLEO, "trata_e_envia()=%d.", r);
    // The same object given twice is freed once.
    if (argumento != cabecalho) ZJSON_destroi(argumento);
    ZJSON_destroi(cabecalho);
    return r;
}

int ZPPERDAS_termina(void) {
    // UDP has no closing step, so only the other three types are handled here.
    for (int i = 0; i < g_nucleo.n; ++i) {
        switch (g_nucleo.tipos[i]) {
            case ZPPERDAS_TIPO_GATECASH:
                log_se(ZPPERDAS_LOG_NUCLEO, "ZGCPLUG_Finaliza()=%d.", ZGCPLUG_Finaliza());
                break;
            case ZPPERDAS_TIPO_INTELBRAS:
                log_se(ZPPERDAS_LOG_NUCLEO, "ZINTBL_finaliza()=%d.", ZINTBL_finaliza());
                break;
            case ZPPERDAS_TIPO_TOPCASH:
                log_se(ZPPERDAS_LOG_NUCLEO, "ZTOPCASH_libera()=%d.", ZTOPCASH_libera());
                break;
            default:
                break;
        }
    }
    // Only the read flag is cleared, so the next action reads "ZPPERD00.CFG" again.
    g_nucleo.lida = false;
    log_se(ZPPERDAS_LOG_NUCLEO, "ZPPERDAS_termina().");
    // Uninstalled last, so the line just above is still written. A later log call installs the
    // channel again through canal_log.
    desinstala_log();
    return 0;
}

// canal_log installs the channel first if needed, so this also works before any line has been
// logged.
int ZPPERDAS_log_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(canal_log(), sessao); }

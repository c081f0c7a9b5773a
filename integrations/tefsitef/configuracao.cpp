// "ZCLISTF0.CFG": its settings and secrets, the configuration of CliSiTef, and the PIN-pad entries that join
// the additional parameters of a start.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clisitef.h"
#include "pvdynstr.h"
#include "tefsitef_internal.h"
#include "textos.h"

namespace tefsitef {

// Names of entries in the file. The collection keys are read only in their scrambled form.
extern const char kChaveColeta[] = "ChaveColetaPinPad";
extern const char kChaveAcessoColeta[] = "ChaveAcessoColetaPinPad";
extern const char kCredencialCartao[] = "CredencialCartao";
extern const char kChaveSecreta[] = "ChaveSecreta";
extern const char kBibliotecaSeguranca[] = "BibliotecaSeguranca";

namespace {

// Read again each time a Configuracao is constructed.
const char kArquivo[] = "ZCLISTF0.CFG";
// Holds the list of codes for which the collection keys are added to a start's additional
// parameters.
const char kChavePinPad[] = "CHAVEPINPAD";
const char kPortaPinPad[] = "PortaPinPadCB";
// The entries CliSiTef reads the collection keys from.
const char kParamChaveColeta[] = "ChaveColetaTelefonePinPad";
const char kParamChaveAcesso[] = "ChaveAcessoColetaTelefonePinPad";
// The function of the PIN-pad port entry (besides the banking agent).
constexpr int kCodigoPortaPinPad = 310;

// Whether the list (decimal numbers, anything else between them) holds codigo; a minus sign belongs to no number.
bool lista_tem(const char *lista, int codigo) {
    // Example: "12-310;x" holds 12 and 310. Digits stop accumulating once the number passes
    // INT_MAX, so a long digit run never wraps and matches no code. A negative code matches
    // nothing.
    if (lista == nullptr || codigo < 0) return false;
    for (const char *p = lista; *p != '\0';) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        long long numero = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (numero <= INT_MAX) numero = numero * 10 + (*p - '0');
        if (numero == codigo) return true;
    }
    return false;
}

// The application's text parsed, the entries set, and the result copied out; NULL when the text is malformed
// or memory runs out. Runs the parser inside a try block: nothing here needs a destructor.
char *reescreve(const char *adicionais, const char *porta, const char *chave, const char *chave_acesso) {
    // Declared volatile so that the values set inside the ZTRY block are the ones read after it,
    // also when it leaves by an exception.
    ParamAdic *volatile p = nullptr;
    char *volatile novo = nullptr;
    ZContextoTry ctx;
    ZTRY(ctx) {
        ParamAdic *objeto = nullptr;
        ZalocaObjeto(&objeto, ParamAdic_rtti);
        // p is set right after allocation so the object is freed below whether the parse finishes
        // or throws.
        p = objeto;
        ParamAdic_le(objeto, adicionais);
        if (porta != nullptr) ParamAdic_poe(objeto, kPortaPinPad, porta);
        if (chave != nullptr) ParamAdic_poe(objeto, kParamChaveColeta, chave);
        if (chave_acesso != nullptr) ParamAdic_poe(objeto, kParamChaveAcesso, chave_acesso);
        const char *texto = ParamAdic_texto(objeto);
        // The text is copied so it outlives the object; when anything throws, novo stays NULL.
        novo = strdup(texto);
    }
    ZCATCH(ctx, ZExc_rtti) {}
    // The try context is left before the object is freed and the context is finalised.
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(p);
    ZContextoTry_finaliza(&ctx);
    return novo;
}

}  // namespace

// ---- Secrets and the file --------------------------------------------------------------------------------------

bool Segredo::guarda(const char *valor, size_t max) {
    // Any previous secret is wiped first. At most max characters are copied; a null input or a
    // failed allocation leaves the secret empty and returns false.
    apaga();
    if (valor == nullptr) return false;
    const size_t n = strnlen(valor, max);
    texto_ = static_cast<char *>(std::malloc(n + 1));
    if (texto_ == nullptr) return false;
    std::memcpy(texto_, valor, n);
    texto_[n] = '\0';
    return true;
}

void Segredo::apaga() {
    if (texto_ == nullptr) return;
    // The secret is overwritten before freeing so the plain text does not remain in freed memory.
    explicit_bzero(texto_, std::strlen(texto_));
    std::free(texto_);
    texto_ = nullptr;
}

Configuracao::Configuracao() : dic_(ZDIC_constroi()), linhas_(0) {
    if (dic_ == nullptr) return;
    ZDIC_muda_opcoes(dic_, ZDIC_OPC_SEM_CAIXA | ZDIC_OPC_APAGA);
    // linhas_ is the count read from the file; the callers here treat zero or less as no
    // configuration.
    linhas_ = ZDIC_le_de_arquivo(dic_, kArquivo);
}

Configuracao::~Configuracao() { ZDIC_destroi(dic_); }

const char *Configuracao::valor(const char *chave) const { return ZDIC_recupera(dic_, chave); }

bool Configuracao::segredo(const char *chave, size_t max, Segredo *destino) const {
    destino->apaga();
    // Only the scrambled form: a secret kept in the clear is not taken.
    char cript[64];
    // For ChaveSecreta this looks for ChaveSecreta_cript. Only that entry's presence is checked,
    // and ZDIC_cript_recupera gives the plain value.
    std::snprintf(cript, sizeof cript, "%s_cript", chave);
    if (ZDIC_recupera(dic_, cript) == nullptr) return false;
    const char *plano = ZDIC_cript_recupera(dic_, chave);
    return plano != nullptr && destino->guarda(plano, max);
}

// ---- Start operations -------------------------------------------------------------------------------------------

const char *adicionais_para(int codigo, const char *adicionais, bool *novo) {
    *novo = false;
    Configuracao cfg;
    // Without a file, the application's text is used unchanged and *novo stays false.
    if (cfg.linhas() <= 0) return adicionais;
    const char *porta = nullptr;
    const char *valor_porta = cfg.valor(kPortaPinPad);
    // The port entry is added only for code 310 or kCodigoCorrespondente, and only when it is set
    // to non-empty text.
    if (valor_porta != nullptr && valor_porta[0] != '\0' &&
        (codigo == kCodigoPortaPinPad || codigo == kCodigoCorrespondente))
        porta = valor_porta;
    Segredo chave;
    Segredo chave_acesso;
    // The keys are read only when the code is in the CHAVEPINPAD list; a key that is missing or
    // kept in the clear is simply not added.
    if (lista_tem(cfg.valor(kChavePinPad), codigo)) {
        cfg.segredo(kChaveColeta, kMaxChaveColeta, &chave);
        cfg.segredo(kChaveAcessoColeta, kMaxChaveAcesso, &chave_acesso);
    }
    // When there is nothing to add, the original pointer is returned.
    if (porta == nullptr && !chave.tem() && !chave_acesso.tem()) return adicionais;
    char *texto = reescreve(adicionais, porta, chave.tem() ? chave.texto() : nullptr,
                            chave_acesso.tem() ? chave_acesso.texto() : nullptr);
    // The plain copies go right away, also when the parser gave up.
    chave.apaga();
    chave_acesso.apaga();
    // A parse failure falls back to the application's text unchanged.
    if (texto == nullptr) return adicionais;
    *novo = true;
    return texto;
}

void descarta_adicionais(const char *texto) {
    char *t = const_cast<char *>(texto);
    // The text may carry the keys, so it is overwritten before it is freed.
    std::memset(t, '_', std::strlen(t));
    std::free(t);
}

}  // namespace tefsitef

namespace {

using tefsitef::estado;
using tefsitef::log_ligado;

// The additional-parameter text of the extended configuration, or NULL when it cannot be made.
STRDINAM *texto_de_configuracao(const char *extra) {
    const tefsitef::Estado &e = estado();
    STRDINAM *s = nullptr;
    if (STRDINAM_cria(&s) != 0 || s == nullptr) return nullptr;
    // Starts with the bracketed version text built from versao1 and versao2, with a leading key
    // name when flag 2 of flags_config is set.
    int r = STRDINAM_printf(s, "[%sMORVATH %c%c]", (e.flags_config & 2) != 0 ? "VersaoAutomacaoCielo=" : "",
                            e.versao1, e.versao2);
    tefsitef::Configuracao cfg;
    if (cfg.linhas() > 0) {
        // CONFIG00 through CONFIG19 are appended in order, each after ';', and absent ones are
        // skipped. For example, CONFIG00=a and CONFIG03=b with extra c give the prefix followed by
        // ";a;b;c".
        for (int i = 0; i < 20 && r == 0; ++i) {
            char chave[24];
            std::snprintf(chave, sizeof chave, "CONFIG%02d", i);
            const char *valor = cfg.valor(chave);
            if (valor != nullptr) r = STRDINAM_printf(s, ";%s", valor);
        }
    }
    if (r == 0 && extra != nullptr && extra[0] != '\0') r = STRDINAM_printf(s, ";%s", extra);
    // Any formatting failure discards the text; the caller reports it as out of memory.
    if (r != 0) {
        STRDINAM_destroi(s);
        return nullptr;
    }
    return s;
}

int configura(ZCLISTF_info *info, const char *extra) {
    const tefsitef::Estado &e = estado();
    // Without flag 1, the plain call is made and extra is ignored.
    if ((e.flags_config & 1) == 0) {
        if (log_ligado())
            tefsitef::log_com_buffer(info, "%s(%s,%s,%s,)...", "ConfiguraIntSiTefInterativo", e.servidor, e.codigo1,
                                     e.codigo2);
        // An inactive library returns ZCLISTF_INATIVO before any call and without entering the
        // loop.
        if (!tefsitef::ativo()) return ZCLISTF_INATIVO;
        int r;
        {
            // The trace object covers only the call itself.
            tefsitef::Rastro rastro("ConfiguraIntSiTefInterativo");
            r = ConfiguraIntSiTefInterativo(e.servidor, e.codigo1, e.codigo2, 0);
        }
        tefsitef::log_resultado("ConfiguraIntSiTefInterativo", r);
        return tefsitef::entra_no_laco(info, r);
    }
    if (log_ligado())
        tefsitef::log_com_buffer(info, "%s(%s,%s,%s,)...", "ConfiguraIntSiTefInterativoEx", e.servidor, e.codigo1,
                                 e.codigo2);
    if (!tefsitef::ativo()) return ZCLISTF_INATIVO;
    STRDINAM *texto = texto_de_configuracao(extra);
    if (texto == nullptr) {
        // Even a failed text goes through entra_no_laco, with ZCLISTF_SEM_MEMORIA_CONFIG as the
        // result.
        tefsitef::log_resultado("ConfiguraIntSiTefInterativoEx", ZCLISTF_SEM_MEMORIA_CONFIG);
        return tefsitef::entra_no_laco(info, ZCLISTF_SEM_MEMORIA_CONFIG);
    }
    if (log_ligado()) ZCLISTF_log_print("Param.Adicionais=%s", STRDINAM_str(texto));
    int r;
    {
        tefsitef::Rastro rastro("ConfiguraIntSiTefInterativoEx");
        r = ConfiguraIntSiTefInterativoEx(e.servidor, e.codigo1, e.codigo2, 0, STRDINAM_str(texto));
    }
    // The text is released right after the call, before the result is handled.
    STRDINAM_destroi(texto);
    tefsitef::log_resultado("ConfiguraIntSiTefInterativoEx", r);
    return tefsitef::entra_no_laco(info, r);
}

}  // namespace

extern "C" {

// The plain entry point passes no extra text.
int ZCLISTF_configura(ZCLISTF_info *info) { return configura(info, nullptr); }

int ZCLISTF_configura_ex(ZCLISTF_info *info, const char *extra) { return configura(info, extra); }

}  // extern "C"

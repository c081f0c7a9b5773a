// The vendor library libTradeVisionClient.so: opened at its first need, each function looked up at its first
// use and kept while the library stays open; the adapter's log channel.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "notifica.h"
#include "pvlog.h"
#include "pvsalenotify.h"

namespace notf {
namespace {

constexpr const char *kBiblioteca = "libTradeVisionClient.so";

// Holds the library handle and one cached address per Funcao, indexed by its enumerator; a null
// slot means the function has not been looked up yet.
struct Ligacao {
    void *biblioteca;
    void *funcoes[kFuncoes];
};

// Constant-initialised: nothing runs at load time.
Ligacao g_ligacao = {};

// The log channel's settings, installed by canal on first use rather than at load.
LOGGEN_DEF g_log = {
    "ZNOTFTRN", "LOGMVTF", nullptr, 0x02, 0, 0x0D, 0, 102400, 26, 12, 10, nullptr, 0, 0, 0,
};

void desinstala_na_saida() { LOGGEN_desinstala(&g_log); }

// The function-local static runs its initialiser once, even under concurrent first calls, so the
// exit handler is registered and the channel installed exactly once.
LOGGEN_DEF *canal() {
    static const bool instalado = [] {
        std::atexit(desinstala_na_saida);
        LOGGEN_instala(&g_log, 0);
        return true;
    }();
    (void)instalado;
    return &g_log;
}

}  // namespace

void registra(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    LOGGEN_print(canal(), formato, args);
    va_end(args);
}

const char *nome(Funcao f) {
    static const char *const kNomes[kFuncoes] = {
        "GetDllVersion", "GetDecimals", "ConsultaCPFEx", "ConsultaProdutos", "AbrirCupom", "FecharCupomEx",
        "Desconto",      "Retorno",     "CancelaItem",   "CancelaCupom",     "Finaliza",
    };
    // The table order must follow Funcao's enumerators, and f must be below kFuncoes.
    return kNomes[static_cast<size_t>(f)];
}

// Clears every cached address along with the handle, since addresses taken from a closed library
// must not be reused.
void descarrega() {
    if (g_ligacao.biblioteca != nullptr) dlclose(g_ligacao.biblioteca);
    g_ligacao = {};
}

bool abre() {
    // A failed open leaves the handle null, so the next call tries to open again.
    if (g_ligacao.biblioteca == nullptr) g_ligacao.biblioteca = dlopen(kBiblioteca, RTLD_NOW | RTLD_GLOBAL);
    return g_ligacao.biblioteca != nullptr;
}

int pega(Funcao f, void **endereco) {
    if (!abre()) return 2;
    void *&funcao = g_ligacao.funcoes[static_cast<size_t>(f)];
    if (funcao == nullptr) {
        // For example, GetDecimals is looked up as TradeVision_GetDecimals.
        const std::string simbolo = std::string("TradeVision_") + nome(f);
        funcao = dlsym(g_ligacao.biblioteca, simbolo.c_str());
        if (funcao == nullptr) {
            // A missing symbol closes the library, so the next pega reopens it and looks every
            // function up again.
            descarrega();
            return 3;
        }
    }
    *endereco = funcao;
    return 0;
}

// Zero passes through silently. 1, 2 and 3 map to their codes. Any other value, say -5, becomes
// ZNOTFTRN_FALHA_VENDEDOR and is logged with -5 beside it.
int mapeia(Funcao f, int resultado) {
    int codigo = ZNOTFTRN_FALHA_VENDEDOR;
    switch (resultado) {
    case 0: return 0;
    case 1: codigo = ZNOTFTRN_ARGUMENTO_NULO; break;
    case 2: codigo = ZNOTFTRN_FALHA_CARGA; break;
    case 3: codigo = ZNOTFTRN_SEM_FUNCAO; break;
    default: break;
    }
    registra("TRADEVISIONL_%s() ret=%d [%d]", nome(f), codigo, resultado);
    return codigo;
}

}  // namespace notf

// Goes through canal, so the channel is installed even if nothing has been logged yet.
int ZNOTFTRN_log_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(notf::canal(), sessao); }

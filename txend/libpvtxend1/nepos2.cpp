// NEPOS2 (type 4) in the older build: the card library "./spaceCardInterface.so" is loaded for each validation
// and unloaded after it.
#include <dlfcn.h>

#include <cstdlib>

#include "campos.h"
#include "nepos.h"
#include "nepos2.h"
#include "pvfimtrn.h"
#include "pvvalue.h"

namespace fimtrn {
namespace {

// Relative to the process's working directory, as dlopen treats a path containing a slash.
constexpr const char *kArquivo = "./spaceCardInterface.so";

using Inicializa = void (*)(int *status);
using Finaliza = void (*)();
using Desconto = void (*)(int valor, int pdv, int *status, char *cliente, char *operador, char *impressao);

// The library open for one validation; closed with the object.
class Biblioteca {
public:
    // RTLD_LAZY resolves functions on first call. A failed load is logged with dlerror's text.
    Biblioteca() : h_(dlopen(kArquivo, RTLD_LAZY)) {
        if (h_ == nullptr) ZFIMTRN_log_print("{NEPOS2}carga %s[%s]!", kArquivo, erro());
    }
    ~Biblioteca() {
        if (h_ != nullptr) dlclose(h_);
    }
    Biblioteca(const Biblioteca &) = delete;
    Biblioteca &operator=(const Biblioteca &) = delete;
    bool aberta() const { return h_ != nullptr; }
    template <class F>
    bool pega(const char *nome, F *funcao) {
        // Clears any earlier error so the logged message belongs to this lookup.
        dlerror();
        *funcao = reinterpret_cast<F>(dlsym(h_, nome));
        if (*funcao != nullptr) return true;
        ZFIMTRN_log_print("{NEPOS2}%s nao contem %s [%s]!", kArquivo, nome, erro());
        return false;
    }

private:
    // dlerror can return null; "" keeps the log format valid.
    static const char *erro() {
        const char *e = dlerror();
        return e != nullptr ? e : "";
    }
    void *h_;
};

}  // namespace

int nepos2_valida(uint32_t pdv, const uint8_t *valor, const SaidaValidacao &s) {
    *s.timeout = 5;
    *s.resultado = 4;
    // Preset before loading, so every early return below leaves this text with result 4 and 5 s.
    copia(s.exibicao, kTamTexto, "Falha de configuracao");
    Biblioteca b;
    Inicializa inicializa = nullptr;
    Finaliza finaliza = nullptr;
    Desconto desconto = nullptr;
    // All three symbols must resolve. The first missing one is logged and stops the validation.
    if (!b.aberta() || !b.pega("spn_initializeDll", &inicializa) || !b.pega("spn_finalizeDll", &finaliza) ||
        !b.pega("spn_discountConfigured", &desconto)) {
        return 0;
    }
    int status = -1;
    inicializa(&status);
    ZFIMTRN_log_print("{NEPOS2}%s()=%d(*).", "spn_initializeDll", status);
    // A nonzero start status returns without calling finaliza.
    if (status != 0) return 0;
    s.impressao[0] = '\0';
    char unidades[13];
    // The amount becomes at most 12 digits of text, then an int through atoi.
    _VALOR_btoa(valor, unidades, 12);
    const int quantia = std::atoi(unidades);
    ZFIMTRN_log_print("{NEPOS2}pvd:%d valor:%d", static_cast<int>(pdv), quantia);
    char cliente[100] = "";
    char operador[100] = "";
    char impressao[100] = "";
    // Reset to -1 so the status stays -1 if the library never writes it.
    status = -1;
    desconto(quantia, static_cast<int>(pdv), &status, cliente, operador, impressao);
    nepos2_resultado(status, cliente, operador, impressao, s);
    // finaliza runs before b's destructor unloads the library at return.
    finaliza();
    return 0;
}

}  // namespace fimtrn

// NEPOS2 (type 4): the card library spaceCardInterface.so, bound by name once for the process; every
// validation initialises it again.
#include <cstdlib>
#include <cstring>

#include "campos.h"
#include "nepos.h"
#include "provedores.h"
#include "pvdynlib.h"
#include "pvfimtrn.h"
#include "pvvalue.h"

namespace fimtrn {
namespace {

constexpr const char *kAlias = "NEPOS2";
constexpr const char *kArquivo = "spaceCardInterface.so";
// The binding has three slots. Initialisation uses slot 0 and the discount call uses slot 2.
constexpr int kSlots = 3;
constexpr int kSlotInicializa = 0;
constexpr int kSlotDesconto = 2;
// Reported when the binding handle cannot be made.
constexpr int kSemLigacao = VARIASLB_SEM_MEMORIA_ALIAS;

using Inicializa = void (*)(int *status);
using Desconto = void (*)(int valor, int pdv, int *status, char *cliente, char *operador, char *impressao);

// The binding is created on the first pega_funcao and kept for the whole process.
VARIASLB *g_ligacao = nullptr;
// This flag is set only by a successful initialisation and cleared by nepos2_libera, so pronto
// initialises again after each release.
bool g_iniciado = false;

int pega_funcao(int slot, const char *simbolo, void *funcao) {
    int rc = 0;
    if (g_ligacao == nullptr) {
        g_ligacao = VARIASLB_cria(1, kSlots);
        // g_ligacao stays null after a failed creation, so the next call tries to create it again.
        if (g_ligacao == nullptr) {
            rc = kSemLigacao;
        } else {
            VARIASLB_registra_biblioteca(g_ligacao, kAlias, kArquivo);
        }
    }
    // The symbol is registered in its slot before its address is fetched from the library
    // registered under kAlias.
    if (rc == 0) rc = VARIASLB_registra_funcao(g_ligacao, slot, simbolo);
    if (rc == 0) rc = VARIASLB_pega_funcao(g_ligacao, slot, kAlias, funcao);
    if (rc != 0) {
        ZFIMTRN_log_print("{NEPOS2}pega_funcao(,,%d,%s,%s,%d,%s)=%d.", kSlots, kAlias, kArquivo, slot, simbolo, rc);
    }
    return rc;
}

bool pronto() {
    if (!g_iniciado) {
        Inicializa inicializa = nullptr;
        int rc = pega_funcao(kSlotInicializa, "spn_initializeDll", &inicializa);
        if (rc == 0) {
            // The status starts at -1, so a library that leaves it untouched counts as a failed
            // initialisation.
            int status = -1;
            inicializa(&status);
            rc = status;
        }
        // Only status 0 marks the library ready. A failure is retried at the next call.
        g_iniciado = rc == 0;
        ZFIMTRN_log_print("{NEPOS2}%s()=%d(*).", "spn_initializeDll", rc);
    }
    return g_iniciado;
}

}  // namespace

int nepos2_inicia(int32_t *resultado, int32_t *timeout, char *exibicao) {
    *timeout = 5;
    *resultado = 4;
    copia(exibicao, kTamTexto, "Falha de configuracao");
    if (!pronto()) return 0;
    *timeout = 0;
    exibicao[0] = '\0';
    return 1;
}

int nepos2_notifica(uint32_t pdv, const uint8_t *valor, int32_t *resultado, int32_t *timeout, char *impressao,
                    char *exibicao) {
    impressao[0] = '\0';
    *timeout = 5;
    *resultado = 4;
    // The status stays -1 when the library is not ready, so nepos2_resultado takes its last row.
    int status = -1;
    char cliente[100] = "";
    char operador[100] = "";
    char impressao_cartao[100] = "";
    if (pronto()) {
        Desconto desconto = nullptr;
        // A missing discount symbol returns at once with resultado 4 and timeout 5, both preset
        // above.
        if (pega_funcao(kSlotDesconto, "spn_discountConfigured", &desconto) != 0) {
            copia(exibicao, kTamTexto, "Falhou ao carregar a biblioteca.");
            return 0;
        }
        char unidades[13];
        // The amount's units are turned into 12 characters of text and then into the int passed to
        // the library.
        _VALOR_btoa(valor, unidades, 12);
        const int quantia = std::atoi(unidades);
        desconto(quantia, static_cast<int>(pdv), &status, cliente, operador, impressao_cartao);
        ZFIMTRN_log_print("{NEPOS2}%s(%d,%d)=%d(*).", "spn_discountConfigured", quantia, static_cast<int>(pdv), status);
    }
    nepos2_resultado(status, cliente, operador, impressao_cartao, {resultado, timeout, impressao, exibicao});
    return 0;
}

// Only the flag is cleared. The binding is kept, and the next validation initialises the library
// again.
void nepos2_libera() { g_iniciado = false; }

}  // namespace fimtrn

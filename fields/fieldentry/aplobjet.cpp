// Entry by parameter text through the replaceable handlers, and the older parameters record.
#include "pvfieldentry.h"

#include "fieldentry_internal.h"

#include <cstdlib>
#include <new>

namespace {

// When set, this handler wins over both the saved and the default handler, and it receives the
// va_list itself rather than a pointer.
APLOBJET_tratador g_sobreposto = nullptr;
APLOBJET_tratador_salvo g_salvo = nullptr;

// Builds a parameters object from the text and arguments, runs the fill handler, then destroys the
// object. It returns 0 when the object cannot be built.
int tratador_padrao(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto,
                    va_list *args) {
    PARPREE *o = PARPREE_cria_montando(texto, args);
    if (o == nullptr) return 0;
    const int r = PARPREE_tratador_de_preenchimento(o, prompt, maximo, valor, fins);
    PARPREE_destroi(o);
    return r;
}

// The handler is chosen in this order: the override, then the saved handler, then the default.
int despacha(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto, va_list *args) {
    if (g_sobreposto != nullptr) return g_sobreposto(prompt, maximo, valor, fins, texto, *args);
    return (g_salvo != nullptr ? g_salvo : tratador_padrao)(prompt, maximo, valor, fins, texto, args);
}

// The initial value is copied only when the record has one, so tem_valor tells le_parametros
// whether a value came in.
pvfieldentry::Campos campos_de(const APLOBJET_PARAMETROS *r) {
    pvfieldentry::Campos c;
    c.zerar_antes = r->zerar_antes != 0;
    c.sigilo = r->sigilo != 0;
    c.casas = r->casas;
    c.tamanho = r->tamanho;
    c.ocultar = r->ocultar;
    c.formatador = r->formatador;
    c.tem_valor = r->valor_inicial != nullptr;
    if (c.tem_valor) c.valor = r->valor_inicial;
    c.dados = r->dados;
    c.tipo = r->tipo;
    return c;
}

}  // namespace

int APLOBJET_p_vpreenche(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto,
                         va_list *args) {
    // Passes the caller's argument list on without starting a new one.
    return despacha(prompt, maximo, valor, fins, texto, args);
}

int APLOBJET_preenchef(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto, ...) {
    va_list args;
    va_start(args, texto);
    const int r = despacha(prompt, maximo, valor, fins, texto, &args);
    va_end(args);
    return r;
}

int APLOBJET_p_preenche(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto, ...) {
    va_list args;
    va_start(args, texto);
    const int r = despacha(prompt, maximo, valor, fins, texto, &args);
    va_end(args);
    return r;
}

int APLOBJET_vpreenchef(const char *prompt, int maximo, void *valor, const uint8_t *fins, const char *texto, ...) {
    va_list args;
    va_start(args, texto);
    const int r = despacha(prompt, maximo, valor, fins, texto, &args);
    va_end(args);
    // Any nonzero result from the handler is folded to 1.
    return r != 0 ? 1 : 0;
}

void APLOBJET_setTratadorDePreenchef(APLOBJET_tratador tratador) { g_sobreposto = tratador; }

APLOBJET_tratador APLOBJET_getTratadorDePreenchef(void) { return g_sobreposto; }

APLOBJET_tratador_salvo APLOBJET_p_salva_tratador(APLOBJET_tratador_salvo tratador) {
    // Returns the handler in force before the change, or the default when none was saved, so the
    // caller can restore it. Passing null afterwards falls back to the default.
    const APLOBJET_tratador_salvo anterior = g_salvo != nullptr ? g_salvo : tratador_padrao;
    g_salvo = tratador;
    return anterior;
}

APLOBJET_PARAMETROS *APLOBJET_criaParametrosDePreenchef(void) {
    // calloc zeroes every field, and the record then stores its own size and starts with Zformint
    // as formatter.
    auto *r = static_cast<APLOBJET_PARAMETROS *>(std::calloc(1, sizeof(APLOBJET_PARAMETROS)));
    if (r == nullptr) return nullptr;
    r->tamanho_registro = static_cast<int32_t>(sizeof(APLOBJET_PARAMETROS));
    r->formatador = Zformint;
    return r;
}

void APLOBJET_liberaParametrosDePreenchef(APLOBJET_PARAMETROS *r) {
    if (r == nullptr) return;
    // The record owns its initial value, so both are freed together. A null record is ignored.
    std::free(r->valor_inicial);
    std::free(r);
}

const MISTERBIN *APLOBJET_p_quebra_param(APLOBJET_PARAMETROS *r, const char *texto, va_list *args) {
    if (r == nullptr) return nullptr;
    try {
        // Parsing works on a copy, so a bad_alloc thrown midway leaves the record exactly as it
        // was.
        pvfieldentry::Campos c = campos_de(r);
        pvfieldentry::le_parametros(c, texto, args, pvfieldentry::Forma::antiga);
        bool ok = true;
        char *valor = pvfieldentry::copia_valor(c, ok);
        // The old value is freed and replaced only when copia_valor reports success.
        if (ok) {
            std::free(r->valor_inicial);
            r->valor_inicial = valor;
        }
        r->zerar_antes = c.zerar_antes;
        r->sigilo = c.sigilo;
        r->casas = c.casas;
        r->tamanho = c.tamanho;
        r->ocultar = c.ocultar;
        r->formatador = c.formatador;
        r->dados = c.dados;
        r->tipo = c.tipo;
    } catch (const std::bad_alloc &) {
        // The record keeps what it had.
    }
    // This runs even after a bad_alloc, so conversao always follows the current tamanho.
    r->conversao = MISTERBIN_getBin(r->tamanho);
    return r->conversao;
}

// Variadic form of APLOBJET_p_quebra_param; returns null for a null record.
const MISTERBIN *APLOBJET_quebraParametros(APLOBJET_PARAMETROS *r, const char *texto, ...) {
    va_list args;
    va_start(args, texto);
    const MISTERBIN *m = APLOBJET_p_quebra_param(r, texto, &args);
    va_end(args);
    return m;
}

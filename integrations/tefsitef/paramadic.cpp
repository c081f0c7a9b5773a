// ParamAdic: the additional-parameter text of CliSiTef functions, parsed into its numbers and entries and
// written back. Its failures are exceptions of the object framework (non-local jumps), so the code between a
// throw and its catch holds nothing that needs a destructor.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textos.h"

namespace tefsitef {

extern const char kFonteParamAdic[] = "ParamAdic.c";

namespace {

const char kChaveMalFormada[] = "chave da funcionalidade mal formada em ParamAdic.";
const char kAspasAbertas[] = "valor da funcionalidade n\xE3o fechou aspas em ParamAdic.";
const char kValorMalFormado[] = "valor da funcionalidade mal formado em ParamAdic.";
const char kSemMemoria[] = "Falha alocando mem\xF3ria.";

void destroi(void *eu) {
    ParamAdic *p = static_cast<ParamAdic *>(eu);
    ZliberaObjeto(p->codigos);
    p->codigos = nullptr;
    ZDIC_destroi(p->entradas);
    p->entradas = nullptr;
    ZliberaObjeto(p->texto);
    p->texto = nullptr;
}

const ZDefinicaoRtti kDefinicao = {ZOb_rtti, "ParamAdic", sizeof(ParamAdic), nullptr, destroi};

[[noreturn]] void lanca(const char *mensagem, int linha) {
    ZContextoTry_throw(ZExc_rtti, mensagem, kFonteParamAdic, linha);
}

void esquece_texto(ParamAdic *p) {
    ZliberaObjeto(p->texto);
    p->texto = nullptr;
}

bool espaco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool digito(char c) { return c >= '0' && c <= '9'; }

// A copy of n bytes and a NUL, or NULL.
char *copia(const char *s, size_t n) {
    char *c = static_cast<char *>(std::malloc(n + 1));
    if (c == nullptr) return nullptr;
    std::memcpy(c, s, n);
    c[n] = '\0';
    return c;
}

void apaga(char *s) {
    if (s == nullptr) return;
    explicit_bzero(s, std::strlen(s));
    std::free(s);
}

// Stores the entry; false when memory runs out (nothing thrown, so that the caller wipes its copies first).
bool guarda(ParamAdic *p, const char *chave, const char *valor) {
    if (p->entradas == nullptr) {
        p->entradas = ZDIC_constroi();
        if (p->entradas == nullptr) return false;
        ZDIC_muda_opcoes(p->entradas, ZDIC_OPC_SEM_CAIXA | ZDIC_OPC_APAGA);
    }
    esquece_texto(p);
    return ZDIC_guarda(p->entradas, chave, valor) != 0;
}

// The entry of the key s[chave, chave + n_chave) and the value s[valor, valor + n_valor), through copies that are
// wiped before they go.
void poe_trecho(ParamAdic *p, const char *chave, size_t n_chave, const char *valor, size_t n_valor) {
    char *k = copia(chave, n_chave);
    char *v = copia(valor, n_valor);
    const bool ok = k != nullptr && v != nullptr && guarda(p, k, v);
    apaga(k);
    apaga(v);
    if (!ok) lanca(kSemMemoria, 0);
}

// A number list from just after its "[": runs of digits are numbers (past INT_MAX they stay at INT_MAX), any
// other character is skipped, and "]" or the end of the text ends the list. Returns the position after it.
size_t le_lista(ParamAdic *p, const char *s, size_t i, size_t n) {
    while (i < n) {
        if (digito(s[i])) {
            long long numero = 0;
            while (i < n && digito(s[i])) {
                if (numero < INT_MAX) numero = numero * 10 + (s[i] - '0');
                ++i;
            }
            ParamAdic_poe_codigo(p, numero > INT_MAX ? INT_MAX : static_cast<int>(numero));
            if (i >= n) break;
        }
        if (s[i++] == ']') break;
    }
    return i;
}

const char *procura(const char *s, size_t i, size_t n, const char *quais) {
    for (; i < n; ++i)
        if (std::strchr(quais, s[i]) != nullptr) return s + i;
    return nullptr;
}

// A brace block from just after its "{": key=value pairs until the end of the text or a "}" where a key would
// begin. Returns the position after it.
size_t le_bloco(ParamAdic *p, const char *s, size_t i, size_t n) {
    for (;;) {
        while (i < n && espaco(s[i])) ++i;
        if (i >= n) return n;
        if (s[i] == '}') return i + 1;
        const char *igual = procura(s, i, n, "=");
        if (igual == nullptr) lanca(kChaveMalFormada, kLinhaChaveMalFormada);
        const char *chave = s + i;
        const size_t n_chave = static_cast<size_t>(igual - chave);
        i = static_cast<size_t>(igual - s) + 1;
        while (i < n && espaco(s[i])) ++i;
        const char *valor = s + i;
        size_t fim;
        if (i < n && s[i] == '"') {
            const char *fecha = procura(s, i + 1, n, "\"");
            if (fecha == nullptr) lanca(kAspasAbertas, kLinhaAspasAbertas);
            fim = static_cast<size_t>(fecha - s) + 1;
        } else if (procura(s, i, n, "=") != nullptr) {
            const char *separador = procura(s, i, n, ";}");
            if (separador == nullptr) lanca(kValorMalFormado, kLinhaValorMalFormado);
            fim = static_cast<size_t>(separador - s);
        } else {
            // The last value of the text: it may hold ";".
            const char *fecha = procura(s, i, n, "}");
            fim = fecha != nullptr ? static_cast<size_t>(fecha - s) : n;
        }
        poe_trecho(p, chave, n_chave, valor, fim - i);
        i = fim;
        if (i < n && s[i] == ';') {
            ++i;
        } else if (i < n && s[i] == '}') {
            return i + 1;
        }
    }
}

// Where a value written as it is reads back as itself: anywhere in a block, only as the last value of the text
// (it holds ";", which the reader takes in a value only when no "=" follows), or nowhere.
enum class Lugar { qualquer, ultimo, nenhum };

Lugar lugar_do_valor(const char *v) {
    if (espaco(v[0])) return Lugar::nenhum;  // the reader skips blanks after "="
    if (v[0] == '"') {
        // A quoted value runs to the next quote, and the block must go on right after it.
        const char *fecha = std::strchr(v + 1, '"');
        return fecha != nullptr && fecha[1] == '\0' ? Lugar::qualquer : Lugar::nenhum;
    }
    if (std::strchr(v, '}') != nullptr) return Lugar::nenhum;
    if (std::strchr(v, ';') == nullptr) return Lugar::qualquer;
    return std::strchr(v, '=') == nullptr ? Lugar::ultimo : Lugar::nenhum;
}

// A key reads back as itself when the reader neither skips its first character nor ends it early.
bool chave_legivel(const char *k) { return !espaco(k[0]) && k[0] != '}' && std::strchr(k, '=') == nullptr; }

// The entry whose value may only be written last (NULL when none). Throws when an entry cannot be written so
// that it reads back as itself: the caller then keeps the application's own text.
ZDIC_ITEM *confere_entradas(ZDIC *entradas) {
    ZDIC_ITEM *ultima = nullptr;
    for (ZDIC_ITEM *it = ZDIC_inicio(entradas); it != ZDIC_fim(entradas); ZDIC_IT_anda(&it)) {
        if (!chave_legivel(ZDIC_IT_getChave(it))) lanca(kChaveMalFormada, kLinhaChaveMalFormada);
        const Lugar lugar = lugar_do_valor(ZDIC_IT_getValor(it));
        if (lugar == Lugar::nenhum || (lugar == Lugar::ultimo && ultima != nullptr)) {
            lanca(kValorMalFormado, kLinhaValorMalFormado);
        }
        if (lugar == Lugar::ultimo) ultima = it;
    }
    return ultima;
}

void poe_entrada(ZStream *s, ZDIC_ITEM *it, bool primeira) {
    if (!primeira) ZStream_put(s, ';');
    ZStream_puts(s, ZDIC_IT_getChave(it));
    ZStream_put(s, '=');
    ZStream_puts(s, ZDIC_IT_getValor(it));
}

}  // namespace

const ZDefinicaoRtti *ParamAdic_rtti(void) { return &kDefinicao; }

void ParamAdic_le(ParamAdic *p, const char *texto) {
    const char *s = texto != nullptr ? texto : "";
    const size_t n = std::strlen(s);
    size_t i = 0;
    while (i < n) {
        if (s[i] == '[') {
            i = le_lista(p, s, i + 1, n);
        } else if (s[i] == '{') {
            i = le_bloco(p, s, i + 1, n);
        } else {
            ++i;
        }
    }
}

void ParamAdic_poe_codigo(ParamAdic *p, int codigo) {
    ZalocaObjeto(&p->codigos, ZVetor_rtti);
    esquece_texto(p);
    ZVetor_poe(p->codigos, reinterpret_cast<void *>(static_cast<intptr_t>(codigo)));
}

void ParamAdic_poe(ParamAdic *p, const char *chave, const char *valor) {
    if (!guarda(p, chave, valor)) lanca(kSemMemoria, 0);
}

const char *ParamAdic_texto(ParamAdic *p) {
    if (p->texto != nullptr) return ZStream_str(p->texto);
    ZDIC_ITEM *ultima = p->entradas != nullptr ? confere_entradas(p->entradas) : nullptr;
    ZalocaObjeto(&p->texto, ZStream_rtti);
    ZStream_setModoSeguro(p->texto, 1);
    ZStream_aloca(p->texto, 0);  // an empty object still gives a text
    if (p->codigos != nullptr) {
        ZStream_put(p->texto, '[');
        for (ZVetorIt it = ZVetor_inicio(p->codigos); it != ZVetor_fim(p->codigos); ZVetorIt_anda(&it)) {
            ZStream_printf(p->texto, "%d;", static_cast<int>(reinterpret_cast<intptr_t>(*it)));
        }
        ZStream_puts(p->texto, "];");
    }
    if (p->entradas != nullptr) {
        // Key order, except that a value holding ";" goes last, the one place where it reads back whole.
        ZStream_put(p->texto, '{');
        bool primeira = true;
        for (ZDIC_ITEM *it = ZDIC_inicio(p->entradas); it != ZDIC_fim(p->entradas); ZDIC_IT_anda(&it)) {
            if (it == ultima) continue;
            poe_entrada(p->texto, it, primeira);
            primeira = false;
        }
        if (ultima != nullptr) poe_entrada(p->texto, ultima, primeira);
        ZStream_put(p->texto, '}');
    }
    return ZStream_str(p->texto);
}

}  // namespace tefsitef

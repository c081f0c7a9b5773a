// The parameters object: making it from a parameter text, its accessors, and the entry it drives.
#include "pvfieldentry.h"

#include "entry_internal.h"
#include "fieldentry_internal.h"
#include "pvvalueentry.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Only sizes 1..21 have a table entry, so every conversion and entry checks this first.
bool tamanho_valido(const PARPREE *o) { return o != nullptr && o->tamanho >= 1 && o->tamanho <= 21; }

// Clamps to a byte's range; for example, a maximo of 3 with 5 decimals gives -2, which becomes 0.
uint8_t byte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Starts from the object's current settings, so a text changes only the items it names and leaves
// the rest as they were.
pvfieldentry::Campos campos_de(const PARPREE *o) {
    pvfieldentry::Campos c;
    c.zerar_antes = o->zerar_antes != 0;
    c.sigilo = o->sigilo != 0;
    c.auto_enter = o->auto_enter != 0;
    c.tecla = o->tecla_automatico;
    c.casas = o->casas;
    c.tamanho = o->tamanho;
    c.ocultar = o->ocultar;
    c.formatador = o->formatador;
    c.tem_valor = o->valor_inicial != nullptr;
    if (c.tem_valor) c.valor = o->valor_inicial;
    c.dados = o->dados;
    c.tipo = o->tipo;
    return c;
}

// The value is copied before anything is written, so on allocation failure the object stays
// unchanged; the old value is freed only once its replacement exists.
bool grava(PARPREE *o, const pvfieldentry::Campos &c) {
    bool ok = true;
    char *valor = pvfieldentry::copia_valor(c, ok);
    if (!ok) return false;
    std::free(o->valor_inicial);
    o->valor_inicial = valor;
    o->zerar_antes = c.zerar_antes;
    o->sigilo = c.sigilo;
    o->auto_enter = c.auto_enter;
    // The reader masks both key and hide character to 0..255, so narrowing them to a byte loses
    // nothing.
    o->tecla_automatico = static_cast<uint8_t>(c.tecla);
    o->casas = c.casas;
    o->tamanho = c.tamanho;
    o->ocultar = static_cast<uint8_t>(c.ocultar);
    o->formatador = c.formatador;
    o->dados = c.dados;
    o->tipo = c.tipo;
    return true;
}

}  // namespace

// calloc zeroes every field, so a new object has no value, size 0 and no decimals; only the
// formatter gets a default.
PARPREE *PARPREE_cria_vazio(void) {
    auto *o = static_cast<PARPREE *>(std::calloc(1, sizeof(PARPREE)));
    if (o != nullptr) o->formatador = Zformint;
    return o;
}

PARPREE *PARPREE_cria_montando(const char *texto, va_list *args) {
    PARPREE *o = PARPREE_cria_vazio();
    // A failed read destroys the half-built object, so the caller gets either a complete object or
    // NULL.
    if (o != nullptr && !PARPREE_monta(o, texto, args)) {
        PARPREE_destroi(o);
        return nullptr;
    }
    return o;
}

int PARPREE_monta(PARPREE *o, const char *texto, va_list *args) {
    if (o == nullptr) return 0;
    // A bad_alloc from the string copies in Campos becomes 0; grava runs last, so the object is
    // then left as it was.
    try {
        pvfieldentry::Campos c = campos_de(o);
        pvfieldentry::le_parametros(c, texto, args, pvfieldentry::Forma::objeto);
        return grava(o, c) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

void PARPREE_destroi(PARPREE *o) {
    if (o == nullptr) return;
    std::free(o->valor_inicial);
    std::free(o);
}

int PARPREE_deve_zerar_antes(const PARPREE *o) { return o != nullptr ? o->zerar_antes : 0; }
int PARPREE_com_sigilo(const PARPREE *o) { return o != nullptr ? o->sigilo : 0; }
int PARPREE_com_auto_enter(const PARPREE *o) { return o != nullptr ? o->auto_enter : 0; }
int PARPREE_tecla_para_automatico(const PARPREE *o) { return o != nullptr ? o->tecla_automatico : 0; }
int PARPREE_casas_decimais(const PARPREE *o) { return o != nullptr ? o->casas : 0; }
int PARPREE_tamanho_na_memoria(const PARPREE *o) { return o != nullptr ? o->tamanho : 0; }
int PARPREE_caracter_para_ocultar(const PARPREE *o) { return o != nullptr ? o->ocultar : 0; }
const char *PARPREE_valor_inicial(const PARPREE *o) { return o != nullptr ? o->valor_inicial : nullptr; }
ZFORMATADOR PARPREE_funcao_de_formatacao(const PARPREE *o) { return o != nullptr ? o->formatador : nullptr; }
int PARPREE_tipo_de_campo(const PARPREE *o) { return o != nullptr ? o->tipo : 0; }
void *PARPREE_aponta_dados_adicionais(const PARPREE *o) { return o != nullptr ? o->dados : nullptr; }

// The narrow parse drops what does not fit, so the field's own digits are compared with the typed number's.
int PARPREE_converteu_para_binario(const PARPREE *o, void *destino, const char *texto) {
    if (!tamanho_valido(o) || destino == nullptr) return 0;
    const char *t = texto != nullptr ? texto : "";
    // The parse goes into this scratch buffer, larger than the widest size, so destino is written
    // only on success.
    uint8_t lido[40] = {};
    ZBINARIO_atobfixo(o->tamanho, lido, t, o->casas);
    char digitos[PARPREE_TEXTO];
    // Printed back with 0 decimals, these are the stored integer digits. Take size 2 with 1
    // decimal and "7000": the scaled digits are 70000, which two bytes cannot hold, so the strings
    // differ and 0 is returned.
    ZBINARIO_btoafixo(o->tamanho, digitos, lido, 0);
    if (pventry::digitos_escalados(t, o->casas) != digitos) return 0;
    // Only the field's own bytes are copied; bytes past it are never touched.
    std::memcpy(destino, lido, static_cast<size_t>(o->tamanho));
    return 1;
}

char *PARPREE_converte_para_texto(const PARPREE *o, char *out, const void *valor) {
    if (!tamanho_valido(o) || valor == nullptr) {
        // out gets an empty string even for an invalid object, so it must always point to writable
        // memory.
        out[0] = '\0';
        return out;
    }
    return ZBINARIO_btoafixo(o->tamanho, out, valor, o->casas);
}

int PARPREE_bits_preenchimento(const PARPREE *o) {
    if (o == nullptr) return 0;
    // For example, "c=2,g,e" gives all three bits, while a fresh object gives 0.
    return (o->casas > 0 ? ZMODO_PONTO : 0) | (o->sigilo ? ZMODO_OCULTO : 0) | (o->auto_enter ? ZMODO_AUTO_FIM : 0);
}

// Runs once before the entry loop. Zeroing comes first so that the preloaded text shows zero. An
// initial value wins over the field's text, and a hidden field with no initial value starts empty
// so its stored value is not shown.
void PARPREE_prepara_janela_A(const PARPREE *o, JANELA *janela, void *valor) {
    if (o == nullptr || janela == nullptr) return;
    if (o->zerar_antes && tamanho_valido(o) && valor != nullptr) std::memset(valor, 0, static_cast<size_t>(o->tamanho));
    if (o->valor_inicial != nullptr) {
        pventry::pre_carrega(janela, o->valor_inicial);
    } else if (o->sigilo) {
        janela->pre_carregado[0] = '\0';
    } else {
        char texto[PARPREE_TEXTO];
        pventry::pre_carrega(janela, PARPREE_converte_para_texto(o, texto, valor));
    }
}

// Runs before every attempt: with maximo 8 and 2 decimals, the window allows 6 digits before the
// point and 2 after.
void PARPREE_prepara_janela_B(const PARPREE *o, JANELA *janela, const char *prompt, int maximo,
                              const uint8_t *fins) {
    if (o == nullptr || janela == nullptr) return;
    janela->prompt = prompt != nullptr ? prompt : "";
    janela->formatador = o->formatador != nullptr ? o->formatador : Zformint;
    janela->teclas_fim = fins;
    janela->max_antes = byte(maximo - o->casas);
    janela->max_depois = byte(o->casas);
    // The hide character becomes the process's echo character, and stays so after the entry.
    if (o->ocultar != 0) (_ptrformato != nullptr ? _ptrformato : &ZZdefform)->car_eco = static_cast<char>(o->ocultar);
}

void PARPREE_acerta_tecfim(const PARPREE *o) {
    // Only a tecfim of 255 is replaced, and only when automatic end is on and a key was set.
    if (o != nullptr && o->auto_enter && o->tecla_automatico != 0 && tecfim == 255) tecfim = o->tecla_automatico;
}

int PARPREE_ajustou_apos_preenchimento(const PARPREE *o, JANELA *janela, void *valor) {
    if (o == nullptr || janela == nullptr) return 1;
    PARPREE_acerta_tecfim(o);
    // When nantes and ndepois are both zero, the value is left as it is and the loop ends.
    if (nantes == 0 && ndepois == 0) return 1;
    // A number that does not fit returns 0, and the handler runs the entry again.
    return PARPREE_converteu_para_binario(o, valor, janela->texto);
}

int PARPREE_tratador_de_preenchimento(PARPREE *o, const char *prompt, int maximo, void *valor,
                                      const uint8_t *fins) {
    JANELA *j = pventry::janela(pree_janela);
    if (!tamanho_valido(o) || valor == nullptr || j == nullptr) return 0;
    PARPREE_prepara_janela_A(o, j, valor);
    // Stage A is not repeated, so a retry does not reload the initial text; the loop ends only
    // once the adjustment returns 1.
    do {
        PARPREE_prepara_janela_B(o, j, prompt, maximo, fins);
        SINT_manip_info(j, ZMODO_PROMPT | ZMODO_RECOMECA | ZMODO_LE | PARPREE_bits_preenchimento(o));
    } while (!PARPREE_ajustou_apos_preenchimento(o, j, valor));
    return 1;
}

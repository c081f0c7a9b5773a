// The library state and its plain accessors, the server settings, and the records shared with the application.
#include <cstdlib>
#include <cstring>

#include "tefsitef_internal.h"

// Exported with C linkage, and it is the text that ZCLISTF_versao_da_biblioteca returns.
extern "C" const char ZCLISTF_texto_id_versao[] = "ZCLISTF 1.10.2";

namespace tefsitef {

// A function-local static: the state is built on the first call and shared by every caller after
// that, and C++11 makes that first build thread-safe.
Estado &estado() {
    static Estado e;
    return e;
}

// A null record gives three empty texts, so callers can pass the fields to the log and to the
// library without checking for null.
Documento documento_de(const ZCLISTF_informacoes *doc) {
    if (doc == nullptr) return {"", "", ""};
    return {doc->documento, doc->data, doc->hora};
}

}  // namespace tefsitef

namespace {

using tefsitef::estado;
using tefsitef::log_ligado;

// A copy of at most max characters and a NUL (NULL as empty).
void copia(char *destino, const char *texto, size_t max) {
    // strnlen never reads more than max characters, so the source need not end within them. The
    // destination needs max+1 bytes, which is why callers pass sizeof - 1. With max 3, "abcdef"
    // becomes "abc".
    const size_t n = texto != nullptr ? strnlen(texto, max) : 0;
    if (n > 0) std::memcpy(destino, texto, n);
    destino[n] = '\0';
}

}  // namespace

extern "C" {

// ---- Mode, settings, PIN-pad values, hooks -------------------------------------------------------------------

int ZCLISTF_pega_modo(void) { return estado().modo; }

// Any value is stored as given, without a check against the known modes.
int ZCLISTF_muda_modo(int modo) {
    estado().modo = modo;
    return modo;
}

int ZCLISTF_mod_default(void) { return ZCLISTF_MODO_ATIVO; }

// The log shows the values as passed, before each text is cut to the size of its field. Returns n.
int ZCLISTF_salva_parametros(const char *servidor, const char *host, int porta, const char *codigo1,
                             const char *codigo2, int n) {
    if (log_ligado())
        ZCLISTF_log_print("salva_parametros(\"%s\",\"%s:%d\",\"%s\",\"%s\",%d)", tefsitef::ou_nulo(servidor),
                          tefsitef::ou_nulo(host), porta, tefsitef::ou_nulo(codigo1), tefsitef::ou_nulo(codigo2),
                          n);
    tefsitef::Estado &e = estado();
    copia(e.servidor, servidor, sizeof e.servidor - 1);
    copia(e.host, host, sizeof e.host - 1);
    e.porta = porta;
    copia(e.codigo1, codigo1, sizeof e.codigo1 - 1);
    copia(e.codigo2, codigo2, sizeof e.codigo2 - 1);
    e.n = n;
    return n;
}

// A negative argument leaves that setting unchanged. c1 and c2 are stored as single chars, so only
// their low byte is kept.
int ZCLISTF_salva_modo_config(int flags, int c1, int c2) {
    tefsitef::Estado &e = estado();
    if (flags >= 0) e.flags_config = flags;
    if (c1 >= 0) e.versao1 = static_cast<char>(c1);
    if (c2 >= 0) e.versao2 = static_cast<char>(c2);
    return 0;
}

// No connection is made here: the result only says whether the library is active (0) or not
// (ZCLISTF_INATIVO).
int ZCLISTF_conecta(unsigned int n) {
    if (log_ligado()) ZCLISTF_log_print("%s(%u)...", "conecta", n);
    const int r = tefsitef::ativo() ? 0 : ZCLISTF_INATIVO;
    if (log_ligado()) ZCLISTF_log_print("%s(%u)=%d.", "conecta", n, r);
    return r;
}

void ZCLISTF_desconecta(void) {
    if (log_ligado()) ZCLISTF_log_print("%s()...", "desconecta");
    if (log_ligado()) ZCLISTF_log_print("%s().", "desconecta");
}

// The port is only logged, not stored; ZCLISTF_pin_muda_porta is what keeps it.
int ZCLISTF_porta_do_pin(int porta) {
    if (log_ligado()) ZCLISTF_log_print("%s(%d)...", "porta_do_pin", porta);
    return tefsitef::ativo() ? 0 : ZCLISTF_INATIVO;
}

int ZCLISTF_velocidade_do_pin(int velocidade) {
    if (log_ligado()) ZCLISTF_log_print("%s(%d)...", "velocidade_do_pin", velocidade);
    return tefsitef::ativo() ? 0 : ZCLISTF_INATIVO;
}

int ZCLISTF_pin_pega_porta(void) { return estado().pin_porta; }

int ZCLISTF_pin_muda_porta(int porta) {
    estado().pin_porta = porta;
    return porta;
}

int ZCLISTF_pin_pega_veloc(void) { return estado().pin_veloc; }

int ZCLISTF_pin_muda_veloc(int velocidade) {
    estado().pin_veloc = velocidade;
    return velocidade;
}

// The hook is called between the automatic steps of the dialogue. Returns the new hook, not the
// previous one.
ZCLISTF_escalador_t ZCLISTF_programa_escalador(ZCLISTF_escalador_t escalador) {
    estado().escalador = escalador;
    return escalador;
}

ZCLISTF_exibidor_t ZCLISTF_programa_exibidor(ZCLISTF_exibidor_t exibidor) {
    estado().exibidor = exibidor;
    return exibidor;
}

int ZCLISTF_pega_falha(void) { return 0; }
void ZCLISTF_inicializa_argumentos(void) {}
void ZCLISTF_finaliza_argumentos(void) {}
int ZCLISTF_tratou_argumento(const char *) { return 0; }
const char *ZCLISTF_versao_da_biblioteca(void) { return ZCLISTF_texto_id_versao; }

// ---- Records --------------------------------------------------------------------------------------------------

ZCLISTF_informacoes *ZCLISTF_prepara_informacoes(ZCLISTF_informacoes *informacoes, const char *documento,
                                                 const char *data, const char *hora) {
    if (informacoes == nullptr) return nullptr;
    copia(informacoes->documento, documento, sizeof informacoes->documento - 1);
    copia(informacoes->data, data, sizeof informacoes->data - 1);
    copia(informacoes->hora, hora, sizeof informacoes->hora - 1);
    return informacoes;
}

// The whole record is zeroed, and both blocks start without memory. Their first allocation happens
// on first use, for example when a step empties the buffer.
ZCLISTF_info *ZCLISTF_info_cria(ZCLISTF_info *info) {
    if (info == nullptr) return nullptr;
    std::memset(info, 0, sizeof *info);
    ZCLISTF_mem_cria(&info->buffer);
    ZCLISTF_mem_cria(&info->texto_mantido);
    return info;
}

// Frees both blocks but not the record itself, which is left with empty blocks and can be used
// again.
ZCLISTF_info *ZCLISTF_info_destroi(ZCLISTF_info *info) {
    if (info == nullptr) return nullptr;
    ZCLISTF_mem_destroi(&info->buffer);
    ZCLISTF_mem_destroi(&info->texto_mantido);
    return info;
}

// Does not free anything. Calling it on a block that holds text drops the pointer, so
// ZCLISTF_mem_destroi is the call for a block in use.
ZCLISTF_mem *ZCLISTF_mem_cria(ZCLISTF_mem *mem) {
    if (mem == nullptr) return nullptr;
    mem->texto = nullptr;
    mem->capacidade = 0;
    mem->tamanho = 0;
    return mem;
}

// free(nullptr) does nothing, so an empty block can be destroyed any number of times.
ZCLISTF_mem *ZCLISTF_mem_destroi(ZCLISTF_mem *mem) {
    if (mem == nullptr) return nullptr;
    std::free(mem->texto);
    return ZCLISTF_mem_cria(mem);
}

// A block that is large enough is kept: with capacity 10, asking for 4 keeps the block and its
// tamanho, while asking for 20 frees it and allocates 20 zeroed bytes.
int ZCLISTF_mem_aloca(ZCLISTF_mem *mem, int tamanho) {
    if (mem == nullptr) return ZCLISTF_SEM_MEMORIA;
    if (mem->texto != nullptr && mem->capacidade < tamanho) ZCLISTF_mem_destroi(mem);
    if (mem->texto != nullptr) return 0;
    const size_t n = tamanho > 0 ? static_cast<size_t>(tamanho) : 0;
    // A block of at least one byte, so that a zero size still holds an empty text.
    mem->texto = static_cast<char *>(std::calloc(n > 0 ? n : 1, 1));
    if (mem->texto == nullptr) return ZCLISTF_SEM_MEMORIA;
    mem->capacidade = static_cast<int32_t>(n);
    mem->tamanho = 0;
    return 0;
}

int ZCLISTF_mem_guarda_texto(ZCLISTF_mem *mem, const char *texto) {
    if (texto == nullptr) texto = "";
    const size_t n = std::strlen(texto);
    // Keeps n + 1 within int32_t before it is converted for the allocation.
    if (n >= INT32_MAX) return ZCLISTF_SEM_MEMORIA;
    const int r = ZCLISTF_mem_aloca(mem, static_cast<int>(n + 1));
    if (r != 0) return r;
    // The text may be the block's own (a step's buffer kept in texto_mantido is another block).
    std::memmove(mem->texto, texto, n + 1);
    // tamanho counts the NUL, so "abc" gives 4.
    mem->tamanho = static_cast<int32_t>(n + 1);
    return 0;
}

// Keeps any existing block of at least one byte, so emptying never shrinks a block.
int ZCLISTF_mem_deixa_vazio(ZCLISTF_mem *mem) {
    const int r = ZCLISTF_mem_aloca(mem, 1);
    if (r != 0) return r;
    mem->texto[0] = '\0';
    mem->tamanho = 1;
    return 0;
}

// Appends one byte without a NUL after it, and fails once tamanho reaches capacity: with capacity
// 4 and tamanho 4 nothing is written.
int ZCLISTF_mem_mais_um(ZCLISTF_mem *mem, int c) {
    if (mem == nullptr || mem->texto == nullptr || mem->tamanho >= mem->capacidade) return ZCLISTF_SEM_MEMORIA;
    mem->texto[mem->tamanho++] = static_cast<char>(c);
    return 0;
}

}  // extern "C"

// The parsers of a filter's one-line definition text.
#include "pvtextfilter.h"
#include "textfilter_internal.h"

#include <cstdint>

using pvfiltxt::eh_fim;

namespace {

// The operator's code is its index plus one: '.' is 1, '=' 2, '!' 3, '>' 4, ']' 5, '<' 6, '[' 7.
constexpr char kOperadores[] = ".=!>]<[";  // operators 1 to 7
// Eight digits at most keep the column at or below 99,999,999, so coluna*10 cannot overflow
// int32_t.
constexpr int kMaxDigitos = 8;

const char *pula_brancos(const char *p) {
    while (pvfiltxt::eh_branco(*p)) ++p;
    return p;
}

bool eh_digito(char c) { return c >= '0' && c <= '9'; }

bool eh_condicao(char c) { return c == 'C' || c == 'c'; }

// The loop stops at the table's terminator, so '\0' is never taken for an operator and gives
// FILTXT_OP_NENHUM.
int operador_de(char c) {
    for (int i = 0; kOperadores[i] != '\0'; ++i) {
        if (kOperadores[i] == c) return i + 1;
    }
    return FILTXT_OP_NENHUM;
}

}  // namespace

// Reads blanks, a 1-based column, blanks, a delimiter, then text up to that same delimiter;
// returns the character after the closing delimiter, or nullptr. Example: "12 /abc/" stores column
// 11 and text "abc".
const char *FILTXTCPO_pega_definicao(FILTXTCPO *campo, const char *texto, int armazena) {
    if (texto == nullptr) return nullptr;
    const char *p = pula_brancos(texto);
    int32_t coluna = 0;
    int digitos = 0;
    for (; eh_digito(*p); ++p) {
        if (++digitos > kMaxDigitos) return nullptr;
        coluna = coluna * 10 + (*p - '0');
    }
    // Column 0 is refused because columns are 1-based; 11 is stored for 12.
    if (digitos == 0 || coluna == 0) return nullptr;
    p = pula_brancos(p);
    const char delimitador = *p;
    if (eh_fim(delimitador)) return nullptr;
    const char *inicio = ++p;
    // The closing delimiter must come before the text ends, or the definition is refused.
    for (; *p != delimitador; ++p) {
        if (eh_fim(*p)) return nullptr;
    }
    if (armazena != 0 && campo != nullptr) {
        const int tamanho = static_cast<int>(p - inicio);
        // An empty text between the delimiters clears the field, since FILTXTCPO_armazena refuses
        // a length of 0.
        if (tamanho == 0) {
            FILTXTCPO_libera_memoria(campo);
        } else if (FILTXTCPO_armazena(campo, coluna - 1, inicio, tamanho) == 0) {
            return nullptr;
        }
    }
    return p + 1;
}

const char *FILTXTCOND_pega_definicao(FILTXTCOND *cond, const char *texto) {
    if (texto == nullptr) return nullptr;
    const char *p = pula_brancos(texto);
    if (!eh_condicao(*p)) return nullptr;
    const int sem_caso = *p == 'C' ? FILTXT_SEM_CASO : 0;
    p = pula_brancos(p + 1);
    const int operador = operador_de(*p);
    if (operador == FILTXT_OP_NENHUM) return nullptr;
    // Parsing into a local field leaves cond untouched on failure; on success the old field is
    // freed and its place takes the new one along with its text.
    FILTXTCPO campo;
    FILTXTCPO_cria(&campo);
    const char *depois = FILTXTCPO_pega_definicao(&campo, p + 1, 1);
    // With cond null the definition is only checked, and the position after it is returned.
    if (depois == nullptr || cond == nullptr) {
        FILTXTCPO_destroi(&campo);
        return depois;
    }
    FILTXTCPO_destroi(&cond->campo);
    cond->campo = campo;
    cond->operador = operador | sem_caso;
    return depois;
}

// Takes up to 2 conditions and then up to 4 fields, needs at least one of each and nothing after
// them; any failure leaves the filter reset, not half filled.
int FILTXT4_pegou_definicao(FILTXT4 *filtro, const char *definicao) {
    if (filtro == nullptr) return 0;
    FILTXT4_cria_simples(filtro);
    if (definicao == nullptr) return 0;
    const char *p = definicao;
    int condicoes = 0;
    int campos = 0;
    for (p = pula_brancos(p); condicoes < 2 && eh_condicao(*p); p = pula_brancos(p)) {
        p = FILTXTCOND_pega_definicao(&filtro->condicao[condicoes++], p);
        if (p == nullptr) break;
    }
    for (; p != nullptr && campos < 4 && eh_digito(*p); p = pula_brancos(p)) {
        p = FILTXTCPO_pega_definicao(&filtro->alteracao[campos++], p, 1);
        if (p == nullptr) break;
    }
    // Trailing blanks were skipped by the loop step, so only the end of the text may follow the
    // last field.
    if (p != nullptr && condicoes > 0 && campos > 0 && eh_fim(*p)) return 1;
    FILTXT4_destroi(filtro);
    FILTXT4_cria_simples(filtro);
    return 0;
}

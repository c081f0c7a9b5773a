// Conditions and the four-replacement filter built by calls.
#include "pvtextfilter.h"

namespace {

// Maps an operator to the comparison results that satisfy it. FILTXT_CMP_AUSENTE appears in no
// case, so every comparing operator is false where the field's text is absent, and any unlisted
// operator falls to false.
bool vale(int operador, int resultado) {
    switch (operador) {
        case FILTXT_OP_IGUAL: return resultado == FILTXT_CMP_IGUAL;
        // Accepts only a greater or a smaller text, so a line too short to compare makes "!" false
        // as well, not true.
        case FILTXT_OP_DIFERENTE: return resultado == FILTXT_CMP_MAIOR || resultado == FILTXT_CMP_MENOR;
        case FILTXT_OP_MAIOR: return resultado == FILTXT_CMP_MAIOR;
        case FILTXT_OP_MAIOR_IGUAL: return resultado == FILTXT_CMP_MAIOR || resultado == FILTXT_CMP_IGUAL;
        case FILTXT_OP_MENOR: return resultado == FILTXT_CMP_MENOR;
        case FILTXT_OP_MENOR_IGUAL: return resultado == FILTXT_CMP_MENOR || resultado == FILTXT_CMP_IGUAL;
        default: return false;
    }
}

}  // namespace

void FILTXTCOND_cria(FILTXTCOND *cond) {
    if (cond == nullptr) return;
    cond->operador = FILTXT_OP_NENHUM;
    FILTXTCPO_cria(&cond->campo);
}

void FILTXTCOND_destroi(FILTXTCOND *cond) {
    if (cond == nullptr) return;
    FILTXTCPO_destroi(&cond->campo);
    cond->operador = FILTXT_OP_NENHUM;
}

void FILTXTCOND_armazena(FILTXTCOND *cond, int operador, int coluna, const char *texto, int tamanho) {
    if (cond == nullptr) return;
    cond->operador = operador;
    FILTXTCPO_armazena(&cond->campo, coluna, texto, tamanho);
}

int FILTXTCOND_verdadeira(const FILTXTCOND *cond, const char *linha, const char *linha2) {
    if (cond == nullptr) return 0;
    // The case bit sits above the low byte, so FILTXT_OP_IGUAL | FILTXT_SEM_CASO (0x102) reduces
    // to 2 here.
    const int operador = cond->operador & 0xFF;
    if (operador == FILTXT_OP_NENHUM) return 0;
    // Holds without reading either line, so null lines pass too.
    if (operador == FILTXT_OP_SEMPRE) return 1;
    const int sem_caso = (cond->operador & FILTXT_SEM_CASO) != 0;
    return vale(operador, FILTXTCPO_compara(&cond->campo, linha, linha2, sem_caso)) ? 1 : 0;
}

void FILTXT4_cria_simples(FILTXT4 *filtro) {
    if (filtro == nullptr) return;
    for (FILTXTCOND &c : filtro->condicao) FILTXTCOND_cria(&c);
    for (FILTXTCPO &a : filtro->alteracao) FILTXTCPO_cria(&a);
    // The second slot always holds, so a filter needs only its first condition set. Until that is
    // stored, the first stays FILTXT_OP_NENHUM and FILTXT4_processa applies nothing.
    filtro->condicao[1].operador = FILTXT_OP_SEMPRE;
}

void FILTXT4_cria_com_condicao(FILTXT4 *filtro, int operador, int coluna, const char *texto, int tamanho) {
    if (filtro == nullptr) return;
    FILTXT4_cria_simples(filtro);
    FILTXTCOND_armazena(&filtro->condicao[0], operador, coluna, texto, tamanho);
}

int FILTXT4_guarda_alteracao(FILTXT4 *filtro, int coluna, const char *texto, int tamanho) {
    if (filtro == nullptr) return 0;
    for (FILTXTCPO &a : filtro->alteracao) {
        // Slots fill in call order, which is also the order in which they are applied. A store
        // that fails, such as an empty text, keeps the slot free and returns 0.
        if (FILTXTCPO_ocupado(&a) == 0) return FILTXTCPO_armazena(&a, coluna, texto, tamanho);
    }
    return 0;
}

int FILTXT4_processa(const FILTXT4 *filtro, char *linha, const char *linha_cond, int tamanho_buffer,
                     const char *linha2) {
    if (filtro == nullptr || linha == nullptr) return 0;
    const char *cond = linha_cond != nullptr ? linha_cond : linha;
    for (const FILTXTCOND &c : filtro->condicao) {
        // Both conditions are tested on cond, not on linha, and the first false one returns before
        // any replacement touches the line.
        if (FILTXTCOND_verdadeira(&c, cond, linha2) == 0) return 0;
    }
    // Replacements run in slot order, so a later one that overlaps an earlier one overwrites it.
    for (const FILTXTCPO &a : filtro->alteracao) FILTXTCPO_modifica(&a, linha, tamanho_buffer, linha2);
    return 1;
}

void FILTXT4_destroi(FILTXT4 *filtro) {
    if (filtro == nullptr) return;
    for (FILTXTCOND &c : filtro->condicao) FILTXTCOND_destroi(&c);
    for (FILTXTCPO &a : filtro->alteracao) FILTXTCPO_destroi(&a);
}

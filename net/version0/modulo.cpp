// Module records: their fields, name and version comparison, and the check against an official record.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "versao0_interno.h"

namespace {

// Replaces *campo with a copy of texto (NULL clears it); false when no copy could be made.
bool troca(char **campo, const char *texto) {
    char *copia = nullptr;
    // The copy is made before the old text is freed, so a failed copy leaves the field unchanged.
    if (texto != nullptr && (copia = strdup(texto)) == nullptr) return false;
    std::free(*campo);
    *campo = copia;
    return true;
}

const char *ou_vazio(const char *s) { return s != nullptr ? s : ""; }

// Reduces a difference to -1, 0 or 1.
int sinal(long v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool fim_de_segmento(char c) { return c == '\0' || c == '.'; }

// The leading digits of two segments as numbers, compared without converting (no overflow).
int compara_numeros(const char **pa, const char **pb) {
    // Leading zeros are skipped but a final zero is kept, so "007" reads as "7" and "0" stays "0";
    // both pointers are then moved past their digits.
    const char *a = *pa;
    const char *b = *pb;
    while (*a == '0' && std::isdigit(static_cast<unsigned char>(a[1]))) ++a;
    while (*b == '0' && std::isdigit(static_cast<unsigned char>(b[1]))) ++b;
    const char *fa = a;
    const char *fb = b;
    while (std::isdigit(static_cast<unsigned char>(*fa))) ++fa;
    while (std::isdigit(static_cast<unsigned char>(*fb))) ++fb;
    *pa = fa;
    *pb = fb;
    // A longer digit run is the bigger number ("10" > "9"), which also handles runs too long for
    // any integer, such as twenty nines against "1". Equal lengths compare digit by digit, and two
    // empty runs, as in segments starting with a letter, are equal.
    if (fa - a != fb - b) return fa - a > fb - b ? 1 : -1;
    for (; a < fa; ++a, ++b) {
        if (*a != *b) return *a > *b ? 1 : -1;
    }
    return 0;
}

int compara_textos_de_versao(const char *a, const char *b) {
    // A missing version sorts below a present one, and two missing versions are equal.
    if (a == nullptr || b == nullptr) return a != nullptr ? 1 : (b != nullptr ? -1 : 0);
    while (*a != '\0' || *b != '\0') {
        // A text that ends while the other goes on is smaller: "1.2" < "1.2.1".
        if (*a == '\0') return -1;
        if (*b == '\0') return 1;
        if (const int n = compara_numeros(&a, &b)) return n;
        // After the digits, the rest of the segment is compared ignoring case up to '.' or the
        // end, and the segment that ends first is smaller. So "1.2" < "1.2a" and "1.2b" > "1.2a",
        // while "1.2A" equals "1.2a".
        for (;;) {
            const bool fa = fim_de_segmento(*a);
            const bool fb = fim_de_segmento(*b);
            if (fa || fb) {
                if (fa != fb) return fa ? -1 : 1;
                break;
            }
            const int ca = std::toupper(static_cast<unsigned char>(*a));
            const int cb = std::toupper(static_cast<unsigned char>(*b));
            if (ca != cb) return ca > cb ? 1 : -1;
            ++a;
            ++b;
        }
        // Steps past the dot so both texts start the next segment; "1.02" and "1.2" end equal.
        if (*a == '.') ++a;
        if (*b == '.') ++b;
    }
    return 0;
}

}  // namespace

// A zeroed record: no texts, numbers at 0 and not marked older.
ZVERSMOD *ZVERSMOD_cria(void) { return static_cast<ZVERSMOD *>(std::calloc(1, sizeof(ZVERSMOD))); }

void ZVERSMOD_destroi(ZVERSMOD *m) {
    if (m == nullptr) return;
    std::free(m->nome);
    std::free(m->descricao);
    std::free(m->versao);
    std::free(m->oficial);
    std::free(m);
}

int ZVERSMOD_guarda(ZVERSMOD *m, int tipo, const void *valor) {
    if (m == nullptr) return 2;
    const char *texto = static_cast<const char *>(valor);
    // Numeric kinds read a 32-bit integer at the address; a null address stores 0.
    const auto numero = [valor] { return valor != nullptr ? *static_cast<const int32_t *>(valor) : 0; };
    // ZVERSMOD_OFICIAL is not accepted and falls through to 2; only ZVERSMOD_verifica_versao sets
    // it.
    switch (tipo) {
    case ZVERSMOD_NOME: return troca(&m->nome, texto) ? 0 : 1;
    case ZVERSMOD_DESCRICAO: return troca(&m->descricao, texto) ? 0 : 1;
    case ZVERSMOD_VERSAO: return troca(&m->versao, texto) ? 0 : 1;
    case ZVERSMOD_INSTALACAO: m->instalacao = numero(); return 0;
    case ZVERSMOD_FLAGS: m->flags = numero(); return 0;
    default: return 2;
    }
}

int ZVERSMOD_salva_tabela(ZVERSMOD *m, const ZVERSMOD_PAR *tabela, int quantos) {
    for (int i = 0; tabela != nullptr && i < quantos; ++i) {
        // Stops at the first non-zero answer, leaving the pairs before it stored.
        if (const int rc = ZVERSMOD_guarda(m, tabela[i].tipo, tabela[i].valor)) return rc;
    }
    return 0;
}

const char *ZVERSMOD_pega_string(const ZVERSMOD *m, int tipo) {
    if (m == nullptr) return "";
    switch (tipo) {
    case ZVERSMOD_NOME: return ou_vazio(m->nome);
    case ZVERSMOD_DESCRICAO: return ou_vazio(m->descricao);
    case ZVERSMOD_VERSAO: return ou_vazio(m->versao);
    case ZVERSMOD_OFICIAL: return ou_vazio(m->oficial);
    default: return "";
    }
}

long ZVERSMOD_pega_longo(const ZVERSMOD *m, int tipo) {
    if (m == nullptr) return 0;
    if (tipo == ZVERSMOD_INSTALACAO) return m->instalacao;
    if (tipo == ZVERSMOD_FLAGS) return m->flags;
    return 0;
}

const char *ZVERSMOD_pega_nome(const ZVERSMOD *m) { return ZVERSMOD_pega_string(m, ZVERSMOD_NOME); }
const char *ZVERSMOD_pega_descricao(const ZVERSMOD *m) { return ZVERSMOD_pega_string(m, ZVERSMOD_DESCRICAO); }
const char *ZVERSMOD_pega_versao(const ZVERSMOD *m) { return ZVERSMOD_pega_string(m, ZVERSMOD_VERSAO); }
const char *ZVERSMOD_pega_oficial(const ZVERSMOD *m) { return ZVERSMOD_pega_string(m, ZVERSMOD_OFICIAL); }

// A null record counts as up to date.
int ZVERSMOD_atualizado(const ZVERSMOD *m) { return m != nullptr && m->desatualizado != 0 ? 0 : 1; }

int ZVERSMOD_tem_nome(const ZVERSMOD *m) { return m != nullptr && m->nome != nullptr && m->nome[0] != '\0' ? 1 : 0; }

// Names are compared with case here, so "Caixa" and "caixa" are different modules, unlike in the
// order kept by compara_nome.
int ZVERSMOD_mesmo_modulo(const ZVERSMOD *a, const ZVERSMOD *b) {
    return a != nullptr && b != nullptr && a->nome != nullptr && b->nome != nullptr &&
                   std::strcmp(a->nome, b->nome) == 0
               ? 1
               : 0;
}

int ZVERSMOD_compara_nome(const ZVERSMOD *a, const ZVERSMOD *b) {
    const char *na = a != nullptr ? a->nome : nullptr;
    const char *nb = b != nullptr ? b->nome : nullptr;
    if (na == nullptr || nb == nullptr) return na != nullptr ? 1 : (nb != nullptr ? -1 : 0);
    // Case is ignored, so "abc" and "Abc" are equal in list order.
    return sinal(strcasecmp(na, nb));
}

int ZVERSMOD_compara_versao(const ZVERSMOD *a, const ZVERSMOD *b, int com_instalacao) {
    const int rc = compara_textos_de_versao(a != nullptr ? a->versao : nullptr, b != nullptr ? b->versao : nullptr);
    if (rc != 0 || com_instalacao == 0) return rc;
    const long ia = a != nullptr ? a->instalacao : 0;
    const long ib = b != nullptr ? b->instalacao : 0;
    // When the version texts are equal, installation numbers decide: 5 against 3 gives 1.
    return sinal(ia - ib);
}

int ZVERSMOD_verifica_versao(ZVERSMOD *instalado, const ZVERSMOD *oficial, int com_instalacao) {
    if (ZVERSMOD_mesmo_modulo(instalado, oficial) == 0) return ZVERSMOD_OUTRO_MODULO;
    // An equal or newer installed version leaves the record as it is, including any mark from an
    // earlier check.
    if (ZVERSMOD_compara_versao(instalado, oficial, com_instalacao) >= 0) return ZVERSMOD_EM_DIA;
    instalado->desatualizado = 1;
    // Without memory for the copy the record is still marked: it is older all the same.
    troca(&instalado->oficial, oficial->versao);
    return ZVERSMOD_DESATUALIZADO;
}

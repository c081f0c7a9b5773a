// Tables of non-volatile records over the table files, with a changed mark per record and a changed range.
#include <cstdint>
#include <cstring>

#include "pvalloc.h"
#include "pvnvstate.h"
#include "pvtabfile.h"

namespace {

// (registros, 0) is an empty range that NVTAB_marca_alter's min/max updates need no special case
// for: with 10 records the range is (10, 0), and marking 4 makes it (4, 4).
void esvazia_faixa(NVTAB *t) {
    t->menor_alterado = t->registros;
    t->maior_alterado = 0;
}

// Allocates (zeroed) whichever area is missing; false when one cannot be had.
bool areas(NVTAB *t) {
    if (t == nullptr) return false;
    if (t->alterados != nullptr && t->dados != nullptr) return true;
    if (t->registros == 0 || t->tamanho <= 0) return false;
    // The product is taken in 64 bits so a large count times size cannot wrap before the SIZE_MAX
    // check.
    const uint64_t bytes = static_cast<uint64_t>(t->registros) * static_cast<uint64_t>(t->tamanho);
    if (bytes > SIZE_MAX) return false;
    // Areas installed by NVTAB_salva_ponteiros are kept and only a missing one is allocated; the
    // range is reset only when both were new, so a caller's range is not overwritten.
    const bool novas = t->alterados == nullptr && t->dados == nullptr;
    if (t->alterados == nullptr) {
        if (ZALLOC_alocou(&t->alterados, t->registros) == 0) return false;
        std::memset(t->alterados, 0, t->registros);
    }
    if (t->dados == nullptr) {
        if (ZALLOC_alocou(&t->dados, static_cast<size_t>(bytes)) == 0) return false;
        std::memset(t->dados, 0, static_cast<size_t>(bytes));
    }
    if (novas) esvazia_faixa(t);
    return true;
}

// No bounds check; callers test the index against registros first.
uint8_t *registro(NVTAB *t, uint32_t i) { return t->dados + static_cast<size_t>(i) * static_cast<size_t>(t->tamanho); }

// A null context means the process's default one.
TABARQ_CONTEXTO *contexto_de(TABARQ_CONTEXTO *c) { return c != nullptr ? c : TABARQ_pega_contexto(nullptr); }

}  // namespace

int NVTAB_controle_ok(NVTAB *tabela) { return areas(tabela) ? 1 : 0; }

uint8_t *NVTAB_ptr_flags(NVTAB *tabela) { return areas(tabela) ? tabela->alterados : nullptr; }

void *NVTAB_aponta(NVTAB *tabela, uint32_t indice) {
    if (!areas(tabela) || indice >= tabela->registros) return nullptr;
    return registro(tabela, indice);
}

void NVTAB_salva_ponteiros(NVTAB *tabela, uint8_t *alterados, void *dados) {
    // Neither area is checked against registros or tamanho, and the changed range is left as it
    // was.
    if (tabela == nullptr) return;
    tabela->alterados = alterados;
    tabela->dados = static_cast<uint8_t *>(dados);
}

void NVTAB_marca_alter(NVTAB *tabela, uint32_t indice) {
    // Works without a records area; only the marks are needed.
    if (tabela == nullptr || tabela->alterados == nullptr || indice >= tabela->registros) return;
    tabela->alterados[indice] = 1;
    if (indice < tabela->menor_alterado) tabela->menor_alterado = indice;
    if (indice > tabela->maior_alterado) tabela->maior_alterado = indice;
}

int NVTAB_le(NVTAB *tabela, struct TABARQ_CONTEXTO *contexto) {
    if (!areas(tabela)) return 0;
    TABARQ_CONTEXTO *c = contexto_de(contexto);
    // What is read replaces what memory held: only the records that could not be read stay marked.
    esvazia_faixa(tabela);
    bool falhou = false;
    for (uint32_t i = 0; i < tabela->registros; ++i) {
        if (TABARQ_c_le(c, tabela->tabela, i, registro(tabela, i), tabela->tamanho) != 0) {
            NVTAB_marca_alter(tabela, i);
            falhou = true;
        } else {
            tabela->alterados[i] = 0;
        }
    }
    return falhou ? NVTAB_ERRO_LEITURA : 0;
}

int NVTAB_grava(NVTAB *tabela, struct TABARQ_CONTEXTO *contexto, int modo, int *alguma_gravada) {
    if (alguma_gravada != nullptr) *alguma_gravada = 0;
    if (!areas(tabela)) return 0;
    TABARQ_CONTEXTO *c = contexto_de(contexto);
    uint32_t inicio = tabela->menor_alterado;
    uint32_t fim = tabela->maior_alterado;
    // areas guarantees registros is at least 1 here, so registros - 1 cannot wrap.
    if ((modo & NVTAB_GRAVA_TODOS) != 0) {
        inicio = 0;
        fim = tabela->registros - 1;
    }
    // A maximum beyond the count, possible with a caller-installed range, is clamped.
    if (fim >= tabela->registros) fim = tabela->registros - 1;
    bool falhou = false;
    // An empty range (registros, 0) gives inicio above fim, so without NVTAB_GRAVA_TODOS nothing
    // is written and 0 is returned.
    for (uint32_t i = inicio; i <= fim && i < tabela->registros; ++i) {
        // With range (3, 7) and only record 5 marked, only record 5 is written unless
        // NVTAB_GRAVA_MESMO_SEM_MARCA is set.
        if (tabela->alterados[i] == 0 && (modo & NVTAB_GRAVA_MESMO_SEM_MARCA) == 0) continue;
        if (TABARQ_c_grava(c, tabela->tabela, i, registro(tabela, i), tabela->tamanho) == 0) {
            tabela->alterados[i] = 0;
            if (alguma_gravada != nullptr) *alguma_gravada = 1;
        } else {
            // Written at the next save, even when it lay outside the range or had no mark.
            NVTAB_marca_alter(tabela, i);
            falhou = true;
        }
    }
    // On any failure the range is kept, so the records that failed are retried at the next save
    // along with any unwritten marks.
    if (falhou) return NVTAB_ERRO_GRAVACAO;
    // Reached only when every write succeeded.
    esvazia_faixa(tabela);
    return 0;
}

int NVTAB_remove(NVTAB *tabela, struct TABARQ_CONTEXTO *contexto) {
    if (tabela == nullptr) return 0;
    // The null context is resolved here and again inside NVTAB_le, which then rereads every
    // record.
    TABARQ_c_zera(contexto_de(contexto), tabela->tabela, tabela->tamanho);
    return NVTAB_le(tabela, contexto);
}

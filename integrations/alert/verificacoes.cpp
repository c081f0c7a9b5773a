// The checks of the exception types that the sale events consult: each reads its active table and sends its
// alert for every record whose condition holds and whose exception applies.
#include "alert_internal.h"

#include "pvtabfile.h"

#include <cstring>

namespace pvalert {

namespace {

// For an exception type, verifica takes its rule from verificacao and reads each record of that
// type's active table. It keeps each record whose condition holds for the current event's values,
// lets aplica test the record's key (operator and time window), and sends the key's message with
// the rule's fields. Types 26 and 27 also keep the watched operator or PDV and its window in the
// alert state. The result is 0, or 1 when a record cannot be read, or 2 when a message cannot be
// sent, or 3 for type 18 when nothing fired.
enum class Condicao { sempre, item, valor_a_fora, valor_b_fora, quantidade_maior, id_pagamento, acima, operador, pdv };

struct Verificacao {
    Condicao condicao;
    Campos campos;
    bool so_o_primeiro;  // stops at the first record that fires
};

// Maps the type number to its rule. A number not listed here, such as 3 or 7, gives nullptr, and
// verifica then returns 0 at once. Types 5 and 6 share one rule.
const Verificacao *verificacao(int t) {
    static constexpr Verificacao kItem{Condicao::item, kCamposItem, false};
    static constexpr Verificacao kValorItem{Condicao::valor_a_fora, kCamposItem, false};
    static constexpr Verificacao kCancelamento{Condicao::sempre, kCamposValor, false};
    static constexpr Verificacao kSempreItem{Condicao::sempre, kCamposItem, false};
    static constexpr Verificacao kTroco{Condicao::valor_b_fora, kCamposTrocoRegra, false};
    static constexpr Verificacao kQuantidade{Condicao::quantidade_maior, kCamposItem, false};
    static constexpr Verificacao kGaveta{Condicao::sempre, kCamposOperador, false};
    static constexpr Verificacao kPagamento{Condicao::valor_a_fora, kCamposValor, false};
    static constexpr Verificacao kIdPagamento{Condicao::id_pagamento, kCamposIdPagamento, false};
    static constexpr Verificacao kAcumulado{Condicao::acima, kCamposValor, true};
    static constexpr Verificacao kTotal{Condicao::valor_a_fora, kCamposValor, false};
    static constexpr Verificacao kOperador{Condicao::operador, kCamposOperador, true};
    static constexpr Verificacao kPdv{Condicao::pdv, kCamposOperador, true};
    switch (t) {
    case 1: return &kItem;
    case 2: return &kValorItem;
    case 4: return &kCancelamento;
    case 5: return &kSempreItem;
    case 6: return &kSempreItem;
    case 10: return &kTroco;
    case 11: return &kQuantidade;
    case 12: return &kGaveta;
    case 13: return &kPagamento;
    case 15: return &kIdPagamento;
    case 18: return &kAcumulado;
    case 23: return &kTotal;
    case 26: return &kOperador;
    case 27: return &kPdv;
    default: return nullptr;
    }
}

// Outside means strictly below minimo or strictly above maximo by _VALOR_comp's sign, so a value
// equal to either bound counts as inside.
bool fora(const uint8_t *valor, const uint8_t *minimo, const uint8_t *maximo) {
    return _VALOR_comp(valor, minimo) < 0 || _VALOR_comp(valor, maximo) > 0;
}

// Copies the leading bytes into a T, so the byte buffer needs no alignment for the type.
template <typename T>
T le(const uint8_t *registro) {
    T r;
    std::memcpy(&r, registro, sizeof r);
    return r;
}

// Each condition reads the value at the start of the record in its type's layout. The equalities
// compare the event's item, payment id, operator or PDV, while quantidade_maior and acima fire
// only when the event's value is strictly greater.
bool vale(Condicao c, const uint8_t *r, const Valores &v) {
    switch (c) {
    case Condicao::sempre: return true;
    case Condicao::item: return le<RegV64>(r).valor == v.item;
    case Condicao::valor_a_fora: return fora(v.a, le<RegPA>(r).minimo, le<RegPA>(r).maximo);
    case Condicao::valor_b_fora: return fora(v.b, le<RegPA>(r).minimo, le<RegPA>(r).maximo);
    case Condicao::quantidade_maior: return v.quantidade > le<RegV32>(r).valor;
    case Condicao::id_pagamento: return le<RegV64>(r).valor == v.id_pagamento;
    case Condicao::acima: return _VALOR_comp(v.a, le<RegA>(r).valor) > 0;
    case Condicao::operador: return le<RegV64>(r).valor == v.operador;
    case Condicao::pdv: return le<RegV16>(r).valor == v.pdv;
    }
    return false;
}

// Turns a packed-decimal byte into its number: 0x59 gives 5 * 10 + 9 = 59.
unsigned bcd(uint8_t b) { return (b >> 4) * 10u + (b & 0x0F); }

// Whether the exception of the key applies to the event: its operator and its time window. When it does the
// checkout is in alert, whatever becomes of the message.
bool aplica(const Chave &k) {
    const Valores &v = estado().valores;
    // An operator of 0 in the key matches every operator.
    if (k.operador != 0 && k.operador != v.operador) return false;
    // Seconds since midnight from the BCD hour, minute and second: 0x10 0x30 0x05 gives 36000 +
    // 1800 + 5 = 37805. The window includes both of its ends.
    const uint32_t agora = bcd(v.data[3]) * 3600u + bcd(v.data[4]) * 60u + bcd(v.data[5]);
    if (agora < k.inicio || agora > k.fim) return false;
    liga(ZPALERT_BIT_EM_ALERTA);
    return true;
}

}  // namespace

int verifica(int t) {
    const Verificacao *regra = verificacao(t);
    if (regra == nullptr) return 0;
    Estado &e = estado();
    EstadoAlerta &a = alerta();
    // Before any record is read, types 26 and 27 set the watched operator or PDV to the event's
    // own, with an empty window. A record that fires below replaces it.
    if (t == 26) {
        a.operador_vigiado = e.valores.operador;
        a.operador_inicio = a.operador_fim = 0;
        marca_alterado();
    } else if (t == 27) {
        a.pdv_vigiado = e.valores.pdv;
        a.pdv_inicio = a.pdv_fim = 0;
        marca_alterado();
    }
    // Type 18 reports 3 when no table is loaded or no record fired; every other type reports 0.
    const int nenhum = t == 18 ? 3 : 0;
    if (e.controle == nullptr) return nenhum;
    const uint16_t quantos = e.controle->contadores[t];
    const int tamanho = tamanho_registro(t);
    for (uint16_t i = 0; i < quantos; ++i) {
        uint8_t registro[kMaiorRegistro];
        // A failed read ends the check with 1, and the records after it are not looked at.
        if (TABARQ_le(kTabelaAtiva + t, i, registro, tamanho) != 0) return 1;
        if (!vale(regra->condicao, registro, e.valores)) continue;
        const Chave chave = le<Chave>(registro + posicao_chave(t));
        if (!aplica(chave)) continue;
        if (t == 26) {
            a.operador_vigiado = le<RegV64>(registro).valor;
            a.operador_inicio = chave.inicio;
            a.operador_fim = chave.fim;
            liga(ZPALERT_BIT_OPERADOR_VIGIADO);
        } else if (t == 27) {
            a.pdv_vigiado = le<RegV16>(registro).valor;
            a.pdv_inicio = chave.inicio;
            a.pdv_fim = chave.fim;
            liga(ZPALERT_BIT_PDV_VIGIADO);
        }
        if (!envia_mensagem(t, chave.codigo, regra->campos)) return 2;
        // Types 18, 26 and 27 stop at the first record that sends; the others send for every
        // matching record.
        if (regra->so_o_primeiro) return 0;
    }
    return nenhum;
}

}  // namespace pvalert

// The sale events: each copies its values, updates the alert state, runs the checks that concern it and sends
// its messages; a failed step returns its code at once.
#include "alert_internal.h"

#include "pvclock.h"

#include <cstring>

namespace {

using namespace pvalert;

Valores &valores() { return estado().valores; }

// The skeleton's first steps: false for a NULL record or PDV 0; otherwise the common values copied, the event
// time read, and the copy of the active control record read again, so that exceptions copied since the last
// event take effect.
bool comeca(const ZPALERT_evento *ev) {
    // A rejected record leaves all of the state untouched.
    if (ev == nullptr || ev->pdv == 0) return false;
    Valores &v = valores();
    v.pdv = ev->pdv;
    v.operador = ev->operador;
    BIOSRTC_le(v.data);
    // The copy is allocated only while the message buffer exists; otherwise only an existing copy
    // is read again. The result is not checked.
    recarrega_controle(estado().mensagem != nullptr);
    return true;
}

void copia_texto(char *destino, const char *origem, size_t maximo) {
    // At most maximo bytes are copied, so destino needs maximo + 1; the callers pass the field
    // size less one.
    const size_t n = strnlen(origem, maximo);
    std::memcpy(destino, origem, n);
    destino[n] = '\0';
}

void copia_item(const ZPALERT_evento *ev, uint32_t quantidade) {
    Valores &v = valores();
    const ZPALERT_EVENTO_ITEM &item = ev->u.item;
    v.cupom = ev->cupom;
    v.item = item.codigo;
    copia_texto(v.descricao, item.descricao, sizeof v.descricao - 1);
    // The registration passes quantidade1 + quantidade2, while the query, the cancel and the
    // return pass quantidade2 alone.
    v.quantidade = quantidade;
    std::memcpy(v.a, item.valor_a, sizeof v.a);
    std::memcpy(v.b, item.valor_b, sizeof v.b);
}

void valor_a(const ZPALERT_evento *ev, const uint8_t *valor) {
    valores().cupom = ev->cupom;
    std::memcpy(valores().a, valor, sizeof(VALOR));
}

// An event message: sent only while the checkout is in alert; skipped otherwise, which is no failure.
bool em_alerta(int tipo, Campos campos) {
    // With the checkout out of alert this gives true without sending.
    return !bit(ZPALERT_BIT_EM_ALERTA) || envia_mensagem(tipo, 1, campos);
}

// The watch-list checks that the events outside a sale run; 0, or the event's code for the check that failed.
int listas_fora_da_venda(int codigo_pdv, int codigo_operador) {
    // Inside a sale these lists are left to the sale start, which checks them itself.
    if (bit(ZPALERT_BIT_VENDA_ABERTA)) return 0;
    // 27 is checked before 26, and every caller here passes 2 and 3.
    if (verifica(27) != 0) return codigo_pdv;
    if (verifica(26) != 0) return codigo_operador;
    return 0;
}

// The end of a sale's alert (sale end and sale cancel).
void encerra_venda() {
    for (const unsigned b : {ZPALERT_BIT_PDV_VIGIADO, ZPALERT_BIT_OPERADOR_VIGIADO, ZPALERT_BIT_VENDA_ABERTA,
                             ZPALERT_BIT_ACUMULADO_ALERTADO}) {
        desliga(b);
    }
    desliga_alerta_local();
}

// The end of the alert that the watch lists raised outside a sale (price query and drawer closing).
void encerra_fora_da_venda() {
    if (bit(ZPALERT_BIT_VENDA_ABERTA)) return;
    desliga(ZPALERT_BIT_PDV_VIGIADO);
    desliga(ZPALERT_BIT_OPERADOR_VIGIADO);
    desliga_alerta_local();
}

void limpa_inicio_venda() {
    // An all-zero start means no stored start for duracao_da_venda.
    std::memset(alerta().inicio_venda, 0, sizeof alerta().inicio_venda);
    marca_alterado();
}

// Seconds from the stored sale start to now (0 without a stored start).
uint16_t duracao_da_venda() {
    static const uint8_t kSemData[6] = {};
    const uint8_t *inicio = alerta().inicio_venda;
    if (std::memcmp(inicio, kSemData, sizeof kSemData) == 0) return 0;
    // The difference is cut to 16 bits, so 70000 seconds become 4464.
    return static_cast<uint16_t>(BIOSRTC_calc_momento(valores().data) - BIOSRTC_calc_momento(inicio));
}

}  // namespace

int ZPALERT_InicioDeOperacaoDoPDV(int pdv) {
    // Once started, the call returns 0 without sending again.
    if (bit(ZPALERT_BIT_PDV_INICIADO)) return 0;
    const auto numero = static_cast<uint16_t>(pdv);
    if (numero == 0) return 1;
    valores().pdv = numero;
    BIOSRTC_le(valores().data);
    if (!envia_mensagem(1001, 1, kCamposPdv)) return 2;
    // The bit is set only after the message went through, so a failed send is tried again on the
    // next call.
    liga(ZPALERT_BIT_PDV_INICIADO);
    return 0;
}

int ZPALERT_ConfiguracaoOperadorDoPDV(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    // The operator is announced once, until ZPALERT_TerminoDaOperacaoDoOperador clears the bit.
    if (bit(ZPALERT_BIT_OPERADOR_ANUNCIADO)) return 0;
    if (!envia_mensagem(1002, 1, kCamposOperador)) return 2;
    liga(ZPALERT_BIT_OPERADOR_ANUNCIADO);
    return 0;
}

int ZPALERT_InicioDoCupomFiscal(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    valores().cupom = ev->cupom;
    liga(ZPALERT_BIT_VENDA_ABERTA);
    // The start is stored before any message, so the sale's duration counts even when a send below
    // fails.
    std::memcpy(alerta().inicio_venda, valores().data, sizeof alerta().inicio_venda);
    marca_alterado();
    if (!envia_mensagem(1004, 1, kCamposCupom)) return 2;
    if (verifica(27) != 0) return 3;
    if (verifica(26) != 0) return 4;
    if (!em_alerta(9901, kCamposCupom)) return 6;
    return 0;
}

int ZPALERT_RegistroDeItemEmCupom(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    copia_item(ev, ev->u.item.quantidade1 + ev->u.item.quantidade2);
    // Each check that fails ends the event with its own code, and the later checks do not run.
    if (verifica(1) != 0) return 3;
    if (verifica(2) != 0) return 5;
    if (verifica(11) != 0) return 6;
    if (!bit(ZPALERT_BIT_ACUMULADO_ALERTADO)) {
        Valores &v = valores();
        VALOR item;
        // The item's value a is swapped for the accumulated value during check 18 and put back
        // after it, so the item message below carries the item's own value.
        std::memcpy(item, v.a, sizeof item);
        std::memcpy(v.a, ev->u.item.acumulado, sizeof v.a);
        const int r = verifica(18);
        std::memcpy(v.a, item, sizeof item);
        // 0 sets the bit, so later items skip the check; 3 means nothing fired and leaves the bit
        // clear for the next item; any other result gives 9.
        if (r == 0) liga(ZPALERT_BIT_ACUMULADO_ALERTADO);
        else if (r != 3) return 9;
    }
    if (!em_alerta(9903, kCamposItem)) return 10;
    return 0;
}

int ZPALERT_TerminoDoCupomFiscal(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    valor_a(ev, ev->u.item.total);
    // The duration is read before the start is cleared below; the other order would always give 0.
    valores().duracao = duracao_da_venda();
    valores().itens = ev->u.item.itens;
    limpa_inicio_venda();
    if (verifica(23) != 0) return 6;
    const bool enviada = em_alerta(9902, kCamposFimCupom);
    // The sale's bits end even when the alert message failed.
    encerra_venda();
    if (!enviada) return 7;
    // The end message goes out in or out of alert, after the bits are cleared.
    if (!envia_mensagem(1005, 1, kCamposFimCupom)) return 8;
    return 0;
}

int ZPALERT_ConsultaDePrecoDeItem(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    copia_item(ev, ev->u.item.quantidade2);
    if (const int r = listas_fora_da_venda(2, 3)) return r;
    if (verifica(5) != 0) return 4;
    if (!em_alerta(9912, kCamposItem)) return 5;
    // The alert raised by the watch lists ends only when every step passed.
    encerra_fora_da_venda();
    return 0;
}

int ZPALERT_CancelamentoDeItemDoCupom(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    copia_item(ev, ev->u.item.quantidade2);
    if (verifica(6) != 0) return 2;
    if (!em_alerta(9909, kCamposItem)) return 3;
    return 0;
}

// No exception type or message is defined for returns: the values are kept for the events after it.
int ZPALERT_DevolucaoDeItem(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    copia_item(ev, ev->u.item.quantidade2);
    return 0;
}

int ZPALERT_RealizacaoDeDescontoEmCupom(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    valor_a(ev, ev->u.item.desconto);
    // This event gives 3 where the addition below gives 2 for the same failure.
    return em_alerta(9914, kCamposValor) ? 0 : 3;
}

int ZPALERT_RealizacaoDeAcrescimoEmCupom(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    valor_a(ev, ev->u.item.acrescimo);
    return em_alerta(9915, kCamposValor) ? 0 : 2;
}

int ZPALERT_RealizacaoDoPagamento(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    const ZPALERT_EVENTO_PAGAMENTO &p = ev->u.pagamento;
    valor_a(ev, p.valor);
    copia_texto(valores().texto_pagamento, p.texto, sizeof valores().texto_pagamento - 1);
    valores().id_pagamento = ev->id_pagamento;
    if (verifica(15) != 0) return 3;
    // Check 13 runs only for the watched payment type.
    if (p.tipo == ZPALERT_PAGAMENTO_VIGIADO && verifica(13) != 0) return 4;
    if (!em_alerta(9907, kCamposPagamento)) return 5;
    return 0;
}

int ZPALERT_RealizacaoDoTroco(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    valor_a(ev, ev->u.pagamento.valor);
    // b carries the change beside the paid value in a.
    std::memcpy(valores().b, ev->u.pagamento.troco, sizeof(VALOR));
    if (verifica(10) != 0) return 2;
    if (!em_alerta(9913, kCamposTroco)) return 3;
    return 0;
}

int ZPALERT_CancelamentoDoCupomFiscal(const ZPALERT_evento *ev) {
    if (!comeca(ev)) return 1;
    valor_a(ev, ev->u.item.total);
    limpa_inicio_venda();
    // The sale bit is still set here, so inside a sale the watch lists are skipped.
    if (const int r = listas_fora_da_venda(2, 3)) return r;
    if (verifica(4) != 0) return 4;
    const bool enviada = em_alerta(9908, kCamposValor);
    // As at the sale end, the bits end even when the message failed.
    encerra_venda();
    return enviada ? 0 : 5;
}

int ZPALERT_TerminoDaOperacaoDoOperador(void) {
    // There is no record and no message, so only the bits end.
    desliga(ZPALERT_BIT_OPERADOR_VIGIADO);
    desliga(ZPALERT_BIT_OPERADOR_ANUNCIADO);
    return 0;
}

int ZPALERT_TerminoDaOperacaoDoPDV(int pdv) {
    const auto numero = static_cast<uint16_t>(pdv);
    // Unlike the start, no bit guards this: each call sends 1003, and the bits clear only after it
    // went through.
    if (numero == 0) return 1;
    valores().pdv = numero;
    BIOSRTC_le(valores().data);
    if (!envia_mensagem(1003, 1, kCamposPdv)) return 2;
    desliga(ZPALERT_BIT_PDV_VIGIADO);
    desliga(ZPALERT_BIT_PDV_INICIADO);
    return 0;
}

int ZPALERT_AberturaDaGavetaDeValores(const ZPALERT_evento *ev, int sem_verificacao) {
    if (!comeca(ev)) return 1;
    // The bit is set before any later step, so it holds even when this call fails or returns
    // early.
    liga(ZPALERT_BIT_GAVETA_ABERTA);
    // The opening is announced once, until the closing message clears the bit.
    if (bit(ZPALERT_BIT_GAVETA_ANUNCIADA)) return 0;
    if (const int r = listas_fora_da_venda(2, 3)) return r;
    // A non-zero sem_verificacao skips check 12.
    if (sem_verificacao == 0 && verifica(12) != 0) return 4;
    // Out of alert nothing is sent and the bit stays clear, so a later opening while in alert
    // still announces it.
    if (bit(ZPALERT_BIT_EM_ALERTA)) {
        if (!envia_mensagem(9910, 1, kCamposOperador)) return 5;
        liga(ZPALERT_BIT_GAVETA_ANUNCIADA);
    }
    return 0;
}

int ZPALERT_StatusDaGavetaDeValores(const ZPALERT_evento *ev, int aberta) {
    if (ev == nullptr || ev->pdv == 0) return 1;
    if (aberta != 0) {
        // The opening runs only when the bit shows the drawer closed, and its failure gives 3.
        if (!bit(ZPALERT_BIT_GAVETA_ABERTA) && ZPALERT_AberturaDaGavetaDeValores(ev, 0) != 0) return 3;
        liga(ZPALERT_BIT_GAVETA_ABERTA);
    } else {
        // The closing runs only when the bit shows the drawer open, and its failure gives 2.
        if (bit(ZPALERT_BIT_GAVETA_ABERTA) && ZPALERT_FechamentoDaGavetaDeValores(ev) != 0) return 2;
        desliga(ZPALERT_BIT_GAVETA_ABERTA);
    }
    return 0;
}

int ZPALERT_FechamentoDaGavetaDeValores(const ZPALERT_evento *ev) {
    // The bit is cleared before the record is checked, so even a rejected record marks the drawer
    // closed.
    desliga(ZPALERT_BIT_GAVETA_ABERTA);
    if (!comeca(ev)) return 1;
    if (bit(ZPALERT_BIT_GAVETA_ANUNCIADA)) {
        if (!envia_mensagem(9911, 1, kCamposOperador)) return 2;
        desliga(ZPALERT_BIT_GAVETA_ANUNCIADA);
    }
    encerra_fora_da_venda();
    return 0;
}

// These events return 0 without touching any state.
int ZPALERT_RealizacaoDeDescontoEmItem(const ZPALERT_evento *) { return 0; }
int ZPALERT_CorrecaoDePrecoDeItem(const ZPALERT_evento *) { return 0; }
int ZPALERT_CorrecaoDoTotalDoCupom(const ZPALERT_evento *) { return 0; }

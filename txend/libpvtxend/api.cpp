// The ZFIMTRN_ exports of the newer build: the context, the common steps of every operation and the dispatch
// to the providers by type. No exception leaves an export.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api_comum.h"
#include "nepos.h"
#include "provedores.h"
#include "pvtxend.h"
#include "servico.h"

using fimtrn::Campos;
using Ctx = ZFIMTRN_CTX;

namespace {

// Types 1 to 22 are supported; 10 to 19 go to the own service.
constexpr uint32_t kPrimeiro = 1;
constexpr uint32_t kUltimo = 22;

using fimtrn::api::do_servico;

// Null both for a null handle and for a handle that was never initialised or was destroyed.
Ctx *contexto(ZFIMTRN_HANDLE *h) { return fimtrn::api::contexto<Ctx>(h); }

// Adds this build's fields to the common request. cobrado carries whatever valor_calculado holds,
// which is zero right after inicializa.
fimtrn::Entrada entrada(const Ctx &c) {
    fimtrn::Entrada e = fimtrn::api::entrada_comum(c);
    e.cobrado = c.valor_calculado;
    e.guiche = c.guiche;
    e.funcao = c.funcao;
    e.nome_operador = c.nome_operador;
    return e;
}

// The providers get pointers into the context, so their results stay there for the getters below.
fimtrn::Saida saida(Ctx &c) {
    fimtrn::Saida s = fimtrn::api::saida_comum(c);
    s.cod_falha = &c.cod_falha;
    s.valor_calculado = c.valor_calculado;
    s.sem_confirmar = &c.sem_confirmar;
    s.duracao = &c.duracao;
    return s;
}

// The common steps of an operation on a ready context with its amount: the fields cut, the arguments kept.
Ctx *prepara(ZFIMTRN_HANDLE *h, Campos &campos, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
             const char *ticket, const void *valor, bool exige_valor, int32_t tempo_abono) {
    // Null when the handle has no context or a required amount is missing; each export then
    // answers 0 without calling a provider.
    Ctx *c = contexto(h);
    if (c == nullptr || (exige_valor && valor == nullptr)) return nullptr;
    fimtrn::api::prepara(*c, campos, tipo, loja, pdv, cupom, ticket);
    // With a null amount, allowed only for isenta, c->valor keeps what it held before.
    if (valor != nullptr) std::memcpy(c->valor, valor, sizeof(VALOR));
    c->tempo_abono = tempo_abono;
    return c;
}

int notifica(Ctx &c, const Campos &campos) {
    int rc = 0;
    // Types 1 to 3 are done by notifica_comum and return here.
    if (fimtrn::api::notifica_comum(c, campos, saida(c), &rc)) return rc;
    switch (c.tratamento) {
    case 4: {
        fimtrn::api::estacionamento(c);
        // A zero from nepos2_inicia ends with 0 before any notification, and in that case
        // nepos2_libera is not called.
        if (fimtrn::nepos2_inicia(&c.resultado, &c.timeout, c.exibicao) == 0) return 0;
        rc = fimtrn::nepos2_notifica(c.pdv, c.valor, &c.resultado, &c.timeout, c.impressao, c.exibicao);
        fimtrn::nepos2_libera();
        return rc;
    }
    case 8: return fimtrn::wpst_notifica(c, campos);
    case 9: return fimtrn::avcestaci_notifica(c, campos);
    case 20:
    case 21: {
        // Types 20 and 21 share one provider, with the last argument 1 only for 21; the title is
        // set afterwards whatever rc is.
        rc = fimtrn::skidata_notifica(c, campos, c.tratamento == 21 ? 1 : 0);
        fimtrn::copia(c.titulo, "Estacionamento");
        return rc;
    }
    default:
        // Types 10 to 19 go to the own service; the rest, such as 5, 6, 7 and 22, answer 0 with
        // nothing done.
        if (do_servico(c.tratamento)) {
            fimtrn::Entrada e = entrada(c);
            return fimtrn::servico(fimtrn::Solicitacao::validacao, e, campos, saida(c));
        }
        return 0;
    }
}

// Types 9, 20, 21 and 22 share the sysparking calculation; types 1 to 4 answer 0 here.
int calcula_valor(Ctx &c, const Campos &campos) {
    switch (c.tratamento) {
    case 5: return fimtrn::torvela_nepos_consulta(c, campos);
    case 6: {
        const int rc = fimtrn::nepos_pag_calcula_valor(c, campos);
        // The parking title replaces any title the calculation wrote, and the footer is cleared,
        // even on failure.
        fimtrn::api::estacionamento(c);
        return rc;
    }
    case 7: return fimtrn::wps_consulta(c, campos);
    case 8: return fimtrn::wpst_calcula_valor(c, campos);
    case 9:
    case 20:
    case 21:
    case 22: return fimtrn::sysparking_calcula_valor(c, campos);
    default:
        if (do_servico(c.tratamento)) return fimtrn::servico(fimtrn::Solicitacao::valor, entrada(c), campos, saida(c));
        return 0;
    }
}

// Grouped like calcula_valor, each type reaching the confirmation of the same provider.
int confirma_valor(Ctx &c, const Campos &campos) {
    switch (c.tratamento) {
    case 5: return fimtrn::torvela_nepos_paga(c, campos);
    case 6: return fimtrn::nepos_pag_confirma_valor(c, campos);
    case 7: return fimtrn::wps_paga(c, campos);
    case 8: return fimtrn::wpst_confirma_valor(c, campos);
    case 9:
    case 20:
    case 21:
    case 22: return fimtrn::sysparking_confirma_valor(c, campos);
    default:
        if (do_servico(c.tratamento)) {
            return fimtrn::servico(fimtrn::Solicitacao::confirmacao, entrada(c), campos, saida(c));
        }
        return 0;
    }
}

}  // namespace

// ---- Handle and context ---------------------------------------------------------------------------------------

int ZFIMTRN_tipo_suportado(uint32_t tratamento) { return tratamento >= kPrimeiro && tratamento <= kUltimo ? 1 : 0; }

// An unsupported type frees the handle's block, so later calls on that handle answer 0.
int ZFIMTRN_inicializou_com_valor(ZFIMTRN_HANDLE *h, uint32_t tratamento) {
    return fimtrn::api::inicializa<Ctx>(h, tratamento, ZFIMTRN_tipo_suportado(tratamento) != 0) ? 1 : 0;
}

void ZFIMTRN_pega_descritor(ZFIMTRN_HANDLE *h, char *descritor, int tamanho) {
    // An exception while computing leaves descritor_pronto unset, so the next call computes again,
    // and leaves the caller's buffer unwritten.
    fimtrn::api::protegido([&] {
        fimtrn::api::pega_descritor<Ctx>(h, descritor, tamanho, [](Ctx &c) {
            // Only own-service types build their descriptor; the rest take the fixed table's.
            if (!do_servico(c.tratamento)) return false;
            fimtrn::servico_descritor(entrada(c), c.descritor);
            return true;
        });
        return 0;
    });
}

int ZFIMTRN_inicializou(ZFIMTRN_HANDLE *h, uint32_t tratamento, char *descritor, int tamanho) {
    // A failed initialisation answers 0 without touching the descriptor buffer.
    if (ZFIMTRN_inicializou_com_valor(h, tratamento) == 0) return 0;
    ZFIMTRN_pega_descritor(h, descritor, tamanho);
    return 1;
}

// ---- Operations ----------------------------------------------------------------------------------------------------

int ZFIMTRN_B_notifica(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                       const char *ticket, const void *valor, int32_t tempo_abono, uint32_t guiche, uint32_t funcao,
                       const char *nome_operador) {
    return fimtrn::api::protegido([&] {
        Campos campos;
        // The amount is required. The counter, function and operator name are stored after prepara
        // so that notifica and entrada see them.
        Ctx *c = prepara(h, campos, tipo, loja, pdv, cupom, ticket, valor, true, tempo_abono);
        if (c == nullptr) return 0;
        c->guiche = guiche;
        c->funcao = funcao;
        fimtrn::copia(c->nome_operador, nome_operador);
        return notifica(*c, campos);
    });
}

int ZFIMTRN_notifica_ex(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                        const char *ticket, const void *valor, uint32_t guiche, uint32_t funcao,
                        const char *nome_operador) {
    // Same as B_notifica with a zero tempo_abono.
    return ZFIMTRN_B_notifica(h, tipo, loja, pdv, cupom, ticket, valor, 0, guiche, funcao, nome_operador);
}

int ZFIMTRN_notifica(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                     const char *ticket, const void *valor) {
    // Counter, function and operator name are zero and null here.
    return ZFIMTRN_B_notifica(h, tipo, loja, pdv, cupom, ticket, valor, 0, 0, 0, nullptr);
}

int ZFIMTRN_B_calcula_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                            const char *ticket, const void *valor, int32_t tempo_abono) {
    return fimtrn::api::protegido([&] {
        Campos campos;
        Ctx *c = prepara(h, campos, tipo, loja, pdv, cupom, ticket, valor, true, tempo_abono);
        return c != nullptr ? calcula_valor(*c, campos) : 0;
    });
}

int ZFIMTRN_calcula_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                          const char *ticket, const void *valor) {
    return ZFIMTRN_B_calcula_valor(h, tipo, loja, pdv, cupom, ticket, valor, 0);
}

int ZFIMTRN_C_confirma_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                             const char *ticket, const void *valor, const void *valor_pagamento,
                             int32_t tempo_abono) {
    return fimtrn::api::protegido([&] {
        Campos campos;
        // valor_pagamento is optional; when null, c->valor_pagamento keeps its earlier contents,
        // zero right after inicializa.
        Ctx *c = prepara(h, campos, tipo, loja, pdv, cupom, ticket, valor, true, tempo_abono);
        if (c == nullptr) return 0;
        if (valor_pagamento != nullptr) std::memcpy(c->valor_pagamento, valor_pagamento, sizeof(VALOR));
        return confirma_valor(*c, campos);
    });
}

int ZFIMTRN_B_confirma_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                             const char *ticket, const void *valor, int32_t tempo_abono) {
    return ZFIMTRN_C_confirma_valor(h, tipo, loja, pdv, cupom, ticket, valor, nullptr, tempo_abono);
}

int ZFIMTRN_confirma_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                           const char *ticket, const void *valor) {
    return ZFIMTRN_C_confirma_valor(h, tipo, loja, pdv, cupom, ticket, valor, nullptr, 0);
}

int ZFIMTRN_B_isenta_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                           const char *ticket, const void *valor, int32_t tempo_abono) {
    return fimtrn::api::protegido([&] {
        Campos campos;
        // The only operation with an optional amount. Only types 7 and 8 do any work; every other
        // type answers 0.
        Ctx *c = prepara(h, campos, tipo, loja, pdv, cupom, ticket, valor, false, tempo_abono);
        if (c == nullptr) return 0;
        switch (c->tratamento) {
        case 7: return fimtrn::wps_isenta(*c, campos);
        case 8: return fimtrn::wpst_isenta_valor(*c, campos);
        default: return 0;
        }
    });
}

int ZFIMTRN_isenta_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                         const char *ticket, const void *valor) {
    return ZFIMTRN_B_isenta_valor(h, tipo, loja, pdv, cupom, ticket, valor, 0);
}

// ---- Saved fields ------------------------------------------------------------------------------------------------

int ZFIMTRN_guardou_campo(ZFIMTRN_HANDLE *h, int campo, const char *texto) {
    Ctx *c = contexto(h);
    // Fields 0 to 3 are written; anything else answers 0.
    if (c == nullptr || texto == nullptr) return 0;
    switch (campo) {
    case 0: _VALOR_atov(c->valor_pago, texto); return 1;
    // atol and atoi give 0 for text that is not numeric, so "abc" stores 0 and still answers 1.
    case 1: c->referencia = static_cast<int32_t>(std::atol(texto)); return 1;
    case 2: c->duracao = static_cast<int32_t>(std::atoi(texto)); return 1;
    // The token is only written here; pegou_campo reads fields 0 to 2.
    case 3: fimtrn::copia(c->token, texto); return 1;
    default: return 0;
    }
}

int ZFIMTRN_pegou_campo(ZFIMTRN_HANDLE *h, int campo, char *texto, int tamanho) {
    Ctx *c = contexto(h);
    if (c == nullptr || texto == nullptr || tamanho < 1) return 0;
    char t[40];
    switch (campo) {
    case 0: _VALOR_vtoa(c->valor_pago, t, 2); break;
    // A long in decimal fits the forty-byte buffer.
    case 1: std::snprintf(t, sizeof t, "%ld", static_cast<long>(c->referencia)); break;
    case 2: std::snprintf(t, sizeof t, "%d", static_cast<int>(c->duracao)); break;
    default: return 0;
    }
    // strncpy with the forced NUL truncates: a tamanho of 3 with "1234" gives "12".
    std::strncpy(texto, t, static_cast<size_t>(tamanho));
    texto[tamanho - 1] = '\0';
    return 1;
}

// ---- Results of this build (the others in exportacoes.cpp) --------------------------------------------------------

uint8_t *ZFIMTRN_aponta_valor_calculado(ZFIMTRN_HANDLE *h) {
    // Points into the context, so the bytes are zeroed by the next inicializa and freed with the
    // block.
    Ctx *c = contexto(h);
    return c != nullptr ? c->valor_calculado : nullptr;
}

// Each getter answers 0 on a handle without a context, so 0 cannot tell an empty handle from a
// zero result.
int32_t ZFIMTRN_pega_cod_falha(ZFIMTRN_HANDLE *h) {
    Ctx *c = contexto(h);
    return c != nullptr ? c->cod_falha : 0;
}

int32_t ZFIMTRN_sem_confirmar(ZFIMTRN_HANDLE *h) {
    Ctx *c = contexto(h);
    return c != nullptr ? c->sem_confirmar : 0;
}

int32_t ZFIMTRN_duracao(ZFIMTRN_HANDLE *h) {
    Ctx *c = contexto(h);
    return c != nullptr ? c->duracao : 0;
}

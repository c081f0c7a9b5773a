// The exports both builds have, over either build's context block (Ctx): the handle's block, the descriptor,
// the common steps of an operation and the result texts. Each build's API source instantiates them.
// An operation on an empty handle calls no provider and answers 0.
#ifndef FIMTRN_API_COMUM_H
#define FIMTRN_API_COMUM_H

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "campos.h"
#include "nepos.h"
#include "pvfimtrn.h"
#include "servico.h"

namespace fimtrn::api {

template <class Ctx>
Ctx *contexto(ZFIMTRN_HANDLE *h) {
    return h != nullptr ? h->ctx : nullptr;
}

inline ZFIMTRN_HANDLE *cria(ZFIMTRN_HANDLE *h) {
    if (h != nullptr) {
        h->ctx = nullptr;
        h->tam = 0;
    }
    return h;
}

inline void destroi(ZFIMTRN_HANDLE *h) {
    if (h == nullptr) return;
    std::free(h->ctx);
    h->ctx = nullptr;
    h->tam = 0;
}

// A zeroed block of this build for the type; a block of another size (the other build's) is replaced.
template <class Ctx>
bool inicializa(ZFIMTRN_HANDLE *h, uint32_t tratamento, bool suportado) {
    if (h == nullptr) return false;
    if (!suportado) {
        destroi(h);
        return false;
    }
    if (h->ctx != nullptr && h->tam != sizeof(Ctx)) destroi(h);
    if (h->ctx == nullptr) {
        h->ctx = static_cast<Ctx *>(std::malloc(sizeof(Ctx)));
        if (h->ctx == nullptr) return false;
        h->tam = sizeof(Ctx);
    }
    Ctx *c = h->ctx;
    std::memset(c, 0, sizeof(Ctx));
    c->tratamento = tratamento;
    return true;
}

// Computes the descriptor once per initialisation (calcula fills it for the types that need more than the
// fixed table), then copies it as strncpy does, with a NUL in the buffer's last byte.
template <class Ctx, class Calcula>
void pega_descritor(ZFIMTRN_HANDLE *h, char *destino, int tamanho, Calcula calcula) {
    Ctx *c = contexto<Ctx>(h);
    if (c != nullptr && c->descritor_pronto == 0) {
        if (!calcula(*c)) copia(c->descritor, descritor_fixo(c->tratamento));
        c->descritor_pronto = 1;
    }
    if (destino == nullptr || tamanho < 1) return;
    std::strncpy(destino, c != nullptr ? c->descritor : "", static_cast<size_t>(tamanho));
    destino[tamanho - 1] = '\0';
}

// The common steps before a provider: the ticket's fields and the numeric arguments.
template <class Ctx>
void prepara(Ctx &c, Campos &campos, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom, const char *ticket) {
    corta(campos, ticket);
    c.tipo = tipo;
    c.loja = loja;
    c.pdv = pdv;
    c.cupom = cupom;
}

template <class Ctx>
int ajusta_impressao(ZFIMTRN_HANDLE *h, int largura) {
    Ctx *c = contexto<Ctx>(h);
    if (c == nullptr) return 0;
    return c->linhas = ajusta(c->impressao, largura);
}

template <class Ctx>
int ajusta_exibicao(ZFIMTRN_HANDLE *h, int largura) {
    Ctx *c = contexto<Ctx>(h);
    if (c == nullptr) return 0;
    return c->linhas = ajusta(c->exibicao, largura);
}

inline char *ou_nulo(char *texto) { return texto[0] != '\0' ? texto : nullptr; }

template <class Ctx>
char *impressao(ZFIMTRN_HANDLE *h) {
    Ctx *c = contexto<Ctx>(h);
    return c != nullptr ? ou_nulo(c->impressao) : nullptr;
}

template <class Ctx>
char *exibicao(ZFIMTRN_HANDLE *h, int32_t *timeout) {
    Ctx *c = contexto<Ctx>(h);
    if (c == nullptr || c->exibicao[0] == '\0') return nullptr;
    if (timeout != nullptr) *timeout = c->timeout;
    return c->exibicao;
}

template <class Ctx>
char *titulo(ZFIMTRN_HANDLE *h) {
    Ctx *c = contexto<Ctx>(h);
    return c != nullptr ? ou_nulo(c->titulo) : nullptr;
}

template <class Ctx>
char *rodape(ZFIMTRN_HANDLE *h) {
    Ctx *c = contexto<Ctx>(h);
    return c != nullptr ? ou_nulo(c->rodape) : nullptr;
}

template <class Ctx>
int32_t resultado(ZFIMTRN_HANDLE *h) {
    Ctx *c = contexto<Ctx>(h);
    return c != nullptr ? c->resultado : 0;
}

// The own service's types.
inline bool do_servico(uint32_t tratamento) { return tratamento >= 10 && tratamento <= 19; }

// What a request of the own service carries of the fields both contexts have.
template <class Ctx>
Entrada entrada_comum(const Ctx &c) {
    Entrada e;
    e.tratamento = c.tratamento;
    e.tipo = c.tipo;
    e.loja = c.loja;
    e.pdv = c.pdv;
    e.cupom = c.cupom;
    e.valor = c.valor;
    return e;
}

template <class Ctx>
Saida saida_comum(Ctx &c) {
    return {&c.resultado, &c.timeout, c.impressao, c.exibicao, c.titulo, c.rodape};
}

// An export's work; an exception thrown inside (memory running out) ends it with 0.
template <class F>
int protegido(F f) {
    try {
        return f();
    } catch (...) {
        return 0;
    }
}

template <class Ctx>
void estacionamento(Ctx &c) {
    copia(c.titulo, "Estacionamento");
    c.rodape[0] = '\0';
}

template <class Ctx>
SaidaValidacao validacao(Ctx &c) {
    return {&c.resultado, &c.timeout, c.impressao, c.exibicao};
}

// The validation of TECHNIK, NEPOS and LINKC, alike in both builds: true when the type is one of them, with
// the provider's result in *rc.
template <class Ctx>
bool notifica_comum(Ctx &c, const Campos &campos, const Saida &saida, int *rc) {
    switch (c.tratamento) {
    case 1: *rc = technik_notifica(campos[1], c.valor, saida); return true;
    case 2:
    case 3:
        *rc = c.tratamento == 2 ? nepos_notifica(campos[1], c.pdv, c.cupom, c.valor, validacao(c))
                                : linkc_notifica(campos[1], c.valor, validacao(c));
        if (*rc == 0) estacionamento(c);
        return true;
    default: return false;
    }
}

}  // namespace fimtrn::api

#endif  // FIMTRN_API_COMUM_H

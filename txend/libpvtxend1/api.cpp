// The ZFIMTRN_ exports of the older build: its smaller context, the validation of types 1 to 4 and 10 to 19.
// No exception leaves an export.
#include <cstring>

#include "api_comum.h"
#include "nepos.h"
#include "nepos2.h"
#include "pvtxend1.h"
#include "servico.h"

using fimtrn::Campos;
using Ctx = ZFIMTRN_CTX;

namespace {

using fimtrn::api::do_servico;

// May return nullptr; ZFIMTRN_notifica checks for it.
Ctx *contexto(ZFIMTRN_HANDLE *h) { return fimtrn::api::contexto<Ctx>(h); }

// The own service in this build: no counter nor operator in its requests, the answers' texts as they came.
fimtrn::Entrada entrada(const Ctx &c) {
    fimtrn::Entrada e = fimtrn::api::entrada_comum(c);
    e.novo = false;
    return e;
}

fimtrn::Saida saida(Ctx &c) { return fimtrn::api::saida_comum(c); }

// notifica_comum handles its cases first and hands back rc. After that, type 4 goes to NEPOS2,
// service types go to servico, and any other type returns 0.
int notifica(Ctx &c, const Campos &campos) {
    int rc = 0;
    if (fimtrn::api::notifica_comum(c, campos, saida(c), &rc)) return rc;
    switch (c.tratamento) {
    case 4:
        // The parking title and texts are set before the card library is asked. nepos2_valida then
        // overwrites the outcome.
        fimtrn::api::estacionamento(c);
        return fimtrn::nepos2_valida(c.pdv, c.valor, fimtrn::api::validacao(c));
    default:
        if (do_servico(c.tratamento)) return fimtrn::servico(fimtrn::Solicitacao::validacao, entrada(c), campos, saida(c));
        return 0;
    }
}

}  // namespace

int ZFIMTRN_tipo_suportado(uint32_t tratamento) {
    // Example: 3 and 17 are supported; 0, 5 and 20 are not, as the tests check.
    return (tratamento >= 1 && tratamento <= 4) || do_servico(tratamento) ? 1 : 0;
}

void ZFIMTRN_pega_descritor(ZFIMTRN_HANDLE *h, char *descritor, int tamanho) {
    fimtrn::api::protegido([&] {
        // Only service types compute their descriptor here, into c.descritor. Returning false
        // leaves the descriptor to pega_descritor.
        fimtrn::api::pega_descritor<Ctx>(h, descritor, tamanho, [](Ctx &c) {
            if (!do_servico(c.tratamento)) return false;
            fimtrn::servico_descritor(entrada(c), c.descritor);
            return true;
        });
        return 0;
    });
}

int ZFIMTRN_inicializou(ZFIMTRN_HANDLE *h, uint32_t tratamento, char *descritor, int tamanho) {
    // When initialisation fails, 0 is returned before any descriptor is written.
    if (!fimtrn::api::inicializa<Ctx>(h, tratamento, ZFIMTRN_tipo_suportado(tratamento) != 0)) return 0;
    ZFIMTRN_pega_descritor(h, descritor, tamanho);
    return 1;
}

int ZFIMTRN_notifica(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                     const char *ticket, const void *valor) {
    return fimtrn::api::protegido([&] {
        Ctx *c = contexto(h);
        // A missing context or amount returns 0 before the context is touched, so its result stays
        // as it was.
        if (c == nullptr || valor == nullptr) return 0;
        Campos campos;
        fimtrn::api::prepara(*c, campos, tipo, loja, pdv, cupom, ticket);
        // The caller's amount must span sizeof(VALOR) bytes.
        std::memcpy(c->valor, valor, sizeof(VALOR));
        return notifica(*c, campos);
    });
}

// The SaaS session and the small services: messages for the terminal, SAT pass-through, receita and price
// lookup. One row each; the exports only place their arguments (messages and receita work as in the older
// build, receita's export is jqws.cpp's).
#include "operacoes.h"
#include "pvbackoffice.h"
#include "retaguarda.h"

namespace {

namespace op = soap::op;
using retaguarda::Contador;
using retaguarda::Documento;
using retaguarda::Exportacao;
using retaguarda::kEsvaziaAoAnalisar;
using retaguarda::kSemRastro;
using retaguarda::Mapa;
using retaguarda::Resposta;

Contador contadorSat;

// The answer holds the session identifier: its trace is its owner's alone.
constexpr Exportacao kSessao{&op::autenticarUsuario, 15, 1, 5, Resposta::documento, nullptr, Mapa::nenhum,
                             retaguarda::rastroPrivado("sessao_saas.xml"), kEsvaziaAoAnalisar};
// A failed call leaves the caller's reply handle as it was.
constexpr Exportacao kSat{&op::metodoSatGenerico, 19, 1, 5, Resposta::documento, nullptr, Mapa::nenhum,
                          retaguarda::rastroNumerado("SATG%04u.XML", contadorSat, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kPreco{&op::buscarPreco, 90, 1, 5, Resposta::texto_preenchido, nullptr, Mapa::nenhum,
                            kSemRastro, 0};

}  // namespace

int PDVSAAS_sessao_estabelece(const char *chave, const char *senha, const char *nome_aplicacao,
                              const char *identificador, ZXML *resposta) {
    return retaguarda::chama<kSessao>(nullptr, retaguarda::comHandle(resposta), chave, senha, nome_aplicacao,
                                      identificador);
}

int PDVSAAS_busca_mensagem(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::buscaMensagem(sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_busca_mensagem(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_busca_mensagem(nullptr, loja, pdv, documento, resposta);
}

int PDVSAAS_sat_generico(const char *sessao, ZXML *documento, ZXML *resposta) {
    if (documento == nullptr || resposta == nullptr) return PDVJQWS_ARGUMENTO_INVALIDO;
    return retaguarda::chama<kSat>(sessao, retaguarda::comHandle(resposta), Documento{documento});
}
int PDVJQWS_sat_generico(ZXML *documento, ZXML *resposta) { return PDVSAAS_sat_generico(nullptr, documento, resposta); }


int PDVSAAS_busca_preco(const char *sessao, const char *loja, const char *mercadoria, const char *ip, char *preco,
                        int maximo) {
    if (preco == nullptr || maximo < 1) return PDVJQWS_ARGUMENTO_INVALIDO;
    return retaguarda::chama<kPreco>(sessao, retaguarda::comTexto(preco, maximo), loja, mercadoria, ip);
}
int PDVJQWS_busca_preco(const char *loja, const char *mercadoria, const char *ip, char *preco, int maximo) {
    return PDVSAAS_busca_preco(nullptr, loja, mercadoria, ip, preco, maximo);
}

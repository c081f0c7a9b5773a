// The fiscal-file service: five operations that carry a document both ways, on one trace counter, and the process
// lock. The session goes in the header and in the request's "sessao" alike, also from the PDVJQWS_ forms.
#include "operacoes.h"
#include "pvbackoffice.h"
#include "retaguarda.h"

namespace {

namespace op = soap::op;
using retaguarda::Contador;
using retaguarda::Documento;
using retaguarda::Exportacao;
using retaguarda::kEsvaziaAoAnalisar;
using retaguarda::rastroNumerado;

// Shared by the five; each name carries the export's item number.
Contador contadorFiscal;

// One-letter aliases keep the table rows below aligned and short.
constexpr retaguarda::Resposta D = retaguarda::Resposta::documento;
constexpr retaguarda::Mapa N = retaguarda::Mapa::nenhum;

// A failed call leaves the caller's reply handle as it was: it is emptied just before the reply is read.
// clang-format off
constexpr Exportacao kGravaRegistro{&op::gravarRegistroFiscal,      60, 10, 25, D, nullptr, N,
                    rastroNumerado("gPAF10%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
// All five document rows use configuration group 60 and a 25-second time-out. They differ only in
// operation, item number and trace name. Because they share contadorFiscal, their trace numbers
// advance as one sequence across all five exports.
constexpr Exportacao kSolicitaGeracao{&op::gerarArquivoFiscal,      60, 20, 25, D, nullptr, N,
                    rastroNumerado("gPAF20%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kVerificaGeracao{&op::verificarGeracaoArquivo, 60, 21, 25, D, nullptr, N,
                    rastroNumerado("gPAF21%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kBaixaArquivo{&op::retornarArquivoFiscal,      60, 22, 25, D, nullptr, N,
                    rastroNumerado("gPAF22%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kDadosParaRecuperacao{&op::buscarUltimaReducao, 60, 30, 25, D, nullptr, N,
                    rastroNumerado("gPAF30%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
// The lock is the only row here with a boolean reply, a 10-second time-out, no trace file and no
// departures. It therefore lacks kEsvaziaAoAnalisar, since it has no document reply to empty.
constexpr Exportacao kTrava{&op::bloquearProcesso,                  60, 40, 10, retaguarda::Resposta::booleano,
                    nullptr, N, retaguarda::kSemRastro, 0};
// clang-format on

template <const Exportacao &E>
int comDocumento(const char *sessao, int loja, int pdv, ZXML *entrada, ZXML *resposta) {
    // The row is a template parameter, so each export gets its own instantiation of chama. The
    // element values follow in the operation's order: the document, store, terminal and, last, the
    // session once more.
    return retaguarda::chama<E>(sessao, retaguarda::comHandle(resposta), Documento{entrada}, loja, pdv, sessao);
}

}  // namespace

// Each of these exports only picks its row and forwards its arguments unchanged.
int PDVSAAS_paf_grava_registro(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return comDocumento<kGravaRegistro>(sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_paf_solicita_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return comDocumento<kSolicitaGeracao>(sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_paf_verifica_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return comDocumento<kVerificaGeracao>(sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_paf_baixa_arquivo(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return comDocumento<kBaixaArquivo>(sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_paf_solic_dados_para_recup(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return comDocumento<kDadosParaRecuperacao>(sessao, loja, pdv, documento, resposta);
}

// A refusal, a failed call and a null text all answer 0.
int PDVSAAS_paf_lock_unlock(const char *sessao, int loja, int pdv, int bloquear, int forcar_ultimo,
                            const char *data) {
    // No outputs are asked for. forcar_ultimo is sent as 1 or 0 whatever nonzero value came in,
    // while bloquear is passed exactly as given.
    const int rc = retaguarda::chama<kTrava>(sessao, {}, forcar_ultimo != 0 ? 1 : 0, bloquear, data, loja, pdv,
                                             sessao);
    // Only a return of 0 from chama counts as success here. The export answers 1 or 0 rather than
    // the error code.
    return rc == 0 ? 1 : 0;
}

// Unlike the halvern service's PDVJQWS_ forms, these take a session and pass it on unchanged, not
// null.
int PDVJQWS_paf_grava_registro(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_paf_grava_registro(sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_solicita_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_paf_solicita_geracao(sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_verifica_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_paf_verifica_geracao(sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_baixa_arquivo(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_paf_baixa_arquivo(sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_solic_dados_para_recup(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_paf_solic_dados_para_recup(sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_lock_unlock(const char *sessao, int loja, int pdv, int bloquear, int forcar_ultimo,
                            const char *data) {
    return PDVSAAS_paf_lock_unlock(sessao, loja, pdv, bloquear, forcar_ultimo, data);
}

// The NF service: workers that carry a document both ways under the configuration group the caller gives, the
// pre-commit with its control code, the test of the main port, and the forms of group 12.
#include <cstdint>

#include "operacoes.h"
#include "pvbackoffice.h"
#include "retaguarda.h"

namespace {

namespace op = soap::op;
using retaguarda::Configuracao;
using retaguarda::Contador;
using retaguarda::Documento;
using retaguarda::Exportacao;
using retaguarda::Mapa;
using retaguarda::Resposta;
using retaguarda::rastroDoGrupo;

// One trace counter per tag, shared by every group; the name carries the group, the tag and the counter.
Contador cVcli, cCalc, cEfet, cVeri, cDanfe, cNumer, cParam, cSobe, cCanc, cPerm, cTribu, cVermod, cPreefet;

// These short names keep each table row compact; all rows but the port test reply with a document
// and map nothing.
constexpr Resposta D = Resposta::documento;
constexpr Mapa N = Mapa::nenhum;

// The group is the caller's; each row gives the item number (its own configuration layer).
// clang-format off
constexpr Exportacao kValidaCliente{&op::validarClienteNf,         0,  1, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_VCLI_%02u.XML", cVcli, 10), retaguarda::kEsvaziaAoAnalisar};
// Only kValidaCliente carries kEsvaziaAoAnalisar. The header says it empties the reply only when
// the reply is read, so a failed call leaves resposta as it was; this row and the ones below pass
// 0.
constexpr Exportacao kCalcTotal{&op::calcularTotalOperacaoNf,      0,  2, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_CALC_%02u.XML", cCalc, 10), 0};
constexpr Exportacao kEfetiva{&op::efetivarNf,                     0,  3, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_EFET_%02u.XML", cEfet, 10), 0};
constexpr Exportacao kVerificaStatus{&op::verificarStatusNf,       0,  4, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_VERI_%02u.XML", cVeri, 10), 0};
constexpr Exportacao kPegaDanfe{&op::pegarPDFDANf,                 0,  5, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_DANFE_%02u.XML", cDanfe, 10), 0};
constexpr Exportacao kPegaNumerador{&op::pegarNumeroSerieRPS,      0,  7, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_NUMER_%02u.XML", cNumer, 10), 0};
constexpr Exportacao kPegaParamOff{&op::pegarDadosOFFLine,         0,  8, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_PARAM_%02u.XML", cParam, 10), 0};
constexpr Exportacao kSobeXml{&op::subirXMLNota,                   0,  9, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_SOBE_%02u.XML", cSobe, 10), 0};
constexpr Exportacao kCancelaDocumento{&op::CancelarDocumentoNf,   0, 10, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_CANC_%02u.XML", cCanc, 10), 0};
constexpr Exportacao kPermiteCancelamento{&op::PermissaoCancelamentoNf, 0, 11, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_PERM_%02u.XML", cPerm, 10), 0};
constexpr Exportacao kExtraiTributacao{&op::extrairTributNf,       0, 12, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_TRIBU_%02u.XML", cTribu, 10), 0};
constexpr Exportacao kTrataVersao{&op::tratarVersaoModulo,         0, 13, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_VERMOD_%02u.XML", cVermod, 10), 0};
// Item number and time-out come from the control code at the call.
constexpr Exportacao kPreEfetiva{&op::preEfetivarNf,               0, 59, 5, D, nullptr, N,
                    rastroDoGrupo("NFWS%02d_PREEFET_%02u.XML", cPreefet, 10), 0};
// The port test waits 3 s, reads a boolean answer and writes no trace file. The header gives 0
// when the service answers and 51 when it answers false.
constexpr Exportacao kTestaHalvern{&op::AtualizaDadosPDV,          0, 60, 3, Resposta::booleano, nullptr, N,
                    retaguarda::kSemRastro, 0};
// clang-format on

constexpr int32_t kGrupoPadrao = 12;

// Groups 16 and 17 leave out the common layer and default the address.
Configuracao configuracao(int cfg, int32_t item) {
    // Per the header the layers are prefix, cfg, item, 99. For cfg 16 or 17 the last field is 3
    // instead of 0. For example, cfg 12 and item 2 give {nullptr, 12, 2, nullptr, 0}, and cfg 16
    // and item 2 give {nullptr, 16, 2, nullptr, 3}.
    return {nullptr, cfg, item, nullptr, cfg == 16 || cfg == 17 ? 3u : 0u};
}

// The row is a template argument, so each export instantiates its own worker over its own row. The
// item comes from the row and the group from the caller.
template <const Exportacao &E>
int trabalha(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    // Documento wraps the caller's document as the request argument, followed by loja and pdv,
    // while the reply handle is the output.
    return retaguarda::chamaCom<E>(configuracao(cfg, E.item), sessao, retaguarda::comHandle(resposta),
                                   Documento{documento}, loja, pdv);
}

}  // namespace

// Each worker only picks its row, and cfg, session and handles pass through unchanged.
int PDVSAAS_nf_valida_cliente(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kValidaCliente>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_calc_total(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kCalcTotal>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_efetiva(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kEfetiva>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_verifica_status(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kVerificaStatus>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_pega_DANFE(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kPegaDanfe>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_pega_numerador(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kPegaNumerador>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_pega_param_off(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kPegaParamOff>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_sobe_xml(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kSobeXml>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_CancelarDocumentoNf(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return trabalha<kCancelaDocumento>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_PermissaoCancelamentoNf(int cfg, const char *sessao, int loja, int pdv, ZXML *documento,
                                    ZXML *resposta) {
    return trabalha<kPermiteCancelamento>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_extrair_tributacao(int cfg, const char *sessao, int loja, int pdv, ZXML *documento,
                                  ZXML *resposta) {
    return trabalha<kExtraiTributacao>(cfg, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_nf_trata_versao_modulo(int cfg, const char *sessao, int loja, int pdv, ZXML *documento,
                                   ZXML *resposta) {
    return trabalha<kTrataVersao>(cfg, sessao, loja, pdv, documento, resposta);
}

// Unlike the table-driven workers, this one adjusts its row at run time from cod_controle before
// calling executa directly.
int PDVSAAS_nf_pre_efetiva(int cfg, const char *sessao, int loja, int pdv, int cod_controle, const char *tipo_nota,
                           const char *serie_nota, const char *num_nota, const char *id_temp, ZXML *documento,
                           ZXML *resposta) {
    // This checks at compile time that the argument types given to requisicao below, in order,
    // match the operation's elements. Changing the operation or the order of typed arguments then
    // breaks the build instead of the request.
    static_assert(soap::argumentosConferem<int32_t, int32_t, const char *, const char *, const char *, const char *,
                                           int32_t, Documento>(op::preEfetivarNf),
                  "the arguments are not the operation's elements");
    // This is a local copy, because item and tempo change per call and kPreEfetiva is shared by
    // every call.
    Exportacao e = kPreEfetiva;
    // For example, cod_controle 3 gives item 53. Values outside 0 to 9, negatives included, keep
    // the row's 59.
    if (cod_controle >= 0 && cod_controle <= 9) e.item = 50 + cod_controle;
    // The time-out is 3 for code 0 and 20 for code 1. Any other value, negative or above 9
    // included, gets 5.
    e.tempo = cod_controle == 0 ? 3 : cod_controle == 1 ? 20 : 5;
    // The configuration is built from the adjusted item, so the control code also picks the
    // configuration layer read.
    const Configuracao c = configuracao(cfg, e.item);
    // The request is built and run inside protege's lambda, which captures e, c and all parameters
    // by reference.
    return retaguarda::protege([&] {
        // num_nota, serie_nota and tipo_nota are passed in the reverse of their parameter order.
        // All are const char *, so the static_assert cannot tell a swap among them or id_temp.
        retaguarda::Requisicao r = retaguarda::requisicao(op::preEfetivarNf, loja, pdv, num_nota, serie_nota,
                                                          tipo_nota, id_temp, cod_controle, Documento{documento});
        // Both the adjusted row e and the configuration c are handed to executa, together with the
        // session and the reply handle.
        return retaguarda::executa(e, sessao, r, retaguarda::comHandle(resposta), &c);
    });
}

// No document is sent. The outputs are empty ({}) and an empty string stands in the argument list,
// under item 60 of the caller's group.
int PDVSAAS_nf_testa_halvern(int cfg, const char *sessao, int loja, int pdv) {
    return retaguarda::chamaCom<kTestaHalvern>(configuracao(cfg, kTestaHalvern.item), sessao, {}, "", loja, pdv);
}

// The forms without cfg fix the group at kGrupoPadrao (12) and call the cfg workers.
int PDVSAAS_valida_cliente_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_nf_valida_cliente(kGrupoPadrao, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_pega_total_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_nf_calc_total(kGrupoPadrao, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_efetiva_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_nf_efetiva(kGrupoPadrao, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_verifica_status_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_nf_verifica_status(kGrupoPadrao, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_pega_PDF_DANFE_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_nf_pega_DANFE(kGrupoPadrao, sessao, loja, pdv, documento, resposta);
}
int PDVSAAS_pegar_numero_serie_RPS(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_nf_pega_numerador(kGrupoPadrao, sessao, loja, pdv, documento, resposta);
}

// The PDVJQWS_ forms pass a null session, which the header treats as no session, and then go
// through the group-12 forms.
int PDVJQWS_valida_cliente_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_valida_cliente_NF(nullptr, loja, pdv, documento, resposta);
}
int PDVJQWS_pega_total_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_pega_total_NF(nullptr, loja, pdv, documento, resposta);
}
int PDVJQWS_efetiva_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_efetiva_NF(nullptr, loja, pdv, documento, resposta);
}
int PDVJQWS_verifica_status_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_verifica_status_NF(nullptr, loja, pdv, documento, resposta);
}
// As above, this takes two forwarding steps, a null session and then group 12, before reaching the
// DANFE worker.
int PDVJQWS_pega_PDF_DANFE_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_pega_PDF_DANFE_NF(nullptr, loja, pdv, documento, resposta);
}

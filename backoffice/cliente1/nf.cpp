// The NF exports of the older build: six operations with configuration group 12, each under its own item, and a
// trace counter per export whose names count modulo 1000.
#include "operacoes.h"
#include "pvbackoffice1.h"
#include "retaguarda.h"

namespace {

namespace op = soap::op;
using retaguarda::Contador;
using retaguarda::Documento;
using retaguarda::Exportacao;
using retaguarda::rastroNumerado;

// One counter per export, so each export numbers its own trace files independently; the Nf tests
// expect the first two traced calls of every export to write its names 0001 and 0002.
Contador cValida, cTotal, cEfetiva, cStatus, cDanfe, cCancela;

// Short names for the two enumerators that all six table entries repeat.
constexpr retaguarda::Resposta D = retaguarda::Resposta::documento;
constexpr retaguarda::Mapa N = retaguarda::Mapa::nenhum;

// clang-format off
constexpr Exportacao kValidaCliente{&op::validarClienteNf,          12, 1, 5, D, nullptr, N,
                    rastroNumerado("nfvc%04u.XML", cValida, 1000), 0};
// Like kValidaCliente, each entry differs only in its operation, its item number (1 to 6 under
// group 12) and its trace name and counter; pvbackoffice1.h documents item 6 as cancelarNf's.
constexpr Exportacao kPegaTotal{&op::calcularTotalOperacaoNf,       12, 2, 5, D, nullptr, N,
                    rastroNumerado("nfto%04u.XML", cTotal, 1000), 0};
constexpr Exportacao kEfetiva{&op::efetivarNf,                      12, 3, 5, D, nullptr, N,
                    rastroNumerado("nfen%04u.XML", cEfetiva, 1000), 0};
constexpr Exportacao kVerificaStatus{&op::verificarStatusNf,        12, 4, 5, D, nullptr, N,
                    rastroNumerado("nfvs%04u.XML", cStatus, 1000), 0};
constexpr Exportacao kPegaDanfe{&op::pegarPDFDANf,                  12, 5, 5, D, nullptr, N,
                    rastroNumerado("nfpp%04u.XML", cDanfe, 1000), 0};
constexpr Exportacao kCancela{&op::cancelarNf,                      12, 6, 5, D, nullptr, N,
                    rastroNumerado("nfcn%04u.XML", cCancela, 1000), 0};
// clang-format on

// Both handle addresses are checked before anything else.
template <const Exportacao &E>
int nf(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    // Refusing a null handle address here means no configuration is read and nothing is sent. A
    // null reply address would otherwise reach comHandle(resposta).
    if (documento == nullptr || resposta == nullptr) return PDVJQWS_ARGUMENTO_INVALIDO;
    // No extra argument is passed, and the reply handle goes through comHandle. The tests expect
    // the handle left untouched when the configuration fails and set to null when the call itself
    // fails.
    return retaguarda::chama<E>(nullptr, retaguarda::comHandle(resposta), Documento{documento}, loja, pdv);
}

}  // namespace

// Every C export is a one-line call into the template with its own table entry, so a new NF
// operation needs only a new entry, a counter and a wrapper like these.
int PDVJQWS_valida_cliente_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return nf<kValidaCliente>(loja, pdv, documento, resposta);
}
int PDVJQWS_pega_total_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return nf<kPegaTotal>(loja, pdv, documento, resposta);
}
int PDVJQWS_efetiva_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return nf<kEfetiva>(loja, pdv, documento, resposta);
}
int PDVJQWS_verifica_status_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return nf<kVerificaStatus>(loja, pdv, documento, resposta);
}
int PDVJQWS_pega_PDF_DANFE_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return nf<kPegaDanfe>(loja, pdv, documento, resposta);
}
int PDVJQWS_cancela_NF(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return nf<kCancela>(loja, pdv, documento, resposta);
}

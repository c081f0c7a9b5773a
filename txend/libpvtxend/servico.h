// The providers of both builds that speak SOAP through the framework of the back-office client: the own
// transaction-end service (types 10 to 19, one operation carrying XML documents) and TECHNIK (type 1).
#ifndef FIMTRN_SERVICO_H
#define FIMTRN_SERVICO_H

#include <cstdint>

#include "campos.h"
#include "operacao.h"
#include "pvxml.h"

namespace fimtrn {

namespace op {
inline constexpr soap::Porta zfimtrn{"ZFimTrnNs", "ZFimTrnPortType", nullptr};
inline constexpr soap::Elemento eZFimTrnAcesso[] = {
    {"ACodLojaTrans", soap::Tipo::inteiro}, {"ACodPDVTrans", soap::Tipo::inteiro}, {"xml_de_ida", soap::Tipo::texto}};
inline constexpr soap::Operacao ZFimTrnAcesso = soap::operacao(zfimtrn, "ZFimTrnAcesso", "#ZFimTrnAcesso",
                                                                eZFimTrnAcesso, soap::Resultado::texto,
                                                                "xml_de_resposta");

inline constexpr soap::Porta technik{"TechnikServerIntf-ITechnikServer", "ITechnikServer", nullptr};
inline constexpr soap::Elemento eCheckoutMercado_1[] = {{"pCodigo", soap::Tipo::texto},
                                                        {"pValor", soap::Tipo::real}};
inline constexpr soap::Operacao CheckoutMercado_1 = soap::operacao(
    technik, "CheckoutMercado_1", "#CheckoutMercado_1", eCheckoutMercado_1, soap::Resultado::texto, "return");
}  // namespace op

// Failure codes of the own service (cod_falha).
enum FalhaServico : int32_t {
    kFalhaInicio = 11,
    kFalhaElemento = 12,
    kFalhaFecha = 13,
    kFalhaRaiz = 14,
    kFalhaTexto = 15,
    kFalhaResposta = 16,
    kFalhaDescritor = 17,
    kFalhaResultado = 18,
    // The older build: the server's configuration could not be read.
    kFalhaConfiguracao = 19,
};

// Where a provider of this file writes its outcome; the fields a build's context lacks are null.
struct Saida {
    int32_t *resultado;
    int32_t *timeout;
    char *impressao;
    char *exibicao;
    char *titulo;
    char *rodape;
    int32_t *cod_falha = nullptr;
    uint8_t *valor_calculado = nullptr;
    int32_t *sem_confirmar = nullptr;
    int32_t *duracao = nullptr;
};

// What a request of the own service carries from the context.
struct Entrada {
    uint32_t tratamento = 0;
    uint32_t tipo = 0;
    uint32_t loja = 0;
    uint32_t pdv = 0;
    uint32_t cupom = 0;
    const uint8_t *valor = nullptr;
    const uint8_t *cobrado = nullptr;  // valor_calculado, for the confirmation
    // The newer build sends the counter, the operator's name and function with a validation (unless
    // "ZFIMTRN_SEM_CAMPOS_NOVOS.TXT" exists) and reads the answer's texts as UTF-8.
    bool novo = true;
    uint32_t guiche = 0;
    uint32_t funcao = 0;
    const char *nome_operador = "";
};

enum class Solicitacao : int { validacao = 1, descritor = 2, valor = 3, confirmacao = 4 };

// Requests 1, 3 and 4: always 0, the outcome in saida.
int servico(Solicitacao solicitacao, const Entrada &entrada, const Campos &campos, const Saida &saida);
// The descriptor of types 10 to 19: "FIMTRN%02d.CFG" or request 2; empty on failure (kTamDescritor bytes).
void servico_descritor(const Entrada &entrada, char *descritor);
// The reading of an answer document of request 1, 3 or 4 into saida: 0 or 18 (no "resultado").
int le_resposta_servico(ZXML *resposta, Solicitacao solicitacao, bool utf8, const Saida &saida);

// The process's count of trace files written ("FIMTRNR%03u.XML" with the count modulo 1000).
unsigned &rastros();

// TECHNIK's check of ticket field 1 against the purchase; always 0.
int technik_notifica(const char *ticket, const uint8_t *valor, const Saida &saida);
// The outcome of a TECHNIK answer text.
void le_technik(const char *retorno, const Saida &saida);

}  // namespace fimtrn

#endif  // FIMTRN_SERVICO_H

// The rows at work: request writer, result reader and operation method.
#include "operacao.h"

#include "basesoap.h"

namespace soap {
namespace {

// If the response element is absent, the value is left untouched. Each child whose local name
// matches is read with troca, so the last matching child wins.
template <class T>
void le(CXml &xml, const char *resposta, const char *elemento, T &valor) {
    if (!xml.abreElemento(resposta)) return;
    while (xml.leTag()) {
        if (std::string(xml.nomeLocal()) == elemento) troca(xml, nullptr, valor);
    }
}

}  // namespace

// There is one value per row element, each typed as its element. All other fields keep their
// defaults.
Pedido::Pedido(const Operacao &operacao) : operacao_(&operacao), valores_(operacao.quantos) {
    for (size_t i = 0; i < operacao.quantos; ++i) valores_[i].tipo = operacao.elementos[i].tipo;
}

void escrevePedido(CXml &xml, const Pedido &pedido) {
    const Operacao &op = pedido.operacao();
    const std::string elemento = std::string("ns:") + op.nome;
    // An operation without elements writes its request element empty, through trocaVazio.
    if (op.quantos == 0) {
        trocaVazio(xml, elemento.c_str());
        return;
    }
    xml.abreElemento(elemento.c_str());
    for (size_t i = 0; i < op.quantos; ++i) {
        // The writer only reads the value.
        Valor &v = const_cast<Valor &>(pedido[i]);
        switch (op.elementos[i].tipo) {
        case Tipo::inteiro: troca(xml, op.elementos[i].nome, v.inteiro); break;
        case Tipo::texto: troca(xml, op.elementos[i].nome, v.texto); break;
        case Tipo::real: troca(xml, op.elementos[i].nome, v.real); break;
        }
    }
    xml.fechaElemento(elemento.c_str());
}

void leRetorno(CXml &xml, const char *resposta, const char *elemento, std::string &valor) {
    le(xml, resposta, elemento, valor);
}

void leRetorno(CXml &xml, const char *resposta, const char *elemento, bool &valor) {
    le(xml, resposta, elemento, valor);
}

// The same CXml carries the request out and the response back. The response element is the name
// plus "Response", for example "ns:AvisoPDVResponse". A nenhum result only consumes that element.
Retorno invoca(CServidorSoap &servidor, const Pedido &pedido) {
    const Operacao &op = pedido.operacao();
    CXml xml;
    escrevePedido(xml, pedido);
    PortaDaTabela porta(servidor, *op.porta);
    porta.chama(op.acao, xml);
    const std::string resposta = std::string("ns:") + op.nome + "Response";
    Retorno r;
    switch (op.resultado) {
    case Resultado::nenhum: trocaVazio(xml, resposta.c_str()); break;
    case Resultado::texto: leRetorno(xml, resposta.c_str(), op.elementoResultado, r.texto); break;
    case Resultado::booleano: leRetorno(xml, resposta.c_str(), op.elementoResultado, r.booleano); break;
    }
    return r;
}

}  // namespace soap

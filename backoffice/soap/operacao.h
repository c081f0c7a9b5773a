// Operations as table rows: a port (namespace, port-type name, service path), an operation (action, typed
// request elements in order, result kind and element), the request record they make, the writer of the
// request, the reader of the result (leRetorno) and the operation method that joins them over a port call.
// A library lists its rows once; nothing else names an element.
#ifndef PVSOAP_OPERACAO_H
#define PVSOAP_OPERACAO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "porta.h"

namespace soap {

enum class Tipo : uint8_t { inteiro, texto, real };
enum class Resultado : uint8_t { nenhum, texto, booleano };

struct Elemento {
    const char *nome;
    Tipo tipo;
};

struct Porta {
    const char *nomeNamespace;
    const char *nomePortType;
    const char *caminhoServico; // nullptr: the configured path followed by the port-type name
};

struct Operacao {
    const Porta *porta;
    const char *nome;
    const char *acao;
    const Elemento *elementos;
    size_t quantos;
    Resultado resultado;
    const char *elementoResultado;
};

template <size_t N>
constexpr Operacao operacao(const Porta &porta, const char *nome, const char *acao, const Elemento (&elementos)[N],
                            Resultado resultado, const char *elementoResultado = "return") {
    return {&porta, nome, acao, elementos, N, resultado, elementoResultado};
}
// An operation without request elements.
constexpr Operacao operacao(const Porta &porta, const char *nome, const char *acao, Resultado resultado,
                            const char *elementoResultado = "return") {
    return {&porta, nome, acao, nullptr, 0, resultado, elementoResultado};
}

// One request element's value.
struct Valor {
    Tipo tipo = Tipo::inteiro;
    int32_t inteiro = 0;
    double real = 0.0;
    std::string texto;
};

// The request record: one value per element of the row, in its order, at the initial values (0, "", 0.0).
class Pedido {
public:
    explicit Pedido(const Operacao &operacao);
    const Operacao &operacao() const { return *operacao_; }
    size_t quantos() const { return valores_.size(); }
    Valor &operator[](size_t i) { return valores_[i]; }
    const Valor &operator[](size_t i) const { return valores_[i]; }

private:
    const Operacao *operacao_;
    std::vector<Valor> valores_;
};

// The result value: a text (initially empty) or a boolean (initially false).
struct Retorno {
    std::string texto;
    bool booleano = false;
};

// The port of a row.
class PortaDaTabela : public CPortType {
public:
    PortaDaTabela(CServidorSoap &servidor, const Porta &porta) : CPortType(servidor), porta_(&porta) {}
    const char *nomeNamespace() const override { return porta_->nomeNamespace; }
    const char *nomePortType() const override { return porta_->nomePortType; }
    const char *caminhoServico() const override { return porta_->caminhoServico; }

private:
    const Porta *porta_;
};

// The request element "ns:" + op with every value as a child named as in the row (empty without values).
void escrevePedido(CXml &xml, const Pedido &pedido);
// The result of the response element (its local name compared): the last child named elemento, read with
// troca; any other child ends the reading at its own closing tag. A missing or self-closing response element
// leaves the value as it was.
void leRetorno(CXml &xml, const char *resposta, const char *elemento, std::string &valor);
void leRetorno(CXml &xml, const char *resposta, const char *elemento, bool &valor);
// The operation method: writes the request, calls the row's port on the descriptor, reads the result.
// Throws CZExcecao.
Retorno invoca(CServidorSoap &servidor, const Pedido &pedido);

// The element type an argument of a positional filling stands for (a library adds its own kinds).
template <class T>
struct TipoDe;
template <>
struct TipoDe<int32_t> {
    static constexpr Tipo valor = Tipo::inteiro;
};
template <>
struct TipoDe<const char *> {
    static constexpr Tipo valor = Tipo::texto;
};
template <>
struct TipoDe<char *> {
    static constexpr Tipo valor = Tipo::texto;
};
template <>
struct TipoDe<double> {
    static constexpr Tipo valor = Tipo::real;
};

// True when the arguments are, in count and kind, the operation's request elements.
template <class... A>
constexpr bool argumentosConferem(const Operacao &operacao) {
    if (sizeof...(A) != operacao.quantos) return false;
    constexpr Tipo tipos[] = {Tipo::inteiro, TipoDe<std::decay_t<A>>::valor...};
    for (size_t i = 0; i < sizeof...(A); ++i) {
        if (operacao.elementos[i].tipo != tipos[i + 1]) return false;
    }
    return true;
}

}  // namespace soap

#endif  // PVSOAP_OPERACAO_H

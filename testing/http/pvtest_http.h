// Test fixtures of the HTTP clients: the HTTP(S) stub server (stub_http.py) with its request journal and
// scripted answers, the test PKI made with openssl, and a tinyproxy of the test's own with basic
// authentication. Each runs on a free loopback port in the test's working folder and stops with its object.
#ifndef PVTEST_HTTP_H
#define PVTEST_HTTP_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "pvtest_pares.h"

namespace pvtest {

// One request as the stub received it.
struct Pedido {
    std::string metodo;
    std::string alvo;     // the request target as sent ("/path?query")
    std::string caminho;  // without the query
    std::string consulta; // the query, without "?"
    std::string versao;   // "HTTP/1.1"
    std::vector<std::string> cabecalhos; // "Name: value", in the order received
    std::string corpo;
    std::string cliente;  // the client certificate's common name, or ""

    // The value of the first header of that name (case ignored); "" when absent.
    std::string cabecalho(const std::string &nome) const;
    bool tem_cabecalho(const std::string &nome) const;
};

// The test PKI: a CA, a server certificate for "localhost" only, and a client certificate with its key
// (encrypted under senha_cliente) in one PEM file.
struct Pki {
    std::string ca;
    std::string servidor_cert;
    std::string servidor_chave;
    std::string cliente_pem;
    std::string senha_cliente;
};
// Makes the PKI in the folder (created when missing); false when openssl failed.
bool gera_pki(const std::string &pasta, Pki *pki);

class ServidorHttp {
public:
    enum class Cliente { nenhum, opcional, exigido };
    struct Tls {
        std::string certificado;
        std::string chave;
        std::string ca;
        Cliente cliente = Cliente::nenhum;
    };

    ServidorHttp() = default;
    ~ServidorHttp() { para(); }
    ServidorHttp(const ServidorHttp &) = delete;
    ServidorHttp &operator=(const ServidorHttp &) = delete;

    // Starts the stub (HTTPS with tls); false when it did not come up.
    bool inicia(const Tls *tls = nullptr);
    // Starts a stub built on this one: a Python script that runs stub_http.principal with its handler.
    bool inicia_script(const std::string &script, const Tls *tls = nullptr);
    // The same stub shared by the cases of the test program under that name (par_compartilhado): the first case
    // starts it, the others take it; it stops after the program, not with this object.
    bool inicia_compartilhado(const std::string &nome, const std::string &script);
    void para();
    int porta() const { return porta_; }
    // "127.0.0.1:<port>".
    std::string endereco() const;
    // The stub's folder: its journal, its script of answers, and what a stub built on it keeps there.
    const std::string &pasta() const { return pasta_; }
    // Replaces the script of answers with this JSON text ({"regras": [...]}, see stub_http.py).
    void roteiro(const std::string &json) const;
    // The requests received so far, and forgetting them.
    std::vector<Pedido> pedidos() const;
    void limpa() const;

private:
    pid_t pid_ = -1;
    int vida_ = -1; // the stub's standard input: it ends when this closes, also when the test dies
    int porta_ = 0;
    std::string pasta_;
};

// tinyproxy with basic authentication, allowing loopback only.
class ProxyHttp {
public:
    ProxyHttp() = default;
    ~ProxyHttp() { para(); }
    ProxyHttp(const ProxyHttp &) = delete;
    ProxyHttp &operator=(const ProxyHttp &) = delete;

    // An empty usuario: no authentication asked.
    bool inicia(const std::string &usuario, const std::string &senha);
    void para();
    int porta() const { return porta_; }
    std::string endereco() const;

private:
    pid_t pid_ = -1;
    int vida_ = -1;
    int porta_ = 0;
};

}  // namespace pvtest

#endif  // PVTEST_HTTP_H

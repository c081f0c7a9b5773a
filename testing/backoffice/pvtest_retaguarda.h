// Test fixture of the back-office client: the loopback SOAP back office (retaguarda_soap.py) on a free
// loopback port, its journal of raw requests, the mismatches it found in them, and the faults it injects into
// its next answers. It stops with its object.
#ifndef PVTEST_RETAGUARDA_H
#define PVTEST_RETAGUARDA_H

#include <string>
#include <vector>

#include "pvtest_http.h"

namespace pvtest {

class RetaguardaSoap {
public:
    bool inicia();
    // The back office shared by the cases of the test program: started by the first case that asks.
    bool inicia_compartilhada();
    void para() { servidor_.para(); }
    // "127.0.0.1:<port>".
    std::string endereco() const { return servidor_.endereco(); }

    // Faults for the next calls: a JSON list of {"tipo": ..., "vezes": n, "operacao": ...} objects (the kinds
    // are listed in retaguarda_soap.py); it replaces the list given before.
    void injeta(const std::string &lista);
    // The requests received so far, as they came, and forgetting them.
    std::vector<Pedido> pedidos() const { return servidor_.pedidos(); }
    void limpa() const { servidor_.limpa(); }
    // What the server found wrong in the requests, one text per request refused.
    std::vector<std::string> recusas() const;
    // The SaaS redirector takes that session as one it issued; every session open so far expires.
    void abre_sessao(const std::string &sessao) const;
    void expira_sessoes() const;
    // The server's folder: Paf stock files and tender reports are written into its "paf".
    std::string pasta() const { return servidor_.pasta(); }

    // What the client wrote inside the SOAP Body of a request ("" when there is no Body).
    static std::string corpo(const Pedido &pedido);
    // The text of the SaaS header's element of that name, or "" when there is none.
    static std::string cabecalho_saas(const Pedido &pedido, const std::string &elemento);

private:
    ServidorHttp servidor_;
    int serie_ = 0;
};

}  // namespace pvtest

#endif  // PVTEST_RETAGUARDA_H

// The fixture of the loopback SOAP back office.
#include "pvtest_retaguarda.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace pvtest {
namespace {

// Returns the text between the first occurrence of abre and the next fecha after it, or "" when
// either is missing; for "a<x>1</x>b" with "<x>" and "</x>", inicio is 1, fim is 5 and the result
// is "1".
std::string entre(const std::string &texto, const std::string &abre, const std::string &fecha) {
    const size_t inicio = texto.find(abre);
    if (inicio == std::string::npos) return "";
    const size_t fim = texto.find(fecha, inicio + abre.size());
    if (fim == std::string::npos) return "";
    return texto.substr(inicio + abre.size(), fim - inicio - abre.size());
}

}  // namespace

// Without PV_SOURCE_DIR the script path is taken relative to the working folder.
bool RetaguardaSoap::inicia() {
    const char *raiz = std::getenv("PV_SOURCE_DIR");
    return servidor_.inicia_script(std::string(raiz != nullptr ? raiz : ".") + "/testing/backoffice/retaguarda_soap.py");
}

bool RetaguardaSoap::inicia_compartilhada() {
    const char *raiz = std::getenv("PV_SOURCE_DIR");
    return servidor_.inicia_compartilhado(
        "retaguarda", std::string(raiz != nullptr ? raiz : ".") + "/testing/backoffice/retaguarda_soap.py");
}

// The list is inserted verbatim, so it must already be valid JSON; the result looks like {"serie":
// "4321-3", "injecoes": [...]}.
void RetaguardaSoap::injeta(const std::string &lista) {
    // The number makes every list new to the server, also one equal to the list before, and the process's one
    // sets apart the lists of cases that share a server.
    servidor_.roteiro("{\"serie\": \"" + std::to_string(getpid()) + "-" + std::to_string(++serie_) +
                      "\", \"injecoes\": " + lista + "}");
}

// Reads the server's "recusas" file line by line; an absent file yields an empty vector.
std::vector<std::string> RetaguardaSoap::recusas() const {
    std::vector<std::string> linhas;
    std::ifstream f(servidor_.pasta() + "/recusas");
    for (std::string l; std::getline(f, l);) linhas.push_back(l);
    return linhas;
}

// Appends rather than truncates, so the server sees every "abre" and "expira" command in the order
// given.
void RetaguardaSoap::abre_sessao(const std::string &sessao) const {
    std::ofstream(servidor_.pasta() + "/sessoes", std::ios::app) << "abre " << sessao << "\n";
}

void RetaguardaSoap::expira_sessoes() const {
    std::ofstream(servidor_.pasta() + "/sessoes", std::ios::app) << "expira\n";
}

// Only a Body start tag written with exactly this encodingStyle attribute matches; any other
// spelling gives "".
std::string RetaguardaSoap::corpo(const Pedido &pedido) {
    return entre(pedido.corpo,
                 "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">",
                 "</SOAP-ENV:Body>");
}

std::string RetaguardaSoap::cabecalho_saas(const Pedido &pedido, const std::string &elemento) {
    // The element is sought only inside the first AuthenticationInfo block, so a same-named
    // element in the Body is not found.
    const std::string cabecalho = entre(pedido.corpo, "<ns:AuthenticationInfo>", "</ns:AuthenticationInfo>");
    return entre(cabecalho, "<" + elemento + ">", "</" + elemento + ">");
}

}  // namespace pvtest

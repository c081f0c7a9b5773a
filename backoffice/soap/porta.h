// CPortType: one SOAP service of a server. Its call sends the request an operation wrote and leaves the reply
// in the same CXml, positioned inside the SOAP Body.
#ifndef PVSOAP_PORTA_H
#define PVSOAP_PORTA_H

#include "servidor.h"
#include "xml.h"

class CPortType {
public:
    // The descriptor is not owned and must outlive the port.
    explicit CPortType(CServidorSoap &servidor) : servidor(&servidor) {}
    virtual ~CPortType() = default;
    // The service's namespace (sent as "urn:" and it), its port-type name and its path on the server.
    virtual const char *nomeNamespace() const { return nullptr; }
    virtual const char *nomePortType() const { return nullptr; }
    virtual const char *caminhoServico() const { return nullptr; }

    // Sends what xml wrote under the action ("#op"); throws CZExcecao on every failure.
    void chama(const char *acao, CXml &xml);

    CServidorSoap *servidor;
};

namespace soap {
// The reply side of the call: the text (an XML declaration skipped) loaded into xml, which is left just
// inside the Body; a Fault as the Body's first element throws code 1.
void abreResposta(CXml &xml, const char *texto);
}  // namespace soap

#endif  // PVSOAP_PORTA_H

// The socket transport of the SOAP framework: the server's configuration read from its layered files when the
// descriptor is configured, the HTTP request written here and carried by CSoquete (directly or through an HTTP
// proxy), the answer read by resposta_http.h, and the lines of the SOAP log under the descriptor's name. It
// knows nothing of the services that use it.
#ifndef PVSOAP_TRANSPORTE_SOQUETE_H
#define PVSOAP_TRANSPORTE_SOQUETE_H

namespace soap::soquete {

// The tag of the exception lines in the SOAP log. A setting of each library that links this transport: the
// library defines it.
extern const char *const etiquetaDasExcecoes;

}  // namespace soap::soquete

#endif  // PVSOAP_TRANSPORTE_SOQUETE_H

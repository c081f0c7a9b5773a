// The port call: the transport carries the request, the reply is opened here up to the Body.
#include "porta.h"

#include <cstring>
#include <memory>

#include "excecao.h"

namespace soap {

void abreResposta(CXml &xml, const char *texto) {
    if (std::strncmp(texto, "<?xml ", 6) == 0) {
        const char *seguinte = std::strchr(texto + 6, '<');
        texto = seguinte != nullptr ? seguinte : "";
    }
    xml.carregaTexto(texto);
    // Any prefix serves: only the local name Body counts.
    while (!xml.abreElemento("SOAP-ENV:Body")) {
    }
    const size_t corpo = xml.posicao();
    if (xml.abreElemento("SOAP-ENV:Fault")) throw SOAP_EXCECAO(1, "servidor SOAP retornou falha");
    xml.reposiciona(corpo);
}

}  // namespace soap

void CPortType::chama(const char *acao, CXml &xml) {
    struct Libera {
        void operator()(char *t) const { soap::transporte::libera_resposta(t); }
    };
    const std::unique_ptr<char, Libera> resposta(
        soap::transporte::envia(*servidor, acao, *this, xml.textoGravado().c_str()));
    soap::abreResposta(xml, resposta.get());
    soap::transporte::concluiu(*servidor);
}

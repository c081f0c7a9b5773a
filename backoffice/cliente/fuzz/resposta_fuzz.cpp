// The reply road of a call: the XML declaration skipped, the Body found, a Fault seen, the response element's
// result read as a text and as a boolean, and the text judged as a reply envelope.
#include <cstddef>
#include <cstdint>
#include <string>

#include "excecao.h"
#include "operacao.h"
#include "porta.h"
#include "retaguarda.h"

namespace {

template <class T>
void le(const std::string &texto, T &valor) {
    CXml xml;
    try {
        soap::abreResposta(xml, texto.c_str());
        soap::leRetorno(xml, "ns:opResponse", "return", valor);
    } catch (const CZExcecao &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char *>(dados), tamanho);
    std::string resultado;
    le(texto, resultado);
    bool booleano = false;
    le(texto, booleano);
    int32_t erro = 0;
    char mensagem[16];
    retaguarda::confereResposta(0, nullptr, resultado.c_str(), "AVISO", &erro, mensagem, sizeof mensagem);
    return 0;
}

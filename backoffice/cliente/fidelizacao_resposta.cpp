// The direct loyalty request's body and the evaluation of the loyalty server's answer.
#include <memory>

#include "fidelizacao.h"
#include "pvdynstr.h"

namespace fidelizacao {
namespace {

struct LiberaTexto {
    void operator()(STRDINAM *s) const { STRDINAM_destroi(s); }
};
using Texto = std::unique_ptr<STRDINAM, LiberaTexto>;

struct Documento {
    ZXML h = nullptr;
    ~Documento() { ZXML_descarta(&h); }
};

// The result's text: ISO-8859-1 first, as the terminal's documents are and say they are; as it came (UTF-8)
// when that does not parse, for a document that declares no encoding or UTF-8.
bool carrega(ZXML *documento, Documento &resposta) {
    for (int utf8 = 1; utf8 >= 0; --utf8) {
        STRDINAM *t = nullptr;
        const int rc = utf8 != 0 ? ZXML_extrai_STRDINAM_UTF8_conteudo(&resposta.h, 1, &t)
                                 : ZXML_extrai_STRDINAM_conteudo(&resposta.h, 1, &t);
        const Texto texto(t);
        if (rc != 0) continue;
        if (ZXML_carrega_string(documento, STRDINAM_str(texto.get())) == 0) return true;
        ZXML_descarta(documento);
    }
    return false;
}

}  // namespace

std::string corpo(const std::string &documento, int loja, int pdv) {
    std::string c = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" >"
                    "<soapenv:Header/><soapenv:Body><sAxml_envio><![CDATA[";
    // "]]>" would end the section: its "]]" closes one and its ">" opens the next, so the server reads it whole.
    for (size_t i = 0; i < documento.size();) {
        const size_t fim = documento.find("]]>", i);
        if (fim == std::string::npos) {
            c.append(documento, i, std::string::npos);
            break;
        }
        c.append(documento, i, fim + 2 - i);
        c += "]]><![CDATA[";
        i = fim + 2;
    }
    c += "]]></sAxml_envio><nACodLojaTrans>" + std::to_string(loja) + "</nACodLojaTrans><nACodPDVTrans>" +
         std::to_string(pdv) + "</nACodPDVTrans></soapenv:Body></soapenv:Envelope>";
    return c;
}

int avalia(const char *resposta, ZXML *documento) {
    Documento envelope;
    if (ZXML_carrega_string(&envelope.h, resposta) != 0) return 53;
    if (ZXML_posiciona_em_tag(&envelope.h, 0, -1, "Body") != 0) return 54;
    if (ZXML_posiciona_em_tag(&envelope.h, 1, 0, "FidelizAcessoResult") != 0) return 55;
    if (ZXML_compara_conteudo(&envelope.h, 1, "") == 0) return 50;
    return carrega(documento, envelope) ? 0 : 57;
}

}  // namespace fidelizacao

// Loyalty access, on one of two roads chosen at every call: with "FDLZB.CFG" in the working folder a direct
// request to the loyalty server configured there, through the HTTP client; otherwise the back office's loyalty
// port.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "fidelizacao.h"
#include "operacoes.h"
#include "pvbackoffice.h"
#include "pvhttpc.h"
#include "retaguarda.h"

namespace {

using retaguarda::Contador;

constexpr const char *kConfiguracaoDireta = "FDLZB.CFG";
constexpr const char *kAcao = "urn:nsfideliz/FidelizAcesso";
// Failures of the direct road before its answer is judged.
constexpr int kSemContexto = 51;
constexpr int kSemTextoDeResposta = 53;

Contador contadorDaPorta;
Contador contadorDireto;

constexpr retaguarda::Exportacao kPorta{&soap::op::FidelizAcesso, 18, 1, 5, retaguarda::Resposta::documento, nullptr,
                                        retaguarda::Mapa::nenhum,
                                        retaguarda::rastroNumerado("FDLZ%04u.XML", contadorDaPorta, 10),
                                        retaguarda::kEsvaziaAoAnalisar};

// The direct road also when the file is there but may not be read.
bool direta() { return access(kConfiguracaoDireta, F_OK) == 0 || errno == EACCES; }

struct LiberaContexto {
    void operator()(ZURL *z) const { ZURL_destroi(z); }
};
struct LiberaTexto {
    void operator()(STRDINAM *s) const { STRDINAM_destroi(s); }
};

// The service path: the forced path, else path_base's folder, else the server's own folder.
std::string caminho(ZURL *z) {
    if (ZURL_usando_path_forcado(z) != 0) return std::string("/") + ZURL_pega_path(z);
    if (const char *base = ZURL_cfg_le_token(z, "path_base")) {
        while (*base == '/') ++base;
        return std::string("/") + base + "/nsfideliz.awws";
    }
    return "/WSFIDELIZPDV_WEB/awws/nsfideliz.awws";
}

int diretamente(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    ZURL *criado = nullptr;
    if (ZURL_cria(&criado, 0) != ZURL_OK) return kSemContexto;
    const std::unique_ptr<ZURL, LiberaContexto> z(criado);
    ZURL_carrega_uma_config(z.get(), kConfiguracaoDireta);
    const unsigned opcoes = ZURL_opcoes_de_log(z.get());
    const bool dumps = (opcoes & ZURL_LOG_DUMPS) != 0 && (opcoes & ZURL_LOG_VERBOSO) == 0;
    ZURL_muda_timeout(z.get(), 10);
    ZURL_guarda_http_version(z.get(), (ZURL_flags_gerais(z.get()) & ZURL_FLAG_HTTP10) != 0 ? "1.0" : "1.1");
    ZURL_guarda_http_header(z.get(), (std::string("SOAPAction: \"") + kAcao + "\"").c_str());
    ZURL_guarda_http_header(z.get(), "Content-Type: text/xml; charset=utf-8");
    ZURL_guarda_http_header(z.get(), "Connection: close");
    if (const char *endereco = ZURL_le_endereco(z.get())) {
        const std::string url = std::string(ZURL_prefixo_protocolo(z.get())) + "//" + endereco + caminho(z.get());
        ZURL_guarda_default_url(z.get(), url.c_str());
    }
    ZURL_SaaS_guarda_sessao(z.get(), sessao);

    STRDINAM *criada = nullptr;
    if (STRDINAM_cria(&criada) != STRDINAM_OK || criada == nullptr) return kSemTextoDeResposta;
    const std::unique_ptr<STRDINAM, LiberaTexto> recebido(criada);

    // A document that cannot be written is refused as on the other road: nothing is sent.
    STRDINAM *texto = nullptr;
    if (ZXML_grava_xml_em_STRDINAM(documento, &texto) != 0 || texto == nullptr) {
        STRDINAM_destroi(texto);
        return PDVJQWS_DOCUMENTO_INVALIDO;
    }
    const std::string corpo = fidelizacao::corpo(STRDINAM_str(texto), loja, pdv);
    STRDINAM_destroi(texto);
    ZURL_guarda_http_dados(z.get(), corpo.c_str(), static_cast<int>(corpo.size()));
    if (dumps) ZURL_log_txt_dump("Req", corpo.data(), static_cast<int>(corpo.size()));

    int rc = ZURL_exec_string(z.get(), recebido.get());
    if (rc == ZURL_OK) {
        if (dumps) ZURL_log_txt_dump("Resp", STRDINAM_str(recebido.get()), STRDINAM_tam(recebido.get()));
        ZXML_inicializa(resposta);
        rc = fidelizacao::avalia(STRDINAM_str(recebido.get()), resposta);
    }
    if ((opcoes & ZURL_LOG_RESUMO) != 0) ZURL_log_print("FDLZB(\"%s\")=%d.", kAcao, rc);
    if (rc == 0 && (opcoes & retaguarda::kOpcaoRastro) != 0) {
        char nome[32];
        std::snprintf(nome, sizeof nome, "%s%04u.XML", "FDLZB_RX", contadorDireto.proximo(10));
        ZXML_grava_xml_em_arquivo(resposta, nome);
    }
    return rc;
}

}  // namespace

int PDVSAAS_acessa_fidelizacao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    if (documento == nullptr || resposta == nullptr) return PDVJQWS_ARGUMENTO_INVALIDO;
    if (direta()) {
        return retaguarda::protege([&] { return diretamente(sessao, loja, pdv, documento, resposta); });
    }
    return retaguarda::chama<kPorta>(sessao, retaguarda::comHandle(resposta), retaguarda::Documento{documento}, loja,
                                     pdv);
}

int PDVJQWS_acessa_fidelizacao(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_acessa_fidelizacao(nullptr, loja, pdv, documento, resposta);
}

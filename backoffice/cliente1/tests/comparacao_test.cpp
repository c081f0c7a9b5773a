// The same calls through both builds, compared Body for Body: the older build writes every shared operation as
// the newer one does, and reaches the same service with the same SOAPAction (the newer build takes the fiscal
// files' session to its SaaS redirector too). The newer build is loaded beside this program's, its exports
// taken by name.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

#include "teste_antigo.h"

namespace {

using pvtest::RetaguardaSoap;
using teste_antigo::chamadas_comuns;
using teste_antigo::Documento;
using teste_antigo::Funcoes;
using teste_antigo::servidor;
using teste_antigo::so_o_arquivo_antigo;

class Nova {
public:
    Nova() : h_(dlopen("libpvbackoffice.so.rh9", RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(h_, nullptr) << dlerror();
    }
    // It stays loaded: what its libraries keep for the process stays theirs.
    Nova(const Nova &) = delete;
    Nova &operator=(const Nova &) = delete;

    template <class T>
    void pega(T &f, const char *nome) {
        f = h_ != nullptr ? reinterpret_cast<T>(dlsym(h_, nome)) : nullptr;
        EXPECT_NE(f, nullptr) << nome;
    }

    // Its exports, and its HTTP client started as the application starts it.
    Funcoes funcoes() {
        Funcoes f{};
        pega(f.busca_mensagem, "PDVJQWS_busca_mensagem");
        pega(f.receita_v0, "PDVJQWS_receita_v0");
        pega(f.acessa_retaguarda, "PDVJQWS_acessa_retaguarda");
        pega(f.valida_cliente_NF, "PDVJQWS_valida_cliente_NF");
        pega(f.pega_total_NF, "PDVJQWS_pega_total_NF");
        pega(f.efetiva_NF, "PDVJQWS_efetiva_NF");
        pega(f.verifica_status_NF, "PDVJQWS_verifica_status_NF");
        pega(f.pega_PDF_DANFE_NF, "PDVJQWS_pega_PDF_DANFE_NF");
        pega(f.paf_grava_registro, "PDVJQWS_paf_grava_registro");
        pega(f.paf_solicita_geracao, "PDVJQWS_paf_solicita_geracao");
        pega(f.paf_verifica_geracao, "PDVJQWS_paf_verifica_geracao");
        pega(f.paf_baixa_arquivo, "PDVJQWS_paf_baixa_arquivo");
        pega(f.paf_solic_dados_para_recup, "PDVJQWS_paf_solic_dados_para_recup");
        pega(f.paf_lock_unlock, "PDVJQWS_paf_lock_unlock");
        int (*inicializa)(int, const char *, const char *, const char *) = nullptr;
        pega(inicializa, "ZURL_inicializa");
        if (inicializa != nullptr) {
            EXPECT_EQ(inicializa(0, nullptr, nullptr, nullptr), 0);
        }
        return f;
    }

private:
    void *h_;
};

// The path of a request target, absolute or not.
std::string caminho(const std::string &alvo) {
    const std::string http = "http://";
    if (alvo.compare(0, http.size(), http) != 0) return alvo;
    const size_t barra = alvo.find('/', http.size());
    return barra == std::string::npos ? "/" : alvo.substr(barra);
}

TEST(Comparacao, EverySharedExportSendsTheSameBodyThroughBothBuilds) {
    Nova nova;
    const Funcoes antiga = teste_antigo::deste_programa();
    const Funcoes recente = nova.funcoes();
    // Accented text, markup and an ampersand in the document both builds write into the request.
    const char *documento =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NF><ITEM>Caf\xE9 &amp; p\xE3o &lt;1kg&gt;</ITEM></NF>";
    servidor().abre_sessao("sessao-9");
    for (const teste_antigo::ChamadaComum &c : chamadas_comuns()) {
        SCOPED_TRACE(c.nome);
        so_o_arquivo_antigo(c.arquivo);
        servidor().limpa();
        for (const Funcoes *f : {&antiga, &recente}) {
            Documento entrada(documento);
            ZXML resposta = nullptr;
            EXPECT_EQ(c.chama(*f, &entrada.h, &resposta), c.esperado);
            ZXML_descarta(&resposta);
        }
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 2u);
        EXPECT_EQ(RetaguardaSoap::corpo(pedidos[0]), RetaguardaSoap::corpo(pedidos[1]));
        EXPECT_FALSE(RetaguardaSoap::corpo(pedidos[0]).empty());
        const std::string servico = RetaguardaSoap::cabecalho_saas(pedidos[1], "saas_service");
        EXPECT_EQ(caminho(pedidos[0].alvo), servico.empty() ? caminho(pedidos[1].alvo) : servico);
        EXPECT_EQ(pedidos[0].cabecalho("SOAPAction"), pedidos[1].cabecalho("SOAPAction"));
        EXPECT_EQ(pedidos[0].cabecalho("Content-Type"), pedidos[1].cabecalho("Content-Type"));
    }
    EXPECT_TRUE(servidor().recusas().empty()) << servidor().recusas()[0];
}

}  // namespace

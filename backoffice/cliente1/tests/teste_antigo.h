// What the older build's tests add to those both builds share: configuration files with the path this build
// needs beside the address, the SOAP log, and the exports of the table tests.
#ifndef TESTE_ANTIGO_H
#define TESTE_ANTIGO_H

#include <functional>
#include <string>
#include <vector>

#include "pvbackoffice1.h"
#include "pvtest_cliente_retaguarda.h"
#include "pvtest_logs.h"

namespace teste_antigo {

using namespace pvtest::cliente;

// The path under which the ports without one of their own are served.
constexpr const char *kCaminho = "path=halvern/\n";

// Only the given configuration file (and the common layer, without an address) in the working folder.
inline void so_o_arquivo_antigo(const std::string &arquivo, const std::string &mais = "") {
    so_o_arquivo(arquivo, kCaminho + mais);
}

// Everything the SOAP log holds.
inline std::string log_soap() { return pvtest::logs_da_pasta("LGSOAP"); }
inline bool log_tem(const std::string &texto) { return log_soap().find(texto) != std::string::npos; }

// The request text of the receita calls and the file the back-office access writes.
constexpr const char *kMercadorias = "7891000100103;2;4.99";
constexpr const char *kEntradaRetaguarda = "0150003PEDIDO;loja 15";
constexpr const char *kSaidaRetaguarda = "retaguarda.txt";

// The exports, by their C names, from whichever library provides them.
struct Funcoes {
    int (*busca_mensagem)(int, int, ZXML *, ZXML *);
    int (*receita_v0)(const char *, ZXML *);
    int (*acessa_retaguarda)(int, int, const char *, int, const char *);
    int (*valida_cliente_NF)(int, int, ZXML *, ZXML *);
    int (*pega_total_NF)(int, int, ZXML *, ZXML *);
    int (*efetiva_NF)(int, int, ZXML *, ZXML *);
    int (*verifica_status_NF)(int, int, ZXML *, ZXML *);
    int (*pega_PDF_DANFE_NF)(int, int, ZXML *, ZXML *);
    int (*paf_grava_registro)(const char *, int, int, ZXML *, ZXML *);
    int (*paf_solicita_geracao)(const char *, int, int, ZXML *, ZXML *);
    int (*paf_verifica_geracao)(const char *, int, int, ZXML *, ZXML *);
    int (*paf_baixa_arquivo)(const char *, int, int, ZXML *, ZXML *);
    int (*paf_solic_dados_para_recup)(const char *, int, int, ZXML *, ZXML *);
    int (*paf_lock_unlock)(const char *, int, int, int, int, const char *);
};

// Those of the library this program links.
inline Funcoes deste_programa() {
    return {PDVJQWS_busca_mensagem,       PDVJQWS_receita_v0,           PDVJQWS_acessa_retaguarda,
            PDVJQWS_valida_cliente_NF,    PDVJQWS_pega_total_NF,        PDVJQWS_efetiva_NF,
            PDVJQWS_verifica_status_NF,   PDVJQWS_pega_PDF_DANFE_NF,    PDVJQWS_paf_grava_registro,
            PDVJQWS_paf_solicita_geracao, PDVJQWS_paf_verifica_geracao, PDVJQWS_paf_baixa_arquivo,
            PDVJQWS_paf_solic_dados_para_recup, PDVJQWS_paf_lock_unlock};
}

// An export both builds have, called the same way through either: the configuration file that alone holds the
// address proves its numbers.
struct ChamadaComum {
    const char *nome;
    const char *arquivo;
    const char *caminho;
    const char *acao;
    int esperado;
    std::function<int(const Funcoes &, ZXML *entrada, ZXML *resposta)> chama;
};

// Every export both builds have, in one table: file, path, SOAPAction and result.
inline const std::vector<ChamadaComum> &chamadas_comuns() {
    static const std::string nf = "/halvern/web_services/ws_nf_pdv/server.php5";
    static const std::string fiscal = "/halvern/web_services/ws_mov_fiscal/server.php5";
    static const std::vector<ChamadaComum> c = {
        {"busca_mensagem", "JQWS1401.CFG", "/halvern/halvern_webservices.php5", "\"urn:halvern#buscarMensagemPDV\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.busca_mensagem(12, 3, e, r); }},
        {"receita_v0", "RECEIT0_0101.CFG", "/halvern/receitawsdlPortType", "\"urn:receitawsdl#receita\"", 0,
         [](const Funcoes &f, ZXML *, ZXML *r) { return f.receita_v0(kMercadorias, r); }},
        {"acessa_retaguarda", "ZRTG0099.CFG", "/halvern/Retaguarda",
         "\"urn:Retaguarda-Retaguarda#acessaRetaguarda\"", 0,
         [](const Funcoes &f, ZXML *, ZXML *) {
             return f.acessa_retaguarda(12, 3, kSaidaRetaguarda, 15, kEntradaRetaguarda);
         }},
        {"valida_cliente_NF", "JQWS1201.CFG", nf.c_str(), "\"urn:halvernnfpdv#validarClienteNf\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.valida_cliente_NF(12, 3, e, r); }},
        {"pega_total_NF", "JQWS1202.CFG", nf.c_str(), "\"urn:halvernnfpdv#calcularTotalOperacaoNf\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.pega_total_NF(12, 3, e, r); }},
        {"efetiva_NF", "JQWS1203.CFG", nf.c_str(), "\"urn:halvern#efetivarNf\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.efetiva_NF(12, 3, e, r); }},
        {"verifica_status_NF", "JQWS1204.CFG", nf.c_str(), "\"urn:halvern#verificarStatusNf\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.verifica_status_NF(12, 3, e, r); }},
        {"pega_PDF_DANFE_NF", "JQWS1205.CFG", nf.c_str(), "\"urn:halvernnfpdv#pegarPDFDANf\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.pega_PDF_DANFE_NF(12, 3, e, r); }},
        {"paf_grava_registro", "JQWS6010.CFG", fiscal.c_str(), "\"urn:halvern#gravarRegistroFiscal\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.paf_grava_registro("sessao-9", 12, 3, e, r); }},
        {"paf_solicita_geracao", "JQWS6020.CFG", fiscal.c_str(), "\"urn:halvern#gerarArquivoFiscal\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.paf_solicita_geracao("sessao-9", 12, 3, e, r); }},
        {"paf_verifica_geracao", "JQWS6021.CFG", fiscal.c_str(), "\"urn:halvern#verificarGeracaoArquivo\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.paf_verifica_geracao("", 12, 3, e, r); }},
        {"paf_baixa_arquivo", "JQWS6022.CFG", fiscal.c_str(), "\"urn:halvern#retornarArquivoFiscal\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.paf_baixa_arquivo("sessao-9", 12, 3, e, r); }},
        {"paf_solic_dados_para_recup", "JQWS6030.CFG", fiscal.c_str(), "\"urn:halvern#buscarUltimaReducao\"", 0,
         [](const Funcoes &f, ZXML *e, ZXML *r) { return f.paf_solic_dados_para_recup("sessao-9", 12, 3, e, r); }},
        {"paf_lock_unlock", "JQWS6040.CFG", fiscal.c_str(), "\"urn:halvern#bloquearProcesso\"", 1,
         [](const Funcoes &f, ZXML *, ZXML *) { return f.paf_lock_unlock("sessao-9", 12, 3, 1, 5, "01/02/2026"); }},
    };
    return c;
}

}  // namespace teste_antigo

#endif  // TESTE_ANTIGO_H

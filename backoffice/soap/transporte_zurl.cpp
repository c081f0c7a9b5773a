// The transport over the SOAP client of libpvhttpc: the descriptor's configuration is read by that client at
// every call, its results become the framework's exception codes, and the exception lines go to its log
// channel.
#include <cstdlib>

#include "excecao.h"
#include "porta.h"
#include "pvhttpc.h"
#include "servidor.h"

namespace soap::transporte {
namespace {

struct Falha {
    int32_t codigo;
    const char *texto;
};

Falha falha_do_cliente(int resultado) {
    switch (resultado) {
    case ZURL_ERRO_MEM_CONTEXTO:
    case ZURL_ERRO_DIC_PARAMETROS:
    case ZURL_ERRO_DIC_CFG:
    case ZURL_ERRO_STRDINAM:
    case ZURL_ERRO_CURL_HANDLE:
    case ZURL_ERRO_SOAP_HANDLE:
    case ZURL_ERRO_MEMORIA_CURL: return {5, "falta de mem\xF3ria em ZURL"};
    case ZURL_ERRO_SEM_URL: return {4, "faltou a URL e a configura\xE7\xE3o do servidor"};
    case 7: return {7, "falha ao executar cURL"};
    case ZURL_ERRO_ARQUIVO: return {9, "falha ao abrir arquivo de sa\xED" "da de ZURL"};
    case ZURL_ERRO_SOAP_RESPOSTA: return {6, "n\xE3o criou string din\xE2mico para resposta em ZURL"};
    case ZURL_ERRO_CURL_GLOBAL: return {11, "falha ao inicializar cURL"};
    case ZURL_ERRO_RESOLVE: return {12, "falha ao resolver host"};
    case ZURL_ERRO_LEITURA: return {61, "falha ao manipular arquivo"};
    case ZURL_ERRO_TIMEOUT: return {30, "time-out"};
    case ZURL_ERRO_CONEXAO: return {43, "falha na conexao"};
    case ZURL_ERRO_SAAS: return {14, "falha no redirecionador SaaS"};
    default: return {13, "falha em ZURL"};
    }
}

// A text the SOAP client answered, kept in the descriptor until it is asked again or freed.
const char *guarda(char **campo, char *texto) {
    ZURLSOAPCLI_libera_memoria(*campo);
    *campo = texto;
    return texto != nullptr ? texto : "";
}

}  // namespace

// The client reads the configuration at every call: recording the names is all there is to do.
int configura(CServidorSoap &) { return 0; }

const char *endereco(CServidorSoap &s) {
    return guarda(&s.enderecoLido, ZURLSOAPCLI_C_le_ender_de_cfg(s.prefixoCfg, s.sufixoCfg, s.numeroCfg1,
                                                                 s.numeroCfg2, s.numeroCfg3, s.nomeExtra,
                                                                 s.opcoesCfg));
}

const char *caminho(CServidorSoap &s) {
    return guarda(&s.caminhoLido, ZURLSOAPCLI_C_le_path_de_cfg(s.prefixoCfg, s.sufixoCfg, s.numeroCfg1,
                                                               s.numeroCfg2, s.numeroCfg3, s.nomeExtra,
                                                               s.opcoesCfg));
}

void libera(CServidorSoap &s) {
    guarda(&s.enderecoLido, nullptr);
    guarda(&s.caminhoLido, nullptr);
}

char *envia(CServidorSoap &s, const char *acao, const CPortType &porta, const char *corpo) {
    char *resposta = nullptr;
    int opcoes = static_cast<int>(s.opcoesLog);
    const int rc = ZURLSOAPCLI_C_SaaS_acessa(&resposta, &opcoes, s.tempoLimite, static_cast<int>(s.opcoesLog),
                                             s.prefixoCfg, s.sufixoCfg, s.numeroCfg1, s.numeroCfg2, s.numeroCfg3,
                                             s.nomeExtra, s.opcoesCfg, acao, porta.nomeNamespace(),
                                             porta.caminhoServico(), porta.nomePortType(), corpo, s.sessao);
    s.opcoesLog = static_cast<uint32_t>(opcoes);
    if (rc != ZURL_OK) {
        ZURLSOAPCLI_libera_memoria(resposta);
        const Falha f = falha_do_cliente(rc);
        throw SOAP_EXCECAO(f.codigo, f.texto);
    }
    if (resposta == nullptr) throw SOAP_EXCECAO(2, "acesso ZURLSOAPCLI bem sucedido mas sem resposta alocada");
    return resposta;
}

void libera_resposta(char *texto) { ZURLSOAPCLI_libera_memoria(texto); }

// The SOAP client logged the call itself.
void concluiu(CServidorSoap &) {}

void registra_excecao(const char *arquivo, int linha, int32_t codigo, const char *texto) {
    ZURL_log_print("Excecao,%s(%d):%d[%s].", arquivo, linha, static_cast<int>(codigo), texto);
}

}  // namespace soap::transporte

// The exports of the older build that work as the newer build's do: the installation and its servers, the
// back-office access, messages, receita and the fiscal-file service, all without a SaaS session.
#include "pvbackoffice1.h"
#include "retaguarda.h"

using retaguarda::ArquivoFiscal;
using retaguarda::Parte;

void PDVJQWS_seta_servidor(int indice) { retaguarda::setaServidor(indice); }

char *PDVJQWS_prefixo_cfg(char *buffer, int tamanho) {
    return retaguarda::copiaCortando(buffer, tamanho, retaguarda::prefixoAtual());
}

char *PDVJQWS_descreve_servidor(char *buffer, int tamanho, int numero) {
    return retaguarda::descreveServidor(buffer, tamanho, Parte::endereco, numero);
}

char *PDVJQWS_retag_prefixo_cfg(char *buffer, int tamanho) {
    return retaguarda::copiaCortando(buffer, tamanho, retaguarda::kPrefixoRetaguarda);
}

char *PDVJQWS_retag_descreve_servidor(char *buffer, int tamanho) {
    return retaguarda::descreveRetaguarda(buffer, tamanho, Parte::endereco);
}

int PDVJQWS_acessa_retaguarda(int loja_transmissora, int pdv_transmissor, const char *saida, int loja,
                              const char *entrada) {
    return retaguarda::acessaRetaguarda(loja_transmissora, pdv_transmissor, saida, loja, entrada);
}

char **PDVJQWS_descarta_arquivo(char **caminho) { return retaguarda::descartaArquivo(caminho); }

int PDVJQWS_busca_mensagem(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::buscaMensagem(nullptr, loja, pdv, documento, resposta);
}

int PDVJQWS_receita_v0(const char *mercadorias, ZXML *resposta) { return retaguarda::receita(mercadorias, resposta); }

int PDVJQWS_paf_grava_registro(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::arquivoFiscal(ArquivoFiscal::grava_registro, sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_solicita_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::arquivoFiscal(ArquivoFiscal::solicita_geracao, sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_verifica_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::arquivoFiscal(ArquivoFiscal::verifica_geracao, sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_baixa_arquivo(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::arquivoFiscal(ArquivoFiscal::baixa_arquivo, sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_solic_dados_para_recup(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::arquivoFiscal(ArquivoFiscal::dados_para_recuperacao, sessao, loja, pdv, documento, resposta);
}
int PDVJQWS_paf_lock_unlock(const char *sessao, int loja, int pdv, int bloquear, int forcar_ultimo,
                            const char *data) {
    return retaguarda::travaProcesso(sessao, loja, pdv, bloquear, forcar_ultimo, data);
}

// The exports of pvjqws.h that both builds define alike, compiled into each: the installation and its servers,
// the back-office access and receita.
#include "pvjqws.h"
#include "retaguarda.h"

using retaguarda::Parte;

// Each export here only forwards to retaguarda, so any range rule on indice is setaServidor's.
void PDVJQWS_seta_servidor(int indice) { retaguarda::setaServidor(indice); }

char *PDVJQWS_prefixo_cfg(char *buffer, int tamanho) {
    // The current prefix goes into the caller's buffer through copiaCortando, the same helper the
    // back-office form uses with its fixed prefix.
    return retaguarda::copiaCortando(buffer, tamanho, retaguarda::prefixoAtual());
}

char *PDVJQWS_descreve_servidor(char *buffer, int tamanho, int numero) {
    // Only the address part (Parte::endereco) of server numero is asked for.
    return retaguarda::descreveServidor(buffer, tamanho, Parte::endereco, numero);
}

char *PDVJQWS_retag_prefixo_cfg(char *buffer, int tamanho) {
    return retaguarda::copiaCortando(buffer, tamanho, retaguarda::kPrefixoRetaguarda);
}

char *PDVJQWS_retag_descreve_servidor(char *buffer, int tamanho) {
    // As PDVJQWS_descreve_servidor, but for the back-office server, which takes no number.
    return retaguarda::descreveRetaguarda(buffer, tamanho, Parte::endereco);
}

int PDVJQWS_acessa_retaguarda(int loja_transmissora, int pdv_transmissor, const char *saida, int loja,
                              const char *entrada) {
    return retaguarda::acessaRetaguarda(loja_transmissora, pdv_transmissor, saida, loja, entrada);
}

char **PDVJQWS_descarta_arquivo(char **caminho) { return retaguarda::descartaArquivo(caminho); }

// The reply goes into the caller's resposta handle, and the result code is receita's own.
int PDVJQWS_receita_v0(const char *mercadorias, ZXML *resposta) { return retaguarda::receita(mercadorias, resposta); }

// The installation in force and the description of its servers, without calling them.
#include <cstdio>

#include "pvbackoffice.h"
#include "retaguarda.h"

using retaguarda::Parte;

void PDVJQWS_seta_servidor(int indice) { retaguarda::setaServidor(indice); }

char *PDVJQWS_prefixo_cfg(char *buffer, int tamanho) {
    return retaguarda::copiaCortando(buffer, tamanho, retaguarda::prefixoAtual());
}

char *PDVJQWS_sufixo_cfg(char *buffer, int tamanho) { return retaguarda::copiaCortando(buffer, tamanho, ".CFG"); }

char *PDVJQWS_nome_cfg(char *buffer, int tamanho, int numero1, int numero2) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "%s%02d%02d%s", retaguarda::prefixoAtual(), numero1 % 100, numero2 % 100, ".CFG");
    return retaguarda::copiaCortando(buffer, tamanho, nome);
}

char *PDVJQWS_descreve_servidor(char *buffer, int tamanho, int numero) {
    return retaguarda::descreveServidor(buffer, tamanho, Parte::endereco, numero);
}

char *PDVJQWS_pega_path_servidor(char *buffer, int tamanho, int numero) {
    return retaguarda::descreveServidor(buffer, tamanho, Parte::caminho, numero);
}

char *PDVJQWS_pega_url(char *buffer, int tamanho, int numero) {
    return retaguarda::descreveServidor(buffer, tamanho, Parte::url, numero);
}

char *PDVJQWS_retag_prefixo_cfg(char *buffer, int tamanho) {
    return retaguarda::copiaCortando(buffer, tamanho, retaguarda::kPrefixoRetaguarda);
}

char *PDVJQWS_retag_descreve_servidor(char *buffer, int tamanho) {
    return retaguarda::descreveRetaguarda(buffer, tamanho, Parte::endereco);
}

char *PDVJQWS_retag_pega_path_servidor(char *buffer, int tamanho) {
    return retaguarda::descreveRetaguarda(buffer, tamanho, Parte::caminho);
}

char *PDVJQWS_retag_pega_url(char *buffer, int tamanho) {
    return retaguarda::descreveRetaguarda(buffer, tamanho, Parte::url);
}

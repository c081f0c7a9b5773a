// The installation in force and the description of its servers, without calling them.
#include <cstdio>

#include "pvbackoffice.h"
#include "retaguarda.h"

namespace {

using retaguarda::Parte;

constexpr const char *kPrefixoRetaguarda = "RT01";

char *do_servidor(char *buffer, int tamanho, Parte parte, int numero) {
    return retaguarda::descreve(buffer, tamanho, parte, retaguarda::prefixoAtual(), numero, 1, 99);
}

char *da_retaguarda(char *buffer, int tamanho, Parte parte) {
    return retaguarda::descreve(buffer, tamanho, parte, kPrefixoRetaguarda, -1, -1, -1);
}

}  // namespace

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
    return do_servidor(buffer, tamanho, Parte::endereco, numero);
}

char *PDVJQWS_pega_path_servidor(char *buffer, int tamanho, int numero) {
    return do_servidor(buffer, tamanho, Parte::caminho, numero);
}

char *PDVJQWS_pega_url(char *buffer, int tamanho, int numero) {
    return do_servidor(buffer, tamanho, Parte::url, numero);
}

char *PDVJQWS_retag_prefixo_cfg(char *buffer, int tamanho) {
    return retaguarda::copiaCortando(buffer, tamanho, kPrefixoRetaguarda);
}

char *PDVJQWS_retag_descreve_servidor(char *buffer, int tamanho) {
    return da_retaguarda(buffer, tamanho, Parte::endereco);
}

char *PDVJQWS_retag_pega_path_servidor(char *buffer, int tamanho) {
    return da_retaguarda(buffer, tamanho, Parte::caminho);
}

char *PDVJQWS_retag_pega_url(char *buffer, int tamanho) { return da_retaguarda(buffer, tamanho, Parte::url); }

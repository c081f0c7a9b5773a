// The description of the servers of the installation in force, without calling them (beside jqws.cpp).
#include <cstdio>

#include "pvbackoffice.h"
#include "retaguarda.h"

using retaguarda::Parte;

// Copies ".CFG" into buffer through the same cutting copy that the other descriptions use, and
// returns buffer.
char *PDVJQWS_sufixo_cfg(char *buffer, int tamanho) { return retaguarda::copiaCortando(buffer, tamanho, ".CFG"); }

char *PDVJQWS_nome_cfg(char *buffer, int tamanho, int numero1, int numero2) {
    char nome[32];
    // The name is the installation's current prefix, then each number reduced modulo 100 and
    // printed in two digits, then ".CFG". For example, prefix "JQWS" with 8 and 1 gives
    // "JQWS0801.CFG", and 108 would also print as "08".
    std::snprintf(nome, sizeof nome, "%s%02d%02d%s", retaguarda::prefixoAtual(), numero1 % 100, numero2 % 100, ".CFG");
    return retaguarda::copiaCortando(buffer, tamanho, nome);
}

char *PDVJQWS_pega_path_servidor(char *buffer, int tamanho, int numero) {
    // Path and address come from the same description of server numero and differ only in the
    // Parte they ask for.
    return retaguarda::descreveServidor(buffer, tamanho, Parte::caminho, numero);
}

char *PDVJQWS_pega_url(char *buffer, int tamanho, int numero) {
    return retaguarda::descreveServidor(buffer, tamanho, Parte::url, numero);
}

char *PDVJQWS_retag_pega_path_servidor(char *buffer, int tamanho) {
    // For the Retaguarda server, which takes no number; otherwise the same as the numbered pair
    // above.
    return retaguarda::descreveRetaguarda(buffer, tamanho, Parte::caminho);
}

char *PDVJQWS_retag_pega_url(char *buffer, int tamanho) {
    return retaguarda::descreveRetaguarda(buffer, tamanho, Parte::url);
}

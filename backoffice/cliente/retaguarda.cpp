// The back-office access export and the release of a file the library named.
#include "pvbackoffice.h"
#include "retaguarda.h"

int PDVJQWS_acessa_retaguarda(int loja_transmissora, int pdv_transmissor, const char *saida, int loja,
                              const char *entrada) {
    return retaguarda::acessaRetaguarda(loja_transmissora, pdv_transmissor, saida, loja, entrada);
}

char **PDVJQWS_descarta_arquivo(char **caminho) { return retaguarda::descartaArquivo(caminho); }

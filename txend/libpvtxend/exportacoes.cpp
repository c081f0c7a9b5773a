// The exports both builds define alike, over the context of the build that compiles this source (its header
// named by FIMTRN_CABECALHO): the handle, the wrapping of the texts, their addresses and the outcome.
#include FIMTRN_CABECALHO

#include "api_comum.h"

using Ctx = ZFIMTRN_CTX;

ZFIMTRN_HANDLE *ZFIMTRN_cria(ZFIMTRN_HANDLE *h) { return fimtrn::api::cria(h); }

void ZFIMTRN_destroi(ZFIMTRN_HANDLE *h) { fimtrn::api::destroi(h); }

int ZFIMTRN_ajusta_texto_impressao(ZFIMTRN_HANDLE *h, int largura) {
    return fimtrn::api::ajusta_impressao<Ctx>(h, largura);
}

int ZFIMTRN_ajusta_texto_exibicao(ZFIMTRN_HANDLE *h, int largura) {
    return fimtrn::api::ajusta_exibicao<Ctx>(h, largura);
}

char *ZFIMTRN_aponta_texto_impressao(ZFIMTRN_HANDLE *h) { return fimtrn::api::impressao<Ctx>(h); }

char *ZFIMTRN_aponta_texto_exibicao(ZFIMTRN_HANDLE *h, int32_t *timeout) {
    return fimtrn::api::exibicao<Ctx>(h, timeout);
}

char *ZFIMTRN_aponta_titulo_exibicao(ZFIMTRN_HANDLE *h) { return fimtrn::api::titulo<Ctx>(h); }

char *ZFIMTRN_aponta_rodape_exibicao(ZFIMTRN_HANDLE *h) { return fimtrn::api::rodape<Ctx>(h); }

int32_t ZFIMTRN_pega_resultado(ZFIMTRN_HANDLE *h) { return fimtrn::api::resultado<Ctx>(h); }

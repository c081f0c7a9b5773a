// This build's own messages and fiscal-file exports: the work itself, without a session, where the newer build
// forwards to its PDVSAAS_ forms. The rest of pvjqws.h is jqws.cpp's.
#include "pvbackoffice1.h"
#include "retaguarda.h"

using retaguarda::ArquivoFiscal;

// Passes nullptr where the other exports pass the caller's session. loja, pdv and both documents
// go through unchanged, and the result is whatever retaguarda::buscaMensagem returns.
int PDVJQWS_busca_mensagem(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return retaguarda::buscaMensagem(nullptr, loja, pdv, documento, resposta);
}

// The paf exports differ only in the ArquivoFiscal value each hands to retaguarda::arquivoFiscal.
// sessao, loja, pdv and both documents pass through as given, and the return code comes back as
// is.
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
// Takes no documents: bloquear, forcar_ultimo and data go straight to retaguarda::travaProcesso
// along with sessao, loja and pdv.
int PDVJQWS_paf_lock_unlock(const char *sessao, int loja, int pdv, int bloquear, int forcar_ultimo,
                            const char *data) {
    return retaguarda::travaProcesso(sessao, loja, pdv, bloquear, forcar_ultimo, data);
}

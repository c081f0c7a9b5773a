// Inside libpvhttpc: the FTP client record and one operation's state, shared by the transfers and the listings.
#ifndef PVHTTPC_FTP_OPERACAO_H
#define PVHTTPC_FTP_OPERACAO_H

#include <cstdio>
#include <string>

#include "httpc_internal.h"

struct ZURLFTPCLI {
    ZURL *z;             // its URL is the client's URL, rewritten by every operation
    int modo_envia;      // uploads go to "<name>.tmp" first
    char *remoto;
    char *local;
    curl_off_t tam_transfer;
    int resultado_curl;
    char erro[CURL_ERROR_SIZE];
};

namespace pvurl {

enum class Tipo {
    baixa_arquivo,
    envia_arquivo,
    baixa_texto,
    envia_texto,
    existe,
    cria_diretorio,
    apaga_arquivo,
    apaga_diretorio,
    copia_mascarado,
    lista,  // a listing: every entry goes to the visitor, none is transferred
};

struct Operacao {
    ZURLFTPCLI *cliente = nullptr;
    Tipo tipo = Tipo::baixa_arquivo;
    FILE *arquivo = nullptr;     // downloaded into, uploaded from, or the masked copy's current file
    STRDINAM *texto = nullptr;
    std::string procurado;       // the existence check's name
    bool achou = false;
    std::string diretorio_local; // the masked copy's
    std::string caminho_aberto;
    int copiados = 0;
    curl_chunk_bgn_callback visita = nullptr;  // a listing's
    void *dados_visita = nullptr;
    int resultado_curl = 0;
};

// An absent text as the result lines write it.
inline const char *ou_null(const char *s) { return s != nullptr ? s : "null"; }

std::string url_do_cliente(const ZURLFTPCLI *c);
bool muda_url(ZURLFTPCLI *c, const std::string &url);
// The given names against the client's URL (every '\' becomes '/'): 0, 14 for a name that may not reach the
// server (nome_para_o_servidor) or 29.
int prepara_nomes(ZURLFTPCLI *c, const char *local, const char *remoto);
// One operation on the client's URL: the library's code (a listing answers libcurl's own result, the masked
// copy its count).
int executa_ftp(ZURLFTPCLI *c, Operacao *op);

}  // namespace pvurl

#endif  // PVHTTPC_FTP_OPERACAO_H

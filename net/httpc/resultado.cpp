// libcurl's results as the library's codes (the HTTP executions and, later, the FTP client share the table).
#include "httpc_internal.h"

namespace pvurl {

int mapeia_resultado_curl(int resultado) {
    switch (resultado) {
    case CURLE_OK: return ZURL_OK;
    case CURLE_COULDNT_RESOLVE_HOST: return ZURL_ERRO_RESOLVE;
    case CURLE_COULDNT_CONNECT: return ZURL_ERRO_CONEXAO;
    case CURLE_REMOTE_ACCESS_DENIED: return ZURL_ERRO_ACESSO_REMOTO;
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_FILE_NOT_FOUND: return ZURL_ERRO_REMOTO_AUSENTE;
    case CURLE_HTTP_RETURNED_ERROR: return ZURL_ERRO_HTTP;
    case CURLE_UPLOAD_FAILED: return ZURL_ERRO_UPLOAD;
    case CURLE_READ_ERROR: return ZURL_ERRO_LEITURA;
    case CURLE_OUT_OF_MEMORY: return ZURL_ERRO_MEMORIA_CURL;
    case CURLE_OPERATION_TIMEDOUT: return ZURL_ERRO_TIMEOUT;
    case CURLE_LOGIN_DENIED: return ZURL_ERRO_LOGIN;
    default: return ZURL_ERRO_CURL;
    }
}

}  // namespace pvurl

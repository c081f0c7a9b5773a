// CServidorSoap: the per-call descriptor of the server an operation talks to. It names the server's layered
// configuration (prefix, suffix, three numbers, extra name, options) and carries the session and the log
// options; the transport reads the configuration from those names.
#ifndef PVSOAP_SERVIDOR_H
#define PVSOAP_SERVIDOR_H

#include <cstdint>

class CServidorSoap {
public:
    CServidorSoap(int32_t tempoLimite, int32_t opcoesLog) : CServidorSoap(nullptr, tempoLimite, opcoesLog) {}
    // The name is the transport's to use (a log tag) or to ignore.
    CServidorSoap(const char *nome, int32_t tempoLimite, int32_t opcoesLog);
    virtual ~CServidorSoap();
    CServidorSoap(const CServidorSoap &) = delete;
    CServidorSoap &operator=(const CServidorSoap &) = delete;

    // Records copies of the names (a copy that cannot be made leaves none); 0, or the transport's code.
    int configura(const char *prefixo, const char *sufixo, int32_t numero1, int32_t numero2, int32_t numero3,
                  const char *extra = nullptr, uint32_t opcoes = 0);
    // Kept by pointer, for the call that set it; null or empty means none.
    void mudaSessao(const char *sessao);
    // The configured address and service path, "" when there is none.
    const char *endereco();
    const char *caminho();

    const char *nome;
    const char *sessao = nullptr;
    char *prefixoCfg = nullptr;
    char *sufixoCfg = nullptr;
    int32_t numeroCfg1 = 0;
    int32_t numeroCfg2 = 0;
    int32_t numeroCfg3 = 0;
    char *nomeExtra = nullptr;
    int32_t tempoLimite;
    uint32_t opcoesLog;
    uint32_t opcoesCfg = 0;
    // Owned by the transport: the texts it answered and whatever else it keeps for this server.
    char *enderecoLido = nullptr;
    char *caminhoLido = nullptr;
    void *doTransporte = nullptr;
};

#endif  // PVSOAP_SERVIDOR_H

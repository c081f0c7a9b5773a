// The frame of the TCP parking providers (NEPOS, LINKC, SYSPARKING): the configuration file read at every
// operation, one connection per exchange over the length-framed client, the attempts and the log options.
#ifndef FIMTRN_TCP_H
#define FIMTRN_TCP_H

#include <cstdint>
#include <functional>

#include "pvtcpframe.h"

namespace fimtrn::tcp {

// Log option bits of the configuration.
constexpr unsigned kLogResumo = 1;
constexpr unsigned kLogTx = 2;
constexpr unsigned kLogRx = 4;

// ZFIMTRN_TCP_CFG.
struct Cfg {
    char ip[50] = "";
    int porta = 0;
    unsigned opcoes = 0;
    unsigned tempo_limite = 4;
    int tentativas = 2;
};

// A provider of this frame: its file, its log tag ("{NEPOS}") and its defaults.
struct Provedor {
    const char *arquivo;
    const char *etiqueta;
    int modo;
    unsigned tempo_padrao;
};

// Defaults, then the keys the file has ("IP", "PORT", "OPCOES", "TIMEOUT", "TENTATIVAS"); logs the result.
Cfg le_cfg(const Provedor &provedor);

// One connection of one exchange; closed and freed when it ends.
class Conexao {
public:
    Conexao(const Cfg &cfg, const Provedor &provedor) : cfg_(cfg), provedor_(provedor) {}
    ~Conexao() { encerra(); }
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // 0 or the client's code (logged with option bit 1).
    int conecta();
    // Sends one frame and reads the answer frame into the zeroed buffer; the client's code.
    int troca(const void *pedido, int tamanho, void *resposta, int tamanho_resposta, uint16_t *recebidos);
    void encerra();

private:
    const Cfg &cfg_;
    const Provedor &provedor_;
    ZTAMTCP cliente_{};
    bool criado_ = false;
};

// The exchange of NEPOS and LINKC: connection, frame, close; the answer dumped or its length logged.
int troca(const Cfg &cfg, const Provedor &provedor, const void *pedido, int tamanho, void *resposta,
          int tamanho_resposta, uint16_t *recebidos);

// At least one attempt, at most the configured number; the first 0 ends them. The last failure's code.
int tenta(const Cfg &cfg, const Provedor &provedor, const std::function<int()> &uma_troca);

}  // namespace fimtrn::tcp

#endif  // FIMTRN_TCP_H

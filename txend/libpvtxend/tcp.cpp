// The TCP provider frame: configuration, one exchange, attempts.
#include "tcp.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "campos.h"
#include "pvdict.h"
#include "pvfimtrn.h"

namespace fimtrn::tcp {

// Starts from the Cfg defaults and the provider's time-out, then applies each key the file has.
// Values go through atol, so a non-numeric one becomes 0. With no dictionary or an unread file the
// defaults stand, and the result is logged either way.
Cfg le_cfg(const Provedor &provedor) {
    Cfg cfg;
    cfg.tempo_limite = provedor.tempo_padrao;
    if (ZDIC *d = ZDIC_constroi()) {
        ZDIC_muda_opcoes(d, 1);
        if (ZDIC_le_de_arquivo(d, provedor.arquivo) > 0) {
            if (const char *v = ZDIC_recupera(d, "IP")) copia(cfg.ip, v);
            if (const char *v = ZDIC_recupera(d, "PORT")) cfg.porta = static_cast<int>(std::atol(v));
            if (const char *v = ZDIC_recupera(d, "OPCOES")) cfg.opcoes = static_cast<unsigned>(std::atol(v));
            if (const char *v = ZDIC_recupera(d, "TIMEOUT")) cfg.tempo_limite = static_cast<unsigned>(std::atol(v));
            if (const char *v = ZDIC_recupera(d, "TENTATIVAS")) cfg.tentativas = static_cast<int>(std::atol(v));
        }
        ZDIC_destroi(d);
    }
    ZFIMTRN_log_print("%s[%s]p%d,opc=%u,%us,%dx.", provedor.etiqueta, cfg.ip, cfg.porta, cfg.opcoes,
                      cfg.tempo_limite, cfg.tentativas);
    return cfg;
}

// criado_ is set before connecting, so encerra releases the client even after a failed connection.
int Conexao::conecta() {
    ZTAMTCP_cria(&cliente_);
    criado_ = true;
    ZTAMTCP_muda_ip(&cliente_, cfg_.ip);
    ZTAMTCP_muda_port(&cliente_, cfg_.porta);
    const int rc = ZTAMTCP_conecta(&cliente_);
    if ((cfg_.opcoes & kLogResumo) != 0) ZFIMTRN_log_print("%sconecta()=%d.", provedor_.etiqueta, rc);
    return rc;
}

int Conexao::troca(const void *pedido, int tamanho, void *resposta, int tamanho_resposta, uint16_t *recebidos) {
    // Zeroed first, so the bytes past a short answer read as zero.
    std::memset(resposta, 0, static_cast<size_t>(tamanho_resposta));
    if ((cfg_.opcoes & kLogTx) != 0) {
        ZFIMTRN_log_dump((std::string(provedor_.etiqueta) + "Tx").c_str(), pedido, tamanho);
    } else if ((cfg_.opcoes & kLogResumo) != 0) {
        ZFIMTRN_log_print("%sTx%db.", provedor_.etiqueta, tamanho);
    }
    // The deadline is the client's int; a huge configured time-out stays a long one.
    const int prazo = cfg_.tempo_limite > 86400u ? 86400 : static_cast<int>(cfg_.tempo_limite);
    return ZTAMTCP_modo_x_envia_e_recebe(&cliente_, provedor_.modo, pedido, tamanho, recebidos, resposta,
                                         tamanho_resposta, prazo);
}

// criado_ makes this safe to repeat: an explicit call and the destructor release the client only
// once.
void Conexao::encerra() {
    if (!criado_) return;
    ZTAMTCP_desconecta(&cliente_);
    ZTAMTCP_destroi(&cliente_);
    criado_ = false;
}

int troca(const Cfg &cfg, const Provedor &provedor, const void *pedido, int tamanho, void *resposta,
          int tamanho_resposta, uint16_t *recebidos) {
    // Buffer and count are reset before connecting, so a failed connection returns an empty answer
    // of 0 bytes.
    std::memset(resposta, 0, static_cast<size_t>(tamanho_resposta));
    *recebidos = 0;
    Conexao conexao(cfg, provedor);
    int rc = conexao.conecta();
    if (rc != 0) return rc;
    rc = conexao.troca(pedido, tamanho, resposta, tamanho_resposta, recebidos);
    conexao.encerra();
    ZFIMTRN_log_print("%sTxRx=%d.", provedor.etiqueta, rc);
    // The answer is dumped or its length logged only after a successful exchange.
    if (rc == 0) {
        if ((cfg.opcoes & kLogRx) != 0) {
            ZFIMTRN_log_dump((std::string(provedor.etiqueta) + "Rx").c_str(), resposta, *recebidos);
        } else if ((cfg.opcoes & kLogResumo) != 0) {
            ZFIMTRN_log_print("%sRx%db.", provedor.etiqueta, static_cast<int>(*recebidos));
        }
    }
    return rc;
}

// Example with tentativas 2: attempt 0 fails and n becomes 1, attempt 1 fails and n becomes 2, and
// that code is returned. A configured 0 or 1 still gives one attempt.
int tenta(const Cfg &cfg, const Provedor &provedor, const std::function<int()> &uma_troca) {
    int rc = 0;
    for (int n = 0;;) {
        if ((cfg.opcoes & kLogResumo) != 0) {
            ZFIMTRN_log_print("%sTentat[%d/%d]...", provedor.etiqueta, n, cfg.tentativas);
        }
        rc = uma_troca();
        if ((cfg.opcoes & kLogResumo) != 0) {
            ZFIMTRN_log_print("%sTentat[%d/%d]=%d.", provedor.etiqueta, n, cfg.tentativas, rc);
        }
        if (rc == 0 || ++n >= cfg.tentativas) return rc;
    }
}

}  // namespace fimtrn::tcp

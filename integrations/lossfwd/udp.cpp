// Integration type 1: each action's fixed-width record sent as one UDP datagram to the address of
// "ZPPERD01.CFG"; nothing is read back.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "lossfwd_internal.h"
#include "pvdict.h"
#include "pvlossfwd.h"
#include "pvsockets.h"
#include "textos.h"

namespace lossfwd {

namespace {

constexpr int kTipo = ZPPERDAS_TIPO_UDP;
constexpr int kMaxEndereco = 40;  // an address is taken only when shorter

struct ConfigUdp {
    bool lida;
    char endereco[kMaxEndereco];
    uint16_t porta;
};

ConfigUdp g_udp = {};

// 0, 5 (no file, no usable "endereco", a "porta" that is not all digits) or 9 (no dictionary).
int le_configuracao() {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return 9;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    ZDIC_le_de_arquivo(d, "ZPPERD01.CFG");
    g_udp.endereco[0] = '\0';
    g_udp.porta = 8090;
    int r = 0;
    const char *endereco = ZDIC_recupera(d, "endereco");
    if (endereco != nullptr && std::strlen(endereco) < sizeof g_udp.endereco)
        std::strcpy(g_udp.endereco, endereco);
    if (const char *porta = ZDIC_recupera(d, "porta")) {
        if (so_digitos(porta))
            g_udp.porta = static_cast<uint16_t>(digitos_iniciais(porta));
        else
            r = 5;
    }
    ZDIC_destroi(d);
    if (r == 0 && g_udp.endereco[0] == '\0') r = 5;
    g_udp.lida = r == 0;
    return r;
}

// One datagram to the configured address: 0, 10 (no socket) or 12 (not sent).
int envia(const char *registro, int tamanho) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 10;
    sockaddr_in destino{};
    static_assert(sizeof destino == ZSQT_TAM_ENDER, "the socket service's address record");
    int r = 12;
    if (ZSQT_inet_addr(&destino, g_udp.endereco, g_udp.porta) == 0 &&
        sendto(fd, registro, static_cast<size_t>(tamanho), 0, reinterpret_cast<const sockaddr *>(&destino),
               sizeof destino) == tamanho)
        r = 0;
    close(fd);
    return r;
}

}  // namespace

int udp_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg) {
    log_se(ZPPERDAS_LOG_INTEGRACOES, "trata_e_envia_acao(%d)...", kTipo);
    if (!g_udp.lida) {
        const int r = le_configuracao();
        if (r != 0) {
            log_se(ZPPERDAS_LOG_INTEGRACOES, "trata_e_envia_acao(%d)=%d, falhou ao ler configuracao.", kTipo, r);
            return r;
        }
    }
    char registro[kTamRegistroUdp + 1];
    int r = monta_registro_udp(cab, acao, codigo, arg, registro);
    if (r == 0) {
        registro[kTamRegistroUdp] = '\0';
        r = envia(registro, kTamRegistroUdp);
        log_se(ZPPERDAS_LOG_INTEGRACOES, "trata_e_envia_acao(%d):UDP[%s:%d,%s,%d]r=%d.", kTipo, g_udp.endereco,
               g_udp.porta, registro, kTamRegistroUdp, r);
    }
    log_se(ZPPERDAS_LOG_INTEGRACOES, "trata_e_envia_acao(%d)=%d.", kTipo, r);
    return r;
}

}  // namespace lossfwd

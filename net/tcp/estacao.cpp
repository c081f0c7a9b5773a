// The station-addressed layer: stations by number, their address cache, ports derived from the station
// number and the 8-byte header of every message.
#include "tcp_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

ZTCPZ_CFG ZTCPZ_cfg = {27000, {0, 0, 0, 0, 0}, 1, 3600};
ZTCP_DEFINSESSAO ZTCPZ_definsessao = {ZTCP_TIPO_ESTACAO, 0, 30, 15, 3, 0xCF, 0xCF};
// The local station number. It enters the listen port and the rotating source ports.
uint8_t ZTCPZ_endlocal = 0;
// A terminated copy of the subnet name, refreshed by ZTCPZ_ajusta_configuracao.
char ZNETB_subrede[6] = "ZNETB";

namespace pvtcp {

namespace {

// Cache validity markers: 1 is empty and 0 is permanent. Any other value is an expiry compared
// with agora().
constexpr int kVazia = 1;
constexpr int kPermanente = 0;
// Header layout: the base port's low byte, then its high byte, then the 5 subnet characters, then
// the sender's station.
constexpr int kTamCabecalho = 8;

// The cache is 16 blocks of 16 entries. A block is allocated on first use with every entry empty,
// and station 53 is block 3, entry 5. Without cria, a missing block yields null.
ZTCPZ_ENTRADA_CACHE *entrada_cache(int estacao, bool cria) {
    ZTCPZ_BLOCO_CACHE *&b = LZTCPd.cache[(estacao & 0xFF) / 16];
    if (b == nullptr) {
        if (!cria) return nullptr;
        b = new (std::nothrow) ZTCPZ_BLOCO_CACHE();
        if (b == nullptr) return nullptr;
        for (ZTCPZ_ENTRADA_CACHE &e : b->entradas) e.validade = kVazia;
    }
    return &b->entradas[(estacao & 0xFF) % 16];
}

// The station's own address: MEUIP with the next source port of the rotation.
void proxima_porta_local() {
    if (LZTCPd.meuip == nullptr) return;
    if (LZTCPd.end_local_estacao == nullptr) LZTCPd.end_local_estacao = novo_endereco();
    if (LZTCPd.end_local_estacao == nullptr) return;
    std::memcpy(LZTCPd.end_local_estacao, LZTCPd.meuip, ZSQT_TAM_ENDER);
    const int r = LZTCPd.rotacao_porta % 4;
    ZSQT_altera_port(LZTCPd.end_local_estacao, ZTCPZ_cfg.porta + ZTCPZ_endlocal + 256 * (1 + r));
    LZTCPd.rotacao_porta = static_cast<uint8_t>((r + 1) % 4);
}

// Writes only the first 7 bytes; callers add the sender's station as the eighth.
void monta_cabecalho(uint8_t *c) {
    c[0] = static_cast<uint8_t>(ZTCPZ_cfg.porta & 0xFF);
    c[1] = static_cast<uint8_t>(ZTCPZ_cfg.porta >> 8);
    std::memcpy(c + 2, ZTCPZ_cfg.subrede, 5);
}

int tratador_estacao(const char *token) { return ZTCPZ_tratou_parametro(token); }

// Station n's address at base + n.
bool endereco_da_base(int estacao, void *endereco) {
    if (LZTCPd.end_base == nullptr) return false;
    std::memcpy(endereco, LZTCPd.end_base, ZSQT_TAM_ENDER);
    ZSQT_soma_em_endereco(endereco, estacao);
    ZSQT_altera_port(endereco, ZTCPZ_cfg.porta + estacao);
    return true;
}

int estacao_da_sessao(const UMASESSAO *s) {
    return s->end_remoto == nullptr ? -1 : estacao_do_endereco(s->end_remoto);
}

}  // namespace

// The remainder is made non-negative. Over base 27000, port 27261 gives 5 and port 26999 gives
// 255.
int estacao_do_endereco(const void *endereco) {
    return ((ZSQT_extrai_port(endereco) - ZTCPZ_cfg.porta) % 256 + 256) % 256;
}

// A header is accepted only when its first 7 bytes match ours and its sender byte equals the
// station the peer's port encodes.
bool estacao_confere_cabecalho(const UMASESSAO *s, const uint8_t *cabecalho) {
    uint8_t esperado[7];
    monta_cabecalho(esperado);
    if (std::memcmp(cabecalho, esperado, 7) != 0 || s->end_remoto == nullptr) return false;
    return cabecalho[7] == estacao_da_sessao(s);
}

// Caches the peer's address as a non-permanent entry.
void estacao_aprende_par(const UMASESSAO *s) {
    if (s->end_remoto != nullptr) ZTCPZ_guarda_endereco_resolvido(s->end_remoto, 0);
}

void estacao_libera() {
    for (ZTCPZ_BLOCO_CACHE *&b : LZTCPd.cache) {
        delete b;
        b = nullptr;
    }
    libera_endereco(LZTCPd.end_rascunho);
    libera_endereco(LZTCPd.end_base);
    libera_endereco(LZTCPd.end_local_estacao);
}

}  // namespace pvtcp

using namespace pvtcp;

// proxima_porta_local needs MEUIP, which the files read by ZTCP_instala set. It therefore runs
// after them and after the station files.
int ZTCPZ_instala() {
    const int r = ZTCP_instala();
    if (r != 0) return r;
    ZTCPZ_le_nomes();
    proxima_porta_local();
    return 0;
}

int ZTCPZ_reset() {
    // Listen controller 0 uses ZTCPZ_cfg.listen listeners and the station session definition. It
    // listens on MEUIP at base + local station.
    ZTCP_configura_listen(0, ZTCPZ_cfg.listen, LZTCPd.meuip, ZTCPZ_cfg.porta + ZTCPZ_endlocal, &ZTCPZ_definsessao);
    ZTCP_anda_listen(0);
    LZTCPd.parado = 0;
    return 0;
}

// Marking the layer stopped makes ZTCPZ_dispara refuse new messages while the station sessions
// start closing.
void ZTCPZ_para() {
    ZTCP_para_listen(0);
    LZTCPd.parado = 1;
    ZTCP_para_sessoes(ZTCP_TIPO_ESTACAO);
}

// Only the source address changes at once; the listen port follows at the next ZTCPZ_reset.
void ZTCPZ_muda_endereco(int estacao) {
    ZTCPZ_endlocal = static_cast<uint8_t>(estacao);
    proxima_porta_local();
}

// Returns the transmission id, or 0 on any failure. The first connected station session for the
// destination carries the message; when none exists, a new session is opened from the next
// rotating source port. Each message is the 7 header bytes, the local station, then the data.
int ZTCPZ_dispara(int estacao, const void *dados, int tamanho) {
    if (!LZTCP_instalado || LZTCPd.parado || LZTCPd.sessoes == nullptr) return 0;
    estacao &= 0xFF;
    uint8_t cabecalho[7];
    monta_cabecalho(cabecalho);
    const uint8_t eu = ZTCPZ_endlocal;
    for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
        UMASESSAO *&s = LZTCPd.sessoes[i];
        // Handling a dead session may empty the slot, hence the null checks after it.
        if (s != nullptr && s->morta) CTRLPSESSAO_trata_melad(&s);
        if (s == nullptr || s->def.tipo != ZTCP_TIPO_ESTACAO || estacao_da_sessao(s) != estacao) continue;
        CTRLPSESSAO_escalador(&s);
        if (s == nullptr || !UMASESSAO_estah_conectado(s, 0)) continue;
        uint16_t id = 0;
        // A send error on an existing session returns 0 without trying a new session.
        if (UMASESSAO_dispara_transmissao(s, &id, cabecalho, 7, &eu, 1, dados, tamanho) != 0) return 0;
        return id;
    }
    uint8_t destino[ZSQT_TAM_ENDER];
    if (ZTCPZ_resolve_endereco(estacao, destino) != 0) return 0;
    const int i = slot_livre(false);
    if (i < 0) return 0;
    proxima_porta_local();
    UMASESSAO *&s = LZTCPd.sessoes[i];
    const void *local = LZTCPd.meuip != nullptr ? LZTCPd.end_local_estacao : nullptr;
    if (CTRLPSESSAO_cria(&s, i, nullptr, destino, &ZTCPZ_definsessao, local) != 0) return 0;
    uint16_t id = 0;
    // A new session whose first send fails is destroyed at once rather than left in its slot.
    if (UMASESSAO_dispara_transmissao(s, &id, cabecalho, 7, &eu, 1, dados, tamanho) != 0) {
        s->estado_cnx = 0;
        CTRLPSESSAO_destroi(&s);
        return 0;
    }
    return id;
}

// Any result other than none, in progress or delivered is reported as failed.
int ZTCPZ_verif(int libera, int id_tx) {
    ZTCP_escalador();
    int codigo = 0;
    const int r = ZTCP_sessao_verifica_transmissao(static_cast<uint16_t>(id_tx), libera, &codigo, nullptr);
    if (r == ZTCP_VERIF_NENHUMA || r == ZTCP_VERIF_EM_CURSO || r == ZTCP_VERIF_ENTREGUE) return r;
    return ZTCP_VERIF_FALHOU;
}

// Returns 0 when queue 0 holds a message, -1 otherwise.
int ZTCPZ_semaf() {
    ZTCP_escalador();
    return ZTCP_rx_com_mensagem(0) ? 0 : -1;
}

// Returns the body length without the 8-byte header, so buffer must hold up to ZTCP_MAX_CORPO - 8
// bytes; a 20-byte message yields 12. The sender station is header byte 7.
int ZTCPZ_le_mensagem_recebida(uint16_t *estacao, void *buffer, int avanca) {
    ZTCP_escalador();
    ZTCP_MSGRX m;
    if (ZTCP_rx_le_mensagem(0, &m) != 0) return 0;
    // A message no longer than the header, too long, or missing is dropped when avanca is set.
    // Without avanca it stays at the head, and the next call meets it again.
    if (m.tamanho <= kTamCabecalho || m.tamanho > ZTCP_MAX_CORPO || m.mensagem == nullptr) {
        if (avanca) ZTCP_rx_avanca_fila(0);
        return 0;
    }
    const int n = m.tamanho - kTamCabecalho;
    if (buffer != nullptr) std::memcpy(buffer, m.mensagem + kTamCabecalho, static_cast<size_t>(n));
    if (estacao != nullptr) *estacao = m.mensagem[7];
    if (avanca) ZTCP_rx_avanca_fila(0);
    return n;
}

void ZTCPZ_notifica_falha(int estacao) {
    if (!LZTCP_instalado || LZTCPd.sessoes == nullptr) return;
    estacao &= 0xFF;
    for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
        UMASESSAO *&s = LZTCPd.sessoes[i];
        if (s != nullptr && s->morta) CTRLPSESSAO_trata_melad(&s);
        if (s == nullptr || s->def.tipo != ZTCP_TIPO_ESTACAO || estacao_da_sessao(s) != estacao) continue;
        CTRLPSESSAO_escalador(&s);
        // The station failed the application: its session is closed, so that the next message opens a new one.
        if (s != nullptr && UMASESSAO_estah_conectado(s, 0)) UMASESSAO_inicia_desconexao(s);
    }
}

// Lookup order is an unexpired or permanent cache entry, then the base address, then a name
// lookup. With subnet ZNETB, station 7 is looked up as estacaoZNETB007, and a found address is
// cached with the usual expiry.
int ZTCPZ_resolve_endereco(int estacao, void *endereco) {
    estacao &= 0xFF;
    uint8_t e[ZSQT_TAM_ENDER];
    if (const ZTCPZ_ENTRADA_CACHE *c = entrada_cache(estacao, false)) {
        // An expired entry is not cleared here; the next store overwrites it.
        if (c->validade == kPermanente || (c->validade != kVazia && agora() <= c->validade)) {
            if (endereco != nullptr) std::memcpy(endereco, c->endereco, ZSQT_TAM_ENDER);
            return 0;
        }
    }
    if (endereco_da_base(estacao, e)) {
        if (endereco != nullptr) std::memcpy(endereco, e, ZSQT_TAM_ENDER);
        return 0;
    }
    char nome[32];
    std::snprintf(nome, sizeof nome, "estacao%.5s%03d", ZTCPZ_cfg.subrede, estacao);
    if (ZSQT_resolve_nome(e, nome, ZTCPZ_cfg.porta + estacao) != 0) return ZTCPZ_ESTACAO_DESCONHECIDA;
    ZTCPZ_guarda_endereco_resolvido(e, 0);
    if (endereco != nullptr) std::memcpy(endereco, e, ZSQT_TAM_ENDER);
    return 0;
}

// The station comes from the address's port, which is then reset to base + station. A permanent
// entry holding the same address stays permanent. Any other store, even a non-permanent one,
// overwrites the entry.
void ZTCPZ_guarda_endereco_resolvido(const void *endereco, int permanente) {
    if (endereco == nullptr) return;
    const int estacao = estacao_do_endereco(endereco);
    ZTCPZ_ENTRADA_CACHE *c = entrada_cache(estacao, true);
    if (c == nullptr) return;
    uint8_t e[ZSQT_TAM_ENDER];
    std::memcpy(e, endereco, sizeof e);
    ZSQT_altera_port(e, ZTCPZ_cfg.porta + estacao);
    if (c->validade == kPermanente && std::memcmp(c->endereco, e, sizeof e) == 0) return;
    std::memcpy(c->endereco, e, sizeof e);
    c->validade = permanente ? kPermanente : agora() + ZTCPZ_cfg.expiranome;
    // A validity that lands on a marker value would read as empty or permanent.
    if (!permanente && (c->validade == kPermanente || c->validade == kVazia)) c->validade = 2;
}

void ZTCPZ_guarda_ip_base(const void *endereco) {
    if (endereco == nullptr) return;
    libera_endereco(LZTCPd.end_base);
    LZTCPd.end_base = novo_endereco(endereco);
}

int ZTCPZ_pega_port_inicial() { return ZTCPZ_cfg.porta; }

// out receives the text form of MEUIP, or an empty string when none is set.
char *ZTCPZ_pega_meu_ip(char *out) {
    if (out == nullptr) return nullptr;
    if (LZTCPd.meuip == nullptr) {
        out[0] = '\0';
        return out;
    }
    return ZSQT_descreve_apenas_ip(out, LZTCPd.meuip);
}

// Handles tokens that start with PZ. and returns 1 when the key is known. Numbers are decimal and
// cut to the field's width, so PORT=70000 stores 4464.
int ZTCPZ_tratou_parametro(const char *token) {
    if (token == nullptr) return 0;
    const char *v = compara_token(token, "PZ.");
    if (v == nullptr) return 0;
    const char *r;
    if ((r = compara_token(v, "SENTINELA1=")) != nullptr) {
        ZTCPZ_definsessao.sentinela1 = static_cast<uint8_t>(std::strtoul(r, nullptr, 10));
    } else if ((r = compara_token(v, "SENTINELA2=")) != nullptr) {
        ZTCPZ_definsessao.sentinela2 = static_cast<uint8_t>(std::strtoul(r, nullptr, 10));
    } else if ((r = compara_token(v, "IDLE=")) != nullptr) {
        ZTCPZ_definsessao.idle = static_cast<int>(std::strtol(r, nullptr, 10));
    } else if ((r = compara_token(v, "NECESS=")) != nullptr) {
        ZTCPZ_definsessao.necess = static_cast<int>(std::strtol(r, nullptr, 10));
    } else if ((r = compara_token(v, "PORT=")) != nullptr) {
        ZTCPZ_cfg.porta = static_cast<uint16_t>(std::strtoul(r, nullptr, 10));
    } else if ((r = compara_token(v, "LISTEN=")) != nullptr) {
        ZTCPZ_cfg.listen = static_cast<uint8_t>(std::strtoul(r, nullptr, 10));
    } else if ((r = compara_token(v, "EXPIRANOME=")) != nullptr) {
        ZTCPZ_cfg.expiranome = static_cast<uint16_t>(std::strtoul(r, nullptr, 10));
    } else if ((r = compara_token(v, "SUBREDE=")) != nullptr) {
        // Takes up to 5 characters, uppercased and padded with '_', so "ab" becomes "AB___".
        int i = 0;
        for (; i < 5 && r[i] != '\0'; ++i) {
            char c = r[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            ZTCPZ_cfg.subrede[i] = c;
        }
        for (; i < 5; ++i) ZTCPZ_cfg.subrede[i] = '_';
    } else if ((r = compara_token(v, "IPBASE=")) != nullptr) {
        uint8_t e[ZSQT_TAM_ENDER];
        if (ZSQT_inet_addr(e, r, 0) == 0) ZTCPZ_guarda_ip_base(e);
    } else if (v[0] >= '0' && v[0] <= '9' && v[1] >= '0' && v[1] <= '9' && v[2] >= '0' && v[2] <= '9' &&
               v[3] == '=') {
        // PZ.NNN=address stores a permanent entry for station NNN mod 256, so PZ.300 names station
        // 44. The port is set to base + station.
        const int estacao = ((v[0] - '0') * 100 + (v[1] - '0') * 10 + (v[2] - '0')) % 256;
        uint8_t e[ZSQT_TAM_ENDER];
        if (ZSQT_inet_addr(e, v + 4, ZTCPZ_cfg.porta + estacao) == 0) ZTCPZ_guarda_endereco_resolvido(e, 1);
    } else {
        return 0;
    }
    return 1;
}

// The files are read from ZTCPZ_9.CFG down to ZTCPZ_0.CFG. A key repeated across files ends with
// the value from the lowest-numbered file.
void ZTCPZ_le_nomes() {
    char nome[] = "ZTCPZ_0.CFG";
    for (int d = 9; d >= 0; --d) {
        nome[6] = static_cast<char>('0' + d);
        le_arquivo_de_parametros(nome, tratador_estacao);
    }
}

// Any byte at or below space or above 126, a zero byte included, puts back ZNETB. Otherwise
// lowercase letters are raised.
void ZTCPZ_ajusta_configuracao() {
    bool ruim = false;
    for (char c : ZTCPZ_cfg.subrede) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u > 126) ruim = true;
    }
    if (ruim) {
        std::memcpy(ZTCPZ_cfg.subrede, "ZNETB", 5);
    } else {
        for (char &c : ZTCPZ_cfg.subrede) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    std::memcpy(ZNETB_subrede, ZTCPZ_cfg.subrede, 5);
    ZNETB_subrede[5] = '\0';
}

// The engine: configuration, installation, the scheduler, the session API, the transmission table and the
// receive queues.
#include "tcp_internal.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

ZTCP_CONFIG ZTCP_config = {10, 0, 3, {64, 0, 0}, 4, 5, 5, 30, 5, 45, 45, 15};
// Shared engine state; libera_estado zeroes all of it.
LZTCP_DADOS LZTCPd;
uint8_t LZTCP_instalado = 0;
const char ZTCP_nome_cfg[] = "ZTCP.CFG";
const char ZTCP_nome2_cfg[] = "ZTCPA.CFG";
int ZTCP_DEPUR_flagsA = 6;
int ZTCP_DEPUR_flagsB = 6333;

namespace pvtcp {

namespace {

// Frees everything the state holds and clears it.
void libera_estado() {
    if (LZTCPd.sessoes != nullptr) {
        for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
            UMASESSAO *&s = LZTCPd.sessoes[i];
            if (s == nullptr) continue;
            s->estado_cnx = kCnxOcioso;
            CTRLPSESSAO_destroi(&s);
        }
        delete[] LZTCPd.sessoes;
    }
    if (LZTCPd.ctrllisten != nullptr) {
        for (int i = 0; i < LZTCPd.n_ctrllisten; ++i) {
            ZTCP_CTRLLISTEN &c = LZTCPd.ctrllisten[i];
            if (c.listeners != nullptr) {
                for (int j = 0; j < c.n_listeners; ++j) PLISTEN_destroi(c.listeners[j]);
                delete[] c.listeners;
            }
            libera_endereco(c.endereco);
        }
        delete[] LZTCPd.ctrllisten;
    }
    delete[] LZTCPd.tabtx;
    for (ZTCP_FILARX &f : LZTCPd.filarx) {
        if (f.entradas == nullptr) continue;
        // Walks from the read index over quantidade entries. With capacity 4, read index 3 and two
        // queued, it frees entries 3 and 0.
        for (uint16_t k = 0, p = f.leitura; k < f.quantidade; ++k, p = static_cast<uint16_t>((p + 1) % f.capacidade)) {
            std::free(f.entradas[p].mensagem);
        }
        delete[] f.entradas;
    }
    estacao_libera();
    libera_endereco(LZTCPd.meuip);
    std::memset(&LZTCPd, 0, sizeof LZTCPd);
}

int tratador_cfg(const char *token) { return ZTCP_tratou_argumento(token); }

// The value is decimal and cut to 16 bits. Returns false only when the key does not match.
bool le_u16(const char *token, const char *chave, uint16_t *destino) {
    const char *v = compara_token(token, chave);
    if (v == nullptr) return false;
    *destino = static_cast<uint16_t>(std::strtoul(v, nullptr, 10));
    return true;
}

// Cut to 8 bits, so SESSOES=300 stores 44.
bool le_u8(const char *token, const char *chave, uint8_t *destino) {
    const char *v = compara_token(token, chave);
    if (v == nullptr) return false;
    *destino = static_cast<uint8_t>(std::strtoul(v, nullptr, 10));
    return true;
}

void passo_de_todas() {
    for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
        if (LZTCPd.sessoes[i] != nullptr) CTRLPSESSAO_escalador(&LZTCPd.sessoes[i]);
    }
}

bool alguma_sessao() {
    for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
        if (LZTCPd.sessoes[i] != nullptr) return true;
    }
    return false;
}

// codigo gets the result of ZTCP_sessao_valida, and the session is returned only when that result
// is 0.
UMASESSAO *sessao_do_handle(const ZTCP_HSESSAO *h, int *codigo) {
    *codigo = ZTCP_sessao_valida(h);
    return *codigo == 0 ? LZTCPd.sessoes[h->slot] : nullptr;
}

}  // namespace

// Linear search. Id 0 marks a free entry and never matches.
ZTCP_TRANSMISSAO *entrada_tx(uint16_t id) {
    if (id == 0 || LZTCPd.tabtx == nullptr) return nullptr;
    for (int i = 0; i < LZTCPd.tam_tabtx; ++i) {
        if (LZTCPd.tabtx[i].id == id) return &LZTCPd.tabtx[i];
    }
    return nullptr;
}

// The id alone could belong to an entry another session now owns; matching the session id and slot
// ties it to this one.
ZTCP_TRANSMISSAO *entrada_da_sessao(const UMASESSAO *s) {
    ZTCP_TRANSMISSAO *e = entrada_tx(s->id_tx);
    if (e == nullptr || e->id_sessao != s->id || e->slot != s->slot) return nullptr;
    return e;
}

// Built once, with at least 4 entries whatever FILATX says.
bool cria_tabela_tx() {
    if (LZTCPd.tabtx != nullptr) return true;
    const uint16_t n = ZTCP_config.filatx < 4 ? 4 : ZTCP_config.filatx;
    LZTCPd.tabtx = new (std::nothrow) ZTCP_TRANSMISSAO[n]();
    if (LZTCPd.tabtx == nullptr) return false;
    LZTCPd.tam_tabtx = n;
    return true;
}

// Takes the first free entry and the next id after the last, skipping 0 and ids in use, so 65535
// wraps to 1. The loop ends because a free entry means fewer ids are in use than the 65535
// available.
ZTCP_TRANSMISSAO *aloca_tx() {
    ZTCP_TRANSMISSAO *livre = nullptr;
    for (int i = 0; i < LZTCPd.tam_tabtx && livre == nullptr; ++i) {
        if (LZTCPd.tabtx[i].id == 0) livre = &LZTCPd.tabtx[i];
    }
    if (livre == nullptr) return nullptr;
    uint16_t id = LZTCPd.ultimo_idtx;
    do {
        ++id;
    } while (id == 0 || entrada_tx(id) != nullptr);
    LZTCPd.ultimo_idtx = id;
    livre->id = id;
    livre->resultado = 0;
    return livre;
}

// Each queue is built on first use with its configured capacity, at least 2, and is then used as a
// ring. On false the message is not stored.
bool enfileira(int fila, uint8_t *mensagem, uint16_t tamanho, uint32_t id_sessao, uint32_t slot) {
    if (fila < 0 || fila > 2) return false;
    ZTCP_FILARX &f = LZTCPd.filarx[fila];
    if (f.entradas == nullptr) {
        const uint16_t cap = ZTCP_config.filarx[fila] < 2 ? 2 : ZTCP_config.filarx[fila];
        f.entradas = new (std::nothrow) ZTCP_MSGRX[cap]();
        if (f.entradas == nullptr) return false;
        f.capacidade = cap;
        f.quantidade = f.escrita = f.leitura = 0;
    }
    if (f.quantidade >= f.capacidade) return false;
    f.entradas[f.escrita] = ZTCP_MSGRX{mensagem, tamanho, id_sessao, slot};
    f.escrita = static_cast<uint16_t>((f.escrita + 1) % f.capacidade);
    ++f.quantidade;
    return true;
}

// Returns the first empty slot. With none it returns -1, and for a listener it also starts closing
// the connected session with NECESS whose ultima_atividade + NECESS lies furthest behind now. At
// time 200, sessions at 100 + 30 and 90 + 20 lose the second. Its slot frees only once the close
// ends.
int slot_livre(bool para_listener) {
    UMASESSAO *ociosa = nullptr;
    int momento = 0;
    const int t = agora();
    for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
        UMASESSAO *s = LZTCPd.sessoes[i];
        if (s == nullptr) return i;
        if (!para_listener || s->def.necess == 0 || !UMASESSAO_estah_conectado(s, 0)) continue;
        const int quando = s->ultima_atividade + s->def.necess;
        if (quando < t && (ociosa == nullptr || quando < momento)) {
            ociosa = s;
            momento = quando;
        }
    }
    // No free slot: the session idle for longest past its NECESS gives its slot up once it has closed.
    if (ociosa != nullptr) UMASESSAO_inicia_desconexao(ociosa);
    return -1;
}

}  // namespace pvtcp

using namespace pvtcp;

// An engine already installed returns 0 without rereading. libera_estado clears LZTCPd before the
// files are read, so MEUIP, CNXFLAGS and SOMENTE_CLIENTE from them survive. ZTCPA.CFG is read
// before ZTCP.CFG, so ZTCP.CFG wins for a repeated key.
int ZTCP_instala() {
    if (LZTCP_instalado) return 0;
    if (ZSQT_tam_ender <= 0) return ZTCP_SEM_TAM_ENDER;
    if (ZSQT_tam_ctrl <= 0) return ZTCP_SEM_TAM_CTRL;
    libera_estado();
    le_arquivo_de_parametros(ZTCP_nome2_cfg, tratador_cfg);
    le_arquivo_de_parametros(ZTCP_nome_cfg, tratador_cfg);
    // Zero sessions becomes 1, and CADAVEZ 0 means every session is stepped on each pass.
    if (ZTCP_config.sessoes == 0) ZTCP_config.sessoes = 1;
    if (ZTCP_config.cadavez == 0) ZTCP_config.cadavez = ZTCP_config.sessoes;
    ZTCPZ_ajusta_configuracao();
    LZTCPd.n_sessoes = ZTCP_config.sessoes;
    LZTCPd.sessoes = new (std::nothrow) UMASESSAO *[LZTCPd.n_sessoes]();
    bool ok = LZTCPd.sessoes != nullptr;
    // A client-only engine gets no listen controllers, so n_ctrllisten stays 0 and ZTCP_escalador
    // does no listening.
    if (ok && !LZTCPd.somente_cliente) {
        LZTCPd.n_ctrllisten = ZTCP_config.ctrlisten == 0 ? 1 : ZTCP_config.ctrlisten;
        LZTCPd.ctrllisten = new (std::nothrow) ZTCP_CTRLLISTEN[LZTCPd.n_ctrllisten]();
        ok = LZTCPd.ctrllisten != nullptr;
    }
    if (!ok) {
        libera_estado();
        return ZTCP_SEM_MEMORIA_INSTALA;
    }
    LZTCPd.rodizio = 0;
    LZTCP_instalado = 1;
    return 0;
}

// Every session starts closing. All are stepped, with 1 ms pauses, until none remains or agora()
// passes the start plus T7. Whatever is left is then freed.
int ZTCP_desinstala() {
    if (!LZTCP_instalado) return 0;
    bool havia = false;
    for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
        if (LZTCPd.sessoes[i] == nullptr) continue;
        havia = true;
        UMASESSAO_inicia_desconexao(LZTCPd.sessoes[i]);
    }
    if (havia) {
        const int limite = agora() + ZTCP_config.t7;
        passo_de_todas();
        while (alguma_sessao() && agora() < limite) {
            const timespec ms{0, 1000000L};
            nanosleep(&ms, nullptr);
            passo_de_todas();
        }
    }
    libera_estado();
    LZTCP_instalado = 0;
    return 0;
}

int ZTCP_reset() { return 0; }

// The first matching key wins, and an unknown token goes to the station layer's parameters.
// FILARX=n sets all three queues, while FILARXd=n sets one. A MEUIP that does not parse still
// counts as handled and keeps the old address. SOMENTE_CLIENTE counts only with nothing after it.
int ZTCP_tratou_argumento(const char *token) {
    if (token == nullptr) return 0;
    ZTCP_CONFIG &c = ZTCP_config;
    if (le_u8(token, "SESSOES=", &c.sessoes) || le_u8(token, "CADAVEZ=", &c.cadavez) ||
        le_u8(token, "CTRLISTEN=", &c.ctrlisten) || le_u16(token, "FILATX=", &c.filatx) ||
        le_u16(token, "T1=", &c.t1) || le_u16(token, "T2=", &c.t2) || le_u16(token, "T3=", &c.t3) ||
        le_u16(token, "T4=", &c.t4) || le_u16(token, "T5=", &c.t5) || le_u16(token, "T6=", &c.t6) ||
        le_u16(token, "T7=", &c.t7)) {
        return 1;
    }
    if (const char *v = compara_token(token, "FILARX")) {
        if (*v == '=') {
            const auto n = static_cast<uint16_t>(std::strtoul(v + 1, nullptr, 10));
            c.filarx[0] = c.filarx[1] = c.filarx[2] = n;
            return 1;
        }
        if (*v >= '0' && *v <= '9' && v[1] == '=') {
            // Only queues 0 to 2 exist; another digit is taken and changes nothing.
            if (*v <= '2') c.filarx[*v - '0'] = static_cast<uint16_t>(std::strtoul(v + 2, nullptr, 10));
            return 1;
        }
        return 0;
    }
    if (const char *v = compara_token(token, "MEUIP=")) {
        uint8_t e[ZSQT_TAM_ENDER];
        if (ZSQT_inet_addr(e, v, 0) == 0) {
            libera_endereco(LZTCPd.meuip);
            LZTCPd.meuip = novo_endereco(e);
        }
        return 1;
    }
    if (const char *v = compara_token(token, "CNXFLAGS=")) {
        LZTCPd.cnxflags = static_cast<int>(std::strtol(v, nullptr, 10));
        return 1;
    }
    if (const char *v = compara_token(token, "SOMENTE_CLIENTE")) {
        if (*v == '\0') {
            LZTCPd.somente_cliente = 1;
            return 1;
        }
        return 0;
    }
    return ZTCPZ_tratou_parametro(token);
}

// Steps CADAVEZ sessions round-robin, resuming after the last one stepped; with 4 sessions,
// rodizio at 3 and CADAVEZ 2, slots 0 and 1 run. Then each listen controller with listeners is
// served. A stopping one aborts and steps them without permission and frees the array once all are
// gone. A running one builds missing listeners and steps them.
void ZTCP_escalador() {
    if (!LZTCP_instalado || LZTCPd.sessoes == nullptr) return;
    for (int k = 0; k < ZTCP_config.cadavez; ++k) {
        // An out-of-range rodizio restarts at 0.
        if (++LZTCPd.rodizio >= LZTCPd.n_sessoes || LZTCPd.rodizio < 0) LZTCPd.rodizio = 0;
        if (LZTCPd.sessoes[LZTCPd.rodizio] != nullptr) CTRLPSESSAO_escalador(&LZTCPd.sessoes[LZTCPd.rodizio]);
    }
    for (int i = 0; i < LZTCPd.n_ctrllisten; ++i) {
        ZTCP_CTRLLISTEN &c = LZTCPd.ctrllisten[i];
        if (c.n_listeners == 0) continue;
        if (c.parar) {
            if (c.listeners == nullptr) continue;
            bool resta = false;
            for (int j = 0; j < c.n_listeners; ++j) {
                if (c.listeners[j] == nullptr) continue;
                PLISTEN_aborta(c.listeners[j]);
                PLISTEN_escalador(c.listeners[j], &c, 0);
                PLISTEN_libera_se_possivel(&c.listeners[j]);
                resta = resta || c.listeners[j] != nullptr;
            }
            if (!resta) {
                delete[] c.listeners;
                c.listeners = nullptr;
            }
            continue;
        }
        if (c.listeners == nullptr) {
            c.listeners = new (std::nothrow) PLISTEN *[c.n_listeners]();
            if (c.listeners == nullptr) continue;
        }
        for (int j = 0; j < c.n_listeners; ++j) {
            if (c.listeners[j] == nullptr) c.listeners[j] = PLISTEN_cria();
            if (c.listeners[j] != nullptr) PLISTEN_escalador(c.listeners[j], &c, 1);
        }
    }
}

// The session is created in a free slot with no address, then the address is set by its kind: raw
// bytes, a name to look up, or text. Any failure destroys the session and returns its code. On
// success, out gets the session id and slot.
int ZTCP_sessao_inicia(ZTCP_HSESSAO *out, const ZTCP_DEFINSESSAO *def, int tipo_endereco, const void *endereco,
                       int porta) {
    if (!LZTCP_instalado) return ZTCP_INICIA_NAO_INSTALADO;
    if (LZTCPd.sessoes == nullptr) return ZTCP_INICIA_SEM_TABELA;
    const int i = slot_livre(false);
    if (i < 0) return ZTCP_INICIA_SEM_SLOT;
    UMASESSAO *&slot = LZTCPd.sessoes[i];
    int r = CTRLPSESSAO_cria(&slot, i, nullptr, nullptr, def, nullptr);
    if (r != 0) return r;
    uint8_t e[ZSQT_TAM_ENDER] = {};
    switch (tipo_endereco) {
    case ZTCP_END_SOCKADDR:
        if (endereco == nullptr) r = ZTCP_ENDERECO_INVALIDO;
        else std::memcpy(e, endereco, sizeof e);
        break;
    case ZTCP_END_NOME:
        if (endereco == nullptr || ZSQT_resolve_nome(e, static_cast<const char *>(endereco), porta) != 0) {
            r = ZTCP_NOME_NAO_RESOLVIDO;
        }
        break;
    case ZTCP_END_TEXTO:
        if (endereco == nullptr || ZSQT_inet_addr(e, static_cast<const char *>(endereco), porta) != 0) {
            r = ZTCP_ENDERECO_INVALIDO;
        }
        break;
    default:
        r = ZTCP_TIPO_ENDERECO_RUIM;
    }
    if (r == 0) {
        slot->end_remoto = novo_endereco(e);
        if (slot->end_remoto == nullptr) r = ZTCP_SEM_MEMORIA_END_REMOTO;
    }
    if (r == 0) {
        r = UMASESSAO_dispara_conexao(slot);
        // A connection that fails at once reports the session's own result.
        if (r == 0 && slot->estado_cnx == kCnxFalhou) r = slot->resultado_cnx;
    }
    if (r != 0) {
        slot->estado_cnx = kCnxOcioso;
        CTRLPSESSAO_destroi(&slot);
        return r;
    }
    if (out != nullptr) {
        out->id = slot->id;
        out->slot = static_cast<uint16_t>(i);
    }
    ZTCP_escalador();
    return 0;
}

// The id comparison catches a handle whose slot now holds a different session.
int ZTCP_sessao_valida(const ZTCP_HSESSAO *h) {
    if (!LZTCP_instalado) return ZTCP_HANDLE_NAO_INSTALADO;
    if (LZTCPd.sessoes == nullptr) return ZTCP_HANDLE_SEM_TABELA;
    if (h == nullptr || h->slot >= LZTCPd.n_sessoes) return ZTCP_HANDLE_SLOT_FORA;
    const UMASESSAO *s = LZTCPd.sessoes[h->slot];
    if (s == nullptr) return ZTCP_HANDLE_SLOT_VAZIO;
    if (s->id != h->id) return ZTCP_HANDLE_OUTRA_SESSAO;
    return 0;
}

int ZTCP_sessao_encerra(const ZTCP_HSESSAO *h) {
    int r = 0;
    UMASESSAO *s = sessao_do_handle(h, &r);
    if (s == nullptr) return r;
    UMASESSAO_inicia_desconexao(s);
    ZTCP_escalador();
    return 0;
}

int ZTCP_sessao_dispara_transmissao(const ZTCP_HSESSAO *h, uint16_t *id_tx, const void *parte1, int tam1,
                                    const void *parte2, int tam2, const void *parte3, int tam3) {
    if (!LZTCP_instalado) return ZTCP_TX_NAO_INSTALADO;
    int r = 0;
    UMASESSAO *s = sessao_do_handle(h, &r);
    if (s == nullptr) return r;
    r = UMASESSAO_dispara_transmissao(s, id_tx, parte1, tam1, parte2, tam2, parte3, tam3);
    ZTCP_escalador();
    return r;
}

// An entry still tied to a session asks that session, and an entry with no session reports its
// stored result. libera clears the entry, which frees its id for reuse. codigo may be null.
int ZTCP_sessao_verifica_transmissao(uint16_t id_tx, int libera, int *codigo, void *ignorado) {
    (void)ignorado;
    int nada = 0;
    if (codigo == nullptr) codigo = &nada;
    if (!LZTCP_instalado) return ZTCP_VERIF_NENHUMA;
    ZTCP_escalador();
    ZTCP_TRANSMISSAO *e = entrada_tx(id_tx);
    if (e == nullptr) return ZTCP_VERIF_NENHUMA;
    int r;
    if (e->id_sessao != 0) {
        const ZTCP_HSESSAO h{e->id_sessao, static_cast<uint16_t>(e->slot)};
        // The handle keeps the slot in 16 bits. A larger slot would wrap to another slot, so it is
        // rejected first.
        const int v = e->slot > 0xFFFF ? ZTCP_HANDLE_SLOT_FORA : ZTCP_sessao_valida(&h);
        if (v != 0) {
            *codigo = v;
            r = ZTCP_VERIF_NENHUMA;
        } else {
            r = UMASESSAO_verifica_transmissao(LZTCPd.sessoes[e->slot], libera, codigo, nullptr);
        }
    } else {
        r = e->resultado == 0 ? ZTCP_VERIF_ENTREGUE : ZTCP_VERIF_FALHOU;
        *codigo = e->resultado;
    }
    if (libera) *e = ZTCP_TRANSMISSAO{};
    return r;
}

// Only starts the disconnections; the scheduler carries them on.
void ZTCP_para_sessoes(int tipo) {
    if (!LZTCP_instalado || LZTCPd.sessoes == nullptr) return;
    for (int i = 0; i < LZTCPd.n_sessoes; ++i) {
        UMASESSAO *s = LZTCPd.sessoes[i];
        if (s != nullptr && s->def.tipo == tipo) UMASESSAO_inicia_desconexao(s);
    }
}

int ZTCP_rx_com_mensagem(int fila) {
    if (fila < 0 || fila > 2) return 0;
    return LZTCPd.filarx[fila].quantidade > 0 ? 1 : 0;
}

// Copies the head entry without removing it. The queue keeps the message until ZTCP_rx_avanca_fila
// frees it, so the pointer read here is invalid after that call.
int ZTCP_rx_le_mensagem(int fila, ZTCP_MSGRX *out) {
    if (fila < 0 || fila > 2) return 1;
    const ZTCP_FILARX &f = LZTCPd.filarx[fila];
    if (f.entradas == nullptr || f.quantidade == 0) return 1;
    if (out != nullptr) *out = f.entradas[f.leitura];
    return 0;
}

void ZTCP_rx_avanca_fila(int fila) {
    if (fila < 0 || fila > 2) return;
    ZTCP_FILARX &f = LZTCPd.filarx[fila];
    if (f.entradas == nullptr || f.quantidade == 0) return;
    std::free(f.entradas[f.leitura].mensagem);
    f.entradas[f.leitura] = ZTCP_MSGRX{};
    f.leitura = static_cast<uint16_t>((f.leitura + 1) % f.capacidade);
    --f.quantidade;
}

// Returns a static buffer that each call overwrites.
const char *ZTCP_descreve_sessao(const ZTCP_DEFINSESSAO *def) {
    static char texto[96];
    if (def == nullptr) {
        texto[0] = '\0';
        return texto;
    }
    std::snprintf(texto, sizeof texto, "p%d rx:%d m%d %lus[%lu] 0x%02x 0x%02x", def->tipo, def->fila_rx,
                  def->acao_idle, static_cast<unsigned long>(def->idle), static_cast<unsigned long>(def->necess),
                  def->sentinela1, def->sentinela2);
    return texto;
}

// The TCP links to the presentations: client connections with a reconnection guard, the listening server, the
// greeting and the initialisation buffer after it, the fan-out of every message and the polling of keys.
#include "opscreen_internal.h"

#include "pvargs.h"
#include "pvclock.h"
#include "pvsockets.h"
#include "pvthread.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

// Four presentations. The first has '#' as its address, which the connect and peer checks read as
// this machine's own address; the others start with an empty address. All start on port 11011.
KIGZ_APRESENT KIGZ_apresent[KIGZ_APRESENTACOES] = {{"#", 11011}, {"", 11011}, {"", 11011}, {"", 11011}};
// Port given back by KIGZ_muda_porta for a null or negative text.
uint16_t KIGZ_default_para_port_base = 11011;
// This machine's address as text. It is fetched the first time it is needed and empty until then;
// once known, it is kept.
char KIGZ_meu_ip[30] = "";
// Zero keeps the client links and the server from starting. The number is added to a
// presentation's port for a client link's local port, and to the base for the listening port.
int KIGZ_meu_numero = 0;
// When nonzero, used instead of KIGZ_meu_numero to pick the listening port.
int KIGZ_numero_fixo = 0;
// Zero keeps the server off.
uint16_t KIGZ_servidor_port_base = 0;
// Handed to the accept poll as a pointer-sized value.
uint16_t KIGZ_servidor_modo_handshake = 0;
// Bytes 1 to 3 end every greeting; byte 0 is never sent.
uint8_t KIGZ_flags_aplic[4] = {0, 0, 0, 0};
// Run by every wait loop in place of KIGZ_escalador, which does nothing.
void (*KIGZ_pf_escalador)(void) = nullptr;

namespace {

using pvopscreen::Recepcao;

// Least time, in BIOSRTC_instante units, between two connect attempts of one client link.
constexpr uint32_t kGuardaReconexao = 20;
// Time from a sent greeting until the next one becomes due.
constexpr uint32_t kIntervaloSaudacao = 300;
// Limit handed to the connect, disconnect and abort-listen calls.
constexpr int kPrazoConexao = 3;
// How long a send keeps retrying after a partial write.
constexpr uint32_t kPrazoEnvio = 5;
constexpr int kBufferInicial = 140;
// difunde fills only 139 of the 140 bytes and refuses a message whose framed size would pass that.
constexpr int kBufferInicialUsado = 139;

// Greeting flags of a link.
constexpr uint8_t kSaudacaoDevida = 1;
// Set on links the server accepts and cleared on all links by KIGZ_fim_sincro. Messages flagged
// KIGZ_SO_SINCRONIZAR go only to links that have it.
constexpr uint8_t kPrecisaSincronizar = 2;

struct Enlace {
    // KIGZ_CLIENTE makes the link connect out, and KIGZ_FONTE_DE_TECLAS makes it polled for keys.
    // KIGZ_LIMPA_CLIENTE drops the client bit when the link disconnects.
    uint32_t flags;
    int estado;  // 1 connected
    // Address storage of ZSQT_tam_ender bytes each, allocated by aloca_enderecos and freed by
    // libera.
    void *local;
    void *remoto;
    // Handle of ZSQT_tam_ctrl bytes, freed and nulled by fecha_socket.
    ZSQT *socket;
    uint8_t saudacao;
    uint32_t proxima_saudacao;
    // Time of the last connect attempt, read against kGuardaReconexao.
    uint32_t ultima_tentativa;
    // Partial state of the incoming stream, kept between polls and reset on each new connection.
    Recepcao recepcao;
    // Filled from the stream by recebe_byte; the queries below read bit 0 of byte 0 and bits of
    // byte 1.
    uint8_t capacidades[pvopscreen::kCapacidades];
    // Bit 0 marks a link the server filled; such a link never connects out.
    uint8_t aceito;
};

// Only the first link connects out and supplies keys; the others wait for the server to fill them.
Enlace enlaces[KIGZ_APRESENTACOES] = {{KIGZ_CLIENTE | KIGZ_FONTE_DE_TECLAS, 0, nullptr, nullptr, nullptr, 0, 0, 0, {},
                                       {}, 0},
                                      {}, {}, {}};

// Messages kept with KIGZ_BUFFERIZA, each framed as two length bytes and a body, and sent again
// after every greeting.
struct BufferInicial {
    uint8_t dados[kBufferInicial];
    int tamanho;
};
BufferInicial inicial;

// escuta listens, aceita waits for the next peer, and endereco is the bound address copied into
// each accepted link.
struct Servidor {
    ZSQT *escuta;
    ZSQT *aceita;
    void *endereco;
    bool escutando;
};
Servidor servidor;

// KIGZ_ha_tecla starts at the link after this one, so the links take turns.
int indice_teclas = 0;
// A nested KIGZ_ha_tecla call, such as one from the scheduler hook run during a connect wait,
// returns 0 at once.
bool lendo_teclas = false;

uint32_t agora() { return BIOSRTC_instante(); }

// Every wait loop in this file goes through here: it runs the hook, then sleeps 1 ms.
void espera_um_pouco() {
    if (KIGZ_pf_escalador != nullptr)
        KIGZ_pf_escalador();
    else
        KIGZ_escalador();
    const timespec pausa{0, 1000 * 1000};
    nanosleep(&pausa, nullptr);
}

// Fetches the address only while none is known and reports whether one is known now.
bool endereco_proprio() {
    if (KIGZ_meu_ip[0] == '\0') {
        char texto[16];
        ZSQT_endereco_local(texto);
        std::strncpy(KIGZ_meu_ip, texto, sizeof KIGZ_meu_ip - 1);
        KIGZ_meu_ip[sizeof KIGZ_meu_ip - 1] = '\0';
    }
    return KIGZ_meu_ip[0] != '\0';
}

// A socket handle in storage of its own, made ready; nullptr and the result on failure.
ZSQT *novo_socket(int *resultado) {
    // Fails before allocating when the library reports no handle size.
    if (ZSQT_tam_ctrl <= 0) {
        *resultado = KIGZ_ERRO_TAM_CTRL;
        return nullptr;
    }
    auto *s = static_cast<ZSQT *>(std::calloc(1, static_cast<size_t>(ZSQT_tam_ctrl)));
    if (s == nullptr) {
        *resultado = KIGZ_ERRO_CTRL;
        return nullptr;
    }
    *resultado = ZSQT_inicializa(s);
    if (*resultado != 0) {
        std::free(s);
        return nullptr;
    }
    return s;
}

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
void fecha_socket(ZSQT *&s) {
    if (s == nullptr) return;
    ZSQT_encerra(s);
    std::free(s);
    s = nullptr;
}

// Leaves estado as it is; callers that drop a connection set it themselves.
void libera(Enlace &e) {
    fecha_socket(e.socket);
    std::free(e.local);
    std::free(e.remoto);
    e.local = e.remoto = nullptr;
}

// When only one of the two allocations succeeds, it stays in e until libera frees it.
int aloca_enderecos(Enlace &e) {
    if (ZSQT_tam_ender <= 0) return KIGZ_ERRO_TAM_ENDER;
    e.local = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
    e.remoto = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
    if (e.local == nullptr || e.remoto == nullptr) return KIGZ_ERRO_MEM_ENDER;
    return 0;
}

// On any failure, everything is freed again, so the link owns no storage.
int cria_handles(Enlace &e) {
    int r = aloca_enderecos(e);
    if (r == 0 && ZSQT_tam_ctrl <= 0) r = KIGZ_ERRO_TAM_CTRL;
    if (r == 0) e.socket = novo_socket(&r);
    if (r != 0) libera(e);
    return r;
}

// Drops any partial stream and capabilities left over from an earlier connection.
void conectado(Enlace &e, uint8_t saudacao) {
    e.estado = 1;
    e.saudacao = saudacao;
    e.recepcao = Recepcao{};
    std::memset(e.capacidades, 0, sizeof e.capacidades);
}

// A connected link returns 0 before the guard is checked. The attempt time is stored before the
// address or sockets are made, so a failed attempt still waits out the guard.
int conecta_cliente(int i) {
    Enlace &e = enlaces[i];
    if (KIGZ_meu_numero == 0) return KIGZ_SEM_NUMERO;
    if ((e.flags & KIGZ_CLIENTE) == 0) return KIGZ_NAO_USADO;
    if (e.estado == 1) return 0;
    const uint32_t t = agora();
    // Unsigned subtraction keeps working across clock wrap: a last attempt at 0xFFFFFFF0 and a
    // current time of 0x00000004 give 20, which passes.
    if (t - e.ultima_tentativa < kGuardaReconexao) return KIGZ_AGUARDANDO_RECONEXAO;
    e.ultima_tentativa = t;
    if (!endereco_proprio()) return KIGZ_SEM_ENDERECO_PROPRIO;
    int r = cria_handles(e);
    if (r != 0) return r;
    const KIGZ_APRESENT &a = KIGZ_apresent[i];
    // endereco is a fixed array that may be full with no NUL, so the copy adds one.
    char destino[sizeof a.endereco + 1];
    std::memcpy(destino, a.endereco, sizeof a.endereco);
    destino[sizeof a.endereco] = '\0';
    const char *ip = destino[0] == '#' ? KIGZ_meu_ip : destino;
    if (ZSQT_inet_addr(e.remoto, ip, a.porta) != 0) {
        r = KIGZ_ENDERECO_INVALIDO;
    } else if (ZSQT_inet_addr(e.local, KIGZ_meu_ip, (a.porta + KIGZ_meu_numero) & 0xFFFF) != 0) {
        r = KIGZ_ENDERECO_LOCAL_INVALIDO;
    } else if (ZSQT_dispara_conexao(e.socket, e.remoto, kPrazoConexao, e.local) != 0) {
        r = KIGZ_CONEXAO_NAO_INICIADA;
    } else {
        // ZSQT_OK here means the connect is still in progress, so the loop waits and asks again.
        for (;;) {
            const int v = ZSQT_ve_se_conectou(e.socket);
            if (v == ZSQT_OK) {
                espera_um_pouco();
                continue;
            }
            // A refused connect shows as done; the socket's pending error tells it.
            if (v == ZSQT_FEITO)
                r = ZSQT_continua_conectado(e.socket) == ZSQT_OK ? 0 : KIGZ_CONEXAO_FALHOU;
            else if (v == ZSQT_ERRO)
                r = KIGZ_CONEXAO_FALHOU;
            else if (v == ZSQT_PRAZO)
                r = KIGZ_CONEXAO_PRAZO;
            else
                r = KIGZ_CONEXAO_OUTRO;
            break;
        }
    }
    // The link stays unconnected with no storage, and the next attempt comes after the guard.
    if (r != 0) {
        libera(e);
        return r;
    }
    // Earlier greeting bits such as kPrecisaSincronizar are kept, and the greeting becomes due for
    // the next usa.
    conectado(e, static_cast<uint8_t>(e.saudacao | kSaudacaoDevida));
    return 0;
}

// ZSQT_OK means everything was sent. ZSQT_FEITO means only `enviados` bytes went out, and the rest
// is retried until kPrazoEnvio passes. Any other result fails.
int envia_bloco(Enlace &e, const void *dados, int n) {
    const uint32_t prazo = agora() + kPrazoEnvio;
    const auto *p = static_cast<const uint8_t *>(dados);
    for (;;) {
        int enviados = 0;
        const int r = ZSQT_envia_um_bloco(e.socket, p, n, &enviados);
        if (r == ZSQT_OK) return 0;
        if (r != ZSQT_FEITO) return KIGZ_ENVIO_FALHOU;
        p += enviados;
        n -= enviados;
        if (agora() > prazo) return KIGZ_ENVIO_PRAZO;
        espera_um_pouco();
    }
}

// Same retry scheme, for one byte.
int envia_byte(Enlace &e, uint8_t byte) {
    const uint32_t prazo = agora() + kPrazoEnvio;
    for (;;) {
        const int r = ZSQT_envia_um_byte(e.socket, byte);
        if (r == ZSQT_OK) return 0;
        if (r != ZSQT_FEITO) return KIGZ_ENVIO_FALHOU;
        if (agora() > prazo) return KIGZ_ENVIO_PRAZO;
        espera_um_pouco();
    }
}

// When no greeting is due, it sends nothing and only marks one due once proxima_saudacao is
// reached, for a later call to send. When one is due, it sends the greeting and then the initial
// buffer. The flag is cleared only when both succeed, so a failed greeting is sent again in full.
int passo_saudacao(Enlace &e) {
    const uint32_t t = agora();
    if ((e.saudacao & kSaudacaoDevida) == 0) {
        if (t >= e.proxima_saudacao) e.saudacao |= kSaudacaoDevida;
        return 0;
    }
    // Bytes 5, 0 are the little-endian length of the five bytes after them, the same framing
    // difunde uses.
    const uint8_t saudacao[7] = {5, 0, 76, 1, KIGZ_flags_aplic[1], KIGZ_flags_aplic[2], KIGZ_flags_aplic[3]};
    int r = envia_bloco(e, saudacao, sizeof saudacao);
    if (r == 0 && inicial.tamanho > 0) r = envia_bloco(e, inicial.dados, inicial.tamanho);
    if (r != 0) return r;
    e.saudacao = static_cast<uint8_t>(e.saudacao & ~kSaudacaoDevida);
    e.proxima_saudacao = agora() + kIntervaloSaudacao;
    return 0;
}

// Makes a link ready for a send: connected (client links connect here) and greeted. 160 for a link not in use.
int usa(int i) {
    Enlace &e = enlaces[i];
    // An accepted link is only greeted and never reconnects. Once it has dropped, it counts as not
    // used, so sends do not fail on its account.
    if ((e.aceito & 1) != 0) return e.estado == 1 ? passo_saudacao(e) : KIGZ_NAO_USADO;
    if ((e.flags & KIGZ_CLIENTE) == 0) return KIGZ_NAO_USADO;
    const int r = conecta_cliente(i);
    return r != 0 ? r : passo_saudacao(e);
}

// Only a connected link is handled. The wait ends when the disconnect is done or times out; if the
// disconnect cannot be started, the handles are freed straight away.
void desconecta(int i) {
    Enlace &e = enlaces[i];
    if (e.estado != 1) return;
    if (ZSQT_dispara_desconexao(e.socket, kPrazoConexao) == ZSQT_OK) {
        for (;;) {
            const int r = ZSQT_ve_se_desconectou(e.socket);
            if (r == ZSQT_FEITO || r == ZSQT_PRAZO) break;
            espera_um_pouco();
        }
    }
    // Drops the client bit, so the link stays down.
    if ((e.flags & KIGZ_LIMPA_CLIENTE) != 0) e.flags &= ~static_cast<uint32_t>(KIGZ_CLIENTE);
    // aceito is left as it is, so an accepted link reads as not used until the server fills it
    // again.
    e.estado = 0;
    libera(e);
}

void libera_servidor() {
    fecha_socket(servidor.escuta);
    fecha_socket(servidor.aceita);
    std::free(servidor.endereco);
    servidor.endereco = nullptr;
    servidor.escutando = false;
}

// Waits for the abort to finish with no limit of its own.
void para_servidor() {
    if (!servidor.escutando) return;
    ZSQT_dispara_aborlisten(servidor.escuta, kPrazoConexao);
    while (ZSQT_ve_se_aborlisten_acabou(servidor.escuta) != ZSQT_FEITO) espera_um_pouco();
    libera_servidor();
}

// Returns a host-order value, or 0 for null or unparsable text; 0 is never a permitted peer.
uint32_t ipv4(const char *texto) {
    in_addr a{};
    if (texto == nullptr || inet_pton(AF_INET, texto, &a) != 1) return 0;
    return ntohl(a.s_addr);
}

// The server listens on every address, so a peer is kept only when it is this machine (its own address or a
// loopback one) or one of the configured presentations.
bool par_permitido(const void *endereco_par) {
    char texto[ZSQT_TAM_TEXTO];
    const uint32_t par = ipv4(ZSQT_descreve_apenas_ip(texto, endereco_par));
    if (par == 0) return false;
    // Any 127.x.x.x address.
    if ((par >> 24) == 127) return true;
    const uint32_t proprio = ipv4(KIGZ_meu_ip);
    if (par == proprio) return true;
    for (const KIGZ_APRESENT &a : KIGZ_apresent) {
        char e[sizeof a.endereco + 1];
        std::memcpy(e, a.endereco, sizeof a.endereco);
        e[sizeof a.endereco] = '\0';
        // A '#' presentation stands for this machine's own address.
        if (e[0] == '#' ? par == proprio : par == ipv4(e)) return true;
    }
    return false;
}

// Passed to the accept poll; it only runs the thread scheduler twice.
void depois_de_aceitar(ZTHREAD *, ZSQT *, void *, void *) {
    ZTHREAD_escalador(nullptr);
    ZTHREAD_escalador(nullptr);
}

// Clears servidor.aceita so the next poll makes a fresh socket. A peer that is not permitted, or
// that finds no free link, is closed.
void aceita_conexao() {
    ZSQT *conexao = servidor.aceita;
    servidor.aceita = nullptr;
    void *par = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender > 0 ? ZSQT_tam_ender : ZSQT_TAM_ENDER));
    // The comma operator fetches the peer's address before it is checked.
    if (par == nullptr || (ZSQT_pega_outrolado(conexao, par), !par_permitido(par))) {
        std::free(par);
        fecha_socket(conexao);
        return;
    }
    for (Enlace &e : enlaces) {
        // A link is free when it does not connect out and is not connected; the first free one is
        // taken.
        if ((e.flags & KIGZ_CLIENTE) != 0 || e.estado == 1) continue;
        libera(e);
        e.socket = conexao;
        if (aloca_enderecos(e) != 0) {
            std::free(par);
            libera(e);
            return;
        }
        std::memcpy(e.local, servidor.endereco, static_cast<size_t>(ZSQT_tam_ender));
        std::memcpy(e.remoto, par, static_cast<size_t>(ZSQT_tam_ender));
        std::free(par);
        e.ultima_tentativa = agora();
        // The greeting is due, and the link needs sync until KIGZ_fim_sincro.
        conectado(e, kSaudacaoDevida | kPrecisaSincronizar);
        // Replaces every flag, so the link only supplies keys.
        e.flags = KIGZ_FONTE_DE_TECLAS;
        e.aceito = 1;
        return;
    }
    std::free(par);
    fecha_socket(conexao);
}

// Runs at the start of every sending, connecting and key-polling entry. It starts listening on
// every address once, keeps one socket waiting for a peer and polls it. A result of 0 means
// nothing yet and 1 means a peer came; any other result closes the whole server, and the next call
// starts it again.
void escalona_servidor() {
    if (KIGZ_servidor_port_base == 0 || KIGZ_meu_numero == 0) return;
    if (!servidor.escutando) {
        if (!endereco_proprio()) return;
        // A base of 12000 with number 3 listens on 12003; a fixed number of 7 makes it 12007.
        const int porta =
            (KIGZ_servidor_port_base + (KIGZ_numero_fixo != 0 ? KIGZ_numero_fixo : KIGZ_meu_numero)) & 0xFFFF;
        int r = 0;
        servidor.endereco = ZSQT_tam_ender > 0 ? std::calloc(1, static_cast<size_t>(ZSQT_tam_ender)) : nullptr;
        if (servidor.endereco != nullptr) servidor.escuta = novo_socket(&r);
        // A failure in any step frees what was made, and the next call tries again.
        if (servidor.escuta == nullptr || ZSQT_inet_addr(servidor.endereco, "0.0.0.0", porta) != 0 ||
            ZSQT_dispara_listen(servidor.escuta, servidor.endereco, porta, 0) != 0) {
            libera_servidor();
            return;
        }
        servidor.escutando = true;
    }
    if (servidor.aceita == nullptr) {
        int r = 0;
        servidor.aceita = novo_socket(&r);
        if (servidor.aceita == nullptr) return;
    }
    void *modo = reinterpret_cast<void *>(static_cast<uintptr_t>(KIGZ_servidor_modo_handshake));
    const int r = ZSQT_ve_listen_acabou_mt(servidor.escuta, servidor.aceita, 0, depois_de_aceitar, nullptr, modo);
    if (r == 0) return;
    if (r == 1) {
        aceita_conexao();
        return;
    }
    libera_servidor();
}

// Either stores the message for later greetings or sends it to every link. Each message is framed
// as two little-endian length bytes and a body, so a 300-byte body gets 0x2C, 0x01. With reservado
// set, the caller has already put those two bytes before corpo, and the whole frame goes out as
// one block.
int difunde(int flags, const uint8_t *corpo, int tamanho, bool reservado) {
    escalona_servidor();
    // A negative size counts as 0, so an empty message still sends the length bytes 0, 0.
    if (tamanho < 0) tamanho = 0;
    if (tamanho > 0 && corpo == nullptr) return KIGZ_ERRO_SEM_DADOS;
    const uint8_t tam[2] = {static_cast<uint8_t>(tamanho & 0xFF), static_cast<uint8_t>((tamanho >> 8) & 0xFF)};
    if ((flags & KIGZ_BUFFERIZA) != 0) {
        // With 100 bytes stored, a 37-byte body fits (100+37+2=139) and a 38-byte body does not.
        if (inicial.tamanho + tamanho + 2 > kBufferInicialUsado) return KIGZ_BUFFER_CHEIO;
        std::memcpy(inicial.dados + inicial.tamanho, tam, 2);
        if (tamanho > 0) std::memcpy(inicial.dados + inicial.tamanho + 2, corpo, static_cast<size_t>(tamanho));
        inicial.tamanho += tamanho + 2;
        return 0;
    }
    int resultados[KIGZ_APRESENTACOES];
    for (int i = 0; i < KIGZ_APRESENTACOES; ++i) {
        Enlace &e = enlaces[i];
        // Links that do not need sync count as done.
        if ((flags & KIGZ_SO_SINCRONIZAR) != 0 && (e.saudacao & kPrecisaSincronizar) == 0) {
            resultados[i] = 0;
            continue;
        }
        // Connects and greets the link as needed; if that fails, its error becomes this link's
        // result and nothing is sent.
        int r = usa(i);
        if (r == 0) {
            if (reservado) {
                r = envia_bloco(e, corpo - 2, tamanho + 2);
            } else {
                r = envia_byte(e, tam[0]);
                if (r == 0) r = envia_byte(e, tam[1]);
                if (r == 0) r = envia_bloco(e, corpo, tamanho);
            }
        }
        resultados[i] = r;
    }
    // Every link is tried first, and only then are the failing links disconnected. The result is
    // the error of the last failing link in index order. Links not in use do not count, and a link
    // waiting out the guard is reported but stays as it is.
    int geral = 0;
    for (int i = 0; i < KIGZ_APRESENTACOES; ++i) {
        const int r = resultados[i];
        if (r == 0 || r == KIGZ_NAO_USADO) continue;
        geral = r;
        if (r != KIGZ_AGUARDANDO_RECONEXAO) desconecta(i);
    }
    return geral;
}

// Capability 1 is the key-source flag, and 2 is bit 0 of byte 0. Capabilities 3 to 9 are bits 0 to
// 6 of byte 1, so 5 reads bit 2. Any other value is false.
bool tem_capacidade(const Enlace &e, int capacidade) {
    if (capacidade == 1) return (e.flags & KIGZ_FONTE_DE_TECLAS) != 0;
    if (capacidade == 2) return (e.capacidades[0] & 1) != 0;
    if (capacidade >= 3 && capacidade <= 9) return ((e.capacidades[1] >> (capacidade - 3)) & 1) != 0;
    return false;
}

bool valido(int i) { return i >= 0 && i < KIGZ_APRESENTACOES; }

}  // namespace

extern "C" {

void KIGZ_escalador(void) {}

int KIGZ_bufferiza_ou_envia(int flags, const void *corpo, int tamanho) {
    return difunde(flags, static_cast<const uint8_t *>(corpo), tamanho, false);
}

// Writes the length into the two bytes before corpo, which the caller must own; a negative size is
// written as 0.
int KIGZ_reserv_bufferiza_ou_envia(int flags, char *corpo, int tamanho) {
    if (corpo != nullptr) {
        const int n = tamanho < 0 ? 0 : tamanho;
        corpo[-2] = static_cast<char>(n & 0xFF);
        corpo[-1] = static_cast<char>((n >> 8) & 0xFF);
    }
    return difunde(flags, reinterpret_cast<const uint8_t *>(corpo), tamanho, true);
}

// Stored messages are dropped, so later greetings send only the greeting itself.
void KIGZ_limpa_buffer(void) { inicial.tamanho = 0; }

// Returns the last error other than not used, or 0.
int KIGZ_conecta(void) {
    escalona_servidor();
    int ultimo = 0;
    for (int i = 0; i < KIGZ_APRESENTACOES; ++i) {
        const int r = usa(i);
        if (r != 0 && r != KIGZ_NAO_USADO) ultimo = r;
    }
    return ultimo;
}

// Only the client links are disconnected; accepted links stay connected.
int KIGZ_desconecta(void) {
    para_servidor();
    for (int i = 0; i < KIGZ_APRESENTACOES; ++i) {
        if ((enlaces[i].flags & KIGZ_CLIENTE) != 0) desconecta(i);
    }
    return 0;
}

// Takes one byte per link per call, taking turns. ZSQT_FEITO means no byte is waiting, and any
// other result besides ZSQT_OK disconnects the link. A block that is only partly received stays in
// recepcao until later calls complete it into a key.
int KIGZ_ha_tecla(int *tecla) {
    if (lendo_teclas) return 0;
    lendo_teclas = true;
    escalona_servidor();
    for (int k = 0; k < KIGZ_APRESENTACOES; ++k) {
        indice_teclas = (indice_teclas + 1) % KIGZ_APRESENTACOES;
        Enlace &e = enlaces[indice_teclas];
        if ((e.flags & KIGZ_FONTE_DE_TECLAS) == 0) continue;
        if ((e.aceito & 1) != 0) {
            if (e.estado != 1) continue;
        } else if ((e.flags & KIGZ_CLIENTE) != 0) {
            // A client link that supplies keys is connected here, subject to the reconnection
            // guard.
            if (conecta_cliente(indice_teclas) != 0) continue;
        }
        if (e.socket == nullptr || e.estado != 1) continue;
        uint8_t byte = 0;
        const int r = ZSQT_recebe_um_byte(e.socket, &byte);
        if (r == ZSQT_FEITO) continue;
        if (r != ZSQT_OK) {
            desconecta(indice_teclas);
            continue;
        }
        int t = 0;
        if (pvopscreen::recebe_byte(e.recepcao, byte, e.capacidades, &t)) {
            if (tecla != nullptr) *tecla = t;
            lendo_teclas = false;
            return 1;
        }
    }
    lendo_teclas = false;
    return 0;
}

// A null text gives the default port. Text that does not parse gives 0, and values wrap to 16
// bits, so 70000 becomes 4464. The link is disconnected first, so its next connection uses the new
// port.
void KIGZ_muda_porta(int i, const char *texto) {
    if (!valido(i)) return;
    desconecta(i);
    const long v = texto != nullptr ? std::strtol(texto, nullptr, 10) : -1;
    KIGZ_apresent[i].porta = v >= 0 ? static_cast<uint16_t>(v & 0xFFFF) : KIGZ_default_para_port_base;
}

// A null text or one starting with '#' selects the own address. Other text must fit together with
// its NUL and parse as an address; otherwise the old address stays, though the link has already
// been disconnected.
void KIGZ_muda_ip(int i, const char *texto) {
    if (!valido(i)) return;
    desconecta(i);
    char *destino = KIGZ_apresent[i].endereco;
    if (texto == nullptr || texto[0] == '#') {
        std::memset(destino, 0, sizeof KIGZ_apresent[i].endereco);
        destino[0] = '#';
        return;
    }
    uint8_t endereco[ZSQT_TAM_ENDER];
    if (std::strlen(texto) >= sizeof KIGZ_apresent[i].endereco || ZSQT_inet_addr(endereco, texto, 0) != 0) return;
    std::memset(destino, 0, sizeof KIGZ_apresent[i].endereco);
    std::strcpy(destino, texto);
}

// Keeps the bits in mantem and then adds liga: mantem 0 with liga KIGZ_CLIENTE leaves only that
// bit.
void KIGZ_altera_flags(int i, int mantem, int liga) {
    if (!valido(i)) return;
    enlaces[i].flags = (enlaces[i].flags & static_cast<uint32_t>(mantem)) | static_cast<uint32_t>(liga);
}

int KIGZ_le_flags(int i) { return valido(i) ? static_cast<int>(enlaces[i].flags) : 0; }

// Everything is disconnected only when the number actually changes.
int KIGZ_muda_meu_numero(int numero) {
    if (numero != KIGZ_meu_numero) {
        // Client links are bound to a port that the number is part of: they connect again with the new one.
        KIGZ_desconecta();
        KIGZ_meu_numero = numero;
    }
    return numero;
}

int KIGZ_tratou_argumento(const char *argumento) {
    return TRATARG_pegou_binario(&KIGZ_servidor_port_base, 2, argumento, "SERVIDOR.PORTA=", 1) != 0 ||
           TRATARG_pegou_binario(&KIGZ_numero_fixo, 4, argumento, "SERVIDOR.FIXO=", 1) != 0 ||
           TRATARG_pegou_binario(&KIGZ_servidor_modo_handshake, 2, argumento, "SERVIDOR.MODO=", 1) != 0;
}

// Only connected links count. With todas set, it returns 1 when at least one is connected and all
// of them have the capability; otherwise it returns 1 when any of them has it.
int KIGZ_apresentacoes_suportam(int capacidade, int todas) {
    int conectadas = 0, com = 0;
    for (const Enlace &e : enlaces) {
        if (e.estado != 1) continue;
        ++conectadas;
        if (tem_capacidade(e, capacidade)) ++com;
    }
    if (todas != 0) return conectadas > 0 && com == conectadas ? 1 : 0;
    return com > 0 ? 1 : 0;
}

int KIGZ_interacao_possivel(void) {
    for (const Enlace &e : enlaces) {
        if (e.estado == 1 && (e.flags & KIGZ_FONTE_DE_TECLAS) != 0 && (e.capacidades[0] & 1) != 0) return 1;
    }
    return 0;
}

int KIGZ_suporta_menu_funcao(void) {
    for (const Enlace &e : enlaces) {
        if (e.estado == 1 && (e.flags & KIGZ_FONTE_DE_TECLAS) != 0 && (e.capacidades[1] & 1) != 0) return 1;
    }
    return 0;
}

// Unlike the two queries above, this one does not require a key source.
int KIGZ_suporta_tratamento_mensagem_erro(void) {
    for (const Enlace &e : enlaces) {
        if (e.estado == 1 && (e.capacidades[1] & 2) != 0) return 1;
    }
    return 0;
}

int KIGZ_precisa_sincronizar(void) {
    for (const Enlace &e : enlaces) {
        if ((e.saudacao & kPrecisaSincronizar) != 0) return 1;
    }
    return 0;
}

void KIGZ_fim_sincro(void) {
    for (Enlace &e : enlaces) e.saudacao = static_cast<uint8_t>(e.saudacao & ~kPrecisaSincronizar);
}

}  // extern "C"

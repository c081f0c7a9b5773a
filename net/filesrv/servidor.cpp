// The server: its state and lock, the background thread that accepts the client and receives its bytes, the
// setters, the events and sending a file.
#include "filesrv_internal.h"

#include "pvargs.h"
#include "pvclock.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using pvfilesrv::monta_nome;

// Added to agora() to give one deadline shared by every block of a file's send.
constexpr int kPrazoTx = 5;
constexpr int kPrazoDesconexao = 3;
// The first block carries the 2-byte length before its data, so it holds 510 file bytes and no
// block exceeds 512 bytes.
constexpr int kPrimeiroBloco = 510;
constexpr int kBloco = 512;

int agora() { return static_cast<int>(BIOSRTC_instante()); }

// Aligned raw storage of ZSQT_TAM_CTRL bytes used as a ZSQT. Each one made by novo_ctrl must be
// freed by libera_ctrl, which deletes it as this same type.
struct alignas(16) ArmazemCtrl {
    unsigned char bytes[ZSQT_TAM_CTRL];
};

ZSQT *novo_ctrl() {
    auto *a = new (std::nothrow) ArmazemCtrl();
    if (a == nullptr) return nullptr;
    auto *z = reinterpret_cast<ZSQT *>(a);
    ZSQT_inicializa(z);
    return z;
}

// Takes the pointer by reference and nulls it, so freeing twice or freeing a never-made control
// does nothing.
void libera_ctrl(ZSQT *&z) {
    if (z == nullptr) return;
    ZSQT_encerra(z);
    delete reinterpret_cast<ArmazemCtrl *>(z);
    z = nullptr;
}

class Trava {
public:
    // Holds the server's recursive mutex for its scope; the same thread may take it again, as when
    // the application's hook calls back during a send.
    explicit Trava(SRVARQ_ESTADO *e) : e_(e) { pthread_mutex_lock(&e_->trava); }
    ~Trava() { pthread_mutex_unlock(&e_->trava); }
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;

private:
    SRVARQ_ESTADO *e_;
};

bool linhas(const SRVARQ_ESTADO *e) { return (e->log_opcoes & SRVARQ_LOG_LINHAS) != 0; }

// Whether this is the server's own thread (which never calls the application's hook).
bool na_thread(const SRVARQ_ESTADO *e) {
    return e->thread != nullptr && pthread_equal(ZTHREAD_ident(e->thread), pthread_self());
}

void desconecta(SRVARQ_ESTADO *e) {
    SRVARQ_CONEXAO &c = e->conexao;
    if (c.arquivo != nullptr) {
        std::fclose(c.arquivo);
        c.arquivo = nullptr;
        std::remove(c.caminho);  // half received
    }
    c.caminho[0] = '\0';
    // Only a live connection is shut down gracefully. The wait loops while the library reports
    // ZSQT_OK, and it calls the hook only on the application's threads.
    if (c.estado == 1 && c.socket != nullptr) {
        if (linhas(e)) SRVARQ_log_print("%sIniciando desconexao...", e->log_prefixo);
        if (ZSQT_dispara_desconexao(c.socket, kPrazoDesconexao) == 0) {
            while (ZSQT_ve_se_desconectou(c.socket) == ZSQT_OK) {
                if (e->escalador != nullptr && !na_thread(e)) e->escalador();
            }
        }
    }
    // The socket and peer address are freed even when the shutdown could not be started, and both
    // states reset so the next client starts with a fresh length.
    libera_ctrl(c.socket);
    std::free(c.end_par);
    c.end_par = nullptr;
    const bool estava = c.estado == 1;
    c.estado = 0;
    c.estado_rx = 0;
    if (estava && linhas(e)) SRVARQ_log_print("%sDesconectou.", e->log_prefixo);
}

void para_escuta(SRVARQ_ESTADO *e) {
    if (e->escuta != nullptr && e->escutando) {
        if (linhas(e)) SRVARQ_log_print("%sAbortando listen...", e->log_prefixo);
        ZSQT_dispara_aborlisten(e->escuta, kPrazoDesconexao);
        // Spins until the abort finishes; every caller holds the lock, so the server thread cannot
        // step meanwhile.
        while (ZSQT_ve_se_aborlisten_acabou(e->escuta) == 0) {
        }
        if (linhas(e)) SRVARQ_log_print("%sListen abortado.", e->log_prefixo);
    }
    // Both the listening control and any control waiting for a client are freed, so the next
    // SRVARQ_ativa starts a fresh listen.
    libera_ctrl(e->escuta);
    libera_ctrl(e->pendente);
    std::free(e->end_local);
    e->end_local = nullptr;
    e->escutando = 0;
}

void passo_aceita(SRVARQ_ESTADO *e) {
    if (!e->escutando || e->escuta == nullptr) return;
    // The control that receives the next client is made once and kept across steps until a client
    // takes it.
    if (e->pendente == nullptr) e->pendente = novo_ctrl();
    if (e->pendente == nullptr) return;
    const int r = ZSQT_ve_listen_acabou_mt(e->escuta, e->pendente, 0, nullptr, nullptr, nullptr);
    // ZSQT_OK means no client yet. Any result other than ZSQT_FEITO ends listening until
    // SRVARQ_ativa runs again.
    if (r == ZSQT_OK) return;
    if (r != ZSQT_FEITO) {
        para_escuta(e);
        return;
    }
    if (linhas(e)) SRVARQ_log_print("%sConectou.", e->log_prefixo);
    SRVARQ_CONEXAO &c = e->conexao;
    // Only one client at a time: a second one is dropped while the first is connected.
    if (c.estado == 1) {
        libera_ctrl(e->pendente);
        if (linhas(e)) SRVARQ_log_print("%sRecusou.", e->log_prefixo);
        return;
    }
    c.end_par = std::calloc(1, ZSQT_TAM_ENDER);
    if (c.end_par == nullptr) {
        if (linhas(e)) SRVARQ_log_print("%sFalha ao alocar handle para nova sessao[%d].", e->log_prefixo, 0);
        libera_ctrl(e->pendente);
        return;
    }
    // The accepted control becomes the connection's socket, and pendente is cleared so the next
    // step makes a new one.
    c.socket = e->pendente;
    e->pendente = nullptr;
    ZSQT_pega_outrolado(c.socket, c.end_par);
    c.inicio = agora();
    c.estado = 1;
    c.estado_rx = 0;
    if (linhas(e)) SRVARQ_log_print("%sAceitou[%d].", e->log_prefixo, 0);
}

void passo_recebe(SRVARQ_ESTADO *e) {
    SRVARQ_CONEXAO &c = e->conexao;
    if (c.estado != 1) return;
    if (ZSQT_continua_conectado(c.socket) != ZSQT_OK) {
        if (linhas(e)) SRVARQ_log_print("%s[%d]Cliente desconectou.", e->log_prefixo, 0);
        desconecta(e);
        return;
    }
    // While the events fill the queue nothing more is taken: the client's bytes wait in the socket.
    if (e->quantidade >= SRVARQ_MAX_EVENTOS) return;
    uint8_t byte = 0;
    // At most one byte per step. ZSQT_FEITO is taken as no byte yet; any other failure, or a byte
    // the receive machine rejects, ends the connection and removes a half-received file.
    const int r = ZSQT_recebe_um_byte(c.socket, &byte);
    if (r == ZSQT_FEITO) return;
    if (r != ZSQT_OK || !pvfilesrv::recebe_byte(e, byte)) {
        if (r != ZSQT_OK && linhas(e)) SRVARQ_log_print("%s[%d]Falha rx.", e->log_prefixo, 0);
        desconecta(e);
    }
}

// Every public call that steps, and the server thread, takes the lock first; passo itself never
// locks.
void passo(SRVARQ_ESTADO *e) {
    passo_aceita(e);
    passo_recebe(e);
}

void corpo_thread(ZTHREAD *thread, void *dados, void *) {
    auto *e = static_cast<SRVARQ_ESTADO *>(dados);
    // Stopped only at its scheduler checks, never inside a step (which holds the lock).
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    const auto verifica = [thread] {
        pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
        ZTHREAD_escalador(thread);
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    };
    for (;;) {
        verifica();
        {
            Trava trava(e);
            passo(e);
        }
        verifica();
        // Each loop takes at most one byte and sleeps at least 1 ms, so the thread alone receives
        // at most about a thousand bytes a second. Calls from the application step too.
        const timespec ms{0, 1000000L};
        nanosleep(&ms, nullptr);
        verifica();
    }
}

void para_thread(SRVARQ_ESTADO *e) {
    if (e->thread == nullptr) return;
    // Joined before anything is freed: the thread steps the state under its lock.
    ZTHREAD_manda_terminar(e->thread);
    ZTHREAD_espera_terminar(e->thread);
    ZTHREAD_destroi(e->thread);
    e->thread = nullptr;
}

SRVARQ_ESTADO *estado(SRVARQ *h) { return h != nullptr ? h->estado : nullptr; }

char *vazio(char *buffer) {
    if (buffer != nullptr) buffer[0] = '\0';
    return buffer;
}

// Shared by the three port setters through a member pointer. Values of 0 or less are ignored and
// others are cut to 16 bits. A real change stops listening, so the next SRVARQ_ativa listens on
// the new port.
void muda_u16(SRVARQ *h, uint16_t SRVARQ_ESTADO::*campo, int valor) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr || valor <= 0) return;
    Trava trava(e);
    if (e->*campo == static_cast<uint16_t>(valor)) return;
    para_escuta(e);
    e->*campo = static_cast<uint16_t>(valor);
}

}  // namespace

int SRVARQ_cria(SRVARQ *h, int terminal) {
    if (h == nullptr) return SRVARQ_SEM_MEMORIA;
    h->estado = nullptr;
    h->tamanho = 0;
    // Value-initialised, so every field starts at zero: no directory, ports 0, an empty queue,
    // nothing listening and no thread.
    auto *e = new (std::nothrow) SRVARQ_ESTADO();
    if (e == nullptr) return SRVARQ_SEM_MEMORIA;
    pthread_mutexattr_t atributos;
    pthread_mutexattr_init(&atributos);
    // The application's hook, called while a send waits, may call the server again.
    pthread_mutexattr_settype(&atributos, PTHREAD_MUTEX_RECURSIVE);
    const int r = pthread_mutex_init(&e->trava, &atributos);
    pthread_mutexattr_destroy(&atributos);
    if (r != 0) {
        delete e;
        return SRVARQ_SEM_MEMORIA;
    }
    e->terminal = terminal;
    h->estado = e;
    // tamanho reports the state's size to the caller. A failure leaves the handle with a null
    // state, which every call treats as no server.
    h->tamanho = static_cast<int>(sizeof *e);
    return 0;
}

void SRVARQ_encerra(SRVARQ *h) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return;
    // Deactivating first joins the thread, so the mutex is destroyed only when nothing else can
    // take it.
    SRVARQ_desativa(h);
    pthread_mutex_destroy(&e->trava);
    delete e;
    h->estado = nullptr;
    h->tamanho = 0;
}

void SRVARQ_ativa(SRVARQ *h) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return;
    Trava trava(e);
    // E.g. base 5000 with relativo 3 and fixo 0 gives 5003; fixo 10 overrides relativo and gives
    // 5010. Port 0 or a port above 65535 leaves the server as it was.
    const int porta = e->porta_base + (e->fixo != 0 ? e->fixo : e->relativo);
    if (porta == 0 || porta > 0xFFFF) return;
    if (!e->escutando) {
        char ip[16];
        ZSQT_endereco_local(ip);
        libera_ctrl(e->escuta);
        std::free(e->end_local);
        e->end_local = std::calloc(1, ZSQT_TAM_ENDER);
        // An empty local address, a failed allocation or an address the library rejects returns
        // with no listen and no thread started.
        if (e->end_local == nullptr || ip[0] == '\0' || ZSQT_inet_addr(e->end_local, ip, porta) != 0) {
            std::free(e->end_local);
            e->end_local = nullptr;
            return;
        }
        e->escuta = novo_ctrl();
        if (e->escuta != nullptr && ZSQT_dispara_listen(e->escuta, e->end_local, porta, 0) == 0) {
            e->escutando = 1;
            if (linhas(e)) SRVARQ_log_print("%sListen(%d) disparado.", e->log_prefixo, porta);
        } else {
            libera_ctrl(e->escuta);
            if (linhas(e)) SRVARQ_log_print("%sFalha ao disparar listen(%d).", e->log_prefixo, porta);
        }
    }
    // The thread is started once, even when the listen failed, and it keeps stepping until
    // SRVARQ_desativa.
    if (e->thread == nullptr) {
        e->thread = ZTHREAD_cria();
        if (e->thread != nullptr && ZTHREAD_dispara(e->thread, corpo_thread, e, nullptr, 0) != ZTHREAD_OK) {
            ZTHREAD_destroi(e->thread);
            e->thread = nullptr;
        }
    }
}

void SRVARQ_desativa(SRVARQ *h) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return;
    // The thread is joined before taking the lock. It steps under the lock, and while blocked on
    // it, it cannot be cancelled, so joining while holding the lock could wait forever.
    para_thread(e);
    Trava trava(e);
    para_escuta(e);
    desconecta(e);
}

int SRVARQ_disponivel(SRVARQ *h) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return 0;
    Trava trava(e);
    // Stepping here lets a client connect or send a byte even when the thread is not running.
    passo(e);
    return e->conexao.estado == 1 ? 1 : 0;
}

int SRVARQ_ha_evento(SRVARQ *h, SRVARQ_EVENTO *evento) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return 0;
    Trava trava(e);
    passo(e);
    // The queue is a ring of 32 events: completa writes at cauda and this reads at cabeca, so
    // events come out in arrival order.
    if (e->quantidade == 0) return 0;
    const SRVARQ_EVENTO ev = e->eventos[e->cabeca];
    e->cabeca = (e->cabeca + 1) % SRVARQ_MAX_EVENTOS;
    --e->quantidade;
    if (evento != nullptr) *evento = ev;
    if (linhas(e)) SRVARQ_log_print("Ev:ch=%u,%ub,r=%d.", ev.numero, ev.tamanho, ev.r);
    return 1;
}

int SRVARQ_envia_arquivo(SRVARQ *h, const char *caminho) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return SRVARQ_SEM_SERVIDOR;
    {
        Trava trava(e);
        passo(e);
    }
    // The lock is not held while the file is opened and read; it is taken again for each block.
    FILE *f = caminho != nullptr ? std::fopen(caminho, "rb") : nullptr;
    if (f == nullptr) return SRVARQ_FALHA_ARQUIVO;
    long tamanho = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) tamanho = std::ftell(f);
    if (tamanho < 0) {
        std::fclose(f);
        return SRVARQ_FALHA_ARQUIVO;
    }
    if (tamanho > SRVARQ_MAX_ARQUIVO) {
        if (linhas(e)) SRVARQ_log_print("%s%s,%db:muito grande.", e->log_prefixo, caminho, static_cast<int>(tamanho));
        std::fclose(f);
        return SRVARQ_GRANDE_DEMAIS;
    }
    if (std::fseek(f, 0, SEEK_SET) != 0) {
        if (linhas(e)) SRVARQ_log_print("%s%s,%db:falha no seek.", e->log_prefixo, caminho, static_cast<int>(tamanho));
        std::fclose(f);
        return SRVARQ_FALHA_ARQUIVO;
    }
    if (linhas(e)) SRVARQ_log_print("%sEnviando %s(%db).", e->log_prefixo, caminho, static_cast<int>(tamanho));
    {
        Trava trava(e);
        // One deadline for the whole file, not one per block.
        e->conexao.prazo_tx = agora() + kPrazoTx;
    }
    uint8_t bloco[kBloco];
    long falta = tamanho;
    int blocos = 0;
    bool primeiro = true;
    int resultado = 0;
    // Runs at least once, so an empty file still sends its two length bytes. E.g. 1200 bytes go as
    // 512 (2 length + 510), then 512, then 178: three blocks.
    while (primeiro || falta > 0) {
        int n = 0;
        if (primeiro) {
            // Length low byte first, the order the receive machine reads it.
            bloco[0] = static_cast<uint8_t>(tamanho & 0xFF);
            bloco[1] = static_cast<uint8_t>(tamanho >> 8);
            n = 2;
        }
        const int quer = static_cast<int>(falta < (primeiro ? kPrimeiroBloco : kBloco) ? falta
                                                                                      : (primeiro ? kPrimeiroBloco : kBloco));
        if (quer > 0 && std::fread(bloco + n, 1, static_cast<size_t>(quer), f) != static_cast<size_t>(quer)) {
            if (linhas(e)) SRVARQ_log_print("%s%s:falha ao ler.", e->log_prefixo, caminho);
            resultado = SRVARQ_FALHA_ARQUIVO;
            break;
        }
        n += quer;
        falta -= quer;
        primeiro = false;
        ++blocos;
        bool enviou = false;
        {
            Trava trava(e);
            SRVARQ_CONEXAO &c = e->conexao;
            if (c.estado == 1) {
                if (linhas(e)) SRVARQ_log_print("%sTx(%db).", e->log_prefixo, n);
                if (e->log_opcoes & SRVARQ_LOG_DUMP_TX) SRVARQ_log_dump(e->log_prefixo, "Tx", bloco, n);
                int feitos = 0;
                int r;
                // Partial sends resume at feitos. While the library answers ZSQT_FEITO and the
                // deadline has not passed, the application's hook runs with the lock still held.
                for (;;) {
                    int enviados = 0;
                    r = ZSQT_envia_um_bloco(c.socket, bloco + feitos, n - feitos, &enviados);
                    feitos += enviados;
                    if (r != ZSQT_FEITO || agora() >= c.prazo_tx) break;
                    if (e->escalador != nullptr) e->escalador();
                }
                if (r == ZSQT_OK) {
                    enviou = true;
                } else {
                    if (linhas(e)) SRVARQ_log_print("%s[%d]Falha tx.", e->log_prefixo, 0);
                    // A failed block drops the connection, which also removes any file being
                    // received.
                    desconecta(e);
                }
            }
        }
        // Having no connection counts as a failed send, returning SRVARQ_NAO_ENVIOU.
        if (!enviou) {
            if (linhas(e)) SRVARQ_log_print("%s%s:falha ao enviar.", e->log_prefixo, caminho);
            resultado = SRVARQ_NAO_ENVIOU;
            break;
        }
    }
    std::fclose(f);
    if (resultado == 0 && linhas(e)) SRVARQ_log_print("%sEnviou %s (bl=%d).", e->log_prefixo, caminho, blocos);
    return resultado;
}

void SRVARQ_muda_diretorio(SRVARQ *h, const char *diretorio) {
    SRVARQ_ESTADO *e = estado(h);
    // Names of 256 characters or more are ignored. A change stops listening, as the port setters
    // do.
    if (e == nullptr || diretorio == nullptr || std::strlen(diretorio) >= sizeof e->diretorio) return;
    Trava trava(e);
    if (std::strcmp(e->diretorio, diretorio) == 0) return;
    para_escuta(e);
    std::strcpy(e->diretorio, diretorio);
}

void SRVARQ_muda_porta_base(SRVARQ *h, int porta) { muda_u16(h, &SRVARQ_ESTADO::porta_base, porta); }
void SRVARQ_muda_relativo(SRVARQ *h, int relativo) { muda_u16(h, &SRVARQ_ESTADO::relativo, relativo); }
void SRVARQ_muda_fixo(SRVARQ *h, int fixo) { muda_u16(h, &SRVARQ_ESTADO::fixo, fixo); }

int SRVARQ_pega_porta_base(SRVARQ *h) { return estado(h) != nullptr ? estado(h)->porta_base : 0; }
int SRVARQ_pega_porta_relativa(SRVARQ *h) { return estado(h) != nullptr ? estado(h)->relativo : 0; }
int SRVARQ_pega_numero_fixo(SRVARQ *h) { return estado(h) != nullptr ? estado(h)->fixo : 0; }

char *SRVARQ_nome_arq_rx(SRVARQ *h, char *buffer, int numero) {
    if (buffer == nullptr || estado(h) == nullptr) return vazio(buffer);
    monta_nome(estado(h), buffer, "SRVR", static_cast<unsigned>(numero));
    return buffer;
}

char *SRVARQ_nome_arq_tx(SRVARQ *h, char *buffer, int numero) {
    if (buffer == nullptr || estado(h) == nullptr) return vazio(buffer);
    monta_nome(estado(h), buffer, "SRVT", static_cast<unsigned>(numero));
    return buffer;
}

char *SRVARQ_nome_ev(SRVARQ *h, char *buffer, const SRVARQ_EVENTO *evento) {
    if (evento == nullptr) return vazio(buffer);
    return SRVARQ_nome_arq_rx(h, buffer, evento->numero);
}

char *SRVARQ_gera_nome_arq_tx(SRVARQ *h, char *buffer, uint16_t *numero) {
    if (numero != nullptr) *numero = 0;
    SRVARQ_ESTADO *e = estado(h);
    if (buffer == nullptr || e == nullptr) return vazio(buffer);
    Trava trava(e);
    // Like the receive side, tries each number from prox_tx on and skips names that exist, but
    // creates no file. prox_tx moves past the number given; if all 65536 names exist, the buffer
    // comes back empty with *numero 0.
    for (int i = 0; i < 65536; ++i) {
        const auto n = static_cast<uint16_t>(e->prox_tx + i);
        monta_nome(e, buffer, "SRVT", n);
        if (access(buffer, F_OK) == 0) continue;
        e->prox_tx = static_cast<uint16_t>(n + 1);
        if (numero != nullptr) *numero = n;
        return buffer;
    }
    return vazio(buffer);
}

int SRVARQ_tratou_argumento(SRVARQ *h, const char *argumento) {
    if (estado(h) == nullptr || argumento == nullptr) return 0;
    char caminho[256];
    // PATH= is tried first and takes at most 255 characters. The other keys need the "SERVIDOR."
    // prefix and are read as 2-byte binaries.
    if (TRATARG_pegou_string(caminho, sizeof caminho - 1, argumento, "PATH=", 0)) {
        SRVARQ_muda_diretorio(h, caminho);
        return 1;
    }
    const char *resto = TRATARG_compara(argumento, "SERVIDOR.", 0);
    if (resto == nullptr) return 0;
    uint16_t valor = 0;
    if (TRATARG_pegou_binario(&valor, 2, resto, "PORTA=", 0)) {
        SRVARQ_muda_porta_base(h, valor);
        return 1;
    }
    if (TRATARG_pegou_binario(&valor, 2, resto, "FIXO=", 0)) {
        SRVARQ_muda_fixo(h, valor);
        return 1;
    }
    if (TRATARG_pegou_binario(&valor, 2, resto, "MODO=", 0)) {
        Trava trava(estado(h));
        estado(h)->modo = valor;
        return 1;
    }
    return 0;
}

void SRVARQ_programa_escalador(SRVARQ *h, void (*escalador)(void)) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return;
    Trava trava(e);
    e->escalador = escalador;
}

void SRVARQ_log_muda_opcoes(SRVARQ *h, const char *prefixo, int opcoes) {
    SRVARQ_ESTADO *e = estado(h);
    if (e == nullptr) return;
    Trava trava(e);
    if (prefixo != nullptr) {
        if (prefixo[0] == '\0') e->log_prefixo[0] = '\0';
        else std::snprintf(e->log_prefixo, sizeof e->log_prefixo, "{%.13s}", prefixo);
    }
    if (opcoes >= 0) e->log_opcoes = opcoes;
}

int SRVARQ_log_pega_opcoes(SRVARQ *h) { return estado(h) != nullptr ? estado(h)->log_opcoes : 0; }

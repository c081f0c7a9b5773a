// ZReporter: the thread that spreads news records among processes over TCP ("Reporter v1").
#include "obj_internal.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// Name that each ZOB_THROW and mutex request in this file records as its source.
#define ZOB_FONTE "ZReporter"

namespace {

// Every greeting line begins with this signature and a space, e.g. "Reporter v1 alfa:7000".
constexpr char kAssinatura[] = "Reporter v1";
// Length without the NUL (11), used to compare the prefix and to find where the peer's name
// starts.
constexpr size_t kTamAssinatura = sizeof kAssinatura - 1;
// Key prefix for accepted peers that sent no greeting; recebe skips these entries, so such peers
// are only written to, never read.
constexpr char kOuvinte[] = "<OUVINTE>";
// Limits passed to pvobj::recebe_linha: 1024 for a greeting line, 16 for a record's length line (a
// full "1048576" needs 7).
constexpr unsigned int kMaxSaudacao = 1024;
constexpr unsigned int kMaxLinhaTamanho = 16;
// Largest record body accepted, 1,048,576 bytes, checked digit by digit in decimal.
constexpr unsigned int kMaxRegistro = 1024 * 1024;
// Room for the name, ":" and the port; snprintf cuts anything longer.
constexpr size_t kTamEndereco = 1100;

// The own address text "name:port".
const char *endereco_proprio(ZReporter *r, char *buf) {
    std::snprintf(buf, kTamEndereco, "%s:%d", pvobj::txt(r->nome), r->porta);
    return buf;
}

// True for a record this reporter published itself: it is then not queued again when a peer sends
// it back, and not delivered to local subscribers.
bool mesma_origem(ZReporter *r, ZNoticia *n) {
    char proprio[kTamEndereco];
    return std::strcmp(pvobj::txt(n->onde), endereco_proprio(r, proprio)) == 0;
}

void saudacao(ZReporter *r, ZSocket *s) {
    // The port sent is the one ZSocket_getPorta gives for this socket, not r->porta.
    ZSocket_printf(s, "%s %s:%d\r\n", kAssinatura, pvobj::txt(r->nome), ZSocket_getPorta(s));
}

// The mutex is taken outside the try block, so a throw from ZFila_poe still reaches the release
// before ZContextoTry_finaliza re-throws it.
void enfileira(ZReporter *r, ZNoticia *n) {
    ZObMutex_requisita0(r->trava, ZOB_FONTE, __LINE__);
    ZContextoTry t;
    ZTRY(t) { ZFila_poe(r->fila, n); }
    ZContextoTry_voltaContexto(&t);
    ZObMutex_libera(r->trava);
    ZContextoTry_finaliza(&t);
}

// The dispatch loop in ciclo stops at the first nullptr returned here.
ZNoticia *tira(ZReporter *r) {
    ZObMutex_requisita0(r->trava, ZOB_FONTE, __LINE__);
    ZNoticia *n = static_cast<ZNoticia *>(ZFila_tira(r->fila));
    ZObMutex_libera(r->trava);
    return n;
}

// Drops the connections kept under a name, in both maps; the entries stay, without connection.
void desconecta(ZReporter *r, const char *nome) {
    // The same socket may be stored in both maps; the comparison before the second free prevents
    // freeing it twice. Outgoing entries left at nullptr are reconnected by conecta on a later
    // cycle.
    ZSocket *s[2] = {nullptr, nullptr};
    ZMapa *mapas[2] = {r->entrada, r->saida};
    for (int i = 0; i < 2; ++i) {
        ZMapaIt e = ZMapa_busca(mapas[i], nome);
        if (e == nullptr) continue;
        s[i] = static_cast<ZSocket *>(e->valor);
        e->valor = nullptr;
    }
    ZliberaObjeto(s[0]);
    if (s[1] != s[0]) ZliberaObjeto(s[1]);
}

// A connection just accepted: greet, read the peer's greeting, keep it under the peer's name.
void trata_entrada(ZReporter *r, ZSocket *novo) {
    ZSocket *volatile s = novo;
    ZStream *volatile linha = nullptr;
    // Set once the map owns the socket, so the clean-up frees it only when it was not stored.
    volatile int guardado = 0;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&linha, ZStream_rtti);
        saudacao(r, s);
        const int lido = pvobj::recebe_linha(s, linha, pvobj::agora() + 1, kMaxSaudacao);
        // Example key: "<OUVINTE>" followed by the socket's address as %p; 42 bytes leave room for
        // any pointer text.
        char chave[sizeof kOuvinte + 32];
        const char *nome = nullptr;
        if (lido == 0) {
            std::snprintf(chave, sizeof chave, "%s%p", kOuvinte, static_cast<void *>(s));
            nome = chave;
        } else if (lido == 1) {
            const char *texto = ZStream_str(linha);
            // A greeting must name its reporter; anything else is closed and forgotten.
            if (std::strncmp(texto, kAssinatura, kTamAssinatura) == 0 && texto[kTamAssinatura] == ' ' &&
                texto[kTamAssinatura + 1] != '\0')
                nome = texto + kTamAssinatura + 1;
        }
        if (nome != nullptr) {
            // nome points into linha's buffer; this works because the map keeps its own copy of
            // the key before linha is freed.
            ZSocket *antigo = static_cast<ZSocket *>(ZMapa_recupera(r->entrada, nome));
            ZMapa_guarda(r->entrada, nome, s);
            guardado = 1;
            // An older connection under the same name is replaced, then freed, unless it is the
            // same object.
            if (antigo != nullptr && antigo != s) ZliberaObjeto(antigo);
        }
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(linha);
    linha = nullptr;
    if (guardado == 0) ZliberaObjeto(s);
    ZContextoTry_finaliza(&t);
}

void aceita(ZReporter *r, ZSocket *ouvinte) {
    for (ZSocket *novo = ZSocket_aceitaConexao(ouvinte, r->porta); novo != nullptr;
         novo = ZSocket_aceitaConexao(ouvinte, r->porta))
        trata_entrada(r, novo);
}

// Connects to an address in r->saida. Here the server greets first, the mirror of trata_entrada.
// On success the map takes the socket and s is cleared so the clean-up leaves it. A failure is
// logged, and the entry stays empty, so the next cycle tries again.
void conecta_um(ZReporter *r, ZMapaEntrada *e) {
    ZSocket *volatile s = nullptr;
    ZStream *volatile linha = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&s, ZSocket_rtti);
        ZalocaObjeto((void *)&linha, ZStream_rtti);
        if (ZSocket_conectaEm(s, e->chave) != 0) {
            const int lido = pvobj::recebe_linha(s, linha, pvobj::agora() + 1, kMaxSaudacao);
            if (lido != 1 || std::strncmp(ZStream_str(linha), kAssinatura, kTamAssinatura) != 0)
                ZOB_THROW(ZExc_rtti, "Assinatura do servidor n\xE3o bateu.");
            saudacao(r, s);
            e->valor = s;
            s = nullptr;
        }
    }
    ZCATCH(t, ZExc_rtti) { ZExc_descreve_no_log(); }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(s);
    s = nullptr;
    ZliberaObjeto(linha);
    linha = nullptr;
    ZContextoTry_finaliza(&t);
}

void conecta(ZReporter *r) {
    for (ZMapaIt e = ZMapa_inicio(r->saida); e != ZMapa_fim(r->saida); ZMapaIt_anda(&e))
        if (e->valor == nullptr) conecta_um(r, e);
}

// Accepts digits only, leading zeros included: "0012" gives 12. Rejects an empty text and anything
// over kMaxRegistro. The check after each digit keeps v from overflowing: "1048577" fails at its
// last digit.
bool decimal(const char *texto, unsigned int *valor) {
    if (*texto == '\0') return false;
    unsigned long v = 0;
    for (const char *p = texto; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<unsigned long>(*p - '0');
        if (v > kMaxRegistro) return false;
    }
    *valor = static_cast<unsigned int>(v);
    return true;
}

// One record from a peer with input waiting. A peer that breaks the framing is dropped: after a bad length,
// a malformed record or a record cut short the connection is out of step.
void recebe_um(ZReporter *r, ZMapaEntrada *e) {
    ZSocket *s = static_cast<ZSocket *>(e->valor);
    ZStream *volatile linha = nullptr;
    ZStream *volatile corpo = nullptr;
    ZNoticia *volatile n = nullptr;
    // Set to 1 before the length is parsed and cleared only after the record is read, so any throw
    // in between drops the peer.
    volatile int derruba = 0;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&linha, ZStream_rtti);
        ZalocaObjeto((void *)&corpo, ZStream_rtti);
        const long prazo = pvobj::agora() + 1;
        const int lido = pvobj::recebe_linha(s, linha, prazo, kMaxLinhaTamanho);
        if (lido == 0) {
            if (s->handle < 0 || ZStream_tam(linha) > 0) derruba = 1;  // gone, or a line cut short
        } else if (lido == 1 && ZStream_tam(linha) == 0) {
            // an empty line: nothing to read
        } else {
            unsigned int tamanho = 0;
            derruba = 1;
            if (lido != 1 || !decimal(ZStream_str(linha), &tamanho)) ZOB_THROW(ZExc_rtti, "Noticia mal formada.");
            // The frame is a decimal length line, then exactly that many body bytes, read against
            // the same deadline as the line.
            ZSocket_recebeBloco(s, corpo, tamanho, prazo);
            ZalocaObjeto((void *)&n, ZNoticia_rtti);
            ZNoticia_leDeStream(n, corpo);
            derruba = 0;
            if (!mesma_origem(r, n)) {
                enfileira(r, n);
                // The queue now owns the record. A record of our own origin is left in n and freed
                // below.
                n = nullptr;
            }
        }
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(n);
    n = nullptr;
    ZliberaObjeto(linha);
    linha = nullptr;
    ZliberaObjeto(corpo);
    corpo = nullptr;
    // Runs after unlinking but before finaliza, so the peer is also dropped while an exception is
    // pending; finaliza then re-throws it to ciclo.
    if (derruba != 0) desconecta(r, e->chave);
    ZContextoTry_finaliza(&t);
}

void recebe(ZReporter *r, ZMapa *mapa) {
    for (ZMapaIt e = ZMapa_inicio(mapa); e != ZMapa_fim(mapa); ZMapaIt_anda(&e)) {
        if (e->valor == nullptr || (e->chave != nullptr && std::strncmp(e->chave, kOuvinte, sizeof kOuvinte - 1) == 0))
            continue;
        if (ZSocket_temLeituraPendente(static_cast<ZSocket *>(e->valor)) != 0) recebe_um(r, e);
    }
}

// Marks the record as sent to each connected name before anything is sent. Since the names travel
// in the record's cientes list, peers can skip them. A name in both maps is collected once.
void coleta(ZNoticia *n, ZMapa *mapa, ZMapa *alvos) {
    for (ZMapaIt e = ZMapa_inicio(mapa); e != ZMapa_fim(mapa); ZMapaIt_anda(&e)) {
        if (e->valor == nullptr || ZNoticia_foiDivulgadaPara(n, e->chave) != 0) continue;
        ZNoticia_marcaComoDivulgada(n, e->chave);
        ZMapa_guarda(alvos, e->chave, e->valor);
    }
}

void envia_um(ZReporter *r, const char *nome, ZSocket *s, ZStream *texto, unsigned int tamanho) {
    volatile int falhou = 0;
    ZContextoTry t;
    ZTRY(t) {
        // Frame as recebe_um expects it: the length line, then the record text.
        ZSocket_printf(s, "%u\r\n", tamanho);
        ZSocket_envia(s, texto);
    }
    // Only network errors drop the peer; any other exception passes on through finaliza.
    ZCATCH(t, ZExcRede_rtti) { falhou = 1; }
    ZContextoTry_voltaContexto(&t);
    if (falhou != 0) desconecta(r, nome);
    ZContextoTry_finaliza(&t);
}

void encaminha(ZReporter *r, ZNoticia *n) {
    ZMapa *volatile alvos = nullptr;
    ZStream *volatile texto = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        // A plain ZMapa, so freeing it does not close the sockets it points to.
        ZalocaObjeto((void *)&alvos, ZMapa_rtti);
        coleta(n, r->entrada, alvos);
        coleta(n, r->saida, alvos);
        if (ZMapa_tam(alvos) > 0) {
            ZalocaObjeto((void *)&texto, ZStream_rtti);
            ZNoticia_gravaEmStream(n, texto);
            unsigned int tamanho = 0;
            ZStream_strTam(texto, &tamanho);
            for (ZMapaIt e = ZMapa_inicio(alvos); e != ZMapa_fim(alvos); ZMapaIt_anda(&e))
                envia_um(r, e->chave, static_cast<ZSocket *>(e->valor), texto, tamanho);
        }
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(texto);
    texto = nullptr;
    ZliberaObjeto(alvos);
    alvos = nullptr;
    ZContextoTry_finaliza(&t);
}

void despacha_um(ZReporter *r, ZNoticia *noticia) {
    ZNoticia *volatile n = noticia;
    ZContextoTry t;
    ZTRY(t) {
        if (!mesma_origem(r, n)) {
            ZVetor *v = r->assinantes;
            // Subscribers run in reverse order of registration. If one throws, the rest and the
            // forwarding are skipped for this record, and it is still freed.
            for (unsigned int i = ZVetor_tam(v); i > 0; --i) reinterpret_cast<ZAssinante>(v->itens[i - 1])(n);
        }
        encaminha(r, n);
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(n);
    n = nullptr;
    ZContextoTry_finaliza(&t);
}

// Each cycle accepts, connects, reads outgoing then incoming peers, and dispatches the queue. An
// exception ends the cycle early, is logged, and leaves queued records for the next cycle.
void ciclo(ZReporter *r, ZSocket *ouvinte) {
    ZContextoTry t;
    ZTRY(t) {
        if (ouvinte != nullptr) aceita(r, ouvinte);
        conecta(r);
        recebe(r, r->saida);
        recebe(r, r->entrada);
        for (ZNoticia *n = tira(r); n != nullptr; n = tira(r)) despacha_um(r, n);
    }
    ZCATCH(t, ZExc_rtti) { ZExc_descreve_no_log(); }
    ZTRY_FIM(t);
}

void reporter_run(ZObThread *eu) {
    // ZObThread is the first member, so the thread object is the reporter.
    ZReporter *r = reinterpret_cast<ZReporter *>(eu);
    ZSocket *volatile ouvinte = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        // Without a port nothing listens. The listener is set up by its first
        // ZSocket_aceitaConexao.
        if (r->porta != 0) ZalocaObjeto((void *)&ouvinte, ZSocket_rtti);
        while (ZObThread_isAlive(eu) != 0) {
            ciclo(r, ouvinte);
            // Pause between cycles while the thread is alive.
            pvobj::dorme_ms(50);
        }
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(ouvinte);
    ouvinte = nullptr;
    ZContextoTry_finaliza(&t);
}

void reporter_constroi(void *eu) {
    ZReporter *r = static_cast<ZReporter *>(eu);
    r->porta = 0;
    ZalocaObjeto(&r->assinantes, ZVetor_rtti);
    ZalocaObjeto(&r->entrada, ZMapaQueDestroi_rtti);
    ZalocaObjeto(&r->saida, ZMapaQueDestroi_rtti);
    ZalocaObjeto(&r->fila, ZFilaQueDestroi_rtti);
    ZalocaObjeto(&r->trava, ZObMutex_rtti);
}

void reporter_destroi(void *eu) {
    ZReporter *r = static_cast<ZReporter *>(eu);
    // Stopping comes before the containers the loop uses are freed.
    ZObThread_stop(&r->thread);
    pvobj::objeto_libera_ptr(reinterpret_cast<void **>(&r->entrada));
    pvobj::objeto_libera_ptr(reinterpret_cast<void **>(&r->saida));
    pvobj::objeto_libera_ptr(reinterpret_cast<void **>(&r->assinantes));
    pvobj::objeto_libera_ptr(reinterpret_cast<void **>(&r->fila));
    pvobj::objeto_libera_ptr(reinterpret_cast<void **>(&r->trava));
    ZliberaMemoria(r->nome);
    r->nome = nullptr;
}

// Slots follow ZObThread's order: run, startImpl, stopImpl.
const ZDefinicaoRttiThread kReporter = {
    {ZObThread_rtti, "ZReporter", sizeof(ZReporter), reporter_constroi, reporter_destroi}, reporter_run,
    ZObThread_startImpl, ZObThread_stopImpl};

}  // namespace

const ZDefinicaoRtti *ZReporter_rtti(void) { return &kReporter.rtti; }

void ZReporter_setNome(ZReporter *r, const char *nome) {
    // Copying before freeing lets nome be r->nome itself. If the copy throws, the old name stays.
    char *copia = ZduplicaString(nome);
    ZliberaMemoria(r->nome);
    r->nome = copia;
}

void ZReporter_setPorta(ZReporter *r, int porta) { r->porta = porta; }
int ZReporter_getPorta(ZReporter *r) { return r->porta; }

void ZReporter_assina(ZReporter *r, const char *endereco) {
    // A subscription starts without a socket; conecta opens it. An address already present is not
    // added again.
    if (ZMapa_busca(r->saida, endereco) == nullptr) ZMapa_guarda(r->saida, endereco, nullptr);
}

void ZReporter_registraAssinante(ZReporter *r, ZAssinante fn) {
    ZVetor_poe(r->assinantes, reinterpret_cast<void *>(fn));
}

int ZReporter_cancelaAssinante(ZReporter *r, ZAssinante fn) {
    return ZVetor_remove(r->assinantes, reinterpret_cast<void *>(fn));
}

int ZReporter_estaSozinho(ZReporter *r) {
    // Entries kept without a connection still count, so a dropped peer does not make the reporter
    // alone.
    return ZMapa_estaVazio(r->entrada) != 0 && ZMapa_estaVazio(r->saida) != 0 ? 1 : 0;
}

// The origin stamp makes mesma_origem true for this record, so it is forwarded but never delivered
// to this process's own subscribers.
void ZReporter_divulgaNoticia(ZReporter *r, ZNoticia *noticia) {
    char proprio[kTamEndereco];
    ZNoticia_setOnde(noticia, endereco_proprio(r, proprio));
    ZNoticia_setQuando(noticia, static_cast<int>(pvobj::agora()));
    enfileira(r, noticia);
}

void ZReporter_vdivulga(ZReporter *r, const char *formato, va_list args) {
    ZNoticia *volatile n = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&n, ZNoticia_rtti);
        ZNoticia_vprintf(n, formato, args);
        ZReporter_divulgaNoticia(r, n);
        // Ownership passed to the reporter. Clearing n keeps the clean-up from freeing it, while a
        // throw before this point frees it there.
        n = nullptr;
    }
    ZCATCH(t, ZExc_rtti) { ZExc_descreve_no_log(); }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(n);
    n = nullptr;
    ZContextoTry_finaliza(&t);
}

void ZReporter_divulga(ZReporter *r, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    ZReporter_vdivulga(r, formato, args);
    va_end(args);
}

// ZMensagemHttp, one HTTP message on a connection, and ZWebServer, the threaded HTTP/1.x server with its
// static-file handler.
#include "soapsrv_internal.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "pvclock.h"

#define ZSOAP_FONTE "ZWebServer"

using pvsoapsrv::kLog;

namespace {

// The order must match enum Metodo, because analisa_linha returns the table index and callers
// compare it with GET, HEAD and PUT.
constexpr const char *kMetodos[] = {"GET", "HEAD", "POST", "PUT"};
enum Metodo { GET, HEAD, POST, PUT };
// formata_data picks the month abbreviation by tm_mon.
constexpr const char *kMeses[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kPortaPadrao = 8880;
// This limit covers the base directory, the slash and the target together; a longer path is
// answered 404.
constexpr size_t kMaxCaminho = 520;
constexpr unsigned int kBlocoArquivo = 512;
// Every read of one pass of trataUmaRequisicao shares a deadline of this many seconds from the
// pass's start.
constexpr int kSegundosPorPassada = 2;

// Every header dictionary gets ZDIC_OPC_SEM_CAIXA, and a failed construction throws instead of
// returning null.
ZDIC *novo_header() {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    return d;
}

// ZDIC_guarda answers 0 on failure, which becomes an exception so callers never go on with a
// missing field.
void guarda(ZDIC *d, const char *chave, const char *valor) {
    if (ZDIC_guarda(d, chave, valor) == 0) ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
}

void mensagem_constroi(void *eu) {
    ZMensagemHttp *m = static_cast<ZMensagemHttp *>(eu);
    ZalocaObjeto(&m->primeiraLinha, ZStream_rtti);
    ZalocaObjeto(&m->body, ZStream_rtti);
    // A message starts with an empty first line, an empty body stream and its own header
    // dictionary.
    m->header = novo_header();
}

void mensagem_destroi(void *eu) {
    ZMensagemHttp *m = static_cast<ZMensagemHttp *>(eu);
    ZliberaObjeto(m->primeiraLinha);
    ZliberaObjeto(m->body);
    ZDIC_destroi(m->header);
    // The fields are nulled after release.
    m->primeiraLinha = m->body = nullptr;
    m->header = nullptr;
}

// A message about to read another request starts empty: no header field or body of the previous one applies.
// The body is a new stream, so that "no body" (never written) stays apart from an empty one.
void esvazia(ZMensagemHttp *m) {
    ZStream_clear(m->primeiraLinha);
    // The new dictionary is built before the old one is destroyed, so a throw leaves the message
    // with a valid header.
    ZDIC *header = novo_header();
    ZDIC_destroi(m->header);
    m->header = header;
    ZStream *body = nullptr;
    // The new body is also allocated before the old one is released, for the same reason.
    ZalocaObjeto(&body, ZStream_rtti);
    ZliberaObjeto(m->body);
    m->body = body;
}

void formata_data(char *buf, size_t n, time_t t) {
    struct tm g;
    // Zeroed first so that any field the time conversion leaves alone prints as 0.
    std::memset(&g, 0, sizeof g);
    BIOSRTC_gmtime(&t, &g);
    // A month outside 0–11 falls back to index 0 so kMeses is never overrun.
    const int mes = g.tm_mon >= 0 && g.tm_mon < 12 ? g.tm_mon : 0;
    std::snprintf(buf, n, "%02d %s %d %02d:%02d:%02d GMT", g.tm_mday, kMeses[mes], g.tm_year + 1900, g.tm_hour,
                  g.tm_min, g.tm_sec);
}

void guarda_data(ZMensagemHttp *m, time_t t) {
    char buf[64];
    formata_data(buf, sizeof buf, t);
    // Any Date already in the header is replaced.
    guarda(m->header, "Date", buf);
}

void web_constroi(void *eu) {
    ZWebServer *w = static_cast<ZWebServer *>(eu);
    w->porta = kPortaPadrao;
    // The default handler serves files under "www" and gets the server itself as its context,
    // which emiteArquivoOuDiretorio casts back.
    w->contextoTratador = w;
    w->tratador = emiteArquivoOuDiretorio;
    w->diretorioBase = ZduplicaString("www");
}

void web_destroi(void *eu) {
    ZWebServer *w = static_cast<ZWebServer *>(eu);
    // The accept thread is stopped first so that no new connection is counted while the count
    // drains.
    ZObThread_stop(&w->thread);
    // The connection threads read the handler and the base directory until their connection ends.
    while (__atomic_load_n(&w->conexoes, __ATOMIC_ACQUIRE) > 0) Zyield();
    ZliberaMemoria(w->diretorioBase);
    w->diretorioBase = nullptr;
}

// The method's index in the table, from a request line; malformed lines and protocols throw.
int analisa_linha(const char *linha, char *alvo, char *metodo, char *versao) {
    // The caller sizes each buffer to the whole line plus one, so any %s token fits.
    if (std::sscanf(linha, "%s %s %s", metodo, alvo, versao) < 3) ZSOAP_THROW(ZExc_rtti, "Request-Line mal formada.");
    if (std::strncmp(versao, "HTTP", 4) != 0) ZSOAP_THROW(ZExc_rtti, "Protocolo errado. Esperava HTTP.");
    const size_t n = std::strlen(versao);
    // For "HTTP/1.1", versao+5 is "1.1" (atoi gives 1) and versao+7 is "1". For "HTTP/2", n is 6,
    // which gives 2 and -1, and that throws.
    const int maior = n > 5 ? std::atoi(versao + 5) : -1;
    const int menor = n > 7 ? std::atoi(versao + 7) : -1;
    if (maior != 1 || (menor != 0 && menor != 1))
        ZSOAP_THROW(ZExc_rtti, "Vers\xE3o do protocolo HTTP desconhecida.");
    for (int i = 0; i < static_cast<int>(sizeof kMetodos / sizeof kMetodos[0]); ++i)
        if (std::strcmp(metodo, kMetodos[i]) == 0) return i;
    // An unknown method throws the not-implemented type, which ZWebServer_trataConexao answers
    // with 501.
    ZSOAP_THROW(ZExcNaoImplementado_rtti, "m\xE9todo HTTP n\xE3o permitido.");
}

// Sends a short fixed answer; a connection that fails meanwhile is going away anyway.
void envia_sem_falhar(ZSocket *s, const char *texto) {
    ZContextoTry t;
    ZTRY(t) { ZSocket_printf(s, "%s", texto); }
    // Any exception from the send is dropped here.
    ZCATCH(t, ZExc_rtti) {}
    ZTRY_FIM(t);
}

}  // namespace

extern "C" {
const ZDefinicaoRtti ZMensagemHttp_definicaoRtti = {ZOb_rtti, "ZMensagemHttp", sizeof(ZMensagemHttp),
                                                   mensagem_constroi, mensagem_destroi};
// The thread definition adds ZWebServer_run as the body started by the thread machinery.
const ZDefinicaoRttiThread ZWebServer_definicaoRtti = {
    {ZObThread_rtti, "ZWebServer", sizeof(ZWebServer), web_constroi, web_destroi}, ZWebServer_run,
    ZObThread_startImpl, ZObThread_stopImpl};
}

const ZDefinicaoRtti *ZMensagemHttp_rtti(void) { return &ZMensagemHttp_definicaoRtti; }
const ZDefinicaoRtti *ZWebServer_rtti(void) { return &ZWebServer_definicaoRtti.rtti; }

// ---- ZMensagemHttp ----

ZSocket *ZMensagemHttp_setSocket(ZMensagemHttp *m, ZSocket *s) {
    m->socket = s;
    return s;
}

// Returns 1 once a request line was read, even if its body then fails to arrive, and 0 when there
// is no socket or no line comes before the deadline.
int ZMensagemHttp_obtemDoSocket(ZMensagemHttp *m, long prazo) {
    // A connection the peer closed brings no more requests; waiting for one would only hold the thread.
    if (m->socket == nullptr || m->socket->handle < 0) return 0;
    esvazia(m);
    // prazo is an absolute time shared by every read of this request.
    if (ZSocket_recebeLinha(m->socket, m->primeiraLinha, prazo) == 0) return 0;
    ZStream *volatile linha = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&linha, ZStream_rtti);
        while (ZSocket_recebeLinha(m->socket, linha, prazo) != 0) {
            const char *texto = ZStream_str(linha);
            // Header lines are taken until one that ZDIC_trata_linha does not take, or until the
            // socket gives no more lines.
            if (ZDIC_trata_linha(m->header, texto != nullptr ? texto : "", ':') == 0) break;
        }
        const char *expect = ZDIC_recupera(m->header, "Expect");
        // The interim answer goes out before the body is read, so a client that waits for it
        // before sending is not left waiting.
        if (expect != nullptr && strcasecmp(expect, "100-continue") == 0)
            ZSocket_printf(m->socket, "HTTP/1.1 100 Continue\n\n");
        const char *comprimento = ZDIC_recupera(m->header, "Content-Length");
        if (comprimento != nullptr) {
            // Text that is no number converts to 0, which reserves and reads an empty body.
            const long long n = std::strtoll(comprimento, nullptr, 10);
            // The body is reserved whole before it arrives: a size nobody sends a terminal is refused.
            if (n < 0 || n > ZMENSAGEMHTTP_MAX_CORPO) {
                // The refusal is sent before throwing, so the client learns why the connection
                // ends.
                ZSocket_printf(m->socket, "HTTP/1.1 413 Request Entity Too Large\nConnection: close\n"
                                          "Content-Length: 0\n\n");
                ZContextoTry_printf("Content-Length: %s. ", comprimento);
                ZSOAP_THROW(ZExc_rtti, "Requisi\xE7\xE3o grande demais.");
            }
            // A body announced on a connection that is already gone will not come: no wait for the deadline.
            if (n > 0 && m->socket->handle < 0)
                ZSOAP_THROW(ZExcRede_rtti, "falha na leitura do socket. Caiu a conex\xE3o?");
            // Exactly n bytes are reserved and then read with the same deadline.
            ZStream_aloca(m->body, static_cast<unsigned int>(n));
            ZSocket_recebeBloco(m->socket, m->body, static_cast<unsigned int>(n), prazo);
        }
    }
    // The line stream is released on both the normal and the exception path before the context is
    // finished.
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(linha);
    ZContextoTry_finaliza(&t);
    return 1;
}

void ZMensagemHttp_enviaPeloSocket(ZMensagemHttp *m) {
    if (m->socket == nullptr) return;
    ZStream *volatile saida = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&saida, ZStream_rtti);
        unsigned int n = 0;
        // The whole message is built in one stream and sent with one call.
        const char *corpo = ZStream_strTam(m->body, &n);
        char tamanho[16];
        std::snprintf(tamanho, sizeof tamanho, "%u", n);
        // Content-Length always follows the body that is actually sent, replacing any value the
        // handler stored.
        guarda(m->header, "Content-Length", tamanho);
        unsigned int k = 0;
        const char *linha = ZStream_strTam(m->primeiraLinha, &k);
        if (linha != nullptr) ZStream_putBloco(saida, linha, k);
        // Lines end with a bare '\n', and an empty line separates the header from the body.
        ZStream_put(saida, '\n');
        for (ZDIC_ITEM *it = ZDIC_inicio(m->header); it != ZDIC_fim(m->header); ZDIC_IT_anda(&it))
            ZStream_printf(saida, "%s: %s\n", ZDIC_IT_getChave(it), ZDIC_IT_getValor(it));
        ZStream_put(saida, '\n');
        if (corpo != nullptr) ZStream_putBloco(saida, corpo, n);
        ZSocket_envia(m->socket, saida);
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(saida);
    ZContextoTry_finaliza(&t);
}

int ZMensagemHttp_deveManterConectado(ZMensagemHttp *m) {
    const char *v = ZDIC_recupera(m->header, "Connection");
    // Only the exact lowercase text "keep-alive" counts.
    return v != nullptr && std::strcmp(v, "keep-alive") == 0 ? 1 : 0;
}

void ZMensagemHttp_vprintf(ZMensagemHttp *m, const char *formato, va_list args) {
    ZStream_vprintf(m->body, formato, args);
}

void ZMensagemHttp_printf(ZMensagemHttp *m, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    // The pointer form lets the caller's va_list be consumed in place.
    ZStream_p_vprintf(m->body, formato, &args);
    va_end(args);
}

namespace pvsoapsrv {

// Writes an HTML error page and appends the status text after the "HTTP/1.1 " prefix already in
// the first line. The target is escaped, so it cannot add markup to the page.
void responde_erro(ZMensagemHttp *resposta, int codigo, const char *rotulo, const char *alvo, const char *status) {
    ZMensagemHttp_printf(resposta, "<h1>Erro %d</h1><br/>%s: ", codigo, rotulo);
    escreve_escapado(resposta->body, alvo, true);
    ZStream_puts(resposta->primeiraLinha, status);
}

}  // namespace pvsoapsrv

void ZMensagemHttp_putBloco(ZMensagemHttp *m, const void *dados, unsigned int n) { ZStream_putBloco(m->body, dados, n); }

ZDIC *ZMensagemHttp_getHeader(ZMensagemHttp *m) { return m->header; }
ZStream *ZMensagemHttp_getPrimeiraLinha(ZMensagemHttp *m) { return m->primeiraLinha; }
ZStream *ZMensagemHttp_getBody(ZMensagemHttp *m) { return m->body; }

void ZMensagemHttp_salvaEmArquivo(ZMensagemHttp *m, const char *caminho) {
    // The message is appended; a null path or a file that cannot be opened does nothing.
    FILE *f = caminho != nullptr ? std::fopen(caminho, "a") : nullptr;
    if (f == nullptr) return;
    unsigned int n = 0;
    const char *linha = ZStream_strTam(m->primeiraLinha, &n);
    if (linha != nullptr) std::fwrite(linha, 1, n, f);
    std::fputs("\n", f);
    for (ZDIC_ITEM *it = ZDIC_inicio(m->header); it != ZDIC_fim(m->header); ZDIC_IT_anda(&it))
        std::fprintf(f, "%s: %s\n", ZDIC_IT_getChave(it), ZDIC_IT_getValor(it));
    std::fputs("\n", f);
    const char *corpo = ZStream_strTam(m->body, &n);
    if (corpo != nullptr) std::fwrite(corpo, 1, n, f);
    // Two line feeds separate this message from the next one appended.
    std::fputs("\n\n", f);
    std::fclose(f);
}

// ---- ZWebServer ----

int ZWebServer_setPorta(ZWebServer *w, int porta) {
    w->porta = porta;
    return porta;
}

ZTratadorWeb ZWebServer_setTratador(ZWebServer *w, void *contexto, ZTratadorHttp funcao) {
    // The previous handler and its context are returned so that a caller can restore them.
    ZTratadorWeb anterior = {w->contextoTratador, w->tratador};
    w->contextoTratador = contexto;
    w->tratador = funcao;
    return anterior;
}

void ZWebServer_setDiretorioBase(ZWebServer *w, const char *diretorio) {
    pvsoapsrv::troca_texto(&w->diretorioBase, diretorio);
}

void ZWebServer_run(ZObThread *t) {
    ZWebServer *eu = reinterpret_cast<ZWebServer *>(t);
    ZSocket *volatile ouvinte = nullptr;
    ZContextoTry fora;
    ZTRY(fora) {
        ZalocaObjeto((void *)&ouvinte, ZSocket_rtti);
        ZObLOG_masc_print(kLog, "ZWebServer_run(eu=%p):socket=%p.", static_cast<void *>(eu),
                          static_cast<void *>(ouvinte));
        while (ZObThread_isAlive(t)) {
            ZContextoTry c;
            ZTRY(c) {
                // A null here means no connection was accepted this time round the loop.
                ZSocket *novo = ZSocket_aceitaConexao(ouvinte, eu->porta);
                // The passagem slot passes one accepted socket to its thread. The child clears the
                // slot after taking the socket, and this loop waits for that, so the next accept
                // cannot overwrite a socket no thread has taken.
                __atomic_store_n(&eu->passagem, novo, __ATOMIC_RELEASE);
                if (novo != nullptr) {
                    ZObLOG_masc_print(kLog, "ZWebServer_run(eu=%p,socket=%p):aceitou %p.", static_cast<void *>(eu),
                                      static_cast<void *>(ouvinte), static_cast<void *>(novo));
                    // Counted before the thread starts, so that destruction waits for it even if
                    // it has not run yet.
                    __atomic_add_fetch(&eu->conexoes, 1, __ATOMIC_ACQ_REL);
                    ZexecutaThread(ZWebServer_trataConexao, eu);
                    while (__atomic_load_n(&eu->passagem, __ATOMIC_ACQUIRE) != nullptr) Zyield();
                    ZObLOG_masc_print(kLog, "ZWebServer_run(eu=%p):thread filho copiou!", static_cast<void *>(eu));
                }
            }
            ZCATCH(c, ZExc_rtti) {
                // A connection whose thread did not start is closed here.
                ZSocket *largada = __atomic_exchange_n(&eu->passagem, nullptr, __ATOMIC_ACQ_REL);
                if (largada != nullptr) {
                    ZliberaObjeto(largada);
                    __atomic_sub_fetch(&eu->conexoes, 1, __ATOMIC_ACQ_REL);
                }
                ZExc_descreve_no_log();
            }
            ZTRY_FIM(c);
            // Yielding each time round keeps the loop from monopolizing the processor while it
            // polls.
            Zyield();
        }
    }
    ZContextoTry_voltaContexto(&fora);
    ZliberaObjeto(ouvinte);
    ZContextoTry_finaliza(&fora);
}

void ZWebServer_trataConexao(void *arg) {
    ZWebServer *eu = static_cast<ZWebServer *>(arg);
    ZObLOG_masc_print(kLog, "ZWebServer_trataConexao(eu=%p)...", arg);
    // The socket is taken first and the slot cleared right after, which lets the accept loop go
    // on.
    ZSocket *volatile conexao = __atomic_load_n(&eu->passagem, __ATOMIC_ACQUIRE);
    __atomic_store_n(&eu->passagem, nullptr, __ATOMIC_RELEASE);
    ZContextoTry t;
    ZTRY(t) {
        // Passes repeat until one sends no response, which happens when the peer stops or a pass's
        // deadline runs out with nothing read.
        while (ZWebServer_trataUmaRequisicao(eu, conexao) != 0) {
        }
    }
    ZCATCH(t, ZExcNaoImplementado_rtti) {
        ZObLOG_masc_print(kLog, "ZWebServer_trataConexao(eu=%p): Not Implemented.", arg);
        envia_sem_falhar(conexao, "HTTP/1.1 501 Not Implemented.\n");
    }
    ZContextoTry_voltaContexto(&t);
    Zyield();
    ZliberaObjeto(conexao);
    ZObLOG_masc_print(kLog, "ZWebServer_trataConexao(eu=%p).", arg);
    // Last touch of the server: its destruction may go on from here.
    __atomic_sub_fetch(&eu->conexoes, 1, __ATOMIC_ACQ_REL);
    ZContextoTry_finaliza(&t);
}

// Serves requests from one connection until the deadline or a failed read, and returns 1 when at
// least one response was sent.
int ZWebServer_trataUmaRequisicao(ZWebServer *w, ZSocket *conexao) {
    ZObLOG_masc_print(kLog, "ZWebServer_trataUmaRequisicao(eu=%p,socket=%p)...", static_cast<void *>(w),
                      static_cast<void *>(conexao));
    ZMensagemHttp *volatile requisicao = nullptr;
    ZMensagemHttp *volatile resposta = nullptr;
    char *volatile alvo = nullptr;
    char *volatile metodo = nullptr;
    char *volatile versao = nullptr;
    volatile int respondeu = 0;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&requisicao, ZMensagemHttp_rtti);
        ZMensagemHttp_setSocket(requisicao, conexao);
        const time_t inicio = std::time(nullptr);
        const long prazo = static_cast<long>(inicio) + kSegundosPorPassada;
        while (ZMensagemHttp_obtemDoSocket(requisicao, prazo) != 0) {
            const char *linha = ZStream_str(requisicao->primeiraLinha);
            if (linha == nullptr) linha = "";
            // No token of the line can be longer than the line itself.
            const size_t n = std::strlen(linha) + 1;
            alvo = static_cast<char *>(ZalocaMemoria(n));
            metodo = static_cast<char *>(ZalocaMemoria(n));
            versao = static_cast<char *>(ZalocaMemoria(n));
            const int m = analisa_linha(linha, alvo, metodo, versao);
            ZalocaObjeto((void *)&resposta, ZMensagemHttp_rtti);
            ZMensagemHttp_setSocket(resposta, conexao);
            // These defaults are stored before the handler runs, so the handler may replace them.
            guarda(resposta->header, "Content-Type", "text/html; charset=ISO-8859-1");
            guarda(resposta->header, "Connection", "close");
            guarda_data(resposta, inicio);
            // The handler appends only the status text, for example "200 OK", to this prefix.
            ZStream_puts(resposta->primeiraLinha, "HTTP/1.1 ");
            if (m == PUT) {
                // The first line is cleared, so the full 501 line replaces the prefix rather than
                // following it.
                ZStream_clear(resposta->primeiraLinha);
                ZStream_puts(resposta->primeiraLinha, "HTTP/1.1 501 Not Implemented");
            } else {
                w->tratador(w->contextoTratador, alvo, requisicao, resposta);
            }
            // HEAD drops the body the handler wrote, so the Content-Length sent is 0.
            if (m == HEAD) ZStream_clear(resposta->body);
            ZMensagemHttp_enviaPeloSocket(resposta);
            respondeu = 1;
            ZliberaObjeto(resposta);
            resposta = nullptr;
            ZliberaMemoria(alvo);
            ZliberaMemoria(metodo);
            ZliberaMemoria(versao);
            // The pointers are cleared so the cleanup after the loop does not release them a
            // second time.
            alvo = metodo = versao = nullptr;
        }
    }
    // This cleanup also covers a pass stopped by an exception, which releases whatever the failed
    // request still held.
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(resposta);
    ZliberaMemoria(alvo);
    ZliberaMemoria(metodo);
    ZliberaMemoria(versao);
    ZliberaObjeto(requisicao);
    ZObLOG_masc_print(kLog, "ZWebServer_trataUmaRequisicao(eu=%p,socket=%p)=%d.", static_cast<void *>(w),
                      static_cast<void *>(conexao), respondeu);
    ZContextoTry_finaliza(&t);
    return respondeu;
}

void emiteArquivoOuDiretorio(void *contexto, const char *alvo, ZMensagemHttp *, ZMensagemHttp *resposta) {
    ZWebServer *eu = static_cast<ZWebServer *>(contexto);
    while (*alvo == '/' || *alvo == '\\') ++alvo;
    char caminho[kMaxCaminho];
    int n = -1;
    // Without a base directory nothing is served; a path that does not fit its buffer names no file either.
    if (eu->diretorioBase != nullptr)
        n = *alvo != '\0' ? std::snprintf(caminho, sizeof caminho, "%s/%s", eu->diretorioBase, alvo)
                          : std::snprintf(caminho, sizeof caminho, "%s", eu->diretorioBase);
    // Any ".." anywhere in the path is refused, "a..b" included.
    if (n >= 0 && static_cast<size_t>(n) < sizeof caminho && std::strstr(caminho, "..") != nullptr) {
        ZObLOG_masc_print(kLog, "emiteArquivoOuDiretorio(%s):proibido.", caminho);
        pvsoapsrv::responde_erro(resposta, 403, "Proibido", alvo, "403 Forbidden.");
        return;
    }
    FILE *volatile f = nullptr;
    // A path that did not fit its buffer never reaches fopen and is answered 404 below.
    if (n >= 0 && static_cast<size_t>(n) < sizeof caminho) f = std::fopen(caminho, "rb");
    if (f == nullptr) {
        pvsoapsrv::responde_erro(resposta, 404, "Inexistente", alvo, "404 File not found.");
        return;
    }
    ZContextoTry t;
    ZTRY(t) {
        struct stat st;
        if (fstat(fileno(f), &st) != 0) ZSOAP_THROW(ZExcIOError_rtti, "Falha obtendo status do arquivo.");
        // The body is reserved at the file's size before reading.
        ZStream_aloca(resposta->body, static_cast<unsigned int>(st.st_size));
        // Date becomes the file's modification time, replacing the request time stored earlier.
        guarda_data(resposta, st.st_mtime);
        char bloco[kBlocoArquivo];
        for (;;) {
            const size_t lidos = std::fread(bloco, 1, sizeof bloco, f);
            if (lidos > 0) ZStream_putBloco(resposta->body, bloco, static_cast<unsigned int>(lidos));
            // A short read ends the loop, and ferror tells a read error from the end of the file.
            if (lidos < sizeof bloco) {
                if (std::ferror(f)) ZSOAP_THROW(ZExcIOError_rtti, "Falha na leitura do arquivo.");
                break;
            }
        }
        ZObLOG_masc_print(kLog, "ZWebServer: %s servido.", caminho);
        ZStream_puts(resposta->primeiraLinha, "200 OK");
    }
    ZContextoTry_voltaContexto(&t);
    // The file is closed on both the normal and the exception path.
    std::fclose(f);
    ZContextoTry_finaliza(&t);
}

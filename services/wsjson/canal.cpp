// The channel: configuration, the engine context with its two protocols, the channel callback (parsing what
// arrives, queueing what goes out) and the exported operations.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "pvdict.h"
#include "wsjson_internal.h"

using namespace pvwsjson;

// The channel object: the engine context, settings filled by cria and le_cfg, and the receive
// queue that every connection of the channel protocol feeds and ZWSJSON_proximo_rx drains. espera
// is the wait passed to ZWSOCK_escala, cap_rx sizes rx, cap_tx sizes each session's own send
// queue, and json set to zero turns off JSON parsing so that received text is queued raw.
struct ZWSJSON {
    ZWSOCK_CTX *ctx;
    unsigned porta;
    unsigned opcoes;
    int nivel_log;
    int espera;
    int cap_rx;
    int cap_tx;
    Fila rx;
    char diretorio[256];
    int versao;
    int json;
    unsigned tls;
    char certificado[256];
    char chave_privada[256];
};

namespace {

// Shared by the protocol table and ZWSJSON_cli_conecta, so clients ask for the same protocol the
// server answers.
constexpr char kProtocolo[] = "morvath-websocket";

// What the channel keeps for each connection of its protocol.
struct Sessao {
    // Made on the first byte of a message and dropped after each complete tree or syntax error, so
    // it lives across receives while one tree is still open.
    ZJPARSER *parser;
    Fila tx;
    // Holds the bytes of a UTF-8 sequence split between two receives, so the conversion can finish
    // it on the next call.
    Utf8Pendente pendente;
};

int callback_canal(ZWSOCK_CNX *c, int motivo, void *sessao, void *in, int tam);
int callback_http(ZWSOCK_CNX *c, int motivo, void *sessao, void *in, int tam);

// The order matters: entry 1 is the channel protocol that broadcasts and ZWSJSON_tem_conexao refer
// to as &kProtocolos[1]. "http-only" asks for no session memory, so its callback gets none.
const ZWSOCK_PROTOC kProtocolos[2] = {
    {"http-only", callback_http, 0},
    {kProtocolo, callback_canal, sizeof(Sessao)},
};

// This is the channel pointer that cria handed to ZWSOCK_cria_ssl_contexto.
ZWSJSON *canal_de(ZWSOCK_CNX *c) { return static_cast<ZWSJSON *>(ZWSOCK_pega_ptr_aplic(c)); }

// The element belongs to the queue once queued. When the queue is full, its contents are freed
// here and the message is lost, with only a log line.
void poe_rx(ZWSJSON *canal, ZWSOCK_CNX *c, ZWSJSON_ELEMENTO e) {
    if (fila_poe(&canal->rx, e) != 0) {
        ZWSOCK_ctx_log_print(ZWSOCK_pega_contexto(c), 1, "fila rx cheia: mensagem descartada.");
        libera_conteudo(&e);
    }
}

// The text is converted to Latin-1 first, and the last chunk of a packet is flagged so a trailing
// partial sequence is settled. In raw mode the whole chunk becomes one zero-terminated copy, even
// when it is empty. In JSON mode the bytes go one by one to the parser, so one frame may yield
// several trees and a tree may span several frames.
void recebe(ZWSJSON *canal, ZWSOCK_CNX *c, Sessao *s, const uint8_t *bytes, int tam) {
    ZWSOCK_CTX *ctx = ZWSOCK_pega_contexto(c);
    std::string texto;
    utf8_para_latin1(&s->pendente, bytes, tam, ZWSOCK_bytes_restantes_no_pacote(c) == 0, &texto);
    if (canal->json == 0) {
        ZWSJSON_ELEMENTO e = {nullptr, 0};
        if (ZWSJSON_ocupa_elemento(&e, texto.data(), static_cast<int>(texto.size()), 0, 0, 1) == 0) poe_rx(canal, c, e);
        return;
    }
    for (size_t i = 0; i < texto.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(texto[i]);
        if (s->parser == nullptr) {
            s->parser = ZJPARSER_cria();
            if (s->parser == nullptr) {
                ZWSOCK_ctx_log_print(ctx, 1, "falha ao criar parser.");
                return;
            }
        }
        if (ZJPARSER_tratou_caracter(s->parser, b) == 0) {
            ZJPARSER_destroi(s->parser);
            s->parser = nullptr;
            // Only the parser is discarded. The loop goes on, so the next byte starts a new
            // message, and the rest of this text is parsed from scratch.
            ZWSOCK_ctx_log_print(ctx, 1, "falha na sintaxe(i=%d,0x%X).", static_cast<int>(i), b);
            continue;
        }
        ZJSON *arvore = nullptr;
        if (ZJPARSER_terminou(s->parser, &arvore) != 0) {
            poe_rx(canal, c, ZWSJSON_ELEMENTO{arvore, -1});
            ZJPARSER_destroi(s->parser);
            s->parser = nullptr;
        }
    }
}

// A copy of the text, as UTF-8, with room for the frame header before it and one byte after.
int enfileira(ZWSJSON *canal, Sessao *s, const char *texto, int tam) {
    std::string utf8;
    latin1_para_utf8(reinterpret_cast<const uint8_t *>(texto), tam, &utf8);
    ZWSJSON_ELEMENTO e = {nullptr, 0};
    if (ZWSJSON_ocupa_elemento(&e, utf8.data(), static_cast<int>(utf8.size()), ZWSOCK_TX_ANTES, ZWSOCK_TX_DEPOIS, 0) != 0) {
        return ZWSJSON_SEM_MEMORIA;
    }
    (void)canal;
    if (fila_poe(&s->tx, e) != 0) {
        ZWSJSON_libera_elemento(&e);
        return ZWSJSON_FILA_CHEIA;
    }
    return ZWSJSON_OK;
}

// Dispatches the engine's reasons for one channel connection and always returns 0. The session is
// set up on either side's ESTABLISHED reason, and its send queue takes cap_tx elements.
int trata(ZWSOCK_CNX *c, int motivo, Sessao *s, void *in, int tam) {
    ZWSJSON *canal = canal_de(c);
    ZWSOCK_CTX *ctx = ZWSOCK_pega_contexto(c);
    switch (motivo) {
        case ZWSOCK_CALLBACK_ESTABLISHED:
        case ZWSOCK_CALLBACK_CLIENT_ESTABLISHED:
            s->parser = nullptr;
            s->pendente = Utf8Pendente{};
            fila_cria(&s->tx, canal->cap_tx);
            break;
        case ZWSOCK_CALLBACK_CLOSED:
            ZJPARSER_destroi(s->parser);
            s->parser = nullptr;
            fila_destroi(&s->tx);
            break;
        case ZWSOCK_CALLBACK_RECEIVE:
        case ZWSOCK_CALLBACK_CLIENT_RECEIVE:
            recebe(canal, c, s, static_cast<const uint8_t *>(in), tam);
            // Asks for a writable turn after each receive, so replies queued meanwhile are
            // flushed.
            ZWSOCK_x_callback_on_writable(c);
            break;
        case ZWSOCK_CALLBACK_WRITABLE: {
            ZWSJSON_ELEMENTO e = {nullptr, 0};
            // With an empty queue nothing is requested, so the connection stays quiet until a
            // broadcast or receive asks again.
            if (fila_tira(&s->tx, &e) != 0) break;
            // Sends from past the reserved head room, e.tam bytes as a text frame. The element is
            // freed whether or not the send worked.
            if (ZWSOCK_x_envia(c, static_cast<unsigned char *>(e.ptr) + ZWSOCK_TX_ANTES, e.tam, ZWSOCK_TX_TEXT) != 0) {
                ZWSOCK_ctx_log_print(ctx, 1, "falha em ZWSOCK_x_envia.");
            }
            ZWSJSON_libera_elemento(&e);
            // More may wait; an empty queue asks for nothing, so that an idle channel waits in select.
            ZWSOCK_x_callback_on_writable(c);
            break;
        }
        // Runs for each connection when something is broadcast. A non-negative tam means in is
        // text; a negative one means in is a ZJSON tree, printed here. Writable is requested
        // before the failure is logged, so already queued elements still go out.
        case ZWSOCK_CALLBACK_BROADCAST: {
            int rc;
            if (tam >= 0) {
                rc = enfileira(canal, s, static_cast<const char *>(in), tam);
            } else {
                char *impresso = ZJSON_print(static_cast<const ZJSON *>(in), 0);
                if (impresso == nullptr) {
                    rc = ZWSJSON_JSON_PRINT_CNX;
                } else {
                    rc = enfileira(canal, s, impresso, static_cast<int>(std::strlen(impresso)));
                    ZJSON_free(impresso);
                }
            }
            ZWSOCK_x_callback_on_writable(c);
            if (rc != 0) ZWSOCK_ctx_log_print(ctx, 1, "falha %d ao colocar na fila tx.", rc);
            break;
        }
        default:
            break;
    }
    return 0;
}

// Reasons that come without a session are ignored. Any exception, such as a failed string
// allocation, is caught and logged, so none crosses into the engine.
int callback_canal(ZWSOCK_CNX *c, int motivo, void *sessao, void *in, int tam) {
    if (sessao == nullptr) return 0;
    try {
        return trata(c, motivo, static_cast<Sessao *>(sessao), in, tam);
    } catch (...) {
        ZWSOCK_ctx_log_print(ZWSOCK_pega_contexto(c), 1, "falha de memoria (motivo=%d).", motivo);
        return 0;
    }
}

// Only logs. in is printed as text just for ZWSOCK_CALLBACK_HTTP.
int callback_http(ZWSOCK_CNX *c, int motivo, void *, void *in, int) {
    ZWSOCK_CTX *ctx = ZWSOCK_pega_contexto(c);
    if (motivo == ZWSOCK_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER) {
        ZWSOCK_ctx_log_print(ctx, 3, "callback HTTP(motivo=%d:ZWSOCK_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER).", motivo);
    } else {
        const bool texto = in != nullptr && motivo == ZWSOCK_CALLBACK_HTTP;
        ZWSOCK_ctx_log_print(ctx, 3, "callback HTTP(%s,motivo=%d).", texto ? static_cast<const char *>(in) : "null", motivo);
    }
    return 0;
}

// Keys missing from the file keep the values cria set. Numbers go through strtol/strtoul
// unchecked, so text that is not a number gives 0. Texts are cut to the 256-byte fields. With no
// file name, "ZWSJSON.CFG" is read.
void le_cfg(ZWSJSON *canal, const char *arquivo) {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    ZDIC_le_de_arquivo(d, arquivo != nullptr ? arquivo : "ZWSJSON.CFG");
    auto inteiro = [d](const char *chave, int *campo) {
        if (const char *v = ZDIC_recupera(d, chave)) *campo = static_cast<int>(std::strtol(v, nullptr, 10));
    };
    auto sem_sinal = [d](const char *chave, unsigned *campo) {
        if (const char *v = ZDIC_recupera(d, chave)) *campo = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    };
    auto texto = [d](const char *chave, char *campo, size_t tam) {
        if (const char *v = ZDIC_recupera(d, chave)) std::snprintf(campo, tam, "%s", v);
    };
    sem_sinal("PORT", &canal->porta);
    texto("PATH_LOCAL", canal->diretorio, sizeof canal->diretorio);
    inteiro("NIVEL_LOG", &canal->nivel_log);
    inteiro("TIMEOUT", &canal->espera);
    inteiro("TAM_FILA_RX", &canal->cap_rx);
    inteiro("TAM_FILA_TX", &canal->cap_tx);
    sem_sinal("OPCOES", &canal->opcoes);
    inteiro("VERSAO_IETF", &canal->versao);
    inteiro("JSON", &canal->json);
    sem_sinal("SSL", &canal->tls);
    texto("CERTIFICADO", canal->certificado, sizeof canal->certificado);
    texto("CHAVE_PRIVADA", canal->chave_privada, sizeof canal->chave_privada);
    ZDIC_destroi(d);
    // One trailing slash goes: "www/" becomes "www", "a//" becomes "a/". An empty path becomes
    // ".".
    const size_t n = std::strlen(canal->diretorio);
    if (n > 0 && canal->diretorio[n - 1] == '/') canal->diretorio[n - 1] = '\0';
    if (canal->diretorio[0] == '\0') std::snprintf(canal->diretorio, sizeof canal->diretorio, ".");
}

// Defaults first, then the file, then floors: TIMEOUT 3 becomes 10, TAM_FILA_RX 4 becomes 16,
// TAM_FILA_TX 20 becomes 32. A client passes port 0 to the context. If the context fails, the
// object is deleted before any queue exists.
ZWSJSON *cria(const char *arquivo_cfg, int porta, bool servidor) {
    ZWSJSON *canal = new (std::nothrow) ZWSJSON();
    if (canal == nullptr) return nullptr;
    // le_cfg runs after this line, so a PORT key in the file overrides both this argument and
    // 8899.
    canal->porta = porta != 0 ? static_cast<unsigned>(porta) : 8899;
    canal->espera = 500;
    canal->cap_rx = 16;
    canal->cap_tx = 100;
    canal->versao = -1;
    canal->json = 1;
    std::snprintf(canal->diretorio, sizeof canal->diretorio, ".");
    le_cfg(canal, arquivo_cfg);
    if (canal->espera < 10) canal->espera = 10;
    if (canal->cap_rx < 16) canal->cap_rx = 16;
    if (canal->cap_tx < 32) canal->cap_tx = 32;
    ZWSOCK_log_muda_nivel(canal->nivel_log);
    canal->ctx = ZWSOCK_cria_ssl_contexto(servidor ? static_cast<int>(canal->porta) : 0, kProtocolos, 2, canal->opcoes,
                                          canal, canal->tls, canal->certificado, canal->chave_privada);
    if (canal->ctx == nullptr) {
        delete canal;
        return nullptr;
    }
    ZWSOCK_ctx_log_muda_identif(canal->ctx, "ZWSJSON");
    fila_cria(&canal->rx, canal->cap_rx);
    return canal;
}

}  // namespace

ZWSJSON *ZWSJSON_cria_B_servidor(const char *arquivo_cfg, int porta) { return cria(arquivo_cfg, porta, true); }
ZWSJSON *ZWSJSON_cria_servidor(void) { return ZWSJSON_cria_B_servidor(nullptr, 0); }
ZWSJSON *ZWSJSON_cria_B_cliente(const char *arquivo_cfg) { return cria(arquivo_cfg, 0, false); }
ZWSJSON *ZWSJSON_cria_cliente(void) { return ZWSJSON_cria_B_cliente(nullptr); }

// A null channel is ignored. The receive queue goes before the context, then the object itself.
void ZWSJSON_destroi(ZWSJSON *canal) {
    if (canal == nullptr) return;
    fila_destroi(&canal->rx);
    ZWSOCK_destroi(canal->ctx);
    delete canal;
}

// A null protocol becomes "!morvath-websocket". Success means only that the engine returned a
// connection object, not that the handshake has finished.
int ZWSJSON_cli_protoc_conecta(ZWSJSON *canal, const char *endereco, int porta, const char *protocolo) {
    if (canal == nullptr) return ZWSJSON_SEM_CONEXAO;
    ZWSOCK_CNX *c = ZWSOCK_cli_conecta(canal->ctx, endereco, porta, "/", endereco, ZWSOCK_nome_do_host_local(canal->ctx),
                                       protocolo != nullptr ? protocolo : "!morvath-websocket", canal->versao);
    return c != nullptr ? ZWSJSON_OK : ZWSJSON_SEM_CONEXAO;
}

int ZWSJSON_cli_conecta(ZWSJSON *canal, const char *endereco, int porta) {
    return ZWSJSON_cli_protoc_conecta(canal, endereco, porta, kProtocolo);
}

// Returns 1 for a null channel; otherwise one engine turn waiting at most espera milliseconds.
int ZWSJSON_escala(ZWSJSON *canal) { return canal != nullptr ? ZWSOCK_escala(canal->ctx, canal->espera) : 1; }

// Counts only connections of the channel protocol, not "http-only" ones.
int ZWSJSON_tem_conexao_ativa(ZWSJSON *canal) {
    return canal != nullptr ? ZWSOCK_protoc_tem_conexao(canal->ctx, &kProtocolos[1]) : 0;
}

int ZWSJSON_pega_porta(ZWSJSON *canal) { return canal != nullptr ? static_cast<int>(canal->porta) : 0; }

int ZWSJSON_rx_quantos(ZWSJSON *canal) { return canal != nullptr ? fila_quantos(&canal->rx) : 0; }

// The element passes to the caller, who frees it with ZWSJSON_libera_elemento. One with tam -1
// holds a ZJSON tree, which that call leaves alone.
int ZWSJSON_proximo_rx(ZWSJSON *canal, ZWSJSON_ELEMENTO *elemento) {
    if (canal == nullptr || elemento == nullptr) return ZWSJSON_FILA_VAZIA;
    ZWSJSON_ELEMENTO e;
    if (fila_tira(&canal->rx, &e) != 0) return ZWSJSON_FILA_VAZIA;
    *elemento = e;
    return ZWSJSON_OK;
}

// The null text is checked before the null channel, and a null channel reports success with
// nothing sent. Nothing is queued here: each connection copies the text in its BROADCAST callback,
// and per-connection failures are only logged. A tree is printed once and broadcast as text.
int ZWSJSON_envia(ZWSJSON *canal, const void *texto, int tam) {
    if (texto == nullptr) return ZWSJSON_SEM_TEXTO;
    if (canal == nullptr) return ZWSJSON_OK;
    if (tam >= 0) {
        ZWSOCK_protoc_broadcast(canal->ctx, &kProtocolos[1], const_cast<void *>(texto), tam);
        return ZWSJSON_OK;
    }
    char *impresso = ZJSON_print(static_cast<const ZJSON *>(texto), 0);
    if (impresso == nullptr) return ZWSJSON_JSON_PRINT;
    ZWSOCK_protoc_broadcast(canal->ctx, &kProtocolos[1], impresso, static_cast<int>(std::strlen(impresso)));
    ZJSON_free(impresso);
    return ZWSJSON_OK;
}

int ZWSJSON_json_envia(ZWSJSON *canal, const ZJSON *arvore) { return ZWSJSON_envia(canal, arvore, -1); }

// The buffer is sized from fstat. A short read returns ZWSJSON_ARQ_LEITURA without sending, and an
// empty file sends an empty text.
int ZWSJSON_tx_arquivo(ZWSJSON *canal, const char *caminho) {
    FILE *f = caminho != nullptr ? std::fopen(caminho, "rb") : nullptr;
    if (f == nullptr) return ZWSJSON_ARQ_ABRIR;
    struct stat st;
    const long tam = fstat(fileno(f), &st) == 0 ? static_cast<long>(st.st_size) : -1;
    char *buffer = tam >= 0 ? static_cast<char *>(std::malloc(static_cast<size_t>(tam) + 1)) : nullptr;
    if (buffer == nullptr) {
        std::fclose(f);
        return ZWSJSON_ARQ_MEMORIA;
    }
    const size_t lidos = std::fread(buffer, 1, static_cast<size_t>(tam), f);
    std::fclose(f);
    int rc = ZWSJSON_ARQ_LEITURA;
    if (lidos == static_cast<size_t>(tam)) rc = ZWSJSON_envia(canal, buffer, static_cast<int>(tam));
    std::free(buffer);
    return rc;
}

// A negative tam copies nothing and keeps the source pointer, as for parsed trees. Otherwise the
// layout is head room, text, optional zero, then tail. For example, tam 5, antes 10, depois 4 and
// termina 1 allocate 20 bytes, with the text at 10 to 14 and the zero at 15.
int ZWSJSON_ocupa_elemento(ZWSJSON_ELEMENTO *elemento, const void *fonte, int tam, int antes, int depois, int termina) {
    if (elemento == nullptr) return ZWSJSON_SEM_MEMORIA;
    if (tam < 0) {
        elemento->ptr = const_cast<void *>(fonte);
        elemento->tam = tam;
        return ZWSJSON_OK;
    }
    const size_t total = static_cast<size_t>(tam) + static_cast<size_t>(antes) + static_cast<size_t>(depois) +
                         (termina != 0 ? 1 : 0);
    char *buffer = static_cast<char *>(std::malloc(total > 0 ? total : 1));
    if (buffer == nullptr) return ZWSJSON_SEM_MEMORIA;
    if (tam > 0) std::memcpy(buffer + antes, fonte, static_cast<size_t>(tam));
    if (termina != 0) buffer[antes + tam] = '\0';
    elemento->ptr = buffer;
    elemento->tam = tam;
    return ZWSJSON_OK;
}

// Frees only buffers the element owns (tam >= 0), then clears both fields, so calling it twice is
// harmless.
ZWSJSON_ELEMENTO *ZWSJSON_libera_elemento(ZWSJSON_ELEMENTO *elemento) {
    if (elemento == nullptr) return nullptr;
    if (elemento->tam >= 0) std::free(elemento->ptr);
    elemento->ptr = nullptr;
    elemento->tam = 0;
    return elemento;
}

int ZWSJSON_log_zipa(struct ZZIP_SESSAO **sessao) { return ZWSOCK_log_zipa(sessao); }

// The byte-wise header parser, the dispatch of what a connection receives (ZWSOCKL_parse), plain HTTP requests
// and the policy-file answer.
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "wsock_internal.h"

using namespace pvwsock;

namespace {

// Indexed by the ZWSOCK_CAMPO_* entries, so the order must follow theirs. "CORPO" is never matched
// against a name. "\r\n" is the blank line that ends the head.
constexpr const char *kNomes[ZWSOCK_NUM_CAMPOS] = {
    "GET ",
    "POST ",
    "CORPO",
    "Content-Length:",
    "Host:",
    "Connection:",
    "Sec-WebSocket-Key1:",
    "Sec-WebSocket-Key2:",
    "Sec-WebSocket-Protocol:",
    "Upgrade:",
    "Origin:",
    "Sec-WebSocket-Draft:",
    "\r\n",
    "Sec-WebSocket-Key:",
    "Sec-WebSocket-Version:",
    "Sec-WebSocket-Origin:",
    "Sec-WebSocket-Extensions:",
    "Sec-WebSocket-Accept:",
    "Sec-WebSocket-Nonce:",
    "HTTP/1.1 ",
};

// Written over an entry's text when it cannot grow, so the log shows the loss instead of a cut
// value.
constexpr char kPoucaMemoria[] = "!!! Pouca memoria !!!";
// 22 characters; parse compares exactly these, without the NUL.
constexpr char kPedidoPolitica[] = "<policy-file-request/>";

// Makes room for one more byte and the terminating NUL; false when the entry cannot grow.
bool cresce(ZWSOCK_CAMPO &campo) {
    // The first allocation is 256 bytes, and each later one adds 1024. At least two free bytes
    // always remain for the new byte and its NUL.
    if (campo.texto != nullptr && campo.capacidade - campo.tam >= 2) return true;
    const int nova = campo.texto == nullptr ? 256 : campo.capacidade + 1024;
    char *t = static_cast<char *>(std::realloc(campo.texto, static_cast<size_t>(nova)));
    if (t == nullptr) return false;
    campo.texto = t;
    campo.capacidade = nova;
    return true;
}

bool acrescenta(ZWSOCK_CAMPO &campo, uint8_t b) {
    if (!cresce(campo)) return false;
    campo.texto[campo.tam++] = static_cast<char>(b);
    campo.texto[campo.tam] = '\0';
    return true;
}

// sizeof kPoucaMemoria is 22 with its NUL. The marker is copied only into a buffer larger than
// that. Either way the rest of the line is skipped.
void sem_memoria(ZWSOCK_CNX *c, ZWSOCK_CAMPO &campo) {
    if (campo.capacidade > static_cast<int>(sizeof kPoucaMemoria)) {
        std::memcpy(campo.texto, kPoucaMemoria, sizeof kPoucaMemoria);
        campo.tam = static_cast<int>(sizeof kPoucaMemoria) - 1;
    }
    c->estado_parser = kParserPulando;
}

// True only when a Sec-WebSocket-Version entry exists and its number is above 3, for example 13.
bool sobe_versao(const ZWSOCK_CNX *c) {
    const ZWSOCK_CAMPO &v = c->campos[ZWSOCK_CAMPO_VERSION];
    return v.texto != nullptr && std::atoi(v.texto) > 3;
}

// Runs after every name byte. A name matches as soon as its exact length and text equal a known
// one (case-insensitively), so "Host:" matches on its fifth byte. A blank line matches "\r\n"
// after two bytes. Sec-WebSocket-Origin is stored as Origin. An unknown name ending in ':' makes
// the rest of the line skipped.
void fim_do_nome(ZWSOCK_CNX *c) {
    for (int i = 0; i < ZWSOCK_NUM_CAMPOS; ++i) {
        if (i == ZWSOCK_CAMPO_CORPO) continue;
        const size_t n = std::strlen(kNomes[i]);
        if (static_cast<size_t>(c->tam_nome) != n || strncasecmp(c->nome, kNomes[i], n) != 0) continue;
        const int linha = i == ZWSOCK_CAMPO_WS_ORIGIN ? ZWSOCK_CAMPO_ORIGIN : i;
        ZWSOCK_CAMPO &campo = c->campos[linha];
        if (campo.texto == nullptr && !cresce(campo)) {
            c->estado_parser = kParserPulando;
            return;
        }
        campo.texto[campo.tam] = '\0';
        c->estado_parser = linha;
        // With no Upgrade, or with a version above 3, the head ends here. Otherwise the state
        // stays on the challenge entry to gather the raw challenge bytes.
        if (linha == ZWSOCK_CAMPO_DESAFIO) {
            // The blank line: the head ends here unless a draft-76 challenge follows it.
            if (c->campos[ZWSOCK_CAMPO_UPGRADE].texto == nullptr || sobe_versao(c) || c->versao > 3) {
                // For newer versions the empty challenge entry is freed, so tem_campo reports it
                // absent.
                if (sobe_versao(c)) {
                    std::free(campo.texto);
                    campo = ZWSOCK_CAMPO{nullptr, 0, 0};
                }
                c->estado_parser = kParserCompleto;
            }
        }
        return;
    }
    if (c->tam_nome > 0 && c->nome[c->tam_nome - 1] == ':') c->estado_parser = kParserPulando;
}

// Entries longer than 112 bytes are dumped rather than printed inline.
void log_campos(ZWSOCK_CNX *c) {
    for (int i = 0; i < ZWSOCK_NUM_CAMPOS; ++i) {
        const ZWSOCK_CAMPO &campo = c->campos[i];
        if (campo.texto == nullptr) continue;
        if (i == ZWSOCK_CAMPO_DESAFIO) {
            log_ctx(c->ctx, 1, "%2d:\"\\r\\n\".", i);
        } else if (campo.tam == 0) {
            log_ctx(c->ctx, 1, "%2d:\"%s\".", i, kNomes[i]);
        } else if (campo.tam <= 112) {
            log_ctx(c->ctx, 1, "%2d:\"%s %*.*s\".", i, kNomes[i], campo.tam, campo.tam, campo.texto);
        } else {
            txt_dump_ctx(c->ctx, 1, kNomes[i], campo.texto, campo.tam);
        }
    }
}

// A GET passes its path with length 0. A POST with a body passes "path?body" and its length.
// Example: "/a" and "x=1" give "/a?x=1", n = 2+3+1 = 6, and 7 bytes are allocated. Afterwards the
// connection waits for a new request.
void pedido_http(ZWSOCK_CNX *c) {
    log_campos(c);
    ZWSOCK_CALLBACK cb = c->protocolo != nullptr ? c->protocolo->callback : nullptr;
    if (cb != nullptr) {
        const ZWSOCK_CAMPO &get = c->campos[ZWSOCK_CAMPO_GET];
        const ZWSOCK_CAMPO &post = c->campos[ZWSOCK_CAMPO_POST];
        const ZWSOCK_CAMPO &corpo = c->campos[ZWSOCK_CAMPO_CORPO];
        if (get.texto != nullptr) {
            if (cb(c, ZWSOCK_CALLBACK_HTTP, c->sessao, get.texto, 0) != 0) log_ctx(c->ctx, 1, "Callback HTTP GET falhou.");
        } else if (post.texto != nullptr && corpo.tam > 0) {
            const size_t n = static_cast<size_t>(post.tam) + static_cast<size_t>(corpo.tam) + 1;
            char *texto = static_cast<char *>(std::malloc(n + 1));
            if (texto == nullptr) {
                log_ctx(c->ctx, 1, "Falha ao alocar %lu bytes para callback HTTP POST.", static_cast<unsigned long>(n + 1));
            } else {
                std::memcpy(texto, post.texto, static_cast<size_t>(post.tam));
                texto[post.tam] = '?';
                std::memcpy(texto + post.tam + 1, corpo.texto, static_cast<size_t>(corpo.tam));
                texto[n] = '\0';
                if (cb(c, ZWSOCK_CALLBACK_HTTP, c->sessao, texto, static_cast<int>(n)) != 0) {
                    log_ctx(c->ctx, 1, "Callback HTTP POST falhou.");
                }
                std::free(texto);
            }
        } else if (post.texto != nullptr) {
            if (cb(c, ZWSOCK_CALLBACK_HTTP, c->sessao, post.texto, 0) != 0) log_ctx(c->ctx, 1, "Callback HTTP POST falhou.");
        } else {
            log_ctx(c->ctx, 1, "HTTP diferente de GET e de POST.");
        }
    }
    c->estado = kEsperandoPedido;
}

// The protocol that an upgrade request asks for: by exact name, or the first without name.
ZWSOCK_PROTOC *protocolo_pedido(ZWSOCK_CNX *c) {
    const char *pedido = c->campos[ZWSOCK_CAMPO_PROTOCOL].texto;
    for (int i = 0; i < c->ctx->num_protocolos; ++i) {
        ZWSOCK_PROTOC &p = c->ctx->protocolos[i];
        if (pedido == nullptr ? p.nome == nullptr : (p.nome != nullptr && std::strcmp(p.nome, pedido) == 0)) return &p;
    }
    return nullptr;
}

// Picks the protocol, then reads the version. The application may refuse through the filter
// callback, which receives the whole entry array. The handshake runs by version, then any frame
// bytes read along with the head are processed.
int pedido_upgrade(ZWSOCK_CNX *c) {
    ZWSOCK_PROTOC *p = protocolo_pedido(c);
    if (p == nullptr) {
        const char *pedido = c->campos[ZWSOCK_CAMPO_PROTOCOL].texto;
        log_ctx(c->ctx, 1, "[%s]Protocolo nao suportado.", pedido != nullptr ? pedido : "?");
        return -1;
    }
    c->protocolo = p;
    const ZWSOCK_CAMPO &versao = c->campos[ZWSOCK_CAMPO_VERSION];
    c->versao = versao.texto != nullptr ? std::atoi(versao.texto) : 0;
    if (p->callback(c, ZWSOCK_CALLBACK_FILTER_PROTOCOL_CONNECTION, c->campos, nullptr, 0) != 0) {
        log_ctx(c->ctx, 1, "[%s]Conexao recusada pelo aplicativo.", p->nome != nullptr ? p->nome : "");
        return -1;
    }
    int rc;
    switch (c->versao) {
        case 0:
            escolhe_desmascara(c, 0);
            rc = handshake_00(c);
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 13:
            escolhe_desmascara(c, c->versao);
            log_ctx(c->ctx, 3, "ZWSOCKL_parse calling handshake_04.");
            rc = handshake_0405(c);
            break;
        default:
            log_ctx(c->ctx, 1, "Unknown client spec version %d.", c->versao);
            return -1;
    }
    if (rc != 0) return -1;
    log_ctx(c->ctx, 1, "accepted v%02d connection.", c->versao);
    // Frame bytes that came in the same chunk as the end of the request are not lost.
    ZWSOCK_CAMPO &corpo = c->campos[ZWSOCK_CAMPO_CORPO];
    // Bytes gathered after the head as CORPO are really the first frames once the connection is
    // open.
    if (corpo.tam > 0 && c->estado == kAberto) {
        const int n = corpo.tam;
        // The length is cleared before the call so those bytes are never handed over twice.
        corpo.tam = 0;
        return receptor_servidor(c, reinterpret_cast<const uint8_t *>(corpo.texto), n);
    }
    return 0;
}

}  // namespace

namespace pvwsock {

// Returns false only on the size limits, and the caller then closes the connection. Every byte
// counts toward kMaxCabecalho until the head is complete.
bool trata_byte_cabecalho(ZWSOCK_CNX *c, uint8_t b) {
    if (c->estado_parser != kParserCompleto && ++c->tam_cabecalho > kMaxCabecalho) {
        log_ctx(c->ctx, 1, "Cabecalho maior que %d bytes; conexao fechada.", kMaxCabecalho);
        return false;
    }
    const int e = c->estado_parser;
    if (e == kParserNome) {
        // A name longer than 63 bytes cannot match anything, so the rest of its line is skipped.
        if (c->tam_nome >= 63) {
            c->estado_parser = kParserPulando;
            return true;
        }
        c->nome[c->tam_nome++] = static_cast<char>(b);
        c->nome[c->tam_nome] = '\0';
        fim_do_nome(c);
        return true;
    }
    if (e == kParserPulando) {
        if (b == '\r') c->estado_parser = kParserCR;
        return true;
    }
    // Only CR followed by LF starts a new name. A CR followed by anything else sends the parser
    // back to skipping.
    if (e == kParserCR) {
        if (b == '\n') {
            c->estado_parser = kParserNome;
            c->tam_nome = 0;
        } else {
            c->estado_parser = kParserPulando;
        }
        return true;
    }
    // After the head, bytes go to CORPO up to kMaxCorpo. A larger body closes the connection.
    if (e == kParserCompleto) {
        ZWSOCK_CAMPO &corpo = c->campos[ZWSOCK_CAMPO_CORPO];
        if (corpo.tam >= kMaxCorpo) {
            log_ctx(c->ctx, 1, "Corpo maior que %d bytes; conexao fechada.", kMaxCorpo);
            return false;
        }
        if (!acrescenta(corpo, b)) sem_memoria(c, corpo);
        c->estado_parser = kParserCompleto;
        return true;
    }
    if (e < 0 || e >= ZWSOCK_NUM_CAMPOS) {
        c->estado_parser = kParserPulando;
        return true;
    }
    ZWSOCK_CAMPO &campo = c->campos[e];
    // Challenge bytes are kept raw, CR and spaces included. The head completes at 8 bytes on a
    // server and at 16 on a client awaiting the response.
    if (e == ZWSOCK_CAMPO_DESAFIO) {
        if (!acrescenta(campo, b)) {
            sem_memoria(c, campo);
            return true;
        }
        const int completo = c->modo == kClienteEsperandoResposta ? 16 : 8;
        if (campo.tam >= completo) c->estado_parser = kParserCompleto;
        return true;
    }
    // Spaces right after the name are dropped, so "Host: x" stores "x".
    if (b == ' ' && campo.tam == 0) return true;
    // For GET and POST the value ends at its first space, so "GET /p HTTP/1.1" keeps "/p".
    if (b == ' ' && (e == ZWSOCK_CAMPO_GET || e == ZWSOCK_CAMPO_POST)) {
        c->estado_parser = kParserPulando;
        return true;
    }
    if (b == '\r') {
        c->estado_parser = kParserCR;
        return true;
    }
    if (campo.tam >= kMaxLinha) {
        log_ctx(c->ctx, 1, "Linha de cabecalho maior que %d bytes; conexao fechada.", kMaxLinha);
        return false;
    }
    if (!acrescenta(campo, b)) sem_memoria(c, campo);
    return true;
}

bool tem_campo(const ZWSOCK_CNX *c, int linha) { return c->campos[linha].texto != nullptr; }

// The reply carries the context's port and is sent with its terminating NUL (n + 1 bytes).
void politica(ZWSOCK_CNX *c, const uint8_t *bytes, int tam) {
    dump_ctx(c->ctx, 9, "Rx", bytes, tam);
    char resposta[160];
    const int n = std::snprintf(resposta, sizeof resposta,
                                "<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"%d\" /></cross-domain-policy>",
                                c->ctx->porta);
    dump_ctx(c->ctx, 9, "Resp", resposta, n + 1);
    envia_tudo(c, resposta, static_cast<size_t>(n) + 1);
}

// Open connections go straight to the frame receivers. Closed or closing ones drop what arrives.
// Everything else feeds the header parser byte by byte.
int parse(ZWSOCK_CNX *c, const uint8_t *bytes, int tam) {
    switch (c->estado) {
        case kAberto: {
            const int rc = c->modo == kCliente ? receptor_cliente(c, bytes, tam) : receptor_servidor(c, bytes, tam);
            if (rc < 0) {
                fecha_e_libera(c, 0);
                return -1;
            }
            return 0;
        }
        case kFechado:
        case kClienteNaoAberto:
        case kFechando:
            return 0;
        case kEsperandoPedido:
            // Only on a serving connection waiting for a request, and only when the chunk has more
            // than the 22 request bytes and starts with them.
            if (c->modo == kServindo && tam > 22 &&
                std::memcmp(bytes, kPedidoPolitica, sizeof kPedidoPolitica - 1) == 0) {
                politica(c, bytes, tam);
                return 0;
            }
            // Each request starts from empty entries, so that nothing of an earlier one is taken for it.
            esvazia_campos(c);
            c->estado = kLendoCabecalho;
            c->estado_parser = kParserNome;
            c->tam_nome = 0;
            break;
        default:
            break;
    }
    dump_ctx(c->ctx, 9, "Parser", bytes, tam);
    for (int i = 0; i < tam; ++i) {
        if (!trata_byte_cabecalho(c, bytes[i])) {
            fecha_e_libera(c, 0);
            return -1;
        }
    }
    // With a Content-Length, the request waits until the body has at least that many bytes. A
    // declared length above kMaxCorpo closes the connection at once.
    if (c->estado_parser != kParserCompleto) return 0;
    const ZWSOCK_CAMPO &tamanho = c->campos[ZWSOCK_CAMPO_CONTENT_LENGTH];
    if (tamanho.texto != nullptr) {
        const long esperado = std::atol(tamanho.texto);
        if (esperado > kMaxCorpo) {
            log_ctx(c->ctx, 1, "Corpo maior que %d bytes; conexao fechada.", kMaxCorpo);
            fecha_e_libera(c, 0);
            return -1;
        }
        if (c->campos[ZWSOCK_CAMPO_CORPO].tam < esperado) {
            log_ctx(c->ctx, 3, "pegando corpo (%d de %d).", c->campos[ZWSOCK_CAMPO_CORPO].tam, static_cast<int>(esperado));
            return 0;
        }
    }
    log_ctx(c->ctx, 3, "parsing complete.");
    // Only a head carrying both Upgrade and Connection is treated as a WebSocket upgrade. Any
    // other request goes to the HTTP callback.
    if (!tem_campo(c, ZWSOCK_CAMPO_UPGRADE) || !tem_campo(c, ZWSOCK_CAMPO_CONNECTION)) {
        pedido_http(c);
        return 0;
    }
    if (pedido_upgrade(c) != 0) {
        fecha_e_libera(c, 0);
        return -1;
    }
    return 0;
}

}  // namespace pvwsock

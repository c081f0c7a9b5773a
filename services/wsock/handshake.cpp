// The handshakes: the server's answers to draft 76 and to versions 4 to 13, the client's request and the check
// of the server's answer.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wsock_internal.h"

using namespace pvwsock;

namespace {

// Upper bound for the client's handshake key: handshake_0405 refuses a key of 128 characters or
// more before copying it into c->chave.
constexpr int kMaxChave = 128;

// Returns the parsed text of header slot linha, or nullptr when that header was not received;
// every presence check below relies on that nullptr.
const char *texto(const ZWSOCK_CNX *c, int linha) { return c->campos[linha].texto; }

// The draft-76 key number: its digits divided by its spaces, which must divide them exactly.
bool interpret_key(const char *chave, uint32_t *numero) {
    // Only digits and spaces count and any other character is skipped. Example: "12 34 " gives
    // digits "1234" and 2 spaces, so the number is 617; "1 2 3" gives 123 with 2 spaces, leaves a
    // remainder and fails.
    char digitos[24];
    int n = 0;
    unsigned long espacos = 0;
    for (const char *p = chave; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') {
            // At most 19 digits are kept, which keeps the value below the unsigned long long
            // limit, so strtoull cannot overflow.
            if (n >= 19) return false;
            digitos[n++] = *p;
        } else if (*p == ' ') {
            ++espacos;
        }
    }
    digitos[n] = '\0';
    // No digits or no spaces is refused; zero spaces would otherwise be a division by zero below.
    if (n == 0 || espacos == 0) return false;
    const unsigned long long valor = std::strtoull(digitos, nullptr, 10);
    if (valor % espacos != 0) return false;
    *numero = static_cast<uint32_t>(valor / espacos);
    return true;
}

// Writes v big-endian: 0x01020304 becomes the bytes 01 02 03 04, the order the draft-76 digest
// input needs.
void poe_be32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Frees the session and clears the pointer, so a later aloca_sessao allocates again and a repeated
// free is harmless.
void libera_sessao(ZWSOCK_CNX *c) {
    std::free(c->sessao);
    c->sessao = nullptr;
}

// Sends the whole answer and only then arms the data timeout; on a write failure it logs and
// returns false, and the handshakes then return -1 without opening.
bool envia_resposta(ZWSOCK_CNX *c, const char *resposta, size_t n) {
    if (envia_tudo(c, resposta, n) != 0) {
        log_ctx(c->ctx, 1, "ERROR writing to socket");
        return false;
    }
    arma_timeout(c, kTimeoutDados, 120);
    return true;
}

// The receiver is reset before the ESTABLISHED callback, which gets the session block allocated by
// aloca_sessao (nullptr when the protocol asks for none).
void abre_servida(ZWSOCK_CNX *c) {
    c->estado = kAberto;
    reinicia_receptor(c);
    c->protocolo->callback(c, ZWSOCK_CALLBACK_ESTABLISHED, c->sessao, nullptr, 0);
}

// The expected accept value: SHA-1 over the key followed by kSufixoAccept (the third piece empty),
// then base64 of the 20-byte digest.
void aceite_esperado(const char *chave, char *saida, int tam_saida) {
    uint8_t hash[20];
    sha1_3(chave, std::strlen(chave), kSufixoAccept, std::strlen(kSufixoAccept), nullptr, 0, hash);
    base64_codifica(hash, 20, saida, tam_saida);
}

// Version-4 masking key: SHA-1 over the handshake key, the nonce and kSufixoMascara04, written
// into c->chave_mascara; the server runs it after making its nonce, the client after reading the
// server's.
void chave_mascara_04(ZWSOCK_CNX *c, const char *nonce) {
    sha1_3(c->chave, std::strlen(c->chave), nonce, std::strlen(nonce), kSufixoMascara04, std::strlen(kSufixoMascara04),
           c->chave_mascara);
}

// Inserts count characters into the key text (room for 40) as the draft-76 client does: random printable
// ones, or spaces.
void insere(char *chave, int quantos, uint32_t semente, bool espacos) {
    // pos starts at 1, so the first character is never displaced and the key never begins with an
    // inserted character.
    size_t tam = std::strlen(chave);
    size_t pos = 1;
    for (int i = 0; i < quantos; ++i) {
        // An odd seed skips one more existing character, spreading the insertions; pos never
        // passes the end of the text.
        if ((semente & 1) != 0 && pos < tam) ++pos;
        // Filler characters fall in 33 to 47, none of them a digit or a space, so interpret_key on
        // the other side still finds the same digits and space count.
        const char ch = espacos ? ' ' : static_cast<char>(33 + ((semente & 0xFFFF) >> 1) % 15);
        // Moves the tail, terminator included, one place right to open a gap at pos; a 10-digit
        // number plus 12 fillers and 12 spaces is 34 characters, within the 40 of room.
        std::memmove(chave + pos + 1, chave + pos, tam - pos + 1);
        chave[pos] = ch;
        ++tam;
        ++pos;
        semente >>= espacos ? 1 : 2;
    }
}

// Appends formatted text at *pos within the buffer's end; false when it does not fit.
bool escreve(char *&pos, char *fim, const char *formato, ...) __attribute__((format(printf, 3, 4)));
// vsnprintf reports the full length even when it truncates, so n equal to or above the room left
// means the text did not fit; pos moves only on success.
bool escreve(char *&pos, char *fim, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int n = std::vsnprintf(pos, static_cast<size_t>(fim - pos), formato, args);
    va_end(args);
    if (n < 0 || n >= fim - pos) return false;
    pos += n;
    return true;
}

// Splits a comma-separated list, skipping leading spaces and commas and trimming trailing spaces,
// then compares exactly and case-sensitively. Example: "chat, echo " with "echo": "chat" fails,
// then ", " is skipped and "echo " trims to "echo" and matches.
bool lista_contem(const char *lista, const char *nome) {
    const size_t n = std::strlen(nome);
    const char *p = lista;
    while (*p != '\0') {
        while (*p == ' ' || *p == ',') ++p;
        const char *fim = p;
        while (*fim != '\0' && *fim != ',') ++fim;
        const char *fim_nome = fim;
        while (fim_nome > p && fim_nome[-1] == ' ') --fim_nome;
        // n > 0 keeps an empty name from matching an empty token such as the one between ",,".
        if (static_cast<size_t>(fim_nome - p) == n && std::strncmp(p, nome, n) == 0 && n > 0) return true;
        p = fim;
    }
    return false;
}

// Reports the failure to the client callback, closes and frees c, and returns 1; after this c must
// not be touched.
int falha_cliente(ZWSOCK_CNX *c) {
    if (c->cli_callback != nullptr) c->cli_callback(c, ZWSOCK_CALLBACK_CLIENT_CONNECTION_ERROR, nullptr, nullptr, 0);
    fecha_e_libera(c, 0);
    return 1;
}

}  // namespace

namespace pvwsock {

// Allocates a zeroed session of the protocol's tam_sessao; an existing session, no protocol or a
// size of zero return true with nothing allocated.
bool aloca_sessao(ZWSOCK_CNX *c) {
    if (c->sessao != nullptr || c->protocolo == nullptr || c->protocolo->tam_sessao == 0) return true;
    c->sessao = std::calloc(1, c->protocolo->tam_sessao);
    if (c->sessao == nullptr) {
        log_ctx(c->ctx, 1, "Out of memory for conn user space.");
        return false;
    }
    return true;
}

// Draft-76 server answer. Origin, Host, both keys and a challenge of at least 8 bytes are
// required; any missing gives -1 before anything is allocated.
int handshake_00(ZWSOCK_CNX *c) {
    const char *origin = texto(c, ZWSOCK_CAMPO_ORIGIN);
    const char *host = texto(c, ZWSOCK_CAMPO_HOST);
    const ZWSOCK_CAMPO &desafio = c->campos[ZWSOCK_CAMPO_DESAFIO];
    const char *key1 = texto(c, ZWSOCK_CAMPO_KEY1);
    const char *key2 = texto(c, ZWSOCK_CAMPO_KEY2);
    if (origin == nullptr || host == nullptr || desafio.texto == nullptr || desafio.tam < 8 || key1 == nullptr ||
        key2 == nullptr) {
        return -1;
    }
    // The session is allocated before the answer buffer, so every later failure path frees it
    // again.
    if (!aloca_sessao(c)) return -1;
    const char *path = texto(c, ZWSOCK_CAMPO_GET) != nullptr ? texto(c, ZWSOCK_CAMPO_GET) : "";
    const char *protocolo = texto(c, ZWSOCK_CAMPO_PROTOCOL);
    // Buffer size: the lengths of every echoed header plus 256 for the fixed text and the 16-byte
    // digest.
    const size_t tam = c->campos[ZWSOCK_CAMPO_CONNECTION].tam + c->campos[ZWSOCK_CAMPO_UPGRADE].tam +
                       std::strlen(host) + std::strlen(origin) + std::strlen(path) +
                       (protocolo != nullptr ? std::strlen(protocolo) : 0) + 256;
    char *resposta = static_cast<char *>(std::malloc(tam));
    if (resposta == nullptr) {
        log_ctx(c->ctx, 1, "Out of memory for response buffer.");
        libera_sessao(c);
        return -1;
    }
    uint32_t k1 = 0, k2 = 0;
    if (!interpret_key(key1, &k1) || !interpret_key(key2, &k2)) {
        // Parses key1 again only to name in the log whichever key failed.
        log_ctx(c->ctx, 1, "interpret_key(%s) falhou.", interpret_key(key1, &k1) ? key2 : key1);
        std::free(resposta);
        libera_sessao(c);
        return -1;
    }
    int n = std::snprintf(resposta, tam,
                          "HTTP/1.1 101 WebSocket Protocol Handshake\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Origin: %s\r\nSec-WebSocket-Location: %s://%s%s\r\n",
                          origin, "ws", host, path);
    // n grows by each piece written; the blank line ends the header and the binary digest follows
    // it directly.
    if (protocolo != nullptr) n += std::snprintf(resposta + n, tam - n, "Sec-WebSocket-Protocol: %s\r\n", protocolo);
    n += std::snprintf(resposta + n, tam - n, "\r\n");
    uint8_t entrada[16];
    poe_be32(entrada, k1);
    poe_be32(entrada + 4, k2);
    std::memcpy(entrada + 8, desafio.texto, 8);
    // Digest input is the two key numbers big-endian followed by the 8 challenge bytes; the
    // 16-byte MD5 lands right after the header text.
    md5(entrada, sizeof entrada, reinterpret_cast<uint8_t *>(resposta) + n);
    n += 16;
    txt_dump_ctx(c->ctx, 6, "Resposta", resposta, n);
    const bool ok = envia_resposta(c, resposta, static_cast<size_t>(n));
    std::free(resposta);
    if (!ok) return -1;
    abre_servida(c);
    return 0;
}

// Answer for versions 4 to 13: Host and Sec-WebSocket-Key are required and the key must fit
// kMaxChave before it is copied into c->chave.
int handshake_0405(ZWSOCK_CNX *c) {
    const char *key = texto(c, ZWSOCK_CAMPO_KEY);
    if (texto(c, ZWSOCK_CAMPO_HOST) == nullptr) {
        log_ctx(c->ctx, 3, "handshake_0405: faltando HOST.");
        return -1;
    }
    if (key == nullptr) {
        log_ctx(c->ctx, 3, "handshake_0405: faltando KEY.");
        return -1;
    }
    if (std::strlen(key) >= static_cast<size_t>(kMaxChave)) {
        log_ctx(c->ctx, 3, "handshake_0405: cliente enviou \"handshake key\" muito longa (max=%d).", kMaxChave);
        return -1;
    }
    std::snprintf(c->chave, sizeof c->chave, "%s", key);
    char aceite[166];
    aceite_esperado(c->chave, aceite, sizeof aceite);
    if (!aloca_sessao(c)) return -1;
    uint8_t aleatorio[16];
    for (uint8_t &b : aleatorio) b = byte_aleatorio();
    char nonce[32];
    const char *protocolo = texto(c, ZWSOCK_CAMPO_PROTOCOL);
    const size_t tam = c->campos[ZWSOCK_CAMPO_CONNECTION].tam + c->campos[ZWSOCK_CAMPO_UPGRADE].tam +
                       (protocolo != nullptr ? std::strlen(protocolo) : 0) + 256;
    // A failed nonce encoding leaves resposta null and takes the same failure path as a failed
    // malloc.
    char *resposta = base64_codifica(aleatorio, 16, nonce, sizeof nonce) < 0 ? nullptr
                                                                             : static_cast<char *>(std::malloc(tam));
    if (resposta == nullptr) {
        log_ctx(c->ctx, 1, "Out of memory for response buffer.");
        libera_sessao(c);
        return -1;
    }
    int n = std::snprintf(resposta, tam,
                          "HTTP/1.1 101 Switching Protocols\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: %s\r\n",
                          aceite);
    // Only version 4 sends a nonce; from version 5 on only the accept value proves the handshake.
    if (c->versao == 4) n += std::snprintf(resposta + n, tam - n, "Sec-WebSocket-Nonce: %s\r\n", nonce);
    if (protocolo != nullptr) n += std::snprintf(resposta + n, tam - n, "Sec-WebSocket-Protocol: %s\r\n", protocolo);
    n += std::snprintf(resposta + n, tam - n, "\r\n");
    // The masking key needs the nonce just made, so it is derived before the answer goes out.
    if (c->versao == 4) chave_mascara_04(c, nonce);
    txt_dump_ctx(c->ctx, 9, "Resposta", resposta, n);
    const bool ok = envia_resposta(c, resposta, static_cast<size_t>(n));
    std::free(resposta);
    if (!ok) return -1;
    abre_servida(c);
    return 0;
}

// Returns false whenever c has been closed and freed, so the caller must drop it; true means the
// request was sent or TLS is still in progress.
bool envia_pedido_handshake(ZWSOCK_CNX *c, char *buffer) {
    if (c->tls != nullptr && !c->tls_aberto) {
        // The request waits for TLS; a refused TLS handshake is a failed client handshake.
        if (c->motivo_timeout == kSemTimeout) arma_timeout(c, kTimeoutHandshakeCliente, 5);
        const int tls = tls_avanca(c);
        // TLS not finished yet: true without writing, so the request is tried again on a later
        // pass.
        if (tls == 0) return true;
        if (tls < 0) {
            ZWSOCK_CALLBACK cb = callback_de(c);
            if (cb != nullptr) cb(c, ZWSOCK_CALLBACK_CLIENT_CONNECTION_ERROR, nullptr, nullptr, 0);
            fecha_e_libera(c, 0);
            return false;
        }
    }
    if (buffer == nullptr) {
        log_ctx(c->ctx, 1, "ISSUE_HANDSHAKE: sem buffer.");
        fecha_e_libera(c, 0);
        return false;
    }
    char *pos = buffer;
    char *const fim = buffer + kTamBufferPasso;
    bool ok = true;
    uint8_t desafio[8];
    // Draft-76 request: s and t are the space counts, 1 to 12. n stays below 4294967295/s, so n*s
    // fits in 32 bits; with s = 3, n is below 1431655765 and n*s is at most 4294967292.
    if (c->versao == 0) {
        const uint32_t s = byte_aleatorio() % 12 + 1;
        const uint32_t t = byte_aleatorio() % 12 + 1;
        const uint32_t n = aleatorio32() % (4294967295u / s);
        const uint32_t m = aleatorio32() % (4294967295u / t);
        char key1[40], key2[40];
        std::snprintf(key1, sizeof key1, "%u", n * s);
        std::snprintf(key2, sizeof key2, "%u", m * t);
        // Random fillers go in first and then exactly s spaces, so the server's interpret_key
        // recovers n*s / s = n.
        insere(key1, static_cast<int>(aleatorio32() % 12 + 1), aleatorio32(), false);
        insere(key2, static_cast<int>(aleatorio32() % 12 + 1), aleatorio32(), false);
        const uint32_t semente = aleatorio32();
        insere(key1, static_cast<int>(s), semente, true);
        insere(key2, static_cast<int>(t), semente >> 16, true);
        ok = escreve(pos, fim, "GET %s HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\nHost: %s\r\n", c->cli_path,
                     c->cli_host);
        if (ok && c->cli_origin != nullptr) ok = escreve(pos, fim, "Origin: %s\r\n", c->cli_origin);
        if (ok && c->cli_protocolos != nullptr) ok = escreve(pos, fim, "Sec-WebSocket-Protocol: %s\r\n", c->cli_protocolos);
        if (ok) ok = escreve(pos, fim, "Sec-WebSocket-Key1: %s\r\nSec-WebSocket-Key2: %s\r\n", key1, key2);
        for (uint8_t &b : desafio) b = byte_aleatorio();
        uint8_t entrada[16];
        poe_be32(entrada, n);
        poe_be32(entrada + 4, m);
        std::memcpy(entrada + 8, desafio, 8);
        // The expected 16-byte reply is MD5 over n, m and the 8 challenge bytes, kept in
        // resposta_esperada for client_handshake.
        md5(entrada, sizeof entrada, c->resposta_esperada);
    } else {
        uint8_t aleatorio[16];
        for (uint8_t &b : aleatorio) b = byte_aleatorio();
        // Versions 4 and up: a base64 key of 16 random bytes is kept in c->chave, and the accept
        // value expected back is computed now as text.
        base64_codifica(aleatorio, 16, c->chave, sizeof c->chave);
        ok = escreve(pos, fim,
                     "GET %s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: %s\r\n",
                     c->cli_path, c->cli_host, c->chave);
        if (ok && c->cli_origin != nullptr) ok = escreve(pos, fim, "Sec-WebSocket-Origin: %s\r\n", c->cli_origin);
        if (ok && c->cli_protocolos != nullptr) ok = escreve(pos, fim, "Sec-WebSocket-Protocol: %s\r\n", c->cli_protocolos);
        if (ok) ok = escreve(pos, fim, "Sec-WebSocket-Extensions: \r\nSec-WebSocket-Version: %d\r\n", c->versao);
        aceite_esperado(c->chave, reinterpret_cast<char *>(c->resposta_esperada), sizeof c->resposta_esperada);
    }
    // Protocol 0's callback may append headers through pos; 8 bytes stay reserved for the
    // challenge, and pos must end between where it was and that reserve.
    if (ok && c->ctx->protocolos[0].callback != nullptr) {
        char *antes = pos;
        c->ctx->protocolos[0].callback(c, ZWSOCK_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER, nullptr, &pos,
                                       static_cast<int>(fim - pos) - 8);
        ok = pos >= antes && pos <= fim - 8;
    }
    if (ok) ok = escreve(pos, fim, "\r\n");
    // Draft 76 sends the 8 challenge bytes right after the blank line that ends the header.
    if (ok && c->versao == 0) {
        ok = fim - pos >= 8;
        if (ok) {
            std::memcpy(pos, desafio, 8);
            pos += 8;
        }
    }
    if (!ok) {
        log_ctx(c->ctx, 1, "ISSUE_HANDSHAKE: pedido nao cabe em %d bytes.", kTamBufferPasso);
        fecha_e_libera(c, 0);
        return false;
    }
    if (envia_tudo(c, buffer, static_cast<size_t>(pos - buffer)) != 0) {
        log_ctx(c->ctx, 1, "ERROR writing to client socket.");
        fecha_e_libera(c, 0);
        return false;
    }
    // Once sent: watch the socket for reading, clear the parsed headers, restart the parser at a
    // header name and wait for the answer under a 5-unit timeout.
    FD_SET(c->fd, &c->ctx->leitura);
    esvazia_campos(c);
    c->estado_parser = kParserNome;
    c->tam_nome = 0;
    c->modo = kClienteEsperandoResposta;
    arma_timeout(c, kTimeoutHandshakeCliente, 5);
    return true;
}

// Returns 0 once the connection is open; 1 after falha_cliente has closed and freed c.
int client_handshake(ZWSOCK_CNX *c) {
    ZWSOCK_CTX *ctx = c->ctx;
    const char *status = texto(c, ZWSOCK_CAMPO_STATUS);
    const char *upgrade = texto(c, ZWSOCK_CAMPO_UPGRADE);
    const char *connection = texto(c, ZWSOCK_CAMPO_CONNECTION);
    const char *protocolo = texto(c, ZWSOCK_CAMPO_PROTOCOL);
    const ZWSOCK_CAMPO &desafio = c->campos[ZWSOCK_CAMPO_DESAFIO];
    // Versions 4 and up need status, Upgrade, Connection and Accept; checked in that order, the
    // first one missing is the one logged.
    if (c->versao != 0) {
        const char *faltando = nullptr;
        if (status == nullptr) {
            faltando = "WSI_TOKEN_HTTP";
        } else if (upgrade == nullptr) {
            faltando = "WSI_TOKEN_UPGRADE";
        } else if (connection == nullptr) {
            faltando = "WSI_TOKEN_CONNECTION";
        } else if (texto(c, ZWSOCK_CAMPO_ACCEPT) == nullptr) {
            faltando = "WSI_TOKEN_ACCEPT";
        }
        if (faltando != nullptr) {
            log_ctx(ctx, 9, "client_handshake: faltando header %s.", faltando);
            return falha_cliente(c);
        }
        if (c->versao == 4 && texto(c, ZWSOCK_CAMPO_NONCE) == nullptr) {
            log_ctx(ctx, 9, "client_handshake: faltando header WSI_TOKEN_NONCE (ietf_spec_revision=%d).", c->versao);
            return falha_cliente(c);
        }
        // When protocols were offered the answer must name one.
        if (c->cli_protocolos != nullptr && protocolo == nullptr) {
            log_ctx(ctx, 9, "client_handshake: faltando header WSI_TOKEN_PROTOCOL (protocol=%s).", c->cli_protocolos);
            return falha_cliente(c);
        }
        // Only the first three characters of the status are checked, so any text after "101"
        // passes.
        if (std::strncmp(status, "101", 3) != 0) {
            log_ctx(ctx, 9, "client_handshake: server sent bad HTTP response '%s'.", status);
            return falha_cliente(c);
        }
        if (strcasecmp(upgrade, "websocket") != 0) {
            log_ctx(ctx, 9, "client_handshake: server sent bad Upgrade header '%s'.", upgrade);
            return falha_cliente(c);
        }
        if (strcasecmp(connection, "upgrade") != 0) {
            log_ctx(ctx, 9, "client_handshake: server sent bad Connection hdr '%s'.", connection);
            return falha_cliente(c);
        }
    } else {
        const char *faltando = nullptr;
        if (status == nullptr) {
            faltando = "WSI_TOKEN_HTTP";
        } else if (upgrade == nullptr) {
            faltando = "WSI_TOKEN_UPGRADE";
        } else if (desafio.texto == nullptr) {
            faltando = "WSI_TOKEN_CHALLENGE";
        } else if (connection == nullptr) {
            faltando = "WSI_TOKEN_CONNECTION";
        }
        if (faltando != nullptr) {
            log_ctx(ctx, 9, "client_handshake: faltando header %s.", faltando);
            return falha_cliente(c);
        }
        if (c->cli_protocolos != nullptr && protocolo == nullptr) {
            log_ctx(ctx, 9, "client_handshake: faltando header WSI_TOKEN_PROTOCOL (protocol=%s).", c->cli_protocolos);
            return falha_cliente(c);
        }
        if (std::strncmp(status, "101", 3) != 0) {
            log_ctx(ctx, 9, "client_handshake: server sent bad HTTP response '%s'", status);
            return falha_cliente(c);
        }
        // The draft-76 reply must carry at least the 16 digest bytes compared below.
        if (desafio.tam < 16) {
            log_ctx(ctx, 9, "client_handshake: challenge reply too short %d.", desafio.tam);
            return falha_cliente(c);
        }
    }
    log_ctx(ctx, 9, "client_handshake:: c_protocol='%s'.", c->cli_protocolos != nullptr ? c->cli_protocolos : "(nul)");
    const char *extensoes = texto(c, ZWSOCK_CAMPO_EXTENSIONS);
    if (protocolo != nullptr) {
        // The chosen protocol must be in the list offered and also in this context's table; the
        // connection then takes that entry and its callback.
        if (c->cli_protocolos == nullptr || !lista_contem(c->cli_protocolos, protocolo)) {
            log_ctx(ctx, 9, "client_handshake: server sent bad protocol '%s'.", protocolo);
            return falha_cliente(c);
        }
        ZWSOCK_PROTOC *local = nullptr;
        for (int i = 0; i < ctx->num_protocolos && local == nullptr; ++i) {
            if (ctx->protocolos[i].nome != nullptr && std::strcmp(ctx->protocolos[i].nome, protocolo) == 0) {
                local = &ctx->protocolos[i];
            }
        }
        if (local == nullptr) {
            log_ctx(ctx, 9, "client_handshake: server requested protocol '%s', which we said we supported but we don't!.",
                    protocolo);
            return falha_cliente(c);
        }
        c->protocolo = local;
        c->cli_callback = local->callback;
    } else {
        log_ctx(ctx, 9, "client_handshake: WSI_TOKEN_PROTOCOL is null.");
        // Without a protocol answer the current protocol is kept, or slot 0 when there is none.
        if (c->protocolo == nullptr) {
            c->protocolo = &ctx->protocolos[0];
            c->cli_callback = ctx->protocolos[0].callback;
        }
    }
    // Frames of an extension this engine does not speak could not be read.
    if (extensoes != nullptr && extensoes[0] != '\0') {
        log_ctx(ctx, 9, "Server said we should use extensions: \"%s\".", extensoes);
        return falha_cliente(c);
    }
    if (c->versao != 0) {
        const char *aceite = texto(c, ZWSOCK_CAMPO_ACCEPT);
        // Compared as text with the value stored when the request was sent.
        if (std::strcmp(aceite, reinterpret_cast<const char *>(c->resposta_esperada)) != 0) {
            log_ctx(ctx, 9, "client_handshake: server sent bad ACCEPT '%s' vs computed '%s'.", aceite,
                    reinterpret_cast<const char *>(c->resposta_esperada));
            return falha_cliente(c);
        }
        // Version 4 derives its masking key from the server's nonce only after the accept value
        // matched.
        if (c->versao == 4) chave_mascara_04(c, texto(c, ZWSOCK_CAMPO_NONCE));
    } else if (std::memcmp(desafio.texto, c->resposta_esperada, 16) != 0) {
        log_ctx(ctx, 9, "client_handshake: failed 00 challenge compare.");
        return falha_cliente(c);
    }
    // The session is allocated only after every check has passed.
    if (!aloca_sessao(c)) return falha_cliente(c);
    // The handshake timeout is cleared, then the state, mode and receiver change before the
    // ESTABLISHED callback.
    arma_timeout(c, kSemTimeout, 0);
    c->estado = kAberto;
    c->modo = kCliente;
    reinicia_receptor(c);
    log_ctx(ctx, 9, "handshake OK for protocol %s.", c->protocolo->nome != nullptr ? c->protocolo->nome : "(null)");
    if (c->protocolo->callback != nullptr) {
        c->protocolo->callback(c, ZWSOCK_CALLBACK_CLIENT_ESTABLISHED, c->sessao, nullptr, 0);
    }
    return 0;
}

}  // namespace pvwsock

// The frame layer: the receivers of the served and the client side, byte by byte with a fast path through the
// payload, the masking routines and the frame sender ZWSOCK_x_envia.

#include <cstring>

#include "wsock_internal.h"

using namespace pvwsock;

namespace {

// Opcodes as they travel in frames of version 7 and later. Every receive and send path below works
// in these values.
constexpr uint8_t kOpContinuacao = 0;
constexpr uint8_t kOpTexto = 1;
constexpr uint8_t kOpBinario = 2;
constexpr uint8_t kOpClose = 8;
constexpr uint8_t kOpPing = 9;
constexpr uint8_t kOpPong = 10;

// The opcodes of versions 4 to 6 as those of version 7 and later (code 0..5).
constexpr uint8_t kOpDe04[6] = {kOpContinuacao, kOpClose, kOpPing, kOpPong, kOpTexto, kOpBinario};

// The received payload starts ZWSOCK_TX_ANTES bytes into rx. That leaves room in front for
// ZWSOCK_x_envia to write a header, so a close payload can be echoed from the receive buffer in
// place.
uint8_t *dados_rx(ZWSOCK_CNX *c) { return c->rx + ZWSOCK_TX_ANTES; }

// Nothing is delivered when the connection has no callback. The callback gets the per-session data
// and the payload assembled so far.
void entrega(ZWSOCK_CNX *c, int motivo) {
    ZWSOCK_CALLBACK cb = callback_de(c);
    if (cb != nullptr) cb(c, motivo, c->sessao, dados_rx(c), c->tam_rx);
}

// What was received of the frame (all of it, or a 4096-byte piece) goes where its opcode says.
int despacha(ZWSOCK_CNX *c, bool cliente) {
    uint8_t *dados = dados_rx(c);
    const int tam = c->tam_rx;
    int rc = 0;
    switch (c->opcode) {
        case kOpContinuacao:
        case kOpTexto:
        case kOpBinario:
            // On the served side, continuation frames are dropped with a log line. The client side
            // hands them to its callback like text and binary.
            if (!cliente && c->opcode == kOpContinuacao) {
                log_ctx(c->ctx, 3, "Unhandled extended opcode 0x%x - ignoring frame.", c->opcode);
                break;
            }
            // The payload is NUL-terminated in the byte after it, so callbacks can treat text as a
            // C string.
            dados[tam] = '\0';
            if (!cliente) dump_ctx(c->ctx, 6, "Rx", dados, tam);
            entrega(c, cliente ? ZWSOCK_CALLBACK_CLIENT_RECEIVE : ZWSOCK_CALLBACK_RECEIVE);
            break;
        case kOpClose:
            if (cliente) {
                log_ctx(c->ctx, 3, "client sees server close packet len=%d.", tam);
            } else {
                log_ctx(c->ctx, 3, "server sees client close packet.");
            }
            // A close echoes the received payload back as a close frame and marks the connection
            // as closing. It returns -1, so recebe stops at once.
            ZWSOCK_x_envia(c, dados, tam, ZWSOCK_TX_CLOSE);
            c->estado = kFechando;
            rc = -1;
            break;
        case kOpPing: {
            // The pong goes out from a copy: a client masks what it sends in place, and hands the payload on.
            uint8_t copia[ZWSOCK_TX_ANTES + kTamPayload + ZWSOCK_TX_DEPOIS];
            std::memcpy(copia + ZWSOCK_TX_ANTES, dados, static_cast<size_t>(tam));
            ZWSOCK_x_envia(c, copia + ZWSOCK_TX_ANTES, tam, ZWSOCK_TX_PONG);
            if (cliente) entrega(c, ZWSOCK_CALLBACK_CLIENT_RECEIVE);
            break;
        }
        case kOpPong:
            // Balances the increment ZWSOCK_x_envia makes for each ping it sends.
            --c->pings;
            if (cliente) entrega(c, ZWSOCK_CALLBACK_CLIENT_RECEIVE_PONG);
            break;
        default:
            log_ctx(c->ctx, 3, "Unhandled extended opcode 0x%x - ignoring frame.", c->opcode);
    }
    // Each dispatched frame or piece empties the buffer, so the next piece starts at the
    // beginning.
    c->tam_rx = 0;
    return rc;
}

// Draft 76: 0xFF 0x00 closes, text runs from 0x00 to 0xFF.
int passo_00(ZWSOCK_CNX *c, uint8_t b, bool cliente) {
    // States: 0 between messages, 1 after a 0xFF, 3 inside text. In state 0, bytes other than 0xFF
    // and 0x00 are ignored.
    switch (c->estado_rx) {
        case 0:
            if (b == 0xFF) {
                c->estado_rx = 1;
            } else if (b == 0x00) {
                c->estado_rx = 3;
                c->tam_rx = 0;
            }
            return 0;
        case 1:
            // 0xFF 0x00 is answered with the same pair and ends the connection. Any other byte
            // after 0xFF leaves the state at 1.
            if (b == 0x00) {
                static const uint8_t fim[2] = {0xFF, 0x00};
                envia_tudo(c, fim, sizeof fim);
                return -1;
            }
            return 0;
        default:
            // A closing 0xFF delivers the text, even when it is empty. A full buffer delivers the
            // piece and stays in text, so a long message arrives in several callbacks.
            if (b == 0xFF) {
                c->estado_rx = 0;
            } else {
                dados_rx(c)[c->tam_rx++] = b;
                if (c->tam_rx < kTamPayload) return 0;
            }
            dados_rx(c)[c->tam_rx] = '\0';
            entrega(c, cliente ? ZWSOCK_CALLBACK_CLIENT_RECEIVE : ZWSOCK_CALLBACK_RECEIVE);
            c->tam_rx = 0;
            return 0;
    }
}

int fim_do_tamanho(ZWSOCK_CNX *c, bool cliente) {
    // Once the length is known, a masked frame reads its 4-byte key in states 19 to 22. An
    // unmasked empty frame is dispatched at once. Anything else goes to state 23, the payload.
    if (c->mascarado != 0) {
        c->estado_rx = 19;
        return 0;
    }
    if (c->restante == 0) {
        c->estado_rx = 0;
        return despacha(c, cliente);
    }
    c->estado_rx = 23;
    return 0;
}

int primeiro_byte(ZWSOCK_CNX *c, uint8_t b, bool cliente) {
    // On the served side, versions up to 6 mask the header bytes too, so the first byte is
    // unmasked before it is decoded.
    if (!cliente && c->versao <= 6) b = c->desmascara(c, b);
    // Reserved bits are only logged; the frame is still processed.
    if (!cliente && (b & 0x70) != 0) log_ctx(c->ctx, 3, "Frame has unknown extension bits set 1 %02X.", b);
    const uint8_t codigo = b & 0x0F;
    if (c->versao <= 6) {
        // Versions up to 6 define codes 0 to 5 only. A higher code ends the connection; only the
        // client side logs it.
        if (codigo > 5) {
            if (cliente) log_ctx(c->ctx, 3, "reserved opcodes not usable pre v7 protocol.");
            return -1;
        }
        c->opcode = kOpDe04[codigo];
    } else {
        c->opcode = codigo;
    }
    c->final = static_cast<uint8_t>(b >> 7);
    c->estado_rx = 8;
    return 0;
}

// The payload bytes of this chunk that belong to the frame, at once; the piece is handed on at 4096 bytes.
int payload(ZWSOCK_CNX *c, const uint8_t *bytes, int tam, int *usados, bool cliente) {
    // The frame may still hold up to 4 GiB: the piece is bounded by the chunk and the room left first.
    int n = tam < kTamPayload - c->tam_rx ? tam : kTamPayload - c->tam_rx;
    // n is the smallest of the chunk, the room left in the buffer and the frame's remaining bytes.
    // For example, with tam_rx 4000, a 500-byte chunk and 300 bytes left, n is 96. The full piece
    // is then dispatched, and the other 404 chunk bytes are taken on the next loop pass.
    if (static_cast<uint32_t>(n) > c->restante) n = static_cast<int>(c->restante);
    uint8_t *destino = dados_rx(c) + c->tam_rx;
    // Bytes are copied unchanged when the client sees an unmasked frame or an all-zero key. On the
    // served side this happens only for a zero key from version 5 up, because the version-4 mask
    // is derived from the key and is not the key itself.
    const bool cru = cliente ? (c->mascarado == 0 || c->chave_zerada != 0)
                             : (c->chave_zerada != 0 && c->versao >= 5);
    if (cru || c->desmascara == desmascara_identidade) {
        std::memcpy(destino, bytes, static_cast<size_t>(n));
    } else if (c->desmascara == desmascara_4bytes) {
        // The index carries over between pieces, so a frame split across chunks is unmasked with
        // the correct key byte.
        for (int i = 0; i < n; ++i) destino[i] = bytes[i] ^ c->chave_quadro[(c->indice_mascara + i) & 3];
        c->indice_mascara = static_cast<uint8_t>((c->indice_mascara + n) & 3);
    } else {
        for (int i = 0; i < n; ++i) destino[i] = c->desmascara(c, bytes[i]);
    }
    *usados = n;
    c->tam_rx += n;
    c->restante -= static_cast<uint32_t>(n);
    if (c->restante == 0) {
        // The state returns to 0 before dispatching, so the next byte is read as a new frame even
        // when the callback sends.
        c->estado_rx = 0;
        return despacha(c, cliente);
    }
    if (c->tam_rx >= kTamPayload) return despacha(c, cliente);
    return 0;
}

int passo(ZWSOCK_CNX *c, uint8_t b, bool cliente) {
    const int v = c->versao;
    switch (c->estado_rx) {
        case 0:
            // Versions 4 to 6 on the served side begin each frame with a 4-byte key, stored by
            // states 0, 4, 5 and 6. chave_zerada starts at 1 and is cleared by any non-zero key
            // byte.
            if (v >= 4 && v <= 6 && !cliente) {
                c->chave_zerada = 1;
                c->chave_quadro[0] = b;
                if (b != 0) c->chave_zerada = 0;
                c->estado_rx = 4;
                return 0;
            }
            c->chave_zerada = 1;
            return primeiro_byte(c, b, cliente);
        case 4:
        case 5:
            c->chave_quadro[c->estado_rx - 3] = b;
            if (b != 0) c->chave_zerada = 0;
            ++c->estado_rx;
            return 0;
        case 6:
            c->chave_quadro[3] = b;
            if (b != 0) c->chave_zerada = 0;
            c->indice_mascara = 0;
            // Version 4 derives its 20-byte mask from the key now, unless the context option
            // disables masking.
            if (v == 4 && (c->ctx->opcoes & ZWSOCK_OPC_SEM_MASCARA) == 0) faz_mascara_04(c);
            c->estado_rx = 7;
            return 0;
        case 7:
            return primeiro_byte(c, b, cliente);
        case 8:
            if (!cliente && v <= 6) {
                b = c->desmascara(c, b);
                // In these versions a set mask bit in the length byte ends the connection.
                if ((b & 0x80) != 0) return -1;
            }
            c->mascarado = static_cast<uint8_t>(b >> 7);
            c->restante = b & 0x7F;
            // A length byte of 126 means two more length bytes (states 9 and 10); 127 means eight
            // more (states 11 to 18). Control frames, opcode 8 and up, may only use the short
            // form.
            if (c->restante >= 126) {
                if (c->opcode >= kOpClose) {
                    log_ctx(c->ctx, 3, "Control frame asking for extended length is illegal.");
                    return -1;
                }
                c->estado_rx = c->restante == 126 ? 9 : 11;
                c->restante = 0;
                return 0;
            }
            return fim_do_tamanho(c, cliente);
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18: {
            if (!cliente && v <= 6) b = c->desmascara(c, b);
            // A length of 4 GiB or more is not truncated into a smaller one: the connection ends.
            if (c->estado_rx >= 11 && c->estado_rx <= 14) {
                if (b != 0) {
                    log_ctx(c->ctx, 1, "Quadro com tamanho de 64 bits acima de 32 bits; conexao fechada.");
                    return -1;
                }
                ++c->estado_rx;
                return 0;
            }
            // Big-endian accumulation. For example, 126 followed by 0x01 0x2C gives 300, and state
            // 10 finishes the length.
            c->restante = (c->restante << 8) | b;
            if (c->estado_rx == 10 || c->estado_rx == 18) return fim_do_tamanho(c, cliente);
            ++c->estado_rx;
            return 0;
        }
        case 19:
        case 20:
        case 21:
        case 22:
            c->chave_quadro[c->estado_rx - 19] = b;
            if (b != 0) c->chave_zerada = 0;
            if (c->estado_rx < 22) {
                ++c->estado_rx;
                return 0;
            }
            // The key is complete: unmasking starts from key byte 0. An empty masked frame is
            // dispatched without entering the payload state.
            c->indice_mascara = 0;
            if (c->restante == 0) {
                c->estado_rx = 0;
                return despacha(c, cliente);
            }
            c->estado_rx = 23;
            return 0;
        default:
            c->estado_rx = 0;
            return 0;
    }
}

int recebe(ZWSOCK_CNX *c, const uint8_t *bytes, int tam, bool cliente) {
    int i = 0;
    while (i < tam) {
        // Once the connection stops being open (for example after a close), the rest of the chunk
        // is dropped and 0 is returned.
        if (c->estado != kAberto) return 0;
        int rc;
        if (c->versao == 0) {
            rc = passo_00(c, bytes[i++], cliente);
        } else if (c->estado_rx == 23) {
            int usados = 0;
            rc = payload(c, bytes + i, tam - i, &usados, cliente);
            i += usados;
        } else {
            rc = passo(c, bytes[i++], cliente);
        }
        if (rc < 0) return -1;
    }
    return 0;
}

}  // namespace

namespace pvwsock {

uint8_t desmascara_identidade(ZWSOCK_CNX *, uint8_t b) { return b; }

// Version-4 unmasking cycles through the 20-byte mask built by faz_mascara_04.
uint8_t desmascara_04(ZWSOCK_CNX *c, uint8_t b) {
    const uint8_t r = b ^ c->mascara_quadro[c->indice_mascara];
    c->indice_mascara = static_cast<uint8_t>((c->indice_mascara + 1) % 20);
    return r;
}

// Versions 5 and up cycle through the 4-byte frame key.
uint8_t desmascara_4bytes(ZWSOCK_CNX *c, uint8_t b) {
    const uint8_t r = b ^ c->chave_quadro[c->indice_mascara & 3];
    c->indice_mascara = static_cast<uint8_t>((c->indice_mascara + 1) & 3);
    return r;
}

void faz_mascara_04(ZWSOCK_CNX *c) {
    // Builds the 20-byte mascara_quadro from the 4-byte frame key and the 20 bytes of
    // chave_mascara. It must run after a new key is stored and before the first desmascara_04
    // call.
    sha1_3(c->chave_quadro, 4, c->chave_mascara, 20, nullptr, 0, c->mascara_quadro);
}

void escolhe_desmascara(ZWSOCK_CNX *c, int versao) {
    if (versao == 0) {
        c->desmascara = desmascara_identidade;
    } else if (versao == 4) {
        c->desmascara = desmascara_04;
    } else {
        c->desmascara = desmascara_4bytes;
    }
}

// Clears the frame state, the pending length and the buffered bytes, so reception restarts at a
// frame's first byte.
void reinicia_receptor(ZWSOCK_CNX *c) {
    c->estado_rx = 0;
    c->restante = 0;
    c->tam_rx = 0;
}

int receptor_servidor(ZWSOCK_CNX *c, const uint8_t *bytes, int tam) { return recebe(c, bytes, tam, false); }
int receptor_cliente(ZWSOCK_CNX *c, const uint8_t *bytes, int tam) { return recebe(c, bytes, tam, true); }

}  // namespace pvwsock

int ZWSOCK_x_envia(ZWSOCK_CNX *cnx, unsigned char *dados, int tam, int tipo) {
    // A negative length, or missing data with a non-zero length, is refused. An empty frame of any
    // kind other than close is a successful no-op.
    if (cnx == nullptr || tam < 0 || (dados == nullptr && tam > 0)) return -1;
    const int tipo_base = tipo & ~(ZWSOCK_TX_NO_FIN | ZWSOCK_TX_NO_MASK);
    if (tam == 0 && tipo_base != ZWSOCK_TX_CLOSE) return 0;
    if (tipo_base == ZWSOCK_TX_HTTP) {
        dump_ctx(cnx->ctx, 30, "Tx", dados, tam);
        if (envia_tudo(cnx, dados, static_cast<size_t>(tam)) != 0) return -1;
        arma_timeout(cnx, kTimeoutDados, 120);
        return 0;
    }
    if (cnx->estado != kAberto) return -1;
    const int v = cnx->versao;
    // For versions 4 and up, the kind must index the opcode tables below, 0 to 6.
    if (v != 0 && (tipo_base < 0 || tipo_base > ZWSOCK_TX_CONTINUATION)) return -1;
    uint8_t *inicio;
    size_t total;
    if (v == 0) {
        // Draft-76 binary is prefixed with its length in 7-bit groups, high group first, with 0x80
        // on all but the last. For example, 300 gives 0x82 0x2C. A 32-bit length needs at most 5
        // groups.
        if (tipo_base == ZWSOCK_TX_BINARY) {
            uint8_t grupos[5];
            int n = 0;
            uint32_t resto = static_cast<uint32_t>(tam);
            do {
                grupos[n++] = static_cast<uint8_t>(resto & 0x7F);
                resto >>= 7;
            } while (resto != 0);
            inicio = dados - n;
            for (int i = 0; i < n; ++i) inicio[i] = static_cast<uint8_t>(grupos[n - 1 - i] | (i < n - 1 ? 0x80 : 0));
            total = static_cast<size_t>(n + tam);
        } else {
            // Draft-76 text is framed as 0x00 before and 0xFF after. The trailing byte uses the
            // ZWSOCK_TX_DEPOIS room.
            inicio = dados - 1;
            inicio[0] = 0x00;
            dados[tam] = 0xFF;
            total = static_cast<size_t>(tam) + 2;
        }
        dump_ctx(cnx->ctx, 30, "Tx", inicio, static_cast<int>(total));
    } else {
        static constexpr uint8_t kOp7[7] = {kOpTexto, kOpBinario, 0, kOpClose, kOpPing, kOpPong, kOpContinuacao};
        // Versions 4 to 6 use the same code mapping as kOpDe04 on the receive side.
        static constexpr uint8_t kOp4[7] = {4, 5, 0, 1, 2, 3, 0};
        const uint8_t opcode = v >= 7 ? kOp7[tipo_base] : kOp4[tipo_base];
        if (tipo_base == ZWSOCK_TX_PING) ++cnx->pings;
        if (tipo_base == ZWSOCK_TX_CLOSE) {
            // A version-5 close carries one byte, 'C' or 'S', by side; an empty close grows to
            // that one byte. From version 6, a set status is put in front of the payload,
            // big-endian. For example, 1001 becomes 0x03 0xE9.
            if (v == 5) {
                if (tam == 0) tam = 1;
                dados[0] = cnx->modo == kCliente ? 'C' : 'S';
            } else if (v >= 6 && cnx->status_fechamento != 0) {
                dados -= 2;
                dados[0] = static_cast<uint8_t>(cnx->status_fechamento >> 8);
                dados[1] = static_cast<uint8_t>(cnx->status_fechamento);
                tam += 2;
            }
        }
        const bool cliente = cnx->modo == kCliente;
        const bool sem_mascara = (tipo & ZWSOCK_TX_NO_MASK) != 0 || cnx->desmascara == desmascara_identidade;
        // Clients of version 7 and up always send the mask bit and the 4 key bytes. With
        // ZWSOCK_TX_NO_MASK the key stays zero, so the data goes out unchanged.
        const bool reserva_chave = cliente && v >= 7 && cnx->desmascara != desmascara_identidade;
        uint8_t cabecalho[14];
        int n = 0;
        cabecalho[n++] = static_cast<uint8_t>(opcode | ((tipo & ZWSOCK_TX_NO_FIN) != 0 ? 0 : 0x80));
        const uint8_t bit_mascara = reserva_chave ? 0x80 : 0;
        // Length forms: up to 125 in the byte itself; up to 65535 as 126 plus 2 bytes; otherwise
        // 127 plus 8 bytes, whose upper four are zero. For example, 300 becomes 0x7E 0x01 0x2C.
        if (tam <= 125) {
            cabecalho[n++] = static_cast<uint8_t>(tam | bit_mascara);
        } else if (tam <= 65535) {
            cabecalho[n++] = static_cast<uint8_t>(126 | bit_mascara);
            cabecalho[n++] = static_cast<uint8_t>(tam >> 8);
            cabecalho[n++] = static_cast<uint8_t>(tam);
        } else {
            cabecalho[n++] = static_cast<uint8_t>(127 | bit_mascara);
            for (int i = 0; i < 4; ++i) cabecalho[n++] = 0;
            for (int i = 3; i >= 0; --i) cabecalho[n++] = static_cast<uint8_t>(static_cast<uint32_t>(tam) >> (8 * i));
        }
        uint8_t chave[4] = {0, 0, 0, 0};
        const bool mascara = cliente && !sem_mascara;
        if (mascara) {
            // A fresh random key for each masked frame. It is stored on the connection because the
            // version 4 to 6 path masks through cnx->desmascara.
            for (uint8_t &b : chave) b = byte_aleatorio();
            std::memcpy(cnx->chave_quadro, chave, 4);
            cnx->indice_mascara = 0;
            if (v == 4) faz_mascara_04(cnx);
        }
        // Clients of versions up to 6 put the key before the header and mask the header together
        // with the payload, starting at inicio + 4. This matches the served side unmasking the
        // header bytes.
        const bool chave_na_frente = cliente && v <= 6;
        const int tam_cab = n + (reserva_chave ? 4 : 0) + (chave_na_frente ? 4 : 0);
        inicio = dados - tam_cab;
        uint8_t *p = inicio;
        if (chave_na_frente) {
            std::memcpy(p, chave, 4);
            p += 4;
        }
        std::memcpy(p, cabecalho, static_cast<size_t>(n));
        p += n;
        if (reserva_chave) {
            std::memcpy(p, chave, 4);
            p += 4;
        }
        total = static_cast<size_t>(tam_cab + tam);
        // The log shows the frame without the leading key.
        dump_ctx(cnx->ctx, 30, "Tx", inicio + (chave_na_frente ? 4 : 0), static_cast<int>(total) - (chave_na_frente ? 4 : 0));
        if (mascara) {
            if (v >= 7) {
                for (int i = 0; i < tam; ++i) dados[i] ^= chave[i & 3];
            } else {
                uint8_t *q = inicio + 4;
                const uint8_t *fim = dados + tam;
                for (; q < fim; ++q) *q = cnx->desmascara(cnx, *q);
            }
        }
    }
    const int rc = envia_tudo(cnx, inicio, total);
    // After a frame the connection gets kSemTimeout, whereas the HTTP path arms kTimeoutDados.
    arma_timeout(cnx, kSemTimeout, 0);
    return rc;
}

int ZWSOCK_envia(ZWSOCK_CNX *cnx, unsigned char *dados, int tam, int tipo) {
    return ZWSOCK_x_envia(cnx, dados, tam, tipo);
}

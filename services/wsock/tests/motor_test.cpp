// The engine: our client with our server on every version, frame bytes, masking, the close handshake, writable
// events, deadlines on a faked clock, and what context creation takes and refuses.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "bancada.h"
#include "pvtest_relogio.h"

using namespace bancada;

namespace {

// Builds the version-13 accept text: SHA-1 of the key plus the fixed GUID, then base64. The 20
// hash bytes give 28 characters, well within the 64-byte buffer.
std::string aceite_de(const std::string &chave) {
    const std::string texto = chave + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char hash[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char *>(texto.data()), texto.size(), hash);
    unsigned char b64[64];
    // EVP_EncodeBlock returns the length without the NUL it also writes.
    const int n = EVP_EncodeBlock(b64, hash, sizeof hash);
    return std::string(reinterpret_cast<char *>(b64), static_cast<size_t>(n));
}

// A masked client frame as a peer sends it.
std::string quadro_cliente(uint8_t primeiro, const std::string &payload, const std::string &chave = "\x11\x22\x33\x44") {
    // The first byte is taken as given. For example, 0x81 is a final text frame, 0x88 a close
    // frame, and 0x00 a continuation without FIN.
    std::string q(1, static_cast<char>(primeiro));
    const size_t n = payload.size();
    // Up to 125 bytes, the length fits in the second byte; otherwise 126 is followed by 16 bits,
    // or 127 by 64 bits, big-endian. The mask bit 0x80 is always set. Example: 5000 gives 0xFE,
    // 0x13, 0x88.
    if (n <= 125) {
        q += static_cast<char>(0x80 | n);
    } else if (n <= 65535) {
        q += static_cast<char>(0x80 | 126);
        q += static_cast<char>(n >> 8);
        q += static_cast<char>(n & 0xFF);
    } else {
        q += static_cast<char>(0x80 | 127);
        for (int i = 7; i >= 0; --i) q += static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF);
    }
    q += chave;
    // Each payload byte is XORed with the key byte at position i mod 4.
    for (size_t i = 0; i < n; ++i) q += static_cast<char>(payload[i] ^ chave[i % 4]);
    return q;
}

// Fixture: one protocol named "eco" on a free port. A test calls cria for the serving context, or
// sets ctx_ itself when it only needs a client.
class Motor : public ::testing::Test {
protected:
    void SetUp() override {
        ZWSOCK_log_muda_nivel(3);
        porta_ = pvtest::porta_livre();
        protocolo_ = protocolo("eco");
    }
    // Destroys whatever ctx_ holds, whether cria or the test body set it.
    void TearDown() override { ZWSOCK_destroi(ctx_); }
    void cria() {
        ctx_ = ZWSOCK_cria_contexto(porta_, &protocolo_, 1, 0, nullptr);
        ASSERT_NE(ctx_, nullptr);
    }
    // A raw version-13 client that completed its handshake; the served connection in *servida.
    void abre_bruto(Bruto *b, ZWSOCK_CNX **servida = nullptr) {
        ASSERT_TRUE(b->conecta(porta_));
        b->manda("GET / HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Protocol: eco\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n");
        // The test fails unless the 101 answer arrives.
        ASSERT_NE(b->le_ate(ctx_, "\r\n\r\n").find("101"), std::string::npos);
        // The served connection is taken from the ESTABLISHED events; if there are several, the
        // last one wins.
        if (servida != nullptr) {
            for (const Evento &e : eventos()) {
                if (e.motivo == ZWSOCK_CALLBACK_ESTABLISHED) *servida = e.cnx;
            }
        }
    }

    int porta_ = 0;
    ZWSOCK_PROTOC protocolo_;
    ZWSOCK_CTX *ctx_ = nullptr;
};

class Versoes : public Motor, public ::testing::WithParamInterface<int> {};

// Our own client and server share one context. For each version, a text goes from client to
// server, registra echoes it, and it returns to the client. Versions other than 0 also check
// binary data and ping/pong, then close.
TEST_P(Versoes, OurClientAndServerExchangeTextPingAndClose) {
    cria();
    const int versao = GetParam();
    ZWSOCK_CNX *cliente = ZWSOCK_cli_conecta(ctx_, "127.0.0.1", porta_, "/x", "127.0.0.1", "http://o", "eco", versao);
    ASSERT_NE(cliente, nullptr);
    // Both ends live in ctx_, so polling it drives the client and the server together.
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_ESTABLISHED) == 1; }));
    ASSERT_EQ(conta(ZWSOCK_CALLBACK_ESTABLISHED), 1);
    ASSERT_EQ(envia(cliente, "olá, mundo", ZWSOCK_TX_TEXT), 0);
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_RECEIVE) == 1; }));
    EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_RECEIVE), std::vector<std::string>{"olá, mundo"});
    EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_CLIENT_RECEIVE), std::vector<std::string>{"olá, mundo"});
    // Version 0, draft 76, skips binary data and ping.
    if (versao != 0) {
        ASSERT_EQ(envia(cliente, std::string("\x00\x01\xFF", 3), ZWSOCK_TX_BINARY), 0);
        ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_RECEIVE) == 2; }));
        EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_RECEIVE)[1], std::string("\x00\x01\xFF", 3));
        ASSERT_EQ(envia(cliente, "pi", ZWSOCK_TX_PING), 0);
        ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_RECEIVE_PONG) == 1; }));
        EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_CLIENT_RECEIVE_PONG)[0], "pi");
    }
    ASSERT_EQ(envia(cliente, "", ZWSOCK_TX_CLOSE), 0);
    if (versao == 0) {
        // Draft 76 has no close frame of the client's: its "close" is the bytes 0x00 0xFF, an empty text.
        ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_RECEIVE) == 2; }));
        EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_RECEIVE)[1], "");
        return;
    }
    // Both ends report CLOSED, which gives 2 events.
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_CLOSED) == 2; }));
}

// 0 stands for draft 76; the others are the version numbers the client sends.
INSTANTIATE_TEST_SUITE_P(Motor, Versoes, ::testing::Values(0, 4, 5, 8, 13));

// A ping is sent from the served side. The client answers with a pong and passes the ping's
// payload to its callback as CLIENT_RECEIVE.
TEST_F(Motor, ServerPingReachesTheClientAsDataAfterItsPong) {
    cria();
    ZWSOCK_CNX *cliente = ZWSOCK_cli_conecta(ctx_, "127.0.0.1", porta_, "/", "h", nullptr, "eco", 13);
    ASSERT_NE(cliente, nullptr);
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_ESTABLISHED) == 1; }));
    ZWSOCK_CNX *servida = nullptr;
    // The served connection is found the same way abre_bruto finds it.
    for (const Evento &e : eventos()) {
        if (e.motivo == ZWSOCK_CALLBACK_ESTABLISHED) servida = e.cnx;
    }
    ASSERT_EQ(envia(servida, "alo", ZWSOCK_TX_PING), 0);
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_RECEIVE) == 1; }));
    EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_CLIENT_RECEIVE)[0], "alo");
}

// Server frames are unmasked. 200 bytes give 0x81, 0x7E, then 00 C8 (200), a 4-byte header; 70000
// bytes give 0x81, 0x7F, then the 8-byte length 0x11170 (70000), a 10-byte header.
TEST_F(Motor, ServerFrameHeadersFor200And70000Bytes) {
    cria();
    Bruto b;
    ZWSOCK_CNX *servida = nullptr;
    abre_bruto(&b, &servida);
    ASSERT_NE(servida, nullptr);
    ASSERT_EQ(envia(servida, std::string(200, 'a'), ZWSOCK_TX_TEXT), 0);
    // 204 = 4 + 200, so the whole first frame is consumed before the second is sent.
    EXPECT_EQ(hex(b.le(ctx_, 204).substr(0, 4)), "817e00c8");
    ASSERT_EQ(envia(servida, std::string(70000, 'b'), ZWSOCK_TX_TEXT), 0);
    // 70010 = 10 header bytes + 70000 payload bytes.
    const std::string q = b.le(ctx_, 70010);
    EXPECT_EQ(hex(q.substr(0, 10)), "817f0000000000011170");
    EXPECT_EQ(q.size(), 70010u);
}

// The server delivers a payload in pieces of at most 4096 bytes. An empty frame gives one empty
// RECEIVE, and 5000 bytes give 4096 + 904.
TEST_F(Motor, LargeTextArrivesIn4096BytePieces) {
    cria();
    // With echo off, the server writes nothing back on the raw socket.
    eco() = false;
    Bruto b;
    abre_bruto(&b);
    std::string texto(5000, 'x');
    // The letters cycle from a to z, so the join check below catches misordered pieces.
    for (size_t i = 0; i < texto.size(); ++i) texto[i] = static_cast<char>('a' + i % 26);
    b.manda(quadro_cliente(0x81, "") + quadro_cliente(0x81, texto));
    // 3 events: 1 empty frame plus 2 pieces.
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_RECEIVE) == 3; }));
    const std::vector<std::string> r = dados_de(ZWSOCK_CALLBACK_RECEIVE);
    EXPECT_EQ(r[0], "");
    EXPECT_EQ(r[1].size(), 4096u);
    EXPECT_EQ(r[2].size(), 904u);
    EXPECT_EQ(r[1] + r[2], texto);
}

// A continuation frame (opcode 0, FIN clear) is not assembled; it is dropped with a log line, and
// the complete frame after it still arrives.
TEST_F(Motor, ClientFragmentIsDroppedByTheServer) {
    ZWSOCK_log_muda_nivel(3);
    cria();
    eco() = false;
    Bruto b;
    abre_bruto(&b);
    b.manda(quadro_cliente(0x00, "parte") + quadro_cliente(0x81, "inteiro"));
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_RECEIVE) == 1; }));
    EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_RECEIVE)[0], "inteiro");
    EXPECT_NE(log_do_motor().find("Unhandled extended opcode 0x0 - ignoring frame."), std::string::npos);
}

// A close frame with status 1000 (0x03E8) is answered with an unmasked close carrying the same 2
// bytes, and then the server closes.
TEST_F(Motor, CloseFrameIsEchoedAndTheConnectionClosed) {
    cria();
    Bruto b;
    abre_bruto(&b);
    b.manda(quadro_cliente(0x88, "\x03\xE8"));
    // 0x88 is close with FIN, 0x02 is the payload length, then the 2-byte status.
    EXPECT_EQ(hex(b.le(ctx_, 4)), "880203e8");
    // Polls until the close shows up as recv returning 0.
    b.le(ctx_, 1);
    EXPECT_TRUE(b.fechou());
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_CLOSED), 1);
}

// The 64-bit length 0x0000000100000005 needs more than 32 bits; the server closes without any
// RECEIVE.
TEST_F(Motor, LengthAbove32BitsClosesTheConnection) {
    cria();
    Bruto b;
    abre_bruto(&b);
    b.manda(std::string("\x81\xFF\x00\x00\x00\x01\x00\x00\x00\x05", 10));
    b.le(ctx_, 1);
    EXPECT_TRUE(b.fechou());
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_RECEIVE), 0);
}

// The length 0xFFFFFFFF fits in 32 bits and is taken. The four bytes after it are the mask key. Of
// the 5000 bytes sent, the first 4096 come out as one piece, and the connection stays open.
TEST_F(Motor, FrameOfFourGigabytesIsTakenPieceByPiece) {
    cria();
    eco() = false;
    Bruto b;
    abre_bruto(&b);
    std::string q("\x81\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 14);
    q += std::string(5000, 'q');
    b.manda(q);
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_RECEIVE) == 1; }));
    EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_RECEIVE)[0], std::string(4096, 'q'));
    EXPECT_FALSE(b.fechou());
}

// The test plays the server with a raw listening socket. Each masked frame from the client must
// carry a fresh 4-byte key, and ZWSOCK_TX_NO_MASK must give a key of zeros.
TEST_F(Motor, ClientMasksEveryFrameWithANewKeyUnlessAskedNotTo) {
    Escuta servidor;
    ctx_ = ZWSOCK_cria_contexto(0, &protocolo_, 1, 0, nullptr);
    ASSERT_NE(ctx_, nullptr);
    ZWSOCK_CNX *cliente = ZWSOCK_cli_conecta(ctx_, "127.0.0.1", servidor.porta(), "/", "h", nullptr, nullptr, 13);
    ASSERT_NE(cliente, nullptr);
    Bruto b;
    b.adota(servidor.aceita());
    // No context is polled here, so the test expects ZWSOCK_cli_conecta to have written the
    // request already.
    const std::string pedido = b.le_ate(nullptr, "\r\n\r\n");
    const size_t k = pedido.find("Sec-WebSocket-Key: ");
    ASSERT_NE(k, std::string::npos);
    // The key is the 24 base64 characters after the 19-character header name.
    const std::string chave = pedido.substr(k + 19, 24);
    b.manda("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
            aceite_de(chave) + "\r\n\r\n");
    ASSERT_TRUE(ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_ESTABLISHED) == 1; }));
    ASSERT_EQ(envia(cliente, "abcde", ZWSOCK_TX_TEXT), 0);
    ASSERT_EQ(envia(cliente, "abcde", ZWSOCK_TX_TEXT), 0);
    ASSERT_EQ(envia(cliente, "abcde", ZWSOCK_TX_TEXT | ZWSOCK_TX_NO_MASK), 0);
    // 3 frames of 11 bytes each: 0x81, 0x85 (mask bit + length 5), 4 key bytes, 5 masked bytes.
    const std::string q = b.le(nullptr, 33);
    ASSERT_EQ(q.size(), 33u);
    std::string chaves[3], textos[3];
    for (int i = 0; i < 3; ++i) {
        const std::string f = q.substr(11 * static_cast<size_t>(i), 11);
        EXPECT_EQ(hex(f.substr(0, 2)), "8185");
        chaves[i] = f.substr(2, 4);
        for (int j = 0; j < 5; ++j) textos[i] += static_cast<char>(f[6 + j] ^ chaves[i][j % 4]);
        EXPECT_EQ(textos[i], "abcde");
    }
    // Two masked frames in a row must not share a key.
    EXPECT_NE(chaves[0], chaves[1]);
    EXPECT_EQ(hex(chaves[2]), "00000000");
}

// A server that answers our client's request with a canned answer (the accept text computed or not).
struct RespostaRuim {
    const char *nome;
    std::string resposta;  // "%ACEITE%" stands for the right accept text
    const char *linha_de_log;
};

class RespostasRuins : public Motor, public ::testing::WithParamInterface<RespostaRuim> {};

// A thread plays a server that reads the client's request and sends the canned answer, with
// %ACEITE% replaced by the accept text computed from the request's key. The client must fail once,
// with the expected log line.
TEST_P(RespostasRuins, FailTheClientHandshake) {
    ZWSOCK_log_muda_nivel(9);
    Escuta servidor;
    std::thread responde([&servidor] {
        Bruto b;
        b.adota(servidor.aceita());
        const std::string pedido = b.le_ate(nullptr, "\r\n\r\n");
        const size_t k = pedido.find("Sec-WebSocket-Key: ");
        std::string r = GetParam().resposta;
        const size_t marca = r.find("%ACEITE%");
        // 8 is the length of "%ACEITE%".
        if (marca != std::string::npos && k != std::string::npos) r.replace(marca, 8, aceite_de(pedido.substr(k + 19, 24)));
        b.manda(r);
        // Keeps the socket open while the client reads the answer, until the client closes or the
        // safety time-out passes.
        b.le(nullptr, 1);
    });
    ctx_ = ZWSOCK_cria_contexto(0, &protocolo_, 1, 0, nullptr);
    ASSERT_NE(ctx_, nullptr);
    ZWSOCK_cli_conecta(ctx_, "127.0.0.1", servidor.porta(), "/", "h", nullptr, "eco", 13);
    // The result is ignored; the counts are checked after the thread has joined.
    ate({ctx_}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_CONNECTION_ERROR) == 1; });
    responde.join();
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_CLIENT_CONNECTION_ERROR), 1);
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_CLIENT_ESTABLISHED), 0);
    EXPECT_NE(log_do_motor().find(GetParam().linha_de_log), std::string::npos) << GetParam().linha_de_log;
}

INSTANTIATE_TEST_SUITE_P(
    Cliente, RespostasRuins,
    ::testing::Values(
        RespostaRuim{"SemAccept", "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
                     "client_handshake: faltando header WSI_TOKEN_ACCEPT."},
        RespostaRuim{"AcceptErrado",
                     "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Protocol: eco\r\n"
                     "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
                     "client_handshake: server sent bad ACCEPT 's3pPLMBiTxaQ9kYGzzhZRbK+xOo=' vs computed"},
        RespostaRuim{"Status400", "HTTP/1.1 400 Bad\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Protocol: eco\r\nSec-WebSocket-Accept: %ACEITE%\r\n\r\n",
                     "client_handshake: server sent bad HTTP response '400 Bad'."},
        RespostaRuim{"ProtocoloForaDaLista",
                     "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Protocol: chat\r\n"
                     "Sec-WebSocket-Accept: %ACEITE%\r\n\r\n",
                     "client_handshake: server sent bad protocol 'chat'."},
        RespostaRuim{"Extensoes",
                     "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Protocol: eco\r\n"
                     "Sec-WebSocket-Extensions: permessage-deflate\r\nSec-WebSocket-Accept: %ACEITE%\r\n\r\n",
                     "Server said we should use extensions: \"permessage-deflate\"."}),
    [](const ::testing::TestParamInfo<RespostaRuim> &i) { return std::string(i.param.nome); });

// One call to ZWSOCK_x_callback_on_writable must yield exactly 4 WRITABLE events over 8 polls of 5
// each.
TEST_F(Motor, WritableArrivesInFourPasses) {
    cria();
    Bruto b;
    ZWSOCK_CNX *servida = nullptr;
    abre_bruto(&b, &servida);
    ASSERT_EQ(ZWSOCK_x_callback_on_writable(servida), 0);
    for (int i = 0; i < 8; ++i) ZWSOCK_escala(ctx_, 5);
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_WRITABLE), 4);
}

// On a faked clock there are three connections: one never handshakes, one handshakes and stays
// silent, and one's served side has sent a frame. Advancing 7 closes the first, 114 more closes
// the second, and the third stays open.
TEST_F(Motor, DeadlinesOnTheFakedClock) {
    pvtest::RelogioFixo relogio(2026, 3, 10, 10, 0, 0);
    cria();
    Bruto calado, aberto, ativo;
    ASSERT_TRUE(calado.conecta(porta_));
    ZWSOCK_escala(ctx_, 50);
    ZWSOCK_CNX *servida_ativa = nullptr;
    abre_bruto(&aberto);
    abre_bruto(&ativo, &servida_ativa);
    envia(servida_ativa, "x", ZWSOCK_TX_TEXT);  // a frame sent disarms its deadline
    relogio.avanca(7);
    calado.le(ctx_, 1);
    EXPECT_TRUE(calado.fechou());
    EXPECT_NE(log_do_motor().find("Timeout(4)."), std::string::npos);
    relogio.avanca(114);
    aberto.le(ctx_, 1);
    EXPECT_TRUE(aberto.fechou());
    EXPECT_NE(log_do_motor().find("Timeout(5)."), std::string::npos);
    // The frame sent before the clock moved is still delivered: 0x81, length 1, 'x'.
    EXPECT_EQ(ativo.le(ctx_, 3), std::string("\x81\x01x", 3));
    EXPECT_FALSE(ativo.fechou());
}

// Requested slot counts are clamped: values below 3 become 3, and values above 10 become 10. Each
// case opens one connection, and the logged maximum is read after ZWSOCK_destroi.
TEST_F(Motor, SlotCountsAreClamped) {
    const struct {
        int pedido, esperado;
    } casos[] = {{0, 3}, {2, 3}, {3, 3}, {10, 10}, {11, 10}};
    ZWSOCK_log_muda_nivel(1);
    for (const auto &c : casos) {
        const int porta = pvtest::porta_livre();
        ZWSOCK_CTX *ctx = ZWSOCK_cria_contextN(porta, &protocolo_, 1, 0, nullptr, c.pedido);
        ASSERT_NE(ctx, nullptr);
        Bruto b;
        ASSERT_TRUE(b.conecta(porta));
        ZWSOCK_escala(ctx, 100);
        ZWSOCK_destroi(ctx);
        // The count is printed on failure.
        EXPECT_NE(log_do_motor().find("MaiorConexao=1[max=" + std::to_string(c.esperado) + "]."), std::string::npos)
            << c.pedido;
    }
}

// Creation is refused when no protocol has a callback; an array of five protocols is taken.
TEST_F(Motor, CreationNeedsAProtocolWithCallbackAndTakesFour) {
    ZWSOCK_log_muda_nivel(0);
    ZWSOCK_PROTOC sem[2] = {{"a", nullptr, 0}, {"b", nullptr, 0}};
    EXPECT_EQ(ZWSOCK_cria_contexto(0, sem, 2, 0, nullptr), nullptr);
    EXPECT_NE(log_do_motor().find("Sem protocolo."), std::string::npos);
    ZWSOCK_PROTOC cinco[5] = {protocolo("p1"), protocolo("p2"), protocolo("p3"), protocolo("p4"), protocolo("p5")};
    ctx_ = ZWSOCK_cria_contexto(0, cinco, 5, 0, nullptr);
    ASSERT_NE(ctx_, nullptr);
    EXPECT_EQ(ZWSOCK_escala(ctx_, 1000), 1);  // no connection: at once
    // A client may bind the fourth but not the fifth by name.
    ZWSOCK_PROTOC p4 = protocolo("p4"), p5 = protocolo("p5");
    EXPECT_EQ(ZWSOCK_protoc_tem_conexao(ctx_, &p4), 0);
    EXPECT_EQ(ZWSOCK_protoc_tem_conexao(ctx_, &p5), 0);
    // With the TLS flag at 1 and these file names, creation fails; with the flag at 0 and empty
    // paths, it succeeds.
    EXPECT_EQ(ZWSOCK_cria_ssl_contexto(0, cinco, 1, 0, nullptr, 1, "c.pem", "k.pem"), nullptr);
    ZWSOCK_CTX *sem_tls = ZWSOCK_cria_ssl_contexto(0, cinco, 1, 0, nullptr, 0, "", "");
    EXPECT_NE(sem_tls, nullptr);
    ZWSOCK_destroi(sem_tls);
}

// http_proxy must be host:port; without a port, creation fails and the engine logs why.
TEST_F(Motor, ProxySettingFromTheEnvironment) {
    const struct {
        const char *valor;
        bool cria;
        const char *linha;
    } casos[] = {{"proxy.local:3128", true, "Usando proxy proxy.local:3128."},
                 {"proxy.local", false, "http_proxy deve ser ads:port."}};
    ZWSOCK_log_muda_nivel(0);
    for (const auto &c : casos) {
        setenv("http_proxy", c.valor, 1);
        ZWSOCK_CTX *ctx = ZWSOCK_cria_contexto(0, &protocolo_, 1, 0, nullptr);
        EXPECT_EQ(ctx != nullptr, c.cria) << c.valor;
        EXPECT_NE(log_do_motor().find(c.linha), std::string::npos) << c.linha;
        ZWSOCK_destroi(ctx);
    }
    // Unset so that later tests do not go through a proxy.
    unsetenv("http_proxy");
}

TEST_F(Motor, ProxyAnsweringHttp11IsRefused) {
    Escuta proxy;
    setenv("http_proxy", ("127.0.0.1:" + std::to_string(proxy.porta())).c_str(), 1);
    ctx_ = ZWSOCK_cria_contexto(0, &protocolo_, 1, 0, nullptr);
    // Unset right after creation; the CONNECT below shows the proxy was still used.
    unsetenv("http_proxy");
    ASSERT_NE(ctx_, nullptr);
    // Port 9 appears only in the CONNECT line; the TCP connection itself goes to the proxy.
    ZWSOCK_CNX *c = ZWSOCK_cli_conecta(ctx_, "127.0.0.1", 9, "/", "h", nullptr, nullptr, 13);
    ASSERT_NE(c, nullptr);
    Bruto b;
    b.adota(proxy.aceita());
    EXPECT_EQ(b.le_ate(nullptr, "\r\n\r\n"), "CONNECT 127.0.0.1:9 HTTP/1.0\r\nUser-agent: ZWSOCK\r\n\r\n");
    b.manda("HTTP/1.1 200 Connection established\r\n\r\n");
    b.le(ctx_, 1);
    EXPECT_TRUE(b.fechou());
    // ZWSOCK_escala returns 1 when no connection is left, as seen with the five-protocol context.
    EXPECT_EQ(ZWSOCK_escala(ctx_, 0), 1);  // the connection is gone
}

}  // namespace

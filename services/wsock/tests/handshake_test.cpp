// The server's handshakes answered byte for byte, and the requests it refuses.
#include <gtest/gtest.h>

#include <string>

#include "bancada.h"

using namespace bancada;

namespace {

// Fixture: a server context with three protocol entries, plus one raw TCP client that is already
// connected before each test body runs.
class Handshake : public ::testing::Test {
protected:
    void SetUp() override {
        // Level 9 so that the refusal lines checked by the Recusas cases reach the engine's log.
        ZWSOCK_log_muda_nivel(9);
        porta_ = pvtest::porta_livre();
        protocolos_[0] = protocolo("chat");
        protocolos_[1] = protocolo("sample");
        // The third entry has no name; it is still counted in the 3 passed below.
        protocolos_[2] = protocolo(nullptr);
        ctx_ = ZWSOCK_cria_contexto(porta_, protocolos_, 3, 0, nullptr);
        ASSERT_NE(ctx_, nullptr);
        // The client connects before any poll; the engine handles the connection during the
        // ZWSOCK_escala calls made by the reads in each test.
        ASSERT_TRUE(cliente_.conecta(porta_));
    }
    // Only the context is destroyed here; cliente_ closes its socket later, in its own destructor.
    void TearDown() override { ZWSOCK_destroi(ctx_); }

    int porta_ = 0;
    ZWSOCK_PROTOC protocolos_[3];
    ZWSOCK_CTX *ctx_ = nullptr;
    Bruto cliente_;
};

// This is a version 13 request with the example key. The exact 101 answer is expected: the accept
// text is SHA-1 of the key plus the fixed GUID, base64-encoded (as aceite_de in motor_test
// computes it), and the chosen protocol is echoed.
TEST_F(Handshake, Rfc6455ExampleKeyGetsTheRfcAcceptText) {
    cliente_.manda(
        "GET /chat HTTP/1.1\r\nHost: server.example.com\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://example.com\r\n"
        "Sec-WebSocket-Protocol: chat\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // le_ate stops at the blank line that ends the headers, so any extra or reordered header fails
    // the equality.
    EXPECT_EQ(cliente_.le_ate(ctx_, "\r\n\r\n"),
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\nSec-WebSocket-Protocol: chat\r\n\r\n");
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_ESTABLISHED), 1);
}

// This is a draft 76 request: two keys, then 8 body bytes after the blank line. The answer carries
// Origin, a Location built from Host and the path, and the protocol, then a 16-byte digest.
TEST_F(Handshake, Draft76ExampleGetsItsSixteenByteAnswer) {
    cliente_.manda(
        "GET /demo HTTP/1.1\r\nHost: example.com\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key2: 12998 5 Y3 1  .P00\r\nSec-WebSocket-Protocol: sample\r\nUpgrade: WebSocket\r\n"
        "Sec-WebSocket-Key1: 4 @1  46546xW%0l 1 5\r\nOrigin: http://example.com\r\n\r\n^n:ds[4U");
    // le reads until exactly 223 bytes have come, which is the expected text's length, so the 16
    // digest bytes after the blank line are included.
    EXPECT_EQ(cliente_.le(ctx_, 223),
              "HTTP/1.1 101 WebSocket Protocol Handshake\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Origin: http://example.com\r\nSec-WebSocket-Location: ws://example.com/demo\r\n"
              "Sec-WebSocket-Protocol: sample\r\n\r\n8jKS'y:G*Co,Wxa-");
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_ESTABLISHED), 1);
    // A text frame after it: 0x00, the text, 0xFF; echoed the same way.
    cliente_.manda(std::string("\x00olá\xFF", 6));
    // The echo comes back in the same framing: 6 bytes are 0x00, 4 bytes of 'olá' in UTF-8, and
    // 0xFF.
    EXPECT_EQ(cliente_.le(ctx_, 6), std::string("\x00olá\xFF", 6));
    // The pair 0xFF 0x00 is draft 76's closing bytes; the server answers with the same pair and
    // then closes.
    cliente_.manda(std::string("\xFF\x00", 2));
    EXPECT_EQ(cliente_.le(ctx_, 2), std::string("\xFF\x00", 2));
    // This read only drives polls until recv returns 0, which sets fechou_.
    cliente_.le(ctx_, 1);
    EXPECT_TRUE(cliente_.fechou());
}

// One refused request: the test name suffix, the raw request bytes, and the log line the engine
// must write.
struct Recusa {
    const char *nome;
    std::string pedido;
    const char *linha_de_log;
};

// Builds a version-13 request with Host, Upgrade, Connection and the key. extra supplies the
// remaining header lines, each ending in CRLF, and the final CRLF ends the header block.
std::string pedido13(const std::string &extra, const std::string &chave = "dGhlIHNhbXBsZSBub25jZQ==") {
    return "GET / HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + chave +
           "\r\n" + extra + "\r\n";
}

// Parameterised over Recusa, while reusing Handshake's context and connected client.
class Recusas : public Handshake, public ::testing::WithParamInterface<Recusa> {};

TEST_P(Recusas, AreClosedWithTheirLogLine) {
    cliente_.manda(GetParam().pedido);
    // 4096 is more than any refusal sends, so the read ends only when the peer closes or the
    // safety time-out passes.
    const std::string resposta = cliente_.le(ctx_, 4096);
    EXPECT_TRUE(cliente_.fechou());
    // No 101 may appear anywhere in what came back; the response is printed on failure.
    EXPECT_EQ(resposta.find("101"), std::string::npos) << resposta;
    EXPECT_EQ(conta(ZWSOCK_CALLBACK_ESTABLISHED), 0);
    // log_do_motor reads every log file of the engine, so the line may have been written at any
    // point during the test.
    EXPECT_NE(log_do_motor().find(GetParam().linha_de_log), std::string::npos) << GetParam().linha_de_log;
}

// Each case's nome becomes its test name through the last lambda.
INSTANTIATE_TEST_SUITE_P(
    Pedidos, Recusas,
    ::testing::Values(
        Recusa{"ChaveDe128", pedido13("Sec-WebSocket-Version: 13\r\n", std::string(128, 'k')),
               "cliente enviou \"handshake key\" muito longa (max=128)."},
        Recusa{"Versao9", pedido13("Sec-WebSocket-Version: 9\r\n"), "Unknown client spec version 9."},
        Recusa{"ListaDeProtocolos", pedido13("Sec-WebSocket-Protocol: chat, sample\r\nSec-WebSocket-Version: 13\r\n"),
               "[chat, sample]Protocolo nao suportado."},
        Recusa{"SemHost",
               "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: abc\r\n"
               "Sec-WebSocket-Version: 13\r\n\r\n",
               "handshake_0405: faltando HOST."},
        Recusa{"Key1SemEspaco",
               "GET / HTTP/1.1\r\nHost: h\r\nOrigin: o\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key1: 12345\r\nSec-WebSocket-Key2: 1 2\r\n\r\n01234567",
               "interpret_key(12345) falhou."},
        Recusa{"LinhaDeNoveKiB", "GET / HTTP/1.1\r\nHost: " + std::string(9000, 'h') + "\r\n\r\n",
               "Linha de cabecalho maior que 8192 bytes"}),
    [](const ::testing::TestParamInfo<Recusa> &i) { return std::string(i.param.nome); });

// Together with ChaveDe128, which is refused, this pins the key length limit: 127 characters pass
// and 128 do not.
TEST_F(Handshake, KeyOf127CharactersIsAccepted) {
    cliente_.manda(pedido13("Sec-WebSocket-Version: 13\r\n", std::string(127, 'k')));
    // Only the first 12 characters, the status line prefix, are compared.
    EXPECT_EQ(cliente_.le_ate(ctx_, "\r\n\r\n").compare(0, 12, "HTTP/1.1 101"), 0);
}

// With recusa_protocolo() at 1, registra returns 1 for FILTER_PROTOCOL_CONNECTION; the engine then
// closes and logs the protocol in brackets.
TEST_F(Handshake, ApplicationRefusesTheProtocol) {
    recusa_protocolo() = 1;
    cliente_.manda(pedido13("Sec-WebSocket-Protocol: chat\r\nSec-WebSocket-Version: 13\r\n"));
    cliente_.le(ctx_, 4096);
    EXPECT_TRUE(cliente_.fechou());
    EXPECT_NE(log_do_motor().find("[chat]Conexao recusada pelo aplicativo."), std::string::npos);
}

// The version 4 answer has the same accept text as version 13, followed by a nonce header whose
// value is not checked.
TEST_F(Handshake, VersionFourAnswerCarriesANonce) {
    cliente_.manda(pedido13("Sec-WebSocket-Version: 4\r\n"));
    const std::string r = cliente_.le_ate(ctx_, "\r\n\r\n");
    // The search spans both headers, which pins their order: accept first, nonce immediately
    // after.
    EXPECT_NE(r.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\nSec-WebSocket-Nonce: "), std::string::npos);
}

}  // namespace

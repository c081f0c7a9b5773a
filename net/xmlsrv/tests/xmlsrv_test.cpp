// The XML event server against the scripted peer as the client of both servers: events in, echoes out,
// documents of another root dropped, server b on base + 256, and events sent by the application.
#include "pvsockets.h"
#include "pvtest_logs.h"
#include "pvtest_tcp.h"
#include "pvxmlsrv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

using pvtest::para_hex;
using pvtest::pede;

// Read once when the test program starts. Each fixture test asserts it in SetUp before touching
// the network, so a missing peer fails every such test there.
const bool par_pronto = pvtest::ParTcp::global().ativo();

// Polls cond about once a millisecond. Returns true as soon as it holds, or false once the
// deadline passes. The deadline is fixed on the steady clock before the first check, so wall-clock
// changes do not stretch it.
template <typename C>
bool espera(C cond, double segundos = 60.0) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= fim) return false;
        pvtest::um_ms();
    }
    return true;
}

// Frames data the way the receive path reads it: a 16-bit length, low byte first, then the bytes,
// all as hex for the peer's command. A 300-byte document gets 2C 01 ahead of it.
std::string quadro(const std::string &dados) {
    const uint8_t n[2] = {static_cast<uint8_t>(dados.size() & 0xFF), static_cast<uint8_t>(dados.size() >> 8)};
    return para_hex(n, 2) + para_hex(dados);
}

// Builds a document whose child names match the library's field table. Passing another raiz gives
// one that the server must drop.
std::string documento(int tipo, int resultado, const std::string &chave, const std::string &mensagem,
                      const std::string &raiz = "evento") {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><" + raiz + "><tipo>" + std::to_string(tipo) +
           "</tipo><resultado>" + std::to_string(resultado) + "</resultado><chave>" + chave + "</chave><mensagem>" +
           mensagem + "</mensagem></" + raiz + ">";
}

bool existe(const std::string &caminho) { return access(caminho.c_str(), F_OK) == 0; }

// Each test gets fresh servers in directory ev on a free port pair, with the peer connected to
// server a before the body runs.
class Eventos : public ::testing::Test {
protected:
    void SetUp() override {
        char local[16];
        ZSQT_endereco_local(local);
        if (std::string(local) != "127.0.0.1") {
            GTEST_SKIP() << "the servers listen on this host's address " << local << ", which is not loopback";
        }
        ASSERT_TRUE(par_pronto);
        // Server b needs base + 256 too, so only a base whose partner port is also usable is kept.
        // Requiring p < 65000 keeps p + 256 inside the port range. After 50 misses base_ stays 0
        // and the next assertion stops the test.
        for (int i = 0; i < 50 && base_ == 0; ++i) {
            const int p = pvtest::porta_livre();
            if (p < 65000 && pvtest::pode_usar("127.0.0.1", p + 256)) base_ = p;
        }
        ASSERT_NE(base_, 0);
        mkdir("ev", 0755);
        ASSERT_EQ(SRVXML_cria(&h_), 0);
        EXPECT_EQ(h_.tamanho, static_cast<int>(sizeof(SRVXML_BLOCO)));
        // Directory, log options and ports are set before SRVXML_ativa starts the servers.
        SRVXML_muda_diretorio(&h_, "ev");
        SRVXML_log_muda_opcoes(&h_, SRVARQ_LOG_LINHAS);
        SRVXML_muda_porta_base(&h_, base_);
        SRVXML_ativa(&h_);
        ASSERT_EQ(pede("conecta a 127.0.0.1 " + std::to_string(base_)), "OK");
        // SRVXML_disponivel looks only at server a, which is the one the peer has just connected
        // to.
        ASSERT_TRUE(espera([&] { return SRVXML_disponivel(&h_) == 1; }));
    }
    void TearDown() override { SRVXML_encerra(&h_); }

    // Waits up to 60 seconds for the next event from either server. On timeout it returns the
    // zeroed event, so the caller's checks fail too.
    SRVXML_EVENTO evento() {
        SRVXML_EVENTO ev{};
        EXPECT_TRUE(espera([&] { return SRVXML_ha_evento(&h_, &ev) == 1; }));
        return ev;
    }

    SRVXML h_{};
    int base_ = 0;
};

// The first file received on server a has number 0. Its tamanho is the document's length without
// the two length bytes. substr(3) skips the peer reply's three-character prefix before the hex.
TEST_F(Eventos, AnOddTypeIsEchoedWithResultZeroAndTheCallerSeesItsOwn) {
    const std::string doc = documento(3, 7, "CHAVE-1", "uma mensagem");
    ASSERT_EQ(pede("envia a " + quadro(doc)), "OK");
    const SRVXML_EVENTO ev = evento();
    EXPECT_EQ(+ev.tipo, 3);
    EXPECT_EQ(+ev.resultado, 7);
    EXPECT_STREQ(ev.chave, "CHAVE-1");
    EXPECT_STREQ(ev.mensagem, "uma mensagem");
    EXPECT_EQ(+ev.servidor, 0);
    EXPECT_EQ(+ev.numero, 0);
    EXPECT_EQ(+ev.tamanho, doc.size());
    EXPECT_EQ(+ev.r, 0);
    char nome[SRVARQ_TAM_NOME];
    EXPECT_TRUE(existe(SRVXML_nome_ev(&h_, nome, &ev)));  // the received file stays
    const std::string r = pede("quadros a 1 " + pvtest::seguranca());
    const std::string eco = pvtest::de_hex(r.substr(3));
    EXPECT_NE(eco.find("<evento>"), std::string::npos) << eco;
    EXPECT_NE(eco.find("<tipo>3</tipo>"), std::string::npos) << eco;
    EXPECT_NE(eco.find("<resultado>0</resultado>"), std::string::npos) << eco;
    EXPECT_NE(eco.find("<chave>CHAVE-1</chave>"), std::string::npos) << eco;
    EXPECT_FALSE(existe("ev/SRVT0000.000"));  // the answer file is removed
}

TEST_F(Eventos, AnEvenTypeIsNotEchoed) {
    ASSERT_EQ(pede("envia a " + quadro(documento(2, 1, "k", "m"))), "OK");
    EXPECT_EQ(+evento().tipo, 2);
    // The peer's short wait finds the connection still open and no bytes sent, so no echo went out
    // for type 2.
    EXPECT_EQ(pede("fechou a 0.05"), "OK fechou=0 hex=-");
}

// Three frames arrive as files 0, 1 and 2. The first two fail to read and are deleted, and neither
// produces an echo, so the first event seen is file 2.
TEST_F(Eventos, ADocumentOfAnotherRootIsDroppedAndDeleted) {
    ASSERT_EQ(pede("envia a " + quadro(documento(3, 0, "k", "m", "outro")) + quadro("isto nao e xml") +
                   quadro(documento(4, 0, "k", "ok"))),
              "OK");
    const SRVXML_EVENTO ev = evento();
    EXPECT_EQ(+ev.tipo, 4);
    EXPECT_EQ(+ev.numero, 2);
    EXPECT_FALSE(existe("ev/SRVR0000.000"));
    EXPECT_FALSE(existe("ev/SRVR0001.000"));
    EXPECT_EQ(pede("fechou a 0.05"), "OK fechou=0 hex=-");
}

TEST_F(Eventos, ServerBListensOnBasePlus256) {
    EXPECT_EQ(SRVXML_pega_porta_base(&h_), base_);
    ASSERT_EQ(pede("conecta b 127.0.0.1 " + std::to_string(base_ + 256)), "OK");
    ASSERT_EQ(pede("envia b " + quadro(documento(5, 0, "b", "do b"))), "OK");
    const SRVXML_EVENTO ev = evento();
    EXPECT_EQ(+ev.servidor, 1);
    EXPECT_STREQ(ev.mensagem, "do b");
    char nome[SRVARQ_TAM_NOME];
    // Server b's files carry its index in the extension, and the directory is part of the name.
    EXPECT_STREQ(SRVXML_nome_ev(&h_, nome, &ev), "ev/SRVR0000.001");
    EXPECT_NE(pede("quadros b 1 " + pvtest::seguranca()).find(para_hex("<mensagem>do b</mensagem>")), std::string::npos);
}

// The first send uses send number 0 and removes its file. SRVXML_prepara_cab_evento then takes
// number 1 and leaves that file for the caller to send.
TEST_F(Eventos, TheApplicationSendsEvents) {
    SRVXML_EVENTO ev{};
    ev.tipo = 8;
    ev.resultado = 2;
    std::strcpy(ev.chave, "APP");
    std::strcpy(ev.mensagem, "da aplicacao");
    EXPECT_EQ(SRVXML_envia_evento_simples(&h_, &ev), 0);
    const std::string doc = pvtest::de_hex(pede("quadros a 1 " + pvtest::seguranca()).substr(3));
    EXPECT_NE(doc.find("<tipo>8</tipo>"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<resultado>2</resultado>"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<mensagem>da aplicacao</mensagem>"), std::string::npos) << doc;
    EXPECT_FALSE(existe("ev/SRVT0000.000"));
    char caminho[SRVARQ_TAM_NOME];
    ASSERT_EQ(SRVXML_prepara_cab_evento(&h_, caminho, &ev), 0);
    EXPECT_STREQ(caminho, "ev/SRVT0001.000");
    EXPECT_EQ(SRVXML_envia_arquivo(&h_, caminho), 0);
    EXPECT_EQ(pvtest::de_hex(pede("quadros a 1 " + pvtest::seguranca()).substr(3)).find("<chave>APP</chave>") != std::string::npos, true);
}

// Without a directory set, names have no path. A server index outside 0..1 gives an empty name and
// zeroes the number. After SRVXML_encerra the handle's calls report no server or no event.
TEST(Nomes, NamesByServerAndArguments) {
    SRVXML h{};
    ASSERT_EQ(SRVXML_cria(&h), 0);
    char nome[SRVARQ_TAM_NOME] = "x";
    EXPECT_STREQ(SRVXML_nome_arq_rx(&h, nome, 1, 0), "SRVR0001.000");
    EXPECT_STREQ(SRVXML_nome_arq_tx(&h, nome, 1, 1), "SRVT0001.001");
    EXPECT_STREQ(SRVXML_nome_arq_rx(&h, nome, 1, 2), "");
    uint16_t n = 5;
    EXPECT_STREQ(SRVXML_gera_nome_arq_tx(&h, nome, &n, 2), "");
    EXPECT_EQ(n, 0);
    // A port argument accepted by server a also moves server b to a's port + 256.
    EXPECT_EQ(SRVXML_tratou_argumento(&h, "SERVIDOR.PORTA=4000"), 1);
    EXPECT_EQ(SRVXML_pega_porta_base(&h), 4000);
    EXPECT_EQ(SRVARQ_pega_porta_base(&h.bloco->servidor[1]), 4256);
    EXPECT_EQ(SRVXML_tratou_argumento(&h, "PORTA=1"), 0);
    SRVXML_muda_porta_base(&h, 0);
    EXPECT_EQ(SRVXML_pega_porta_base(&h), 4000);
    SRVXML_muda_relativo(&h, 2);
    EXPECT_EQ(SRVXML_pega_porta_relativa(&h), 2);
    EXPECT_EQ(SRVARQ_pega_porta_relativa(&h.bloco->servidor[1]), 2);
    SRVXML_log_muda_opcoes(&h, 5);
    EXPECT_EQ(SRVXML_log_pega_opcoes(&h), 5);
    EXPECT_STREQ(SRVXML_node_root(), "evento");
    EXPECT_STREQ(SRVXML_node_dados(), "dados");
    EXPECT_STREQ(SRVXML_versao_da_biblioteca(), "SRVXML 1.2.1");
    SRVXML_encerra(&h);
    EXPECT_EQ(h.bloco, nullptr);
    SRVXML_EVENTO ev{};
    EXPECT_EQ(SRVXML_envia_evento_simples(&h, &ev), SRVARQ_SEM_SERVIDOR);
    EXPECT_EQ(SRVXML_envia_arquivo(&h, "x"), SRVARQ_SEM_SERVIDOR);
    EXPECT_EQ(SRVXML_ha_evento(&h, &ev), 0);
}

// The version line must be written only once in the folder's log, after SRVARQ's own version line
// and before the first line this library prints.
TEST(Log, TheVersionComesBeforeTheLibrarysFirstLine) {
    SRVXML_log_print("linha %d", 1);
    const std::string log = pvtest::logs_da_pasta("LGSRVARQ");
    const size_t arq = log.find("SRVARQ 1.3.0");
    const size_t xml = log.find("SRVXML 1.2.1");
    const size_t linha = log.find("linha 1");
    ASSERT_NE(arq, std::string::npos) << log;
    ASSERT_NE(xml, std::string::npos) << log;
    ASSERT_NE(linha, std::string::npos) << log;
    EXPECT_LT(arq, xml);
    EXPECT_LT(xml, linha);
    EXPECT_EQ(log.find("SRVXML 1.2.1", xml + 1), std::string::npos);
}

}  // namespace

// The JSON channel with a server and a client channel in one process: values across chunks and frames, syntax
// recovery, queue sizes, element ownership, files, texts beyond ASCII and reads from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pvtest_espera.h"
#include "pvtest_logs.h"
#include "pvtest_pares.h"
#include "pvwsjson.h"

namespace {

using pvtest::kSeguranca_ms;

// The engine's log texts, searched by the tests for the lines the channel writes.
std::string log_do_motor() { return pvtest::logs_da_pasta("LGZWSOCK"); }

class Canal : public ::testing::Test {
protected:
    void SetUp() override { porta_ = pvtest::porta_livre(); }
    void TearDown() override {
        ZWSJSON_destroi(cliente_);
        ZWSJSON_destroi(servidor_);
    }
    // Each end gets its own configuration file, with the extra lines appended after the common
    // ones. The helper returns only once both ends report an open connection.
    void abre(const std::string &cfg_servidor = "", const std::string &cfg_cliente = "") {
        std::ofstream("srv.cfg") << "TIMEOUT=10\nNIVEL_LOG=1\n" << cfg_servidor;
        std::ofstream("cli.cfg") << "TIMEOUT=10\nNIVEL_LOG=1\n" << cfg_cliente;
        servidor_ = ZWSJSON_cria_B_servidor("srv.cfg", porta_);
        ASSERT_NE(servidor_, nullptr);
        cliente_ = ZWSJSON_cria_B_cliente("cli.cfg");
        ASSERT_NE(cliente_, nullptr);
        ASSERT_EQ(ZWSJSON_cli_conecta(cliente_, "127.0.0.1", porta_), 0);
        ASSERT_TRUE(gira([this] { return ZWSJSON_tem_conexao_ativa(servidor_) && ZWSJSON_tem_conexao_ativa(cliente_); }));
    }
    // Pumps both ends until cond holds (up to the safety time-out), or for passos rounds when they are given.
    template <typename F>
    bool gira(F cond, int passos = 0) {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeguranca_ms);
        // With passos given, the loop ignores the time-out and stops after that many rounds.
        // Either way the result is cond() after the last round, so a false return means the
        // condition never held.
        for (int i = 0; !cond() && (passos > 0 ? i < passos : std::chrono::steady_clock::now() < fim); ++i) {
            ZWSJSON_escala(servidor_);
            ZWSJSON_escala(cliente_);
        }
        return cond();
    }
    // The texts of the trees waiting in a channel, printed compactly (ISO-8859-1 bytes as \u00XX).
    std::vector<std::string> arvores(ZWSJSON *canal) {
        std::vector<std::string> r;
        ZWSJSON_ELEMENTO e = {nullptr, 0};
        while (ZWSJSON_proximo_rx(canal, &e) == 0) {
            // Every element checked here must be a tree, because these channels keep the default
            // parsing.
            EXPECT_LT(e.tam, 0);
            char *t = ZJSON_print(static_cast<ZJSON *>(e.ptr), 0);
            r.push_back(t);
            ZJSON_free(t);
            ZJSON_destroi(static_cast<ZJSON *>(e.ptr));
        }
        return r;
    }

    int porta_ = 0;
    ZWSJSON *servidor_ = nullptr;
    ZWSJSON *cliente_ = nullptr;
};

// One chunk holding two values yields two trees. A value split over two frames yields a single
// tree once its second half arrives.
TEST_F(Canal, TwoValuesInAChunkAndOneValueOverTwoFrames) {
    abre();
    const std::string dois = "{\"a\":1}{\"b\":[2,3]}";
    ASSERT_EQ(ZWSJSON_envia(cliente_, dois.data(), static_cast<int>(dois.size())), 0);
    ASSERT_TRUE(gira([this] { return ZWSJSON_rx_quantos(servidor_) == 2; }));
    EXPECT_EQ(arvores(servidor_), (std::vector<std::string>{"{\"a\":1}", "{\"b\":[2,3]}"}));
    ASSERT_EQ(ZWSJSON_envia(cliente_, "{\"c\":", 5), 0);
    // Five rounds let the first half arrive, so the zero count below shows an incomplete value is
    // held back rather than queued.
    gira([] { return false; }, 5);
    EXPECT_EQ(ZWSJSON_rx_quantos(servidor_), 0);
    ASSERT_EQ(ZWSJSON_envia(cliente_, "true}", 5), 0);
    ASSERT_TRUE(gira([this] { return ZWSJSON_rx_quantos(servidor_) == 1; }));
    EXPECT_EQ(arvores(servidor_), std::vector<std::string>{"{\"c\":true}"});
}

TEST_F(Canal, ParsingRestartsAfterASyntaxError) {
    abre();
    // "{x}" is malformed, and the log names each bad byte by its offset. Parsing resumes after it
    // and still yields {"ok":1}.
    const std::string texto = "{x}\n{\"ok\":1}";
    ASSERT_EQ(ZWSJSON_envia(cliente_, texto.data(), static_cast<int>(texto.size())), 0);
    ASSERT_TRUE(gira([this] { return ZWSJSON_rx_quantos(servidor_) == 1; }));
    EXPECT_EQ(arvores(servidor_), std::vector<std::string>{"{\"ok\":1}"});
    const std::string log = log_do_motor();
    EXPECT_NE(log.find("falha na sintaxe(i=1,0x78)."), std::string::npos);
    EXPECT_NE(log.find("falha na sintaxe(i=2,0x7D)."), std::string::npos);
}

TEST_F(Canal, ReceiveQueueHoldsSixteenAndLogsTheDropped) {
    // TAM_FILA_RX is set to 4, yet the test expects sixteen messages kept. Of the seventeen sent,
    // [0] through [15] are kept and [16] is dropped with a log line.
    abre("TAM_FILA_RX=4\n");
    for (int i = 0; i < 17; ++i) {
        const std::string t = "[" + std::to_string(i) + "]";
        ASSERT_EQ(ZWSJSON_envia(cliente_, t.data(), static_cast<int>(t.size())), 0);
        // Pumping after each send delivers the messages in order, one by one.
        gira([] { return false; }, 3);
    }
    gira([] { return false; }, 20);
    const std::vector<std::string> r = arvores(servidor_);
    ASSERT_EQ(r.size(), 16u);
    EXPECT_EQ(r.front(), "[0]");
    EXPECT_EQ(r.back(), "[15]");
    EXPECT_NE(log_do_motor().find("fila rx cheia: mensagem descartada."), std::string::npos);
}

TEST_F(Canal, RawTextElementsAndOwnership) {
    abre("JSON=0\n");
    // The element is preset with junk, showing that an empty queue leaves it as it was.
    ZWSJSON_ELEMENTO e = {reinterpret_cast<void *>(0x1), 77};
    EXPECT_EQ(ZWSJSON_proximo_rx(servidor_, &e), 5);
    EXPECT_EQ(e.tam, 77);
    ASSERT_EQ(ZWSJSON_envia(cliente_, "0123456789", 10), 0);
    ASSERT_TRUE(gira([this] { return ZWSJSON_rx_quantos(servidor_) == 1; }));
    ASSERT_EQ(ZWSJSON_proximo_rx(servidor_, &e), 0);
    EXPECT_EQ(e.tam, 10);
    // The received text carries a NUL after its 10 bytes, so 11 bytes are compared.
    EXPECT_EQ(std::string(static_cast<char *>(e.ptr), 11), std::string("0123456789\0", 11));
    EXPECT_EQ(ZWSJSON_libera_elemento(&e), &e);
    EXPECT_EQ(e.ptr, nullptr);
    // A tree element is not the element's own: freeing it leaves the tree.
    ZJSON *arvore = ZJSON_cria_um(5);
    // A negative tam stores the tree pointer itself. ZWSJSON_libera_elemento does not destroy it,
    // hence the explicit ZJSON_destroi.
    ASSERT_EQ(ZWSJSON_ocupa_elemento(&e, arvore, -1, 0, 0, 0), 0);
    EXPECT_EQ(e.ptr, arvore);
    ZWSJSON_libera_elemento(&e);
    ZJSON_destroi(arvore);
    // Here antes is 14, depois is 1 and termina is set. "abc" is copied at offset 14 and
    // NUL-terminated, so reading from ptr + 14 gives exactly "abc".
    ASSERT_EQ(ZWSJSON_ocupa_elemento(&e, "abc", 3, 14, 1, 1), 0);
    EXPECT_EQ(std::string(static_cast<char *>(e.ptr) + 14), "abc");
    ZWSJSON_libera_elemento(&e);
}

TEST_F(Canal, TextsBeyondAsciiTravelAsUtf8AndArriveAsLatin1) {
    // Both ends keep raw texts. The ISO-8859-1 bytes sent by the client come back unchanged on the
    // server after the UTF-8 wire.
    abre("JSON=0\n", "JSON=0\n");
    const std::string latin1 = "p\xE9 \xE7\xE3o";  // "pé ção" in ISO-8859-1
    ASSERT_EQ(ZWSJSON_envia(cliente_, latin1.data(), static_cast<int>(latin1.size())), 0);
    ASSERT_TRUE(gira([this] { return ZWSJSON_rx_quantos(servidor_) == 1; }));
    ZWSJSON_ELEMENTO e;
    ASSERT_EQ(ZWSJSON_proximo_rx(servidor_, &e), 0);
    EXPECT_EQ(std::string(static_cast<char *>(e.ptr), static_cast<size_t>(e.tam)), latin1);
    ZWSJSON_libera_elemento(&e);
    // A tree: the printer escapes the byte, the parser takes the escape back.
    ZJSON *arvore = ZJSON_cria_um(5);
    ZJSON_adiciona_item(arvore, "t", ZJSON_cria_String("a\xE7\xE3o"));
    ASSERT_EQ(ZWSJSON_json_envia(servidor_, arvore), 0);
    ZJSON_destroi(arvore);
    ASSERT_TRUE(gira([this] { return ZWSJSON_rx_quantos(cliente_) == 1; }));
    ASSERT_EQ(ZWSJSON_proximo_rx(cliente_, &e), 0);
    EXPECT_EQ(std::string(static_cast<char *>(e.ptr)), "{\"t\":\"a\\u00E7\\u00E3o\"}");
    ZWSJSON_libera_elemento(&e);
}

TEST_F(Canal, FileCodesAndFileContent) {
    abre();
    // A missing file gives 7, ZWSJSON_ARQ_ABRIR.
    EXPECT_EQ(ZWSJSON_tx_arquivo(cliente_, "falta.json"), 7);
    std::ofstream("msg.json") << "{\"arquivo\":1}";
    ASSERT_EQ(ZWSJSON_tx_arquivo(cliente_, "msg.json"), 0);
    ASSERT_TRUE(gira([this] { return ZWSJSON_rx_quantos(servidor_) == 1; }));
    EXPECT_EQ(arvores(servidor_), std::vector<std::string>{"{\"arquivo\":1}"});
    // A null text of length 0 is refused with 12, ZWSJSON_SEM_TEXTO.
    EXPECT_EQ(ZWSJSON_envia(cliente_, nullptr, 0), 12);
}

TEST_F(Canal, MessagesAreTakenOnAnotherThread) {
    abre("TAM_FILA_RX=64\n");
    std::atomic<int> tomados{0};
    std::atomic<bool> fim{false};
    std::thread leitor([&] {
        ZWSJSON_ELEMENTO e;
        // The reader keeps polling until fim is set and the queue is empty, so no message is left
        // behind when it stops.
        while (!fim || ZWSJSON_rx_quantos(servidor_) > 0) {
            if (ZWSJSON_proximo_rx(servidor_, &e) == 0) {
                ZJSON_destroi(static_cast<ZJSON *>(e.ptr));
                ++tomados;
            }
        }
    });
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(ZWSJSON_envia(cliente_, "[1]", 3), 0);
        gira([] { return false; }, 2);
    }
    // The main thread keeps pumping until the reader has taken all 40 messages.
    gira([&] { return tomados == 40; });
    fim = true;
    leitor.join();
    EXPECT_EQ(tomados, 40);
}

TEST(CanalSemConexao, DefaultsPortAndEmptySends) {
    const int porta = pvtest::porta_livre();
    // "nenhum.cfg" does not exist here, so the porta argument is used.
    ZWSJSON *s = ZWSJSON_cria_B_servidor("nenhum.cfg", porta);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ZWSJSON_pega_porta(s), porta);
    // With no connection open, a send still returns 0.
    EXPECT_EQ(ZWSJSON_envia(s, "x", 1), 0);
    EXPECT_EQ(ZWSJSON_tem_conexao_ativa(s), 0);
    ZWSJSON_destroi(s);
    const int outra = pvtest::porta_livre();
    std::ofstream("porta.cfg") << "PORT=" << outra << "\n";
    // A "PORT" in the configuration takes precedence over the porta argument.
    s = ZWSJSON_cria_B_servidor("porta.cfg", porta);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ZWSJSON_pega_porta(s), outra);
    EXPECT_TRUE(pvtest::aceita_conexao(outra));
    ZWSJSON_destroi(s);
    ZWSJSON *c = ZWSJSON_cria_cliente();
    ASSERT_NE(c, nullptr);
    // A client channel reports 8899 as its port.
    EXPECT_EQ(ZWSJSON_pega_porta(c), 8899);
    // Connecting to a port with nothing listening returns 6, ZWSJSON_SEM_CONEXAO.
    EXPECT_EQ(ZWSJSON_cli_conecta(c, "127.0.0.1", pvtest::porta_livre()), 6);
    ZWSJSON_destroi(c);
}

}  // namespace

// The pharmacy-benefit client against the loopback benefit server (testing/peers/farmaco.py): the requests on
// the wire, the answers and their faults, the settings file, and this program's own waiting hook in place of
// the library's.
#include "pvpharma.h"
#include "pvtest_peers.h"
#include "pvtest_relogio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

// Defined in the test file compiled as C.
extern "C" int pvpharma_c_cabecalho(void);

namespace {

// One peer process serves every test, started on first use.
pvtest::ParLoja &servidor() {
    static pvtest::ParLoja par("farmaco.py");
    return par;
}

// The current fixture's clock, reachable from the hook, which is a free function.
pvtest::RelogioFixo *relogio = nullptr;
bool corre = false;  // a faked second every fifth wait (for the cases that wait out a deadline)
int esperas = 0;

}  // namespace

// The application's waiting hook: it replaces the library's empty one.
extern "C" void ZFARMACO_escalador(void) {
    // Counts hook calls across all tests; each sleeps 1 ms so the library's waits do not spin.
    ++esperas;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // With one second every fifth call, the 7-second answer deadline passes after about 35 calls.
    if (corre && relogio != nullptr && esperas % 5 == 0) relogio->avanca();
}

namespace {

class Farmaco : public ::testing::Test {
protected:
    void SetUp() override {
        relogio = &relogio_;
        // "novo" asks the peer for a fresh server and answers with its port.
        porta_ = std::atoi(pvtest::campo(servidor().pede("novo"), "porta").c_str());
        ASSERT_GT(porta_, 0);
        // The lower-case key and "localhost" exercise the case-free keys and the localhost
        // mapping.
        configura("IP=localhost\nporta=" + std::to_string(porta_) + "\n");
    }
    // Written to the working folder, where the library reads its settings.
    static void configura(const std::string &texto) { std::ofstream(ZFARMACO_ARQUIVO) << texto; }
    // What the client sent on the connections ended so far (waits until n have ended).
    std::vector<std::string> pedidos(int n) {
        // "pedidos n" waits until n connections have ended.
        const std::string r = servidor().pede("pedidos " + std::to_string(n) + " " + pvtest::seguranca());
        std::vector<std::string> v;
        // The answer's first word is dropped; each remaining item is hex and is decoded.
        for (const std::string &h : pvtest::itens(r.substr(r.find(' ') + 1))) v.push_back(pvtest::de_hex(h));
        return v;
    }
    // A delimited body, hex-encoded for the peer's "responde" script.
    static std::string quadro(const std::string &corpo, char delimitador = '#') {
        return pvtest::para_hex(delimitador + corpo + delimitador);
    }
    pvtest::RelogioFixo relogio_{2024, 6, 1, 9, 30, 0};
    int porta_ = 0;
};

// 32 characters, exactly ZFARMACO_TAM_TEXTO.
const std::string kTexto = "PRODUTO COBERTO PELO PROGRAMA 01";

TEST_F(Farmaco, ConsultationOnTheWireAndItsAnswer) {
    ZFARMACO_RESULTADO r;
    // Filled with 0x55 so the test shows the record being cleared and terminated.
    std::memset(&r, 0x55, sizeof r);
    char texto[40];
    // Capacity 39 is above 32, so the copy stops at the text's 32 characters.
    ASSERT_EQ(ZFARMACO_consulta(2, "7891", &r, texto, sizeof texto - 1), ZFARMACO_OK);
    // The message lacks byte 33, so '!' delimits "21", type digit '2' and the code padded to 16.
    EXPECT_EQ(pedidos(1), std::vector<std::string>{"!2120000000000007891!"});
    // The peer's default answer is "2201" with number "0000000000012345".
    EXPECT_EQ(r.digito, 1);
    EXPECT_STREQ(r.numero, "12345");
    EXPECT_EQ(r.fim, '\0');
    EXPECT_EQ(texto, kTexto);
}

TEST_F(Farmaco, RequestDataCutsLongCodesAndPadsShortOnes) {
    struct Caso {
        int tipo;
        const char *codigo;
        const char *esperado;
    } casos[] = {
        {0, "", "!2100000000000000000!"},
        {7, "12345678901234567890", "!2171234567890123456!"},
        {13, "5", "!2130000000000000005!"},
    };
    for (const Caso &c : casos) {
        // Each case gets a fresh peer port and re-reads the settings explicitly, since the library
        // keeps settings already read.
        porta_ = std::atoi(pvtest::campo(servidor().pede("novo"), "porta").c_str());
        configura("PORTA=" + std::to_string(porta_) + "\n");
        ZFARMACO_le_configuracao();
        ZFARMACO_RESULTADO r;
        // No text output: a null buffer with capacity 0.
        EXPECT_EQ(ZFARMACO_consulta(c.tipo, c.codigo, &r, nullptr, 0), ZFARMACO_OK) << c.codigo;
        EXPECT_EQ(pedidos(1), std::vector<std::string>{c.esperado});
    }
}

TEST_F(Farmaco, TheDelimiterIsTheLowestByteFrom33ThatTheMessageLacksAndOptionsAddLineEnds) {
    struct Caso {
        const char *dados;
        int opcoes;
        std::string esperado;
    } casos[] = {
        {"abc", 0, "!21abc!"},
        {"a!c", 0, "\"21a!c\""},
        {"!\"#$%&'", 0, "(21!\"#$%&'("},
        {"abc", ZFARMACO_OPC_CR, "!21abc!\r"},
        {"abc", ZFARMACO_OPC_LF, "!21abc!\n"},
        {"abc", ZFARMACO_OPC_CR | ZFARMACO_OPC_LF, "!21abc!\r\n"},
    };
    for (const Caso &c : casos) {
        char resposta[100];
        // Goes straight to the transaction with its own address, bypassing the settings file.
        ASSERT_EQ(ZFARMACO_transac_op("127.0.0.1", porta_, c.opcoes, "21", c.dados, nullptr, resposta, 99, 5),
                  ZFARMACO_OK)
            << c.dados;
        // The peer's default answer, identical for each case.
        EXPECT_EQ(resposta, "2201" "0000000000012345" + kTexto);
    }
    // One connection per message: the peer may record two of them in either order.
    std::vector<std::string> esperados;
    for (const Caso &c : casos) esperados.push_back(c.esperado);
    EXPECT_THAT(pedidos(6), ::testing::UnorderedElementsAreArray(esperados));
}

TEST_F(Farmaco, AMessageHoldingEveryByteFrom33IsNotSent) {
    std::string todos;
    // All 223 bytes from 33 to 255, so no delimiter is free.
    for (int b = 33; b < 256; ++b) todos += static_cast<char>(b);
    char resposta[100];
    EXPECT_EQ(ZFARMACO_transacao("127.0.0.1", porta_, "21", todos.c_str(), nullptr, resposta, 99, 5),
              ZFARMACO_ERRO_ENVIO);
}

struct Falha {
    const char *nome;
    std::string roteiro;  // the peer's answer, as hex, or fecha / silencio
    int esperado;
    const char *texto;    // what the text output holds afterwards
};

TEST_F(Farmaco, EachAnswerOfTheServerGivesItsCode) {
    const std::string numero = "0000000000012345";
    // 4 + 16 + 32 + 47 = 99 bytes exactly fills the capacity and one more byte is too long; the
    // '@' case shows that the answer's own first byte is taken as its delimiter.
    const Falha casos[] = {
        {"own delimiter, 99 bytes", quadro("2200" + numero + kTexto + std::string(47, 'x'), '@'), ZFARMACO_OK,
         kTexto.c_str()},
        {"status 1", quadro("2211" + numero + kTexto), ZFARMACO_RECUSADO, kTexto.c_str()},
        {"51 characters", quadro("2201" + numero + kTexto.substr(1)), ZFARMACO_RESPOSTA_CURTA, ""},
        {"another code", quadro("2301" + numero + kTexto), ZFARMACO_CODIGO_ERRADO, ""},
        {"100 bytes", quadro("2201" + numero + kTexto + std::string(48, 'x')), ZFARMACO_RESPOSTA_LONGA, ""},
        {"no closing delimiter", pvtest::para_hex("#2201" + numero + kTexto), ZFARMACO_PRAZO_RESPOSTA, ""},
        {"closed", "fecha", ZFARMACO_CONEXAO_PERDIDA, ""},
        {"silence", "silencio", ZFARMACO_PRAZO_RESPOSTA, ""},
    };
    for (const Falha &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(servidor().pede("responde " + c.roteiro), "OK");
        // Only the deadline cases move the faked clock, so other cases do not age it.
        corre = c.esperado == ZFARMACO_PRAZO_RESPOSTA;
        const int antes = relogio_.passados();
        ZFARMACO_RESULTADO r;
        char texto[33] = "";
        EXPECT_EQ(ZFARMACO_consulta(1, "42", &r, texto, 32), c.esperado);
        // Only a refused answer leaves text: the other failures stop before the text is copied.
        EXPECT_STREQ(texto, c.texto);
        if (c.esperado == ZFARMACO_PRAZO_RESPOSTA) {
            // Only this program's hook moves the faked clock: the library's waits call it, not their own.
            EXPECT_GE(relogio_.passados() - antes, ZFARMACO_SEGUNDOS_PADRAO);
            // The upper bound allows one extra second, since the clock moves only every fifth
            // wait.
            EXPECT_LE(relogio_.passados() - antes, ZFARMACO_SEGUNDOS_PADRAO + 1);
        }
        if (c.esperado != ZFARMACO_OK) {
            // The result record was cleared before the transaction, so a failure leaves numero
            // empty.
            EXPECT_EQ(r.numero[0], '\0');
        }
    }
}

TEST_F(Farmaco, TheTextOutputTakesAtMostItsCapacity) {
    ZFARMACO_RESULTADO r;
    char texto[16];
    std::memset(texto, 'z', sizeof texto);
    // Ten characters are copied and the NUL goes at index 10, within the 16 bytes.
    ASSERT_EQ(ZFARMACO_consulta(1, "42", &r, texto, 10), ZFARMACO_OK);
    EXPECT_EQ(std::string(texto), kTexto.substr(0, 10));
}

TEST_F(Farmaco, NotificationOnTheWireAndItsAnswers) {
    struct Caso {
        std::string roteiro;
        int esperado;
    } casos[] = {
        {"", ZFARMACO_OK},
        {quadro("241"), ZFARMACO_RECUSADO},
        {quadro("24"), ZFARMACO_RESPOSTA_CURTA},
        {quadro("220"), ZFARMACO_CODIGO_ERRADO},
    };
    for (const Caso &c : casos) {
        // With no script the peer uses its own answer, which the library accepts.
        if (!c.roteiro.empty()) {
            ASSERT_EQ(servidor().pede("responde " + c.roteiro), "OK");
        }
        EXPECT_EQ(ZFARMACO_notifica(42, 3, "7891", 5, "LOTE 9"), c.esperado) << c.roteiro;
    }
    // "23", type '3', the 16-character code, quantity "0005", number "42" and the extra text.
    EXPECT_EQ(pedidos(1), std::vector<std::string>{"!2330000000000007891000542LOTE 9!"});
}

TEST_F(Farmaco, AFailedTransactionHasTheSettingsReadAgain) {
    // SEGUNDOS=3 shows that the first read takes the whole file.
    configura("PORTA=" + std::to_string(porta_) + "\nSEGUNDOS=3\n");
    ZFARMACO_RESULTADO r;
    ASSERT_EQ(ZFARMACO_consulta(1, "1", &r, nullptr, 0), ZFARMACO_OK);
    // Read once: a change of the file waits for a failure.
    configura("PORTA=1\n");
    // The changed port is not seen yet because the settings are already read.
    ASSERT_EQ(ZFARMACO_consulta(1, "1", &r, nullptr, 0), ZFARMACO_OK);
    ASSERT_EQ(servidor().pede("responde fecha"), "OK");
    // The peer closes, which fails the transaction and marks the settings unread.
    EXPECT_EQ(ZFARMACO_consulta(1, "1", &r, nullptr, 0), ZFARMACO_CONEXAO_PERDIDA);
    EXPECT_EQ(ZFARMACO_consulta(1, "1", &r, nullptr, 0), ZFARMACO_CONEXAO_FALHOU);  // port 1 now
    configura("PORTA=" + std::to_string(porta_) + "\nIP=10.0.0.300\n");
    // The next read takes the invalid address, and the transaction reports it before connecting.
    EXPECT_EQ(ZFARMACO_consulta(1, "1", &r, nullptr, 0), ZFARMACO_IP_INVALIDO);
    std::remove(ZFARMACO_ARQUIVO);
    // -1 from the missing file; the defaults stay.
    EXPECT_EQ(ZFARMACO_le_configuracao(), -1);  // defaults: 127.0.0.1:17030
}

TEST(FarmacoTipo, TypeRule) {
    EXPECT_EQ(ZFARMACO_pega_tipo(1, 15), 1);
    EXPECT_EQ(ZFARMACO_pega_tipo(1, 14), 0);
    EXPECT_EQ(ZFARMACO_pega_tipo(0, 99), 0);
    // 1 × 10 + 0 from the C file's two calls.
    EXPECT_EQ(pvpharma_c_cabecalho(), 10);
}

}  // namespace

// PayGo sessions against the loopback PayGo server (testing/peers/paygo.py): the whole dialogue with its five
// callbacks and padding, the answer and the receipt, the confirmation and its repetition after a restart from
// the saved block, and every fault of the server closing the session with its code.
#include "paygo_teste.h"
#include "pvtefpaygo.h"
#include "pvtest_peers.h"
#include "pvtest_processo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace paygo_teste;

namespace {

// Bound of a wait for what a case expects: only a hung case reaches it.
constexpr auto kSeguranca = std::chrono::seconds(pvtest::kSeguranca_s);

// One loopback server process serves the whole run: it starts on the first call and is kept. Each
// test asks it for a fresh listener with "novo".
pvtest::ParLoja &servidor() {
    static pvtest::ParLoja par("paygo.py");
    return par;
}

std::string hex(const std::string &bytes) { return pvtest::para_hex(bytes); }
std::string hex(const void *p, size_t n) { return pvtest::para_hex(p, n); }
// Gives the low eight bits of b as a one-character string, so byte(0) is a real zero byte and not
// an empty string.
std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

// A payload of class 3: the type and its data.
std::string carga(int tipo, const std::string &dados) { return byte(3) + byte(tipo) + dados; }

// A 140-byte answer record with a few fields set.
ZPAYGO_RESPOSTA resposta(bool comprovante) {
    ZPAYGO_RESPOSTA r;
    // Spaces fill every field first, so the fields not set below read as blanks.
    std::memset(&r, ' ', sizeof r);
    std::memcpy(r.campo0, "0000", 4);
    r.campo2 = 7;
    // Field 7 is written here as 251231235959 and expected back from ZPAYGO_LerDadosDeRetorno as
    // 311225235959: its first three two-digit groups come back in reverse order.
    std::memcpy(r.campo7, "251231235959", 12);
    std::memcpy(r.campo13, "250102", 6);
    r.comprovante = comprovante ? 1 : 0;
    return r;
}

std::string resposta_em_bytes(int sessao, bool comprovante) {
    const ZPAYGO_RESPOSTA r = resposta(comprovante);
    // The session byte comes before the raw record, giving 141 data bytes; the fault test cuts
    // this to 140 and expects ZPAYGO_CURTA.
    return byte(sessao) + std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

// A receipt line: session, mark, the three characters of its number, attribute, text.
std::string linha(int sessao, int marca, const std::string &numero, const std::string &texto) {
    // The attribute is always 0 here, which is why the recorded lines read "linha <mark> <number>
    // 0 <text>".
    return byte(sessao) + byte(marca) + numero + byte(0) + texto;
}

class Sessao : public ::testing::Test {
protected:
    void SetUp() override {
        relogio = &relogio_;
        // The clock hook is set before the early return so the restarted child process has its
        // clock too. In that child SetUp does nothing else, and the test body builds its own
        // context.
        if (pvtest::em_processo_novo("PAYGO_REINICIO")) return;
        // Each fixture connects to a fresh listener from the shared server, so the connection
        // numbers in quadros start at 1 in each test.
        porta_ = pvtest::campo(servidor().pede("novo"), "porta");
        ASSERT_FALSE(porta_.empty());
        ASSERT_EQ(ZPAYGO_Inicializar(&c_, 7, kValor), ZPAYGO_OK);
        instala_callbacks(c_);
        // The 07 in the key matches the 7 given to ZPAYGO_Inicializar; the call returns 1 when it
        // takes the line.
        ASSERT_EQ(ZPAYGO_TratouConfiguracao(c_, ("PORT_PDV07=" + porta_).c_str()), 1);
        ASSERT_EQ(ZPAYGO_TratouConfiguracao(c_, "IP_SERVIDOR=127.0.0.1"), 1);
        parametriza();
        ConfiguraTeclas();
    }
    void TearDown() override { ZPAYGO_Terminar(&c_); }

    void parametriza() {
        ASSERT_EQ(ZPAYGO_Parametrizar(c_, 0, "V", 1), ZPAYGO_OK);
        ASSERT_EQ(ZPAYGO_Parametrizar(c_, 1, "C", 1), ZPAYGO_OK);
        ASSERT_EQ(ZPAYGO_Parametrizar(c_, 2, "LOJA 12", 7), ZPAYGO_OK);
        ASSERT_EQ(ZPAYGO_Parametrizar(c_, 3, "1599", 0), ZPAYGO_OK);
        ASSERT_EQ(ZPAYGO_Parametrizar(c_, 4, "12", 2), ZPAYGO_OK);
    }
    void ConfiguraTeclas() {
        // Digits map to themselves and carriage return to 11. Any other key has no mapping and is
        // dropped from the keys frame, as the 'x' in the whole-session test shows.
        for (char k = '0'; k <= '9'; ++k) ZPAYGO_ConfiguraTecla(c_, k, k);
        ZPAYGO_ConfiguraTecla(c_, '\r', 11);
    }
    // Traced from parametriza: "V" and "C", then "LOJA 12" followed by six zero bytes, "1599" as
    // twelve zero-filled digits, "12" as three digits, six zero bytes, and finally 6 and 24, the
    // same lines and columns the create-display callback reports as "cria 6 24 13".
    std::string cabecalho_esperado() const {
        return std::string("VCLOJA 12") + std::string(6, '\0') + "000000001599" + "012" + std::string(6, '\0') +
               byte(6) + byte(24);
    }

    // Polls until the step gives a result other than 0 or pronto() holds (or the safety time-out passes); the
    // last result.
    template <typename F>
    int bombeia(F pronto) {
        int r = ZPAYGO_OK;
        // Stops on the first nonzero step result (a fault or end code), when pronto() holds, or at
        // the safety deadline. The sleep is skipped when the loop is about to end anyway.
        for (const auto fim = std::chrono::steady_clock::now() + kSeguranca;
             r == ZPAYGO_OK && !pronto() && std::chrono::steady_clock::now() < fim;) {
            r = ZPAYGO_Escalador(c_);
            if (r == ZPAYGO_OK && !pronto()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return r;
    }
    int bombeia_ate_chamadas(size_t n) {
        return bombeia([&] { return chamadas.size() >= n; });
    }
    // The frames the server has received (waits until n have come): "<connection>:<payload hex>".
    std::vector<std::string> quadros(int n) {
        // The server answers once n frames have come; the count runs over every frame the listener
        // has received, so later calls ask for the running total. The first word of the reply is
        // dropped and the rest split into items.
        const std::string r = servidor().pede("quadros " + std::to_string(n) + " " + pvtest::seguranca());
        return pvtest::itens(r.substr(r.find(' ') + 1));
    }
    void envia(const std::string &payload) { ASSERT_EQ(servidor().pede("envia " + hex(payload)), "OK"); }
    void bruto(const std::string &bytes) { ASSERT_EQ(servidor().pede("bruto " + hex(bytes)), "OK"); }

    void inicia(int sessao) {
        // A session starts only over a connected link. Afterwards the state must be
        // ZPAYGO_SESSAO_ATIVA, and the create-display callback has already run.
        ASSERT_EQ(ZPAYGO_Conectar(c_), ZPAYGO_OK);
        ASSERT_EQ(ZPAYGO_IniciarSessao(c_, static_cast<uint8_t>(sessao)), ZPAYGO_OK);
        ASSERT_EQ(c_->estado, ZPAYGO_SESSAO_ATIVA);
    }

    pvtest::RelogioFixo relogio_{2025, 12, 31, 23, 59, 0};
    std::string porta_;
    ZPAYGO_contexto *c_ = nullptr;
};

TEST_F(Sessao, AWholeSessionWithItsCallbacksPaddingReceiptAndConfirmation) {
    // One padding frame follows each sent frame, filling the frame and its padding out to 300
    // bytes on the wire.
    ASSERT_EQ(ZPAYGO_TratouConfiguracao(c_, "NUM_PADDING=1"), 1);
    ASSERT_EQ(ZPAYGO_TratouConfiguracao(c_, "TAM_PADDING=300"), 1);
    inicia(9);
    EXPECT_EQ(chamadas, std::vector<std::string>{"cria 6 24 13"});
    // The session start goes as class 3 type 1, carrying the session byte and then the header, on
    // the first connection.
    EXPECT_EQ(quadros(1), std::vector<std::string>{"1:" + hex(carga(1, byte(9) + cabecalho_esperado()))});

    envia(carga(6, "DIGITE A SENHA"));
    ASSERT_EQ(bombeia_ate_chamadas(2), ZPAYGO_OK);
    envia(carga(7, "\x01\x02\x03"));
    ASSERT_EQ(bombeia_ate_chamadas(3), ZPAYGO_OK);
    EXPECT_EQ(chamadas[1], "atualiza " + hex(std::string("DIGITE A SENHA")));
    EXPECT_EQ(chamadas[2], "pin 010203");

    const uint8_t teclas[] = {'4', 'x', '2', '\r'};  // 'x' is not mapped
    // 'x' has no mapping, so the keys frame carries only "42" and the 11 of carriage return.
    ASSERT_EQ(ZPAYGO_ReceberTeclas(c_, teclas, 4), ZPAYGO_OK);
    std::string pin;
    for (int i = 0; i < 250; ++i) pin += byte(i);
    ASSERT_EQ(ZPAYGO_ReceberDadosPIN(c_, reinterpret_cast<const uint8_t *>(pin.data()), 250), ZPAYGO_OK);
    // A single step sends both queued frames, each followed by its padding.
    ASSERT_EQ(ZPAYGO_Escalador(c_), ZPAYGO_OK);
    // Keys (7 bytes with the length) and their series of 300; the PIN frame (254) and its series.
    const std::vector<std::string> q = quadros(5);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[1], "1:" + hex(carga(5, std::string("42") + byte(11))));
    // Worked: the keys payload is class, type, "42" and 11, which is 5 bytes, or 7 with its
    // length. The padding frame carries 300 - 7 - 4 = 289 zeros plus class, type and length, 293
    // bytes, so 7 + 293 = 300.
    EXPECT_EQ(q[2], "1:" + hex(carga(5, std::string(300 - 7 - 4, '\0'))));
    EXPECT_EQ(q[3], "1:" + hex(carga(8, pin)));
    // The PIN follows the same sum: 250 bytes plus class, type and length make 254, which leaves
    // 42 zeros in a 46-byte padding frame.
    EXPECT_EQ(q[4], "1:" + hex(carga(5, std::string(300 - 254 - 4, '\0'))));

    envia(carga(2, resposta_em_bytes(9, true)));
    // An answer with a receipt destroys the display and leaves the session waiting for its receipt
    // lines instead of ending it.
    ASSERT_EQ(bombeia_ate_chamadas(4), ZPAYGO_OK);
    EXPECT_EQ(chamadas[3], "destroi");
    EXPECT_EQ(c_->estado, ZPAYGO_SESSAO_COMPROVANTE);
    EXPECT_EQ(ZPAYGO_PossuiComprovante(c_), 1);
    EXPECT_EQ(c_->cabecalho.parametro0, 0) << "the application sets the parameters again for the next session";
    char campo[16];
    ASSERT_EQ(ZPAYGO_LerDadosDeRetorno(c_, 7, campo, sizeof campo), ZPAYGO_OK);
    EXPECT_STREQ(campo, "311225235959");

    envia(carga(3, linha(9, 1, "001", "VIA DO CLIENTE")));
    // The 40-character text reaches the callback as 32 characters, and "002" arrives as the number
    // 2.
    envia(carga(3, linha(9, 0, "002", std::string(40, 'L'))));
    int resultado = -1;
    // FinalizouSessao returns 1 once the session has ended, and writes its result.
    ASSERT_EQ(bombeia([&] { return ZPAYGO_FinalizouSessao(c_, &resultado) == 1; }), ZPAYGO_OK);
    EXPECT_EQ(resultado, ZPAYGO_OK);
    EXPECT_EQ(c_->estado, ZPAYGO_SESSAO_ENCERRADA);
    ASSERT_EQ(chamadas.size(), 6u);
    EXPECT_EQ(chamadas[4], "linha 1 1 0 VIA DO CLIENTE");
    EXPECT_EQ(chamadas[5], "linha 0 2 0 " + std::string(32, 'L'));
    // Once the session has ended, the scheduler reports that there is none.
    EXPECT_EQ(ZPAYGO_Escalador(c_), ZPAYGO_SEM_SESSAO);

    // The confirmation goes on a connection of its own, and is kept for the application to save.
    ASSERT_EQ(ZPAYGO_Desconectar(c_), ZPAYGO_OK);
    // Flags are cleared so the check below sees only what EnviarConfirmacao set.
    ZPAYGO_nvmem.flags = 0;
    ASSERT_EQ(ZPAYGO_EnviarConfirmacao(c_, 1), ZPAYGO_OK);
    // Six frames so far, counting the five above. The confirmation arrives on connection 2, which
    // the call opens and closes itself because the link was disconnected.
    EXPECT_EQ(quadros(6).back(), "2:" + hex(carga(4, byte(9) + byte(ZPAYGO_CONFIRMADA))));
    EXPECT_FALSE(c_->ligacao.conectado);
    EXPECT_EQ(ZPAYGO_nvmem.flags & ZPAYGO_NVMEM_ALTERADO, ZPAYGO_NVMEM_ALTERADO);
    // The three saved bytes include the session number 9 and stay in ZPAYGO_nvmem for the
    // application to write out.
    EXPECT_EQ(hex(ZPAYGO_nvmem.bloco, ZPAYGO_nvmem.tamanho), "010902");
    EXPECT_EQ(ZPAYGO_nvmem.arquivo, 4);

    // Every later session start sends it again first.
    parametriza();
    inicia(10);
    const std::vector<std::string> depois = quadros(8);
    ASSERT_EQ(depois.size(), 8u);
    // The third connection carries the pending confirmation again as frame 7, then the start of
    // session 10 as frame 8.
    EXPECT_EQ(depois[6], "3:" + hex(carga(4, byte(9) + byte(ZPAYGO_CONFIRMADA))));
    EXPECT_EQ(depois[7], "3:" + hex(carga(1, byte(10) + cabecalho_esperado())));
    EXPECT_GT(esperas, 0) << "the waits call this program's hook";
}

// The second half of the restart: a new process that restores the saved block and starts a session.
TEST_F(Sessao, AfterARestartFromTheSavedBlockTheConfirmationGoesFirst) {
    // In the child branch, the block saved by the parent is copied into ZPAYGO_nvmem before
    // ZPAYGO_Inicializar, so the new context starts with the confirmation pending. The listener's
    // port arrives in the PAYGO_REINICIO variable.
    if (pvtest::em_processo_novo("PAYGO_REINICIO")) {
        std::ifstream f("confirmacao.nvm", std::ios::binary);
        const std::string salvo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(salvo.size(), ZPAYGO_nvmem.tamanho);
        std::memcpy(ZPAYGO_nvmem.bloco, salvo.data(), salvo.size());
        ZPAYGO_contexto *novo = nullptr;
        ASSERT_EQ(ZPAYGO_Inicializar(&novo, 7, kValor), ZPAYGO_OK);
        ZPAYGO_TratouConfiguracao(novo, ("PORT_PDV07=" + std::string(std::getenv("PAYGO_REINICIO"))).c_str());
        ZPAYGO_TratouConfiguracao(novo, "IP_SERVIDOR=127.0.0.1");
        ASSERT_EQ(ZPAYGO_Conectar(novo), ZPAYGO_OK);
        ASSERT_EQ(ZPAYGO_IniciarSessao(novo, 3), ZPAYGO_OK);
        ZPAYGO_Terminar(&novo);
        return;
    }
    ASSERT_EQ(ZPAYGO_Conectar(c_), ZPAYGO_OK);
    // Session 42 is set directly, with no session started, to mark the confirmation that is sent
    // with 0.
    c_->sessao = 42;
    ZPAYGO_nvmem.flags = 0;
    ASSERT_EQ(ZPAYGO_EnviarConfirmacao(c_, 0), ZPAYGO_OK);
    ASSERT_NE(ZPAYGO_nvmem.flags & ZPAYGO_NVMEM_ALTERADO, 0);
    // The block is written to a file for the child process to restore.
    std::ofstream("confirmacao.nvm", std::ios::binary)
        .write(static_cast<const char *>(ZPAYGO_nvmem.bloco), ZPAYGO_nvmem.tamanho);
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    // Runs this same test in a new process with PAYGO_REINICIO set to the port, which takes the
    // child branch above; the parent expects 0 back.
    ASSERT_EQ(pvtest::roda_caso(std::string(t->test_suite_name()) + "." + t->name(),
                                pvtest::ProcessoNovo{{{"PAYGO_REINICIO", porta_}}, ""}),
              0);
    const std::vector<std::string> q = quadros(3);
    ASSERT_EQ(q.size(), 3u);
    // Frame 1 is the parent's own confirmation. Frame 2 is the child resending it on its own
    // connection, before frame 3, which is class 3 type 1 for session 3.
    EXPECT_EQ(q[0], "1:" + hex(carga(4, byte(42) + byte(ZPAYGO_NAO_CONFIRMADA))));
    EXPECT_EQ(q[1], "2:" + hex(carga(4, byte(42) + byte(ZPAYGO_NAO_CONFIRMADA))));
    EXPECT_EQ(q[2].substr(0, 8), "2:030103");
}

TEST_F(Sessao, AnAnswerWithoutReceiptEndsTheSession) {
    inicia(5);
    envia(carga(2, resposta_em_bytes(5, false)));
    int resultado = -1;
    // Without a receipt, the answer alone ends the session.
    ASSERT_EQ(bombeia([&] { return ZPAYGO_FinalizouSessao(c_, &resultado) == 1; }), ZPAYGO_OK);
    EXPECT_EQ(resultado, ZPAYGO_OK);
    EXPECT_EQ(ZPAYGO_PossuiComprovante(c_), 0);
    EXPECT_EQ(chamadas.back(), "destroi");
    EXPECT_TRUE(c_->ligacao.conectado) << "the link stays for the confirmation";
}

TEST_F(Sessao, SixteenKeysGoInOneFrameAndTheSeventeenthIsRefused) {
    inicia(1);
    const uint8_t teclas[17] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', '6', '7'};
    // The seventeenth key is refused with ZPAYGO_TECLAS_CHEIO, but the first sixteen stay queued
    // and go out in one frame at the next step.
    EXPECT_EQ(ZPAYGO_ReceberTeclas(c_, teclas, 17), ZPAYGO_TECLAS_CHEIO);
    ASSERT_EQ(ZPAYGO_Escalador(c_), ZPAYGO_OK);
    EXPECT_EQ(quadros(2).back(), "1:" + hex(carga(5, "1234567890123456")));
}

TEST_F(Sessao, PaddingSeriesByTheirSettings) {
    struct Caso {
        int num, tam, max;
        std::vector<size_t> esperados;  // bytes of each frame after the key frame, with their length
    } casos[] = {
        {0, 100, 0, {}},
        {1, 100, 0, {94}},
        {2, 100, 0, {94, 100}},
        {1, 100, 40, {44, 44, 6}},
        {1, 0, 0, {1024, 380}},  // 1410 when unset; at most 1028 bytes a frame
        {1, 8, 0, {4}},          // a frame is class and type at least
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.num) + " " + std::to_string(c.tam) + " " + std::to_string(c.max));
        // Each case starts over with a new context and a new listener, so frame counts begin
        // again. The padding fields are set directly afterwards so that they apply to this
        // session.
        ZPAYGO_Terminar(&c_);
        SetUp();
        c_->num_padding = c.num;
        c_->tam_padding = c.tam;
        c_->max_padding = c.max;
        inicia(1);
        const uint8_t teclas[] = {'1', '2'};
        ASSERT_EQ(ZPAYGO_ReceberTeclas(c_, teclas, 2), ZPAYGO_OK);
        ASSERT_EQ(ZPAYGO_Escalador(c_), ZPAYGO_OK);
        const std::vector<std::string> q = quadros(static_cast<int>(2 + c.esperados.size()));
        ASSERT_EQ(q.size(), 2 + c.esperados.size());
        EXPECT_EQ(q[1], "1:" + hex(carga(5, "12")));
        for (size_t i = 0; i < c.esperados.size(); ++i) {
            // Frame sizes include the two length bytes, so each frame holds esperados minus 4
            // zeros. With 100 and at most 40, the 94 bytes left after the 6-byte key frame split
            // as 44, 44 and 6. When unset, 1410 - 6 = 1404 splits as 1024 and 380.
            EXPECT_EQ(q[2 + i], "1:" + hex(carga(5, std::string(c.esperados[i] - 4, '\0')))) << i;
        }
    }
}

TEST_F(Sessao, EachFaultOfTheServerClosesTheSessionWithItsCode) {
    struct Caso {
        const char *nome;
        std::string bytes;  // raw, with their length
        int esperado;
        bool corre;
    };
    // Prefixes the payload with its two-byte big-endian length.
    auto quadro = [](const std::string &p) { return byte(p.size() >> 8) + byte(p.size() & 0xFF) + p; };
    const std::string r140 = resposta_em_bytes(1, false).substr(0, 140);
    // "length 1029" is 4 * 256 + 5, a frame over the largest size, which drops the link. "payload
    // that stops" announces 20 bytes and sends 5, so only the deadline ends it, and the clock has
    // to run.
    const Caso casos[] = {
        {"payload of one byte", quadro(byte(3)), ZPAYGO_CURTA, false},
        {"class 4", quadro(byte(4) + byte(6) + "x"), ZPAYGO_CLASSE, false},
        {"type 9", quadro(carga(9, "x")), ZPAYGO_TIPO, false},
        {"answer of another session", quadro(carga(2, resposta_em_bytes(2, false))), ZPAYGO_OUTRA_SESSAO, false},
        {"answer of 140 data bytes", quadro(carga(2, r140)), ZPAYGO_CURTA, false},
        {"line of 5 data bytes", quadro(carga(3, byte(1) + byte(0) + "001")), ZPAYGO_LINHA_CURTA, false},
        {"line of another session", quadro(carga(3, linha(2, 0, "001", "x"))), ZPAYGO_OUTRA_SESSAO, false},
        {"a letter in a line number", quadro(carga(3, linha(1, 0, "0A1", "x"))), ZPAYGO_NUMERO_LINHA, false},
        {"payload that stops", byte(0) + byte(20) + carga(6, "abc"), ZPAYGO_FALHA_RX, true},
        {"length 1029", byte(4) + byte(5) + std::string(1029, 'x'), ZPAYGO_DESCONECTADO, false},
        {"closed", "", ZPAYGO_DESCONECTADO, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        chamadas.clear();
        // Each case gets a new listener. The port can change because the previous case left the
        // link disconnected.
        porta_ = pvtest::campo(servidor().pede("novo"), "porta");
        ZPGCOM_muda_port(&c_->ligacao, std::atoi(porta_.c_str()));
        parametriza();
        inicia(1);
        if (c.bytes.empty()) {
            ASSERT_EQ(servidor().pede("fecha"), "OK");
        } else {
            bruto(c.bytes);
        }
        corre = c.corre;
        const int antes = relogio_.passados();
        int resultado = -1;
        // Nothing is ever ready, so this runs until the step returns the fault's code.
        EXPECT_EQ(bombeia([&] { return false; }), c.esperado);
        corre = false;
        EXPECT_EQ(ZPAYGO_FinalizouSessao(c_, &resultado), 1);
        EXPECT_EQ(resultado, c.esperado);
        EXPECT_EQ(c_->estado, ZPAYGO_SESSAO_ENCERRADA);
        EXPECT_FALSE(c_->ligacao.conectado);
        EXPECT_EQ(chamadas.back(), "destroi");
        if (c.corre) {
            // The stalled case expects at least ten steps of the fixed clock to have passed before
            // its deadline was reached.
            EXPECT_GE(relogio_.passados() - antes, 10);
        }
    }
}

TEST_F(Sessao, ARefusingCallbackAbortsTheSession) {
    struct Caso {
        const char *callback;
        std::string carga;
        int esperado;
    } casos[] = {
        {"atualiza", carga(6, "x"), ZPAYGO_ATUALIZAR_DISPLAY},
        {"pin", carga(7, "x"), ZPAYGO_ENVIAR_DADOS_PIN},
        {"linha", carga(3, linha(1, 1, "001", "x")), ZPAYGO_GUARDAR_LINHA},
        {"destroi", carga(2, resposta_em_bytes(1, true)), ZPAYGO_DESTRUIR_DISPLAY},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.callback);
        recusa = "";
        porta_ = pvtest::campo(servidor().pede("novo"), "porta");
        ZPGCOM_muda_port(&c_->ligacao, std::atoi(porta_.c_str()));
        parametriza();
        inicia(1);
        recusa = c.callback;
        envia(c.carga);
        // Each refusal ends the step with the code of the callback that refused and drops the
        // link.
        EXPECT_EQ(bombeia([&] { return false; }), c.esperado);
        EXPECT_FALSE(c_->ligacao.conectado);
    }
    recusa = "cria";
    porta_ = pvtest::campo(servidor().pede("novo"), "porta");
    ZPGCOM_muda_port(&c_->ligacao, std::atoi(porta_.c_str()));
    ASSERT_EQ(ZPAYGO_Conectar(c_), ZPAYGO_OK);
    // Refusing the create-display callback makes the session start itself fail.
    EXPECT_EQ(ZPAYGO_IniciarSessao(c_, 1), ZPAYGO_CRIAR_DISPLAY);
    // recusa is reset so later tests are not refused.
    recusa = "";
}

TEST_F(Sessao, TheLinkSkipsEmptyFramesAndTakesTheLongestOne) {
    inicia(1);
    const std::string maior = carga(6, std::string(1026, 'd'));
    // Two empty frames (length 0) come first and are skipped. 4 * 256 + 4 = 1028 is the length of
    // the class 6 payload with 1026 data bytes, and that frame is still taken.
    bruto(byte(0) + byte(0) + byte(4) + byte(4) + maior);
    ASSERT_EQ(bombeia_ate_chamadas(2), ZPAYGO_OK);
    EXPECT_EQ(chamadas[1], "atualiza " + hex(std::string(1026, 'd')));
}

TEST_F(Sessao, AStalledPayloadFailsAndTheNextFrameStartsClean) {
    ZPGCOM_conexao l;
    ZPGCOM_cria(&l);
    ZPGCOM_muda_ip(&l, "127.0.0.1");
    // An address that does not parse is ignored, and the previous one is kept.
    ZPGCOM_muda_ip(&l, "10.0.0.300");
    EXPECT_STREQ(l.ip, "127.0.0.1");
    ZPGCOM_muda_port(&l, std::atoi(porta_.c_str()));
    ZPGCOM_inicializa_rx(&l);
    ASSERT_EQ(ZPGCOM_conecta(&l), ZPGCOM_OK);
    // While connected, the port is not changed and the call returns the connected flag, 1.
    EXPECT_EQ(ZPGCOM_muda_port(&l, 1), 1) << "nothing changes while connected";
    uint8_t buffer[8] = {0, 0, 3, 5};
    // A count of 2 leaves no payload and is refused.
    EXPECT_EQ(ZPGCOM_envia_dados(&l, buffer, 2), ZPGCOM_ARGUMENTO);
    // With a count of 4, the first two bytes are overwritten with the payload length 2, and the
    // server sees the payload 0305.
    ASSERT_EQ(ZPGCOM_envia_dados(&l, buffer, 4), ZPGCOM_OK);
    EXPECT_EQ(quadros(1), std::vector<std::string>{"1:0305"});
    // The server announces 9 bytes and sends 3. With the clock running, the 2-second deadline
    // passes and the receive fails.
    bruto(byte(0) + byte(9) + "abc");
    corre = true;
    int r = ZPGCOM_NADA;
    for (const auto fim = std::chrono::steady_clock::now() + kSeguranca;
         r == ZPGCOM_NADA && std::chrono::steady_clock::now() < fim;)
        r = ZPGCOM_recebe_dados(&l, 2);
    corre = false;
    EXPECT_EQ(r, ZPGCOM_FALHA_RX);
    // After the failure, the receive state is back at the high length byte, so the next frame is
    // read from its length.
    EXPECT_EQ(l.estado_rx, 0);
    bruto(byte(0) + byte(2) + "ok");
    r = ZPGCOM_NADA;
    for (const auto fim = std::chrono::steady_clock::now() + kSeguranca;
         r == ZPGCOM_NADA && std::chrono::steady_clock::now() < fim;)
        r = ZPGCOM_recebe_dados(&l, 2);
    ASSERT_EQ(r, ZPGCOM_QUADRO);
    EXPECT_EQ(l.esperado, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(l.buffer), 2), "ok");
    // A negative wait is refused before anything is read.
    EXPECT_EQ(ZPGCOM_recebe_dados(&l, -1), ZPGCOM_RX_ARGUMENTO);
    ZPGCOM_destroi(&l);
}

}  // namespace

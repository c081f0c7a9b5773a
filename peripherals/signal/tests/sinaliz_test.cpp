// The signal light on every back end but the FTDI chip's stand-in (ftdi_test.cpp): the simulation's files,
// the bytes and blocks that reach devices on the serial bench, the pole found through the device tree, and
// the calls the simulated vendor libraries received.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "pvbancada.h"
#include "pvsignal.h"
#include "pvtest_conteudo.h"
#include "pvtest_log.h"
#include "pvtest_simulado.h"

// Defined in C in c_header_test.c. It starts type 5, lights green, checks it, finishes and ends.
extern "C" int pvsignal_c_simulacao(void);

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using pvbancada::kSeguranca_ms;

constexpr int R = ZSINALIZ_VERMELHO, Y = ZSINALIZ_AMARELO, G = ZSINALIZ_VERDE;
constexpr int ON = ZSINALIZ_ACENDE, OFF = ZSINALIZ_APAGA;

// Replaces the whole file with the text.
void escreve(const char *nome, const std::string &texto) { std::ofstream(nome) << texto; }
// Any kind of entry counts, directories included.
bool existe(const char *caminho) {
    struct stat st;
    return stat(caminho, &st) == 0;
}
// abre_serial sets both directions to the same speed, so only the output speed is compared.
speed_t velocidade(const pvbancada::Dispositivo &d) {
    const termios t = d.ajustes();
    return cfgetospeed(&t);
}
std::vector<std::string> log() { return pvtest::linhas_do_log("LGZSINAL"); }

// Ten bytes: STX, "C6", the lamp digit, the state digit, "0100" and ETX. So kApagaTudo is 30
// bytes, and the readers below take one block per 10-byte read.
std::string bloco(char lampada, char estado) { return std::string("\x02" "C6") + lampada + estado + "0100\x03"; }
const std::string kApagaTudo = bloco('1', '0') + bloco('2', '0') + bloco('3', '0');

TEST(Sinaliz, TiposSuportados) {
    // Only 1 to 9 are supported. -1, 0 and 10 fail in every export, and the start and the finish
    // log the invalid type.
    for (int t = -1; t <= 10; ++t) EXPECT_EQ(ZSINALIZ_tipo_suportado(t), t >= 1 && t <= 9 ? 1 : 0) << t;
    EXPECT_EQ(ZSINALIZ_iniciou(10), 0);
    EXPECT_EQ(ZSINALIZ_executou(10, R, ON), 0);
    EXPECT_EQ(ZSINALIZ_cor_acesa(10, R), 0);
    EXPECT_EQ(ZSINALIZ_finalizou(0), 0);
    EXPECT_THAT(log(), Contains("ZSINALIZ_iniciou: tipo 10 invalido."));
    EXPECT_THAT(log(), Contains("ZSINALIZ_finalizou: tipo 0 invalido."));
    ZSINALIZ_encerra(10);
}

TEST(Simulacao, ArquivosDasCores) {
    ASSERT_EQ(ZSINALIZ_iniciou(5), 1);
    EXPECT_EQ(ZSINALIZ_executou(5, R, ON), 1);
    EXPECT_EQ(pvtest::conteudo("SIMULASINALIZ/VERMELHO.COR"), "\n");
    EXPECT_EQ(ZSINALIZ_cor_acesa(5, R), 1);
    // Red is already recorded as lit, so nothing is done and the result is 0.
    EXPECT_EQ(ZSINALIZ_executou(5, R, ON), 0);
    EXPECT_EQ(ZSINALIZ_executou(5, R, OFF), 1);
    EXPECT_FALSE(existe("SIMULASINALIZ/VERMELHO.COR"));
    EXPECT_EQ(ZSINALIZ_cor_acesa(5, R), 0);
    // Already off: nothing touched.
    escreve("SIMULASINALIZ/VERMELHO.COR", "x");
    // The record says off, so the file written outside the library stays. The record, not the
    // disk, decides whether a command runs.
    EXPECT_EQ(ZSINALIZ_executou(5, R, OFF), 0);
    EXPECT_TRUE(existe("SIMULASINALIZ/VERMELHO.COR"));
    EXPECT_EQ(ZSINALIZ_executou(5, Y, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(5, G, ON), 1);
    EXPECT_TRUE(existe("SIMULASINALIZ/AMARELO.COR") && existe("SIMULASINALIZ/VERDE.COR"));
    // Colour 4 pads to " 4". executou rejects colour 4, yet cor_acesa for type 5 reads its file.
    escreve("SIMULASINALIZ/ 4.COR", "\n");
    EXPECT_EQ(ZSINALIZ_cor_acesa(5, 4), 1);
    EXPECT_EQ(ZSINALIZ_finalizou(5), 1);
    ZSINALIZ_encerra(5);
    // The C call starts again, which clears the records, so lighting green succeeds even though
    // its file is still there.
    EXPECT_EQ(pvsignal_c_simulacao(), 1);
}

TEST(Simulacao, SemPastaNaoInicia) {
    // A plain file at the directory's name makes mkdir fail, and stat finds no directory.
    escreve("SIMULASINALIZ", "um arquivo no lugar da pasta");
    EXPECT_EQ(ZSINALIZ_iniciou(5), 0);
    EXPECT_THAT(log(), Contains("SIMULASINALIZ:falha ao criar diretorio SIMULASINALIZ"));
}

// Colours outside 1 to 3 and unknown commands change nothing on every back end that checks them.
TEST(Sinaliz, CorOuComandoDesconhecido) {
    // Only type 5 is started. The types not started still return 0, because the dispatch rejects
    // colours 4 and 0 before any back end is called.
    ASSERT_EQ(ZSINALIZ_iniciou(5), 1);
    for (int tipo : {1, 2, 3, 5, 6, 7, 8}) {
        EXPECT_EQ(ZSINALIZ_executou(tipo, 4, ON), 0) << tipo;
        EXPECT_EQ(ZSINALIZ_executou(tipo, 0, ON), 0) << tipo;
    }
    // A command other than on and off is refused for type 5.
    EXPECT_EQ(ZSINALIZ_executou(5, R, 3), 0);
    // Type 9 skips the dispatch checks, so colour 4 reaches back end 9, which refuses it.
    EXPECT_EQ(ZSINALIZ_executou(9, 4, ON), 0);
}

// Back end 3: one digit byte per command on /dev/ttyUSB0 at 300 baud, "246" to start and to finish.
TEST(Digitos, BytesDasCores) {
    pvbancada::Dispositivo d("/dev/ttyUSB0");
    ASSERT_EQ(ZSINALIZ_iniciou(3), 1);
    EXPECT_EQ(d.recebe(3, kSeguranca_ms), "246");
    EXPECT_EQ(velocidade(d), static_cast<speed_t>(B300));
    EXPECT_EQ(ZSINALIZ_executou(3, Y, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(3, G, ON), 1);
    // The repeat sends no byte, so four bytes follow rather than five.
    EXPECT_EQ(ZSINALIZ_executou(3, G, ON), 0);
    EXPECT_EQ(ZSINALIZ_executou(3, R, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(3, R, OFF), 1);
    // Green stays recorded as lit after red went on and off.
    EXPECT_EQ(ZSINALIZ_cor_acesa(3, G), 1);
    // Yellow on, green on, red on and red off, in that order.
    EXPECT_EQ(d.recebe(4, kSeguranca_ms), "3156");
    EXPECT_EQ(ZSINALIZ_finalizou(3), 1);
    EXPECT_EQ(d.recebe(3, kSeguranca_ms), "246");
    ZSINALIZ_encerra(3);
    // Ending the back end closes the device.
    EXPECT_FALSE(d.aberto());
}

TEST(Digitos, SemDispositivoNaoInicia) {
    pvbancada::arvore_usb();
    EXPECT_EQ(ZSINALIZ_iniciou(3), 0);
}

// Each command is a pair of colour and command. bytes is everything that must arrive for those
// commands.
struct Arduino {
    int modelo;
    std::vector<std::pair<int, int>> comandos;
    std::string bytes;
};

class ArduinoModelos : public ::testing::TestWithParam<Arduino> {};

// Back end 4: the device toggles a colour at each byte; model 1 shows one colour at a time.
TEST_P(ArduinoModelos, Bytes) {
    const Arduino &k = GetParam();
    escreve("ZSINALIZ_DOZEZARU_ARDUINO.CFG",
            "linux_device=/dev/ttyUSB3\nMODELO=" + std::to_string(k.modelo) + "\n");
    pvbancada::Dispositivo d("/dev/ttyUSB3");
    ASSERT_EQ(ZSINALIZ_iniciou(4), 1);
    EXPECT_EQ(velocidade(d), static_cast<speed_t>(B9600));
    EXPECT_EQ(d.recebe(1, kSeguranca_ms), "0");
    // Every command returns 1, repeats and colour 4 included, because type 4 skips the dispatch
    // checks.
    for (const auto &c : k.comandos) EXPECT_EQ(ZSINALIZ_executou(4, c.first, c.second), 1);
    EXPECT_EQ(d.recebe(k.bytes.size(), kSeguranca_ms), k.bytes);
    // Nothing beyond the expected bytes arrives within 20 ms.
    EXPECT_EQ(d.recebe(1, 20), "");
    EXPECT_EQ(ZSINALIZ_finalizou(4), 1);
    EXPECT_EQ(d.recebe(1, kSeguranca_ms), "0");
    ZSINALIZ_encerra(4);
    EXPECT_THAT(log(), Contains("DOZEZARUARDU:modelo=" + std::to_string(k.modelo) + " linux_device=/dev/ttyUSB3."));
}

// In the second case, the repeated red, the off of unlit yellow and colour 4 send nothing. In the
// fourth case, the repeated red sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Modelos, ArduinoModelos,
    ::testing::Values(Arduino{0, {{R, ON}, {R, OFF}}, "33"},
                      Arduino{0, {{R, ON}, {R, ON}, {Y, OFF}, {G, ON}, {4, ON}}, "31"},
                      Arduino{1, {{R, ON}, {G, ON}, {G, OFF}}, "310"},
                      Arduino{1, {{R, ON}, {R, ON}, {Y, ON}}, "32"}));

// Back end 6 written directly: the blocks, and the three of "all off" 175 ms apart.
TEST(Blocos, DiretoNoDispositivo) {
    escreve("ZSINALIZ.CFG", "linux_device=/dev/ttyUSB2\nconexao_usb=1\n");
    pvbancada::Dispositivo d("/dev/ttyUSB2");
    std::vector<std::chrono::steady_clock::time_point> chegadas;
    std::string recebido;
    // Collects 80 bytes, eight blocks, together with the time each one reached the bench.
    d.executa([&](pvbancada::Dispositivo &e) {
        while (recebido.size() < 80 && !e.parando()) {
            const std::string b = e.recebe(10, kSeguranca_ms);
            if (b.empty()) continue;
            recebido += b;
            chegadas.push_back(std::chrono::steady_clock::now());
        }
    });
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_EQ(ZSINALIZ_iniciou(6), 1);
    EXPECT_EQ(ZSINALIZ_executou(6, G, ON), 1);
    // A repeat: no block is sent.
    EXPECT_EQ(ZSINALIZ_executou(6, G, ON), 0);
    EXPECT_EQ(ZSINALIZ_executou(6, R, ON), 1);
    EXPECT_EQ(ZSINALIZ_finalizou(6), 1);
    ASSERT_TRUE(d.aguarda(kSeguranca_ms));
    // Green is lamp 1 and red is lamp 3. Finishing sends all off again.
    EXPECT_EQ(recebido, kApagaTudo + bloco('1', '1') + bloco('3', '1') + kApagaTudo);
    ASSERT_EQ(chegadas.size(), 8u);
    // A block cannot arrive before the pauses ahead of it have passed; a loaded machine may only deliver it later,
    // so the arrivals are held against the start, not against each other.
    int pausas = 0;
    for (size_t i = 1; i < chegadas.size(); ++i) {
        // Pauses come before blocks 1 and 2 of the first all-off and blocks 6 and 7 of the last.
        // Block 7 therefore comes after four pauses and must arrive at least 640 ms after the
        // start. Checking against 160 ms leaves room below the 175 ms spacing.
        if (i == 1 || i == 2 || i == 6 || i == 7) ++pausas;
        EXPECT_GE(chegadas[i] - inicio, pausas * std::chrono::milliseconds(160)) << i;
    }
    // With the device taken from ZSINALIZ.CFG, the log shows no configured port (-1).
    EXPECT_THAT(log(), Contains("ZSINALIZ_CFG: linux_device=/dev/ttyUSB2|porta_configurada=-1."));
    ZSINALIZ_encerra(6);
    // Ending the back end closes the device.
    EXPECT_FALSE(d.aberto());
}

// Back end 6 through the serial layer: port 1 of the line record, configured once.
TEST(Blocos, PelaCamadaSerial) {
    pvbancada::Dispositivo d("/dev/ttyS0");
    std::string recebido;
    std::vector<std::chrono::steady_clock::time_point> chegadas;
    d.executa([&](pvbancada::Dispositivo &e) {
        while (recebido.size() < 40 && !e.parando()) {
            const std::string b = e.recebe(10, kSeguranca_ms);
            if (b.empty()) continue;
            recebido += b;
            chegadas.push_back(std::chrono::steady_clock::now());
        }
    });
    // Port 1 of the record, logged as "COM1,7".
    const unsigned char linha[ZSINALIZ_TAM_LINHA] = {0, 1, 7, 0, 8, 1};
    ASSERT_EQ(ZSINALIZ_iniciou_configurando(6, linha), 1);
    EXPECT_EQ(ZSINALIZ_executou(6, Y, ON), 1);
    ASSERT_TRUE(d.aguarda(kSeguranca_ms));
    // Yellow is lamp 2.
    EXPECT_EQ(recebido, kApagaTudo + bloco('2', '1'));
    ASSERT_EQ(chegadas.size(), 4u);
    // The 175 ms spacing between all-off blocks holds on this path too, checked against 160 ms.
    EXPECT_GE(chegadas[1] - chegadas[0], std::chrono::milliseconds(160));
    EXPECT_EQ(velocidade(d), static_cast<speed_t>(B9600));
    EXPECT_THAT(log(), Contains("ZSINALIZ_CFG: COM1,7."));
    ZSINALIZ_encerra(6);
}

TEST(Blocos, SemPortaNaoInicia) {
    // The same record with port 2 makes the start fail.
    const unsigned char linha[ZSINALIZ_TAM_LINHA] = {0, 2, 7, 0, 8, 1};
    EXPECT_EQ(ZSINALIZ_iniciou_configurando(6, linha), 0);
}

// A simulated vendor library loaded from its folder of the stand-ins.
pvtest::Simulado biblioteca(const char *pasta, const char *arquivo, const char *prefixo) {
    return pvtest::Simulado(pasta, arquivo, prefixo);
}

// Back end 7: the pole on the port of the adapter 067b:2303, found in the device tree.
TEST(Poste, NaPortaDoAdaptador) {
    // The adapter is the second USB device, so the pole library is given /dev/ttyUSB1.
    pvbancada::dispositivo_usb(0, "0403", "6001");
    pvbancada::dispositivo_usb(1, "067b", "2303");
    pvtest::Simulado poste = biblioteca("poste", "libE1_Poste.so", "POSIM");
    ASSERT_TRUE(poste.carregado());
    ASSERT_EQ(ZSINALIZ_iniciou(7), 1);
    EXPECT_EQ(ZSINALIZ_executou(7, R, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(7, Y, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(7, R, OFF), 1);
    // Only yellow remains lit after red went on and off.
    EXPECT_EQ(poste.estado(), "vermelho=0 amarelo=1 verde=0 aberto=1");
    EXPECT_EQ(ZSINALIZ_finalizou(7), 1);
    ZSINALIZ_encerra(7);
    // Finishing turns off green, yellow and red, each whether lit or not, before closing the port.
    EXPECT_EQ(poste.diario(),
              "AbrePortaSerial(\"/dev/ttyUSB1\")=0\nLigaLedVermelho()=0\nLigaLedAmarelo()=0\n"
              "DesligaLedVermelho()=0\nDesligaLedVerde()=0\nDesligaLedAmarelo()=0\nDesligaLedVermelho()=0\n"
              "FechaPortaSerial()=0\n");
}

TEST(Poste, SemAdaptadorNadaAcontece) {
    pvbancada::dispositivo_usb(0, "0403", "6001");
    pvtest::Simulado poste = biblioteca("poste", "libE1_Poste.so", "POSIM");
    ASSERT_TRUE(poste.carregado());
    // With only the other adapter present, the start fails and the library gets no call at all,
    // not even for commands.
    EXPECT_EQ(ZSINALIZ_iniciou(7), 0);
    EXPECT_EQ(ZSINALIZ_executou(7, G, ON), 0);
    EXPECT_EQ(poste.diario(), "");
}

// Back end 2: the board's answers are not read.
TEST(Placa, Simples) {
    pvtest::Simulado placa = biblioteca("placa", "libPertoSensorBoard.so.1", "SBSIM");
    ASSERT_TRUE(placa.carregado());
    // SIU_Open answers 5 once, yet the start still succeeds.
    placa.falha("SIU_Open", 5, 1);
    ASSERT_EQ(ZSINALIZ_iniciou(2), 1);
    EXPECT_EQ(ZSINALIZ_executou(2, R, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(2, G, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(2, R, OFF), 1);
    EXPECT_EQ(ZSINALIZ_finalizou(2), 1);
    ZSINALIZ_encerra(2);
    // Indicator 15 is red and 14 is green, both on board 0.
    EXPECT_EQ(placa.diario(),
              "SIU_Open(\"serv\")=5\nSIU_SetIndicator(0,15,1)=0\nSIU_SetIndicator(0,14,1)=0\n"
              "SIU_SetIndicator(0,15,0)=0\nSIU_Close(\"serv\",0)=0\n");
}

// Back end 9: opened once, all off at the start and at every off, failures logged as 30330.
TEST(Placa, Verificada) {
    pvtest::Simulado placa = biblioteca("placa", "libPertoSensorBoard.so.1", "SBSIM");
    ASSERT_TRUE(placa.carregado());
    ASSERT_EQ(ZSINALIZ_iniciou(9), 1);
    EXPECT_EQ(ZSINALIZ_executou(9, R, ON), 1);
    // The repeated red sends nothing, since back end 9 keeps its own flag.
    EXPECT_EQ(ZSINALIZ_executou(9, R, ON), 1);
    placa.falha("SIU_SetIndicator", 3, 1);
    // The failing indicator still returns 1 and logs the code. Unlike the repeated red, the repeat
    // below is sent again.
    EXPECT_EQ(ZSINALIZ_executou(9, Y, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(9, Y, ON), 1);
    // Turning off green turns off all three indicators. Finishing does the same once more before
    // closing board 7.
    EXPECT_EQ(ZSINALIZ_executou(9, G, OFF), 1);
    EXPECT_EQ(placa.estado(), "vermelho=0 amarelo=0 verde=0 aberto=1");
    EXPECT_EQ(ZSINALIZ_finalizou(9), 1);
    ZSINALIZ_encerra(9);
    EXPECT_EQ(placa.diario(),
              "SIU_Open(\"serv\")=0\nSIU_SetIndicator(7,14,0)=0\nSIU_SetIndicator(7,16,0)=0\n"
              "SIU_SetIndicator(7,15,0)=0\nSIU_SetIndicator(7,15,1)=0\nSIU_SetIndicator(7,16,1)=3\n"
              "SIU_SetIndicator(7,16,1)=0\nSIU_SetIndicator(7,14,0)=0\nSIU_SetIndicator(7,16,0)=0\n"
              "SIU_SetIndicator(7,15,0)=0\nSIU_SetIndicator(7,14,0)=0\nSIU_SetIndicator(7,16,0)=0\n"
              "SIU_SetIndicator(7,15,0)=0\nSIU_Close(\"serv\",7)=0\n");
    EXPECT_THAT(log(), Contains("SIU_SetIndicator()=3."));
}

TEST(Placa, VerificadaSemBiblioteca) {
    EXPECT_EQ(ZSINALIZ_iniciou(9), 0);
    // With no library loaded, pega logs the three slots, the alias, the file, slot 0 and code 1.
    EXPECT_THAT(log(), Contains("pega_funcao(,,3,PertoSB,libPertoSensorBoard.so.1,0,SIU_Open)=1."));
}

// Back end 8: red on is light 2, any off is light 0; 4099 counts as success, 4098 closes the device.
TEST(Hibrido, LuzesERespostas) {
    pvtest::Simulado hl = biblioteca("hibrido", "libTECHybridLED.so.0", "HLSIM");
    ASSERT_TRUE(hl.carregado());
    // OpenDevice answering 4099 is logged and taken as success.
    hl.falha("OpenDevice", 4099, 1);
    ASSERT_EQ(ZSINALIZ_iniciou(8), 1);
    EXPECT_EQ(ZSINALIZ_executou(8, R, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(8, R, OFF), 1);
    EXPECT_EQ(ZSINALIZ_executou(8, Y, ON), 1);
    hl.falha("ActivateLight", 4098, 1);
    // 4098 still returns 1 but closes the device, and the next light opens it again.
    EXPECT_EQ(ZSINALIZ_executou(8, G, ON), 1);
    // Closed by the answer: opened again before the next light.
    EXPECT_EQ(ZSINALIZ_executou(8, R, ON), 1);
    EXPECT_EQ(ZSINALIZ_finalizou(8), 1);
    ZSINALIZ_encerra(8);
    EXPECT_EQ(hl.diario(),
              "OpenDevice()=4099\nActivateLight(0)=1\nActivateLight(2)=1\nActivateLight(0)=1\n"
              "ActivateLight(3)=1\nActivateLight(1)=4098\nCloseDevice()=1\nOpenDevice()=1\nActivateLight(2)=1\n"
              "ActivateLight(0)=1\nCloseDevice()=1\n");
    EXPECT_THAT(log(), Contains("OpenDevice(), tratado como bem sucedido."));
    EXPECT_THAT(log(), Contains("ActivateLight()=4098."));
}

// Back end 1 without the enabling file: nothing, and the file is not looked for again; with it, the real
// libftdi finds no device.
TEST(Ftdi, SemArquivoDesabilitado) {
    // The second start does not read the file written below; the count shows the "sem acesso" line
    // logged once across both starts.
    EXPECT_EQ(ZSINALIZ_iniciou(1), 0);
    escreve("ZSINALIZ_DOZEZARU_FTDI.CFG", "RETARDO=0\n");
    EXPECT_EQ(ZSINALIZ_iniciou(1), 0);
    EXPECT_EQ(ZSINALIZ_executou(1, R, ON), 0);
    EXPECT_EQ(ZSINALIZ_finalizou(1), 0);
    const auto l = log();
    EXPECT_EQ(std::count(l.begin(), l.end(), "DOZEZARUFTDI(ZSINALIZ_DOZEZARU_FTDI.CFG):sem acesso."), 1);
}

TEST(Ftdi, BibliotecaRealSemDispositivo) {
    escreve("ZSINALIZ_DOZEZARU_FTDI.CFG", "RETARDO=0\n");
    EXPECT_EQ(ZSINALIZ_iniciou(1), 0);
    EXPECT_THAT(log(), Contains("DOZEZARUFTDI(ZSINALIZ_DOZEZARU_FTDI.CFG):com acesso(0ms)."));
    bool achou = false;
    // Only the prefix is checked, since the negative code after it comes from the real library.
    for (const auto &linha : log()) achou = achou || linha.rfind("ZSINALIZ_iniciou.ftdi_usb_open():-", 0) == 0;
    EXPECT_TRUE(achou);
}

}  // namespace

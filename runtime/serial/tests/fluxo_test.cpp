// Tests of the receive flow control: the lines against the ring's marks, and a device that obeys them.
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "serial_teste.h"

namespace {

using pvbancada::Dispositivo;
using pvserial_teste::kSeguranca_ms;
using pvserial_teste::le_porta;
using pvserial_teste::padrao;
using pvserial_teste::Serial;

constexpr int kLinhas = TIOCM_RTS | TIOCM_DTR;

// Sends the bytes and lets the main loop's pump take all of them into the ring.
void entrega(Dispositivo &dispositivo, const std::string &bytes) {
    ASSERT_TRUE(dispositivo.envia(bytes));
    ASSERT_TRUE(dispositivo.espera_a_ler(bytes.size(), kSeguranca_ms));
    SERIPC_escalador();
    ASSERT_EQ(dispositivo.a_ler(), 0u);
}

struct Fluxo {
    int bits;
    int linhas;  // the lines the bits name
};

void PrintTo(const Fluxo &f, std::ostream *os) {
    *os << "bits " << f.bits;
}

class MarcasDoAnel : public Serial, public ::testing::WithParamInterface<Fluxo> {};

TEST_P(MarcasDoAnel, LinesDropPast818BytesAndRiseAgainAt204) {
    const Fluxo &f = GetParam();
    Dispositivo dispositivo("/dev/ttyS0");
    SERIPC_flags_select = SERIPC_SEM_BOMBA;
    SERIPC_controla_fluxo(1, f.bits);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    ASSERT_EQ(dispositivo.linhas_do_programa(), kLinhas);

    const std::string dados = padrao(819);
    entrega(dispositivo, dados.substr(0, 818));
    EXPECT_EQ(dispositivo.linhas_do_programa(), kLinhas);
    entrega(dispositivo, dados.substr(818));
    EXPECT_EQ(dispositivo.linhas_do_programa(), kLinhas & ~f.linhas);

    EXPECT_EQ(le_porta(1, 614), dados.substr(0, 614));
    EXPECT_EQ(dispositivo.linhas_do_programa(), kLinhas & ~f.linhas);
    EXPECT_EQ(le_porta(1, 1), dados.substr(614, 1));
    EXPECT_EQ(dispositivo.linhas_do_programa(), kLinhas);
    EXPECT_EQ(le_porta(1, 204), dados.substr(615));
}

INSTANTIATE_TEST_SUITE_P(Bits, MarcasDoAnel,
                         ::testing::Values(Fluxo{SERIPC_FLUXO_RTS, TIOCM_RTS}, Fluxo{SERIPC_FLUXO_DTR, TIOCM_DTR},
                                           Fluxo{SERIPC_FLUXO_RTS | SERIPC_FLUXO_DTR, kLinhas}));

TEST_F(Serial, WithoutFlowBitsAFullRingLeavesTheLinesAlone) {
    Dispositivo dispositivo("/dev/ttyS0");
    SERIPC_flags_select = SERIPC_SEM_BOMBA;
    nSERIALconf(1, 7, 1, 0, 8, 0);
    const unsigned mudancas = dispositivo.mudancas_de_linha();
    entrega(dispositivo, padrao(1000));
    EXPECT_EQ(le_porta(1, 1000).size(), 1000u);
    EXPECT_EQ(dispositivo.mudancas_de_linha(), mudancas);
    EXPECT_EQ(dispositivo.linhas_do_programa(), kLinhas);
}

TEST_F(Serial, StartingReceptionRaisesTheFlowLines) {
    Dispositivo dispositivo("/dev/ttyS0");
    SERIPC_controla_fluxo(1, SERIPC_FLUXO_RTS | SERIPC_FLUXO_DTR);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    nSERIALdesativaRTS(1);
    nSERIALdesativaDTR(1);
    nSERIALiniciaRX(1);
    EXPECT_EQ(dispositivo.linhas_do_programa(), kLinhas);

    SERIPC_controla_fluxo(1, 0);
    nSERIALdesativaRTS(1);
    nSERIALiniciaRX(1);
    EXPECT_EQ(dispositivo.linhas_do_programa(), TIOCM_DTR);
}

// The device sends more than the program's ring holds and stops while RTS is low: nothing is lost. It sends the
// rest only once the full ring has dropped RTS, so it meets the low line however the threads are scheduled (the
// system's own buffers could otherwise take all it sends before the program pumps a byte).
TEST_F(Serial, ADeviceThatObeysRtsLosesNothing) {
    Dispositivo dispositivo("/dev/ttyS0");
    SERIPC_controla_fluxo(1, SERIPC_FLUXO_RTS);
    nSERIALconf(1, 11, 1, 0, 8, 0);
    const std::string dados = padrao(6000);
    std::atomic<bool> segue{false};
    dispositivo.fluxo(TIOCM_RTS);
    dispositivo.executa([&dados, &segue](Dispositivo &d) {
        d.envia(dados.substr(0, 1000));
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeguranca_ms);
        while (!segue && std::chrono::steady_clock::now() < limite) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        d.envia(dados.substr(1000));
    });

    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeguranca_ms);
    while ((dispositivo.linhas_do_programa() & TIOCM_RTS) != 0 && std::chrono::steady_clock::now() < limite) {
        SERIPC_escalador();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(dispositivo.linhas_do_programa() & TIOCM_RTS, 0) << "the full ring drops RTS";
    segue = true;
    std::string lidos;
    while (lidos.size() < dados.size() && std::chrono::steady_clock::now() < limite) {
        for (int i = 0; i < 4; ++i) SERIPC_escalador();
        lidos += le_porta(1, 50, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    dispositivo.termina();
    EXPECT_TRUE(dispositivo.erros().empty());
    EXPECT_EQ(lidos.size(), dados.size());
    EXPECT_TRUE(lidos == dados);
    EXPECT_GT(dispositivo.pausas_de_fluxo(), 0u);
}

}  // namespace

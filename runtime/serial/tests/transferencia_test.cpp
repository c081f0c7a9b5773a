// Tests of the bytes' way through the rings: an echo device, blocks past the transmit ring, a device that
// takes nothing, reception through the pump in its three forms, and a full receive ring.
#include <chrono>
#include <thread>

#include "pvselect.h"
#include "serial_teste.h"

namespace {

using pvbancada::Dispositivo;
using pvserial_teste::kSeguranca_ms;
using pvserial_teste::le_porta;
using pvserial_teste::padrao;
using pvserial_teste::Serial;
using pvserial_teste::u8;

// Runs the pump until the transmit ring is empty or the time runs out.
bool esvazia_tx(int porta, int prazo_ms = kSeguranca_ms) {
    // The deadline is fixed once, at entry.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(prazo_ms);
    // nSERIALstatusTX returns the bytes still in the transmit ring, and the call itself runs the
    // pump. Polling it is therefore what empties the ring.
    while (nSERIALstatusTX(porta) > 0) {
        if (std::chrono::steady_clock::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Speed code 11 gives B115200. The first 100 byte values go one at a time and the other 156 go as
// a single block. All 256 must come back in order, with the transmit ring empty afterwards.
TEST_F(Serial, AnEchoDeviceGivesBackEveryByteValue) {
    Dispositivo eco("/dev/ttyS0");
    eco.eco();
    nSERIALconf(1, 11, 1, 0, 8, 0);
    std::string enviados;
    for (int b = 0; b < 256; ++b) enviados += static_cast<char>(b);
    for (int b = 0; b < 100; ++b) ASSERT_EQ(nSERIALtransm(1, b), 0);
    EXPECT_EQ(nSERIALblocoapl(1, u8(enviados) + 100, 156), 0);
    EXPECT_EQ(le_porta(1, 256), enviados);
    EXPECT_EQ(nSERIALstatusTX(1), 0);
    // termina stops the echo device before its errors are read.
    eco.termina();
    EXPECT_TRUE(eco.erros().empty());
}

// The 5000 bytes exceed the transmit ring. A reader thread takes them from the device while
// nSERIALblocoapl runs, and they must arrive whole and in order.
TEST_F(Serial, ABlockLargerThanTheTransmitRingArrivesWhole) {
    Dispositivo impressora("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    const std::string bloco = padrao(5000);
    std::string recebidos;
    std::thread leitor([&] { recebidos = impressora.recebe(bloco.size(), kSeguranca_ms); });
    EXPECT_EQ(nSERIALblocoapl(1, u8(bloco), static_cast<int>(bloco.size())), 0);
    EXPECT_TRUE(esvazia_tx(1));
    leitor.join();
    EXPECT_EQ(recebidos, bloco);
}

// While the device takes nothing, nSERIALbloco fills the 512-byte ring and returns 1. It advances
// the caller's pointer by 512 and leaves 88 of the 600 in the count. nSERIALtransm then returns 1
// and adds nothing.
TEST_F(Serial, ABlockToADeviceThatTakesNothingFillsTheRingAndWaits) {
    Dispositivo impressora("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    impressora.retem(true);
    const std::string bloco = padrao(600);
    unsigned char *dados = const_cast<unsigned char *>(u8(bloco));
    int tamanho = 600;
    EXPECT_EQ(nSERIALbloco(1, &dados, &tamanho), 1);
    EXPECT_EQ(tamanho, 88);
    EXPECT_EQ(dados, u8(bloco) + 512);
    EXPECT_EQ(nSERIALstatusTX(1), 512);
    EXPECT_EQ(nSERIALtransm(1, 'x'), 1);
    EXPECT_EQ(nSERIALstatusTX(1), 512);
    EXPECT_EQ(impressora.recebe(1, 20), "");

    // Once the device takes again, only the first 512 bytes arrive. The other 88 are sent only
    // when nSERIALbloco is called again with the advanced pointer and count, which returns 0 and
    // sets the count to 0.
    impressora.retem(false);
    EXPECT_TRUE(esvazia_tx(1));
    EXPECT_EQ(impressora.recebe(512, kSeguranca_ms), bloco.substr(0, 512));
    EXPECT_EQ(impressora.recebe(1, 20), "");
    EXPECT_EQ(nSERIALbloco(1, &dados, &tamanho), 0);
    EXPECT_EQ(tamanho, 0);
    EXPECT_TRUE(esvazia_tx(1));
    EXPECT_EQ(impressora.recebe(88, kSeguranca_ms), bloco.substr(512));
}

// Without any explicit pump call, bytes from the device reach le_porta. A byte sent reaches the
// device, and the transmit ring reads empty at once.
TEST_F(Serial, EveryCallRunsThePump) {
    Dispositivo balanca("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    ASSERT_TRUE(balanca.envia("P 1.250kg\r"));
    EXPECT_EQ(le_porta(1, 10), "P 1.250kg\r");
    ASSERT_EQ(nSERIALtransm(1, 0x05), 0);
    EXPECT_EQ(nSERIALstatusTX(1), 0);
    EXPECT_EQ(balanca.recebe(1, kSeguranca_ms), "\x05");
}

// SERIPC_FLAGS=2 stops the entry calls from pumping. The device's 3 bytes stay unread and 'Q'
// stays in the ring until one SERIPC_escalador call moves them both.
TEST_F(Serial, WithFlagsBit1OnlyTheMainLoopMovesBytes) {
    Dispositivo balanca("/dev/ttyS0");
    ASSERT_EQ(SERIPC_tratou_argumento("SERIPC_FLAGS=2"), 1);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    ASSERT_TRUE(balanca.envia("xyz"));
    ASSERT_TRUE(balanca.espera_a_ler(3, kSeguranca_ms));
    EXPECT_EQ(nSERIALleRX(1), -1);
    ASSERT_EQ(nSERIALtransm(1, 'Q'), 0);
    EXPECT_EQ(nSERIALstatusTX(1), 1);
    EXPECT_EQ(balanca.recebe(1, 50), "");
    EXPECT_EQ(balanca.a_ler(), 3u);

    SERIPC_escalador();
    EXPECT_EQ(nSERIALstatusTX(1), 0);
    EXPECT_EQ(balanca.recebe(1, kSeguranca_ms), "Q");
    EXPECT_EQ(le_porta(1, 3), "xyz");
}

// With SERIPC_SELECT_PROPRIO set and the pump off, one SERIPC_escalador call serves both ready
// ports. It reads their bytes and sends the '!' queued on port 2.
TEST_F(Serial, WithFlagsBit0ThePumpServesTheReadyPorts) {
    Dispositivo um("/dev/ttyS0");
    Dispositivo dois("/dev/ttyS1");
    SERIPC_flags_select = SERIPC_SELECT_PROPRIO | SERIPC_SEM_BOMBA;
    nSERIALconf(1, 7, 1, 0, 8, 0);
    nSERIALconf(2, 7, 1, 0, 8, 0);
    ASSERT_TRUE(um.envia("um"));
    ASSERT_TRUE(dois.envia("dois"));
    ASSERT_TRUE(um.espera_a_ler(2, kSeguranca_ms));
    ASSERT_TRUE(dois.espera_a_ler(4, kSeguranca_ms));
    ASSERT_EQ(nSERIALtransm(2, '!'), 0);
    SERIPC_escalador();
    EXPECT_EQ(le_porta(1, 2), "um");
    EXPECT_EQ(le_porta(2, 4), "dois");
    EXPECT_EQ(dois.recebe(1, kSeguranca_ms), "!");
}

// SERIPC_monta_select always puts the port in the read set, but puts it in the write set only
// while its transmit ring holds bytes. SERIPC_tratou_select serves the ready port and lowers
// prontos from 2 to 0. With no descriptor set and prontos 1, it answers 0.
TEST_F(Serial, TheSelectPairMergesThePortsIntoTheCallersWait) {
    Dispositivo balanca("/dev/ttyS1");
    SERIPC_flags_select = SERIPC_SEM_BOMBA;
    nSERIALconf(2, 7, 1, 0, 8, 0);
    const int fd = SERIPC_tab_portas[2].descritor;
    ZSELECT sel;
    ZSELECT_zera(&sel);
    SERIPC_monta_select(&sel);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&sel.conj[0], fd), 1);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&sel.conj[1], fd), 0);

    ASSERT_TRUE(balanca.envia("abc"));
    ASSERT_TRUE(balanca.espera_a_ler(3, kSeguranca_ms));
    ASSERT_EQ(nSERIALtransm(2, 'z'), 0);
    ZSELECT_zera(&sel);
    SERIPC_monta_select(&sel);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&sel.conj[1], fd), 1);
    ASSERT_EQ(ZSELECT_selecionou(&sel, 1, 0), 2);
    EXPECT_NE(SERIPC_tratou_select(&sel), 0);
    EXPECT_EQ(sel.prontos, 0);
    EXPECT_EQ(balanca.recebe(1, kSeguranca_ms), "z");
    EXPECT_EQ(le_porta(2, 3), "abc");

    ZSELECT_zera(&sel);
    sel.prontos = 1;
    EXPECT_EQ(SERIPC_tratou_select(&sel), 0);
}

// With the pump off, one SERIPC_escalador call fills the receive ring of SERIPC_TAM_RX bytes and
// leaves the rest in the device. While the ring is full, the port is left out of the read set.
// Once the ring has been read, another call brings the rest in order.
TEST_F(Serial, BytesBeyondAFullReceiveRingWaitInTheSystem) {
    Dispositivo leitor("/dev/ttyS0");
    SERIPC_flags_select = SERIPC_SEM_BOMBA;
    nSERIALconf(1, 7, 1, 0, 8, 0);
    const std::string dados = padrao(1500);
    ASSERT_TRUE(leitor.envia(dados));
    ASSERT_TRUE(leitor.espera_a_ler(1500, kSeguranca_ms));
    SERIPC_escalador();
    EXPECT_EQ(leitor.a_ler(), 1500u - SERIPC_TAM_RX);
    ZSELECT sel;
    ZSELECT_zera(&sel);
    SERIPC_monta_select(&sel);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&sel.conj[0], SERIPC_tab_portas[1].descritor), 0);

    std::string lidos = le_porta(1, SERIPC_TAM_RX);
    EXPECT_EQ(nSERIALleRX(1), -1);
    SERIPC_escalador();
    lidos += le_porta(1, 1500 - SERIPC_TAM_RX);
    EXPECT_EQ(lidos, dados);
}

// nSERIALiniciaRX drops the bytes already received. nSERIALiniciaTX drops the two queued bytes, so
// a later pump pass sends nothing.
TEST_F(Serial, StartingTheRingsDropsWhatTheyHeld) {
    Dispositivo dispositivo("/dev/ttyS0");
    SERIPC_flags_select = SERIPC_SEM_BOMBA;
    nSERIALconf(1, 7, 1, 0, 8, 0);
    ASSERT_TRUE(dispositivo.envia("velho"));
    ASSERT_TRUE(dispositivo.espera_a_ler(5, kSeguranca_ms));
    SERIPC_escalador();
    nSERIALiniciaRX(1);
    EXPECT_EQ(nSERIALleRX(1), -1);

    ASSERT_EQ(nSERIALtransm(1, 'a'), 0);
    ASSERT_EQ(nSERIALtransm(1, 'b'), 0);
    nSERIALiniciaTX(1);
    EXPECT_EQ(nSERIALstatusTX(1), 0);
    SERIPC_escalador();
    EXPECT_EQ(dispositivo.recebe(2, 50), "");
}

// One thread sends 3000 bytes to port 1, retrying while nSERIALtransm answers 1 for a full ring.
// Meanwhile the main thread reads the 2000 bytes a device thread sends on port 2. Both streams
// must arrive whole and in order.
TEST_F(Serial, CallsFromSeveralThreadsAreServedOneAtATime) {
    Dispositivo impressora("/dev/ttyS0");
    Dispositivo balanca("/dev/ttyS1");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    nSERIALconf(2, 7, 1, 0, 8, 0);
    const std::string para_impressora = padrao(3000);
    // Dropping the first 500 bytes makes this stream differ from the start of the printer's
    // pattern.
    const std::string da_balanca = padrao(2500).substr(500);
    std::string impresso;
    std::thread leitor([&] { impresso = impressora.recebe(para_impressora.size(), kSeguranca_ms); });
    balanca.executa([&da_balanca](Dispositivo &d) { d.envia(da_balanca); });
    std::thread escritor([&] {
        for (unsigned char b : para_impressora) {
            while (nSERIALtransm(1, b) == 1) std::this_thread::yield();
        }
        esvazia_tx(1);
    });
    const std::string pesado = le_porta(2, da_balanca.size());
    escritor.join();
    leitor.join();
    balanca.termina();
    EXPECT_TRUE(pesado == da_balanca);
    EXPECT_TRUE(impresso == para_impressora);
}

// For a 4-byte block, a null pointer-to-pointer, a null data pointer or a null count gives 2. A
// zero count returns 0. nSERIALblocoapl with null data and a negative size returns 0 and queues
// nothing.
TEST_F(Serial, BlockArgumentsThatPointNowhereAreRefused) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    unsigned char *nada = nullptr;
    int tamanho = 4;
    EXPECT_EQ(nSERIALbloco(1, nullptr, &tamanho), 2);
    EXPECT_EQ(nSERIALbloco(1, &nada, &tamanho), 2);
    EXPECT_EQ(nSERIALbloco(1, &nada, nullptr), 2);
    tamanho = 0;
    EXPECT_EQ(nSERIALbloco(1, &nada, &tamanho), 0);
    EXPECT_EQ(nSERIALblocoapl(1, nullptr, -5), 0);
    EXPECT_EQ(nSERIALstatusTX(1), 0);
}

}  // namespace

// Tests of the receive hooks: replaced by symbol from the preloaded libpvserial_ganchos.so, fed by special
// treatment, called without the layer's lock, and the layer's own defaults.
#include <dlfcn.h>

#include <chrono>
#include <thread>
#include <vector>

#include "serial_teste.h"

namespace {

using pvbancada::Dispositivo;
using pvserial_teste::kSeguranca_ms;
using pvserial_teste::le_porta;
using pvserial_teste::Serial;

// Room for 8192 entries; pvganchos_diario returns how many it filled, and the vector is cut to
// that count.
std::vector<PVGANCHOS_CHAMADA> diario() {
    std::vector<PVGANCHOS_CHAMADA> chamadas(8192);
    chamadas.resize(static_cast<size_t>(pvganchos_diario(chamadas.data(), static_cast<int>(chamadas.size()))));
    return chamadas;
}

// Keeps the journal's order, filtered to one hook.
std::vector<PVGANCHOS_CHAMADA> do_gancho(int gancho) {
    std::vector<PVGANCHOS_CHAMADA> escolhidas;
    for (const auto &c : diario()) {
        if (c.gancho == gancho) escolhidas.push_back(c);
    }
    return escolhidas;
}

// Runs the main loop's pump until the byte hook got n bytes or the time runs out.
std::vector<PVGANCHOS_CHAMADA> espera_recebidos(size_t n, int prazo_ms = kSeguranca_ms) {
    // Re-reads the whole journal on each pass. It returns whatever arrived, even fewer than n, so
    // callers check the size.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(prazo_ms);
    std::vector<PVGANCHOS_CHAMADA> recebidos;
    while ((recebidos = do_gancho(PVGANCHOS_RECEBIDO)).size() < n && std::chrono::steady_clock::now() < limite) {
        SERIPC_escalador();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return recebidos;
}

// dladdr names the loaded object that holds the symbol. The name after the last '/' is returned,
// the whole path if there is none, and "" when the symbol is missing.
std::string nome_da_biblioteca(void *simbolo) {
    Dl_info info{};
    if (simbolo == nullptr || dladdr(simbolo, &info) == 0 || info.dli_fname == nullptr) return "";
    const std::string caminho = info.dli_fname;
    return caminho.substr(caminho.find_last_of('/') + 1);
}

TEST_F(Serial, TheHooksOfALibraryLoadedEarlierTakeThePlaceOfTheDefaults) {
    for (const char *gancho : {"SERIPC_limpa_aux_rx", "SERIPC_tratou_byte_rec1", "SERIPC_trata_byte_recebido"}) {
        EXPECT_EQ(nome_da_biblioteca(dlsym(RTLD_DEFAULT, gancho)), "libpvserial_ganchos.so") << gancho;
    }
    // buffer_enchendo is not defined by the hook library, so it resolves to the layer itself.
    EXPECT_EQ(nome_da_biblioteca(dlsym(RTLD_DEFAULT, "SERIPC_buffer_enchendo")), "libpvserial.so.rh9");
}

TEST_F(Serial, TheLayersOwnHooksDoNothing) {
    // RTLD_NOLOAD returns a handle only to the already loaded layer. dlsym through that handle
    // finds the layer's own definitions rather than the preloaded ones.
    void *serial = dlopen("libpvserial.so.rh9", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(serial, nullptr);
    using Rec = int (*)(int, int);
    for (const char *nome : {"SERIPC_tratou_byte_rec1", "SERIPC_tratou_byte_rec2", "SERIPC_tratou_byte_rec3",
                             "SERIPC_tratou_byte_rec4"}) {
        auto rec = reinterpret_cast<Rec>(dlsym(serial, nome));
        ASSERT_NE(rec, nullptr) << nome;
        EXPECT_EQ(nome_da_biblioteca(reinterpret_cast<void *>(rec)), "libpvserial.so.rh9") << nome;
        EXPECT_EQ(rec(5, 'a'), 0) << nome;
    }
    auto enchendo = reinterpret_cast<int (*)(int)>(dlsym(serial, "SERIPC_buffer_enchendo"));
    ASSERT_NE(enchendo, nullptr);
    EXPECT_EQ(enchendo(1), 0);
    reinterpret_cast<void (*)(int, int)>(dlsym(serial, "SERIPC_trata_byte_recebido"))(5, 'a');
    reinterpret_cast<void (*)(int)>(dlsym(serial, "SERIPC_limpa_aux_rx"))(1);
    // The defaults write nothing to the hook library's journal.
    EXPECT_TRUE(diario().empty());
    dlclose(serial);
}

// Code 5 on port 2 (/dev/ttyS1). The bytes include 0x00 and 0x80 to 0xFF to check that each
// arrives as 0..255. Each byte goes to rec1 first and then, not taken, to the received hook; the
// ring stays empty.
TEST_F(Serial, SpecialTreatmentHandsEveryByteToTheHooks) {
    Dispositivo teclado("/dev/ttyS1");
    ASSERT_EQ(SERIPC_tratamento_especial(2, 5), 0);
    nSERIALconf(2, 7, 1, 0, 8, 0);
    const std::string bytes("\x00\x41\x7f\x80\xfe\xff\r\n", 8);
    ASSERT_TRUE(teclado.envia(bytes));

    const auto recebidos = espera_recebidos(bytes.size());
    ASSERT_EQ(recebidos.size(), bytes.size());
    const auto primeiros = do_gancho(PVGANCHOS_REC1);
    ASSERT_EQ(primeiros.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int byte = static_cast<unsigned char>(bytes[i]);
        EXPECT_EQ(recebidos[i].codigo, 5);
        EXPECT_EQ(recebidos[i].byte, byte) << i;
        EXPECT_EQ(primeiros[i].codigo, 5);
        EXPECT_EQ(primeiros[i].byte, byte) << i;
    }
    EXPECT_EQ(nSERIALleRX(2), -1);
}

TEST_F(Serial, ABytesTakenByTheFirstHookGoesNoFurther) {
    Dispositivo leitor("/dev/ttyS1");
    SERIPC_tratamento_especial(2, 3);
    nSERIALconf(2, 7, 1, 0, 8, 0);
    // Makes rec1 take 'T'. rec1 still sees all three bytes, but the received hook gets only 'a'
    // and 'b'.
    pvganchos_toma('T');
    ASSERT_TRUE(leitor.envia("aTb"));
    const auto recebidos = espera_recebidos(2);
    ASSERT_EQ(recebidos.size(), 2u);
    EXPECT_EQ(recebidos[0].byte, 'a');
    EXPECT_EQ(recebidos[1].byte, 'b');
    EXPECT_EQ(do_gancho(PVGANCHOS_REC1).size(), 3u);
}

TEST_F(Serial, AHookMayCallTheLayerBecauseItRunsWithoutTheLock) {
    Dispositivo teclado("/dev/ttyS1");
    SERIPC_tratamento_especial(2, 1);
    nSERIALconf(2, 7, 1, 0, 8, 0);
    // The hook library sends received bytes back on port 2 through the layer. The echo arrives
    // only if that call can take the lock from inside the hook.
    pvganchos_ecoa_em(2);
    ASSERT_TRUE(teclado.envia("ping"));
    std::string devolvidos;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeguranca_ms);
    while (devolvidos.size() < 4 && std::chrono::steady_clock::now() < limite) {
        SERIPC_escalador();
        devolvidos += teclado.recebe(4 - devolvidos.size(), 1);
    }
    EXPECT_EQ(devolvidos, "ping");
}

TEST_F(Serial, SpecialTreatmentZeroSendsBytesBackToTheRing) {
    Dispositivo teclado("/dev/ttyS1");
    SERIPC_tratamento_especial(2, 1);
    nSERIALconf(2, 7, 1, 0, 8, 0);
    // Switching to code 0 after open sends later bytes to the ring, and the received hook is never
    // called.
    ASSERT_EQ(SERIPC_tratamento_especial(2, 0), 0);
    ASSERT_TRUE(teclado.envia("anel"));
    EXPECT_EQ(le_porta(2, 4), "anel");
    EXPECT_TRUE(do_gancho(PVGANCHOS_RECEBIDO).empty());
}

TEST_F(Serial, TheReceiveClearHookRunsAtOpenAndAtStartOfReception) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    nSERIALiniciaRX(1);
    // Port 2 is not open, so only the open and nSERIALiniciaRX(1) call the hook, each with port 1.
    nSERIALiniciaRX(2);
    const auto limpezas = do_gancho(PVGANCHOS_LIMPA_AUX_RX);
    ASSERT_EQ(limpezas.size(), 2u);
    EXPECT_EQ(limpezas[0].codigo, 1);
    EXPECT_EQ(limpezas[1].codigo, 1);
}

}  // namespace

// Serial POS keyboards, the key lock and the PIN pad: the byte hook's translation by id, the hooks taking the
// serial layer's place, the programming of a port per kind, the command forms, and the PIN pad per type, against
// devices on the serial bench.
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <cstring>

#include "periferico.h"
#include "pvbancada_pdv.h"

namespace {

using periferico::Periferico;
using pvbancada::TecladoPdv;

struct CasoByte {
    int id;
    int byte;
    std::vector<int> teclas;
};

// Each byte is fed alone and the keys are read back with periferico::teclas() right after it, so
// every row is checked against only the keys that its own byte produced. Ids 0 and 4 and the byte
// -1 must all leave no key.
TEST_F(Periferico, ByteHookTranslatesByIdentifier) {
    const CasoByte casos[] = {
        {1, 0x41, {0x1E41}}, {1, 0x00, {0x0300}}, {1, 0x01, {0x1E01}}, {1, 0x08, {0x0E08}}, {1, 0x09, {0x1709}},
        {1, 0x0D, {0x1C0D}}, {1, 0x1B, {0x011B}}, {1, 0x1F, {0x0C1F}}, {1, 0x31, {0x0231}}, {1, 0x7E, {0x297E}},
        {1, 0x7F, {0x0E7F}}, {1, 0x8B, {0x8C00}}, {1, 0x8C, {}},       {1, 0x9B, {0x8C00}}, {1, 0xC0, {0x48E0}},
        {1, 0xCC, {}},       {1, 0xDD, {0x5B00}}, {1, 0xDE, {}},       {1, 0xFF, {}},       {1, -1, {}},
        {2, 0x31, {0x0837}}, {2, 0xCC, {0x0221}}, {2, 0x09, {0x0F09}}, {2, 0x41, {0x1E41}}, {2, 0x5D, {0x092A}},
        {3, 'E', {}},        {3, 'D', {}},        {3, 'H', {}},        {3, 'P', {}},        {3, 'F', {0x2146}},
        {3, 0x31, {0x0837}}, {4, 0x41, {}},       {0, 0x41, {}},
    };
    for (const CasoByte &c : casos) {
        // Under id 3 the letters E, D, H and P give no key while F does. Under id 1 bytes such as
        // 0x8C, 0xCC, 0xDE and 0xFF give none. The same byte 0x31 gives one key under id 1 and
        // another under ids 2 and 3.
        SERIPC_trata_byte_recebido(c.id, c.byte);
        EXPECT_EQ(periferico::teclas(), c.teclas) << "id " << c.id << " byte " << c.byte;
    }
}

TEST_F(Periferico, BufferFillingSignalForKeyboardIds) {
    // The buffer is filled with 102 characters before each id is asked for its filling signal.
    for (int i = 0; i < 102; ++i) BIOSTEC_poe_no_buffer('a');
    EXPECT_EQ(SERIPC_buffer_enchendo(3), 0);
    EXPECT_EQ(SERIPC_buffer_enchendo(1), 2);
    // The keys are read back here, between the questions for ids 1 and 2, and id 2 is then
    // expected to answer 1 where id 1 answered 2.
    periferico::teclas();
    EXPECT_EQ(SERIPC_buffer_enchendo(2), 1) << "the calls after the mark";
    EXPECT_EQ(SERIPC_buffer_enchendo(0), 0);
}

// Each kind of keyboard: its special-treatment id, flow control, and what it is sent when its port is programmed.
struct CasoInstala {
    // The kind passed to TECSERI_instala: 1 to 4 are taken, and 5 is refused at the end of the
    // test.
    int tipo;
    TecladoPdv::Familia familia;
    // Expected value of SERIPC_tab_portas[1].especial after the install.
    int id;
    // SERIPC_FLUXO_RTS for both Gertec kinds and 0 for the others.
    int fluxo;
    // Commands the bench keyboard must have decoded, in order, once the port is programmed.
    std::vector<std::string> comandos;
};

TEST_F(Periferico, InstallingAKeyboardProgramsItsPort) {
    const CasoInstala casos[] = {
        {1, TecladoPdv::Familia::Gertec, 1, SERIPC_FLUXO_RTS, {"esc A"}},
        {2, TecladoPdv::Familia::Gertec, 2, SERIPC_FLUXO_RTS, {"esc A", "esc L", "esc M", "esc S"}},
        {3, TecladoPdv::Familia::Fourth, 1, 0, {"quadro Z500", "quadro Z2\x10" "0"}},
        {4, TecladoPdv::Familia::Kt44, 3, 0, {"simples 01"}},
    };
    // The clock advances only as it is read, so a slow machine cannot spend a time bound inside
    // the install.
    periferico::relogio_por_leitura();
    for (const CasoInstala &c : casos) {
        SCOPED_TRACE(c.tipo);
        // A new bench keyboard for each row, so its command list starts empty for each kind.
        TecladoPdv teclado("/dev/ttyS0", c.familia);
        // Port 1 is what every check below reads back: its table entry, and the settings the bench
        // device saw (8 data bits, 9600, RTS and DTR raised).
        ASSERT_EQ(TECSERI_instala(1, c.tipo), 0);
        EXPECT_EQ(SERIPC_tab_portas[1].especial, c.id);
        EXPECT_EQ(SERIPC_tab_portas[1].fluxo, c.fluxo);
        const termios t = teclado.dispositivo().ajustes();
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
        EXPECT_EQ(teclado.dispositivo().linhas_do_programa() & (TIOCM_RTS | TIOCM_DTR), TIOCM_RTS | TIOCM_DTR);
        // The loop waits until at least the expected number of commands is in and then compares
        // the whole list, so an extra command still fails the row.
        ASSERT_TRUE(periferico::ate([&] { return teclado.comandos().size() >= c.comandos.size(); }));
        EXPECT_EQ(teclado.comandos(), c.comandos);
        EXPECT_EQ(teclado.quadros_errados(), 0);
        // Closing the port and clearing its special treatment and flow control puts port 1 back,
        // so the next kind starts from nothing.
        nSERIALencerra(1);
        SERIPC_tratamento_especial(1, 0);
        SERIPC_controla_fluxo(1, 0);
    }
    EXPECT_EQ(TECSERI_instala(1, 5), 1);
    EXPECT_EQ(TECSERI_instala(7, 1), 1) << "a port above 6 takes no id";
}

// The application's loop reaches the layer's hook: keys, the key lock and card bytes of a Gertec keyboard.
TEST_F(Periferico, TheSerialLayerCallsTheLayersHook) {
    // The key lock's position counts only within a second of its prefix: on this clock the second is not spent
    // while the machine is slow between the two bytes.
    periferico::relogio_por_leitura();
    TecladoPdv teclado("/dev/ttyS0", TecladoPdv::Familia::Gertec);
    ASSERT_EQ(TECSERI_instala(1, 2), 0);
    // Key lock type 1 makes '!' a prefix whose next byte is read as a lock position rather than as
    // a key.
    ECF9CHAV_tipo = 1;
    // The bytes 1 and 2, then the prefix with position 0, then ESC give three keys, and position 0
    // gives level 4.
    teclado.envia("12!0\x1b");
    ASSERT_TRUE(teclado.espera_envio(60000));  // a bound only a keyboard that never sends reaches
    std::vector<int> t;
    // Keys are gathered over several reads, since the serial layer may hand them over in turns.
    EXPECT_TRUE(periferico::ate([&] {
        for (int k : periferico::teclas()) t.push_back(k);
        return t.size() >= 3;
    }));
    EXPECT_EQ(t, (std::vector<int>{0x0837, 0x0938, 0x011B}));
    // '!' and '0' never reached the key buffer: they set the lock level and raised the changed
    // flag instead.
    EXPECT_EQ(nivelchave(), 4);
    EXPECT_EQ(ECF9CHAV_chave_mudou, 1);
    nSERIALencerra(1);
}

TEST_F(Periferico, KeyLockPositionWithinASecondOfItsPrefix) {
    // The clock is held, so time moves only when the test sets it.
    periferico::relogio("2026-03-02 10:00:00.000");
    // With ECF9CHAV_tipo still 0 the prefix is not taken.
    EXPECT_EQ(ECF9CHAV_tratou('!'), 0) << "no key lock type";
    EXPECT_EQ(nivelchave(), 0);
    ECF9CHAV_tipo = 1;
    EXPECT_EQ(nivelchave(), 4) << "no position yet";
    // Each position is sent exactly one second after its prefix, the latest moment that still
    // counts. '0' to '4' give levels 4 down to 0, and '6' also gives 0.
    const std::pair<int, int> posicoes[] = {{'0', 4}, {'1', 3}, {'2', 2}, {'3', 1}, {'4', 0}, {'6', 0}};
    for (const auto &p : posicoes) {
        ECF9CHAV_chave_mudou = 0;
        EXPECT_EQ(ECF9CHAV_tratou('!'), 1);
        periferico::relogio("2026-03-02 10:00:01.000");
        EXPECT_EQ(ECF9CHAV_tratou(p.first), 1) << static_cast<char>(p.first);
        EXPECT_EQ(nivelchave(), p.second);
        EXPECT_EQ(ECF9CHAV_chave_mudou, 1);
        // The clock goes back so that the next prefix starts a fresh second.
        periferico::relogio("2026-03-02 10:00:00.000");
    }
    EXPECT_EQ(ECF9CHAV_tratou('!'), 1);
    // After '5' the wait is over, so a following '2' alone is not taken as a position either.
    EXPECT_EQ(ECF9CHAV_tratou('5'), 0) << "not a position: the wait ends";
    EXPECT_EQ(ECF9CHAV_tratou('2'), 0);
    EXPECT_EQ(ECF9CHAV_tratou('!'), 1);
    // Past the second the position is refused, and the level keeps the 0 that '6' left.
    periferico::relogio("2026-03-02 10:00:01.500");
    EXPECT_EQ(ECF9CHAV_tratou('2'), 0) << "one and a half seconds after the prefix";
    EXPECT_EQ(nivelchave(), 0);
    // Under type 2 the prefix is 0xCC instead of '!', and '1' after it gives level 3, as it does
    // under type 1.
    ECF9CHAV_tipo = 2;
    EXPECT_EQ(ECF9CHAV_tratou('!'), 0);
    EXPECT_EQ(ECF9CHAV_tratou(0xCC), 1);
    EXPECT_EQ(ECF9CHAV_tratou('1'), 1);
    EXPECT_EQ(nivelchave(), 3);
}

TEST_F(Periferico, FourthFrameCarriesItsXor) {
    periferico::relogio_por_leitura();
    TecladoPdv teclado("/dev/ttyS0", TecladoPdv::Familia::Fourth);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    // Byte 6 is left 0. The sender fills it with the XOR of bytes 1 to 5 and leaves byte 7
    // untouched.
    unsigned char sequencia[8] = {0x06, 0x02, 'Z', '2', 0x01, 0x14, 0, 0x55};
    EXPECT_EQ(FourthSerial_envia_sequencia(1, sequencia), 1);
    EXPECT_EQ(sequencia[6], 0x02 ^ 'Z' ^ '2' ^ 0x01 ^ 0x14);
    EXPECT_EQ(sequencia[7], 0x55);
    ASSERT_TRUE(periferico::ate([&] { return !teclado.comandos().empty(); }));
    EXPECT_EQ(teclado.comandos(), (std::vector<std::string>{"quadro Z2\x01"}));
    EXPECT_EQ(teclado.quadros_errados(), 0);
    EXPECT_EQ(teclado.dispositivo().recebe(1, 0), "");
    nSERIALencerra(1);
}

// Port 3 was never opened, and each of the three senders returns 0.
TEST_F(Periferico, SendingToAPortThatIsNotOpenGivesUpAtOnce) {
    const char bytes[] = "abc";
    EXPECT_EQ(TecSerial_enviou_bloco(3, bytes, 3, 5), 0);
    EXPECT_EQ(GertecSerial_env_esc_byte(3, 'A'), 0);
    EXPECT_EQ(KT44Serial_env_com_simples(3, 1), 0);
}

// The text given to ZPIN_configura, its result, and the ZPIN_tipo and ZPIN_porta values it must
// leave.
struct CasoConfigura {
    const char *texto;
    int resultado;
    unsigned tipo;
    int porta;
};

TEST_F(Periferico, PinPadConfigurationText) {
    // Types 1 and 8 keep the port they are given. Types 3 and 5 get port 2: 3 when no port is
    // written, and 5 even when 9 is written. Types 0, 2 and 4 leave -1. Type 10, a negative type,
    // empty text and non-numeric text return 1 and set nothing. Null returns 0 and sets nothing.
    const CasoConfigura casos[] = {
        {"1,3", 0, 1, 3},   {"5,9", 0, 5, 2},  {"3", 0, 3, 2},    {"8,8", 0, 8, 8},  {"2,5", 0, 2, -1},
        {"4,1", 0, 4, -1},  {"0,6", 0, 0, -1}, {"10,1", 1, 0, -1}, {"-1,1", 1, 0, -1}, {"", 1, 0, -1},
        {",,", 1, 0, -1},   {"x,1", 1, 0, -1}, {nullptr, 0, 0, -1},
    };
    for (const CasoConfigura &c : casos) {
        // Both globals are reset before each row, because a refused text leaves them as they were.
        ZPIN_tipo = 0;
        ZPIN_porta = -1;
        EXPECT_EQ(ZPIN_configura(c.texto), c.resultado) << (c.texto ? c.texto : "(null)");
        EXPECT_EQ(ZPIN_tipo, c.tipo) << (c.texto ? c.texto : "(null)");
        EXPECT_EQ(ZPIN_porta, c.porta) << (c.texto ? c.texto : "(null)");
    }
    // ZPIN_tipo goes back to 0 so that no PIN pad stays configured for later tests.
    ZPIN_tipo = 0;
}

// The PIN pads on a port of their own: the line they are opened with, and their keys.
struct CasoPinPad {
    const char *configuracao;
    // The speed and data bits the pad's port must be opened with.
    speed_t velocidade;
    tcflag_t bits;
    // Bytes the bench pad sends. Every row expects fewer keys than it sends bytes, in the order
    // given.
    const char *enviados;
    std::vector<int> teclas;
};

TEST_F(Periferico, PinPadsOnTheirOwnPort) {
    const CasoPinPad casos[] = {
        {"1,2", B1200, CS7, "bRxH`", {9, 19, 119, 99}},
        {"3,2", B2400, CS8, "1#x0*", {9, 119, 109, 99}},
        {"8,2", B1200, CS8, "9b5", {89, 49}},
    };
    for (const CasoPinPad &c : casos) {
        SCOPED_TRACE(c.configuracao);
        // Each configuration names port 2, which is the port closed at the end of the row.
        pvbancada::Dispositivo pad("/dev/ttyS1");
        ASSERT_EQ(ZPIN_configura(c.configuracao), 0);
        // Enabling opens the port. The checks that follow read the line settings and the RTS and
        // DTR lines the pad saw.
        ZPIN_habilita();
        ASSERT_TRUE(pad.aberto());
        const termios t = pad.ajustes();
        EXPECT_EQ(cfgetospeed(&t), c.velocidade);
        EXPECT_EQ(t.c_cflag & CSIZE, c.bits);
        EXPECT_EQ(pad.linhas_do_programa() & (TIOCM_RTS | TIOCM_DTR), TIOCM_RTS | TIOCM_DTR);
        pad.envia(c.enviados);
        ASSERT_TRUE(pad.espera_a_ler(0, 100));
        std::vector<int> lidas;
        uint8_t k = 0;
        const auto limite = std::chrono::steady_clock::now() + periferico::kSeguranca;
        // ZPIN_veio_tecla is polled until every expected key has come or the safety bound has
        // passed. An answer of 1 means k holds a key; any other answer waits a millisecond.
        while (lidas.size() < c.teclas.size() && std::chrono::steady_clock::now() < limite) {
            if (ZPIN_veio_tecla(&k) == 1) {
                lidas.push_back(k);
            } else {
                usleep(1000);
            }
        }
        EXPECT_EQ(lidas, c.teclas);
        // Disabling drops both RTS and DTR, as the next check shows.
        ZPIN_desabilita();
        EXPECT_EQ(pad.linhas_do_programa() & (TIOCM_RTS | TIOCM_DTR), 0);
        nSERIALencerra(2);
    }
    // With no PIN pad type configured, asking for a key answers 0.
    ZPIN_tipo = 0;
    uint8_t k = 0;
    EXPECT_EQ(ZPIN_veio_tecla(&k), 0);
}

// The PIN pads inside a serial POS keyboard: switched on and off by the keyboard's own commands.
struct CasoPinTeclado {
    const char *configuracao;
    TecladoPdv::Familia familia;
    size_t programacao;  // commands of the port's programming
    // Commands that switch the keyboard's PIN pad on and off, expected right after the commands of
    // its programming.
    std::string liga, desliga;
};

TEST_F(Periferico, PinPadsOfTheSerialKeyboards) {
    const CasoPinTeclado casos[] = {
        {"5,1", TecladoPdv::Familia::Gertec, 1, "esc B", "esc C"},
        {"6,1", TecladoPdv::Familia::Gertec, 4, "esc B", "esc C"},
        {"7,1", TecladoPdv::Familia::Fourth, 2, "quadro Z60", "quadro Z61"},
        {"9,1", TecladoPdv::Familia::Kt44, 1, "kt44 A3", "kt44 A4"},
    };
    periferico::relogio_por_leitura();
    for (const CasoPinTeclado &c : casos) {
        SCOPED_TRACE(c.configuracao);
        TecladoPdv teclado("/dev/ttyS0", c.familia);
        ASSERT_EQ(ZPIN_configura(c.configuracao), 0);
        // Switching on and straight off again sends the keyboard one command each. The count of
        // programming commands before them differs between the two Gertec configurations.
        ZPIN_habilita();
        ZPIN_desabilita();
        ASSERT_TRUE(periferico::ate([&] { return teclado.comandos().size() >= c.programacao + 2; }));
        const auto cmds = teclado.comandos();
        EXPECT_EQ(cmds[c.programacao], c.liga);
        EXPECT_EQ(cmds[c.programacao + 1], c.desliga);
        // The bench keyboard records the pad as off after the second command.
        EXPECT_FALSE(teclado.pin_ligado());
        nSERIALencerra(1);
    }
    ZPIN_tipo = 0;
}

}  // namespace

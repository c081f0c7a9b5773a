// The customer display: the sender per display type against the simulated devices (serial keyboards on the
// bench, the USB keyboards' model, the POS4000 display), its positioning, runs and look-ahead, the end of a
// pass, the idle rewrite and the pause while a card is read; and the logical displays over it.
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "periferico.h"
#include "pvbancada_pdv.h"

namespace {

using periferico::linhas;
using periferico::Periferico;
using pvbancada::TecladoPdv;

// Two 40-cell lines, each padded with spaces or cut to 40, forming the 80-cell screen that the
// simulated displays keep.
std::string tela(const std::string &l1, const std::string &l2) {
    return (l1 + std::string(40, ' ')).substr(0, 40) + (l2 + std::string(40, ' ')).substr(0, 40);
}

// Runs the serial layer until the keyboard has n commands.
bool bombeia(TecladoPdv &teclado, size_t n) {
    // Runs up to 500 serial-layer steps while fewer than n commands are in, then leaves the rest
    // to the keyboard's own wait, bounded at 60000.
    for (int i = 0; i < 500 && teclado.comandos().size() < n; ++i) SERIPC_escalador();
    return teclado.espera_comandos(n, 60000);
}

// Runs the serial layer until the keyboard's screen shows this (the last bytes may still wait in the ring).
bool mostra(TecladoPdv &teclado, const std::string &esperada) {
    return periferico::ate([&] { return teclado.tela() == esperada; });
}

// Runs the serial layer until the keyboard has read every byte sent and had nothing new for a while.
void sossega(TecladoPdv &teclado) {
    // Needs 25 rounds in a row, 2 ms apart, in which no command arrived, nSERIALstatusTX answered
    // 0 and the bench device had nothing left to read. Any change restarts the count, and the
    // safety bound ends the loop in any case.
    size_t antes = teclado.comandos().size();
    const auto limite = std::chrono::steady_clock::now() + periferico::kSeguranca;
    for (int quietos = 0; quietos < 25 && std::chrono::steady_clock::now() < limite;) {
        SERIPC_escalador();
        usleep(2000);
        const size_t agora = teclado.comandos().size();
        const bool tudo_lido = nSERIALstatusTX(ZVIS_porta) == 0 && teclado.dispositivo().a_ler() == 0;
        quietos = agora == antes && tudo_lido ? quietos + 1 : 0;
        antes = agora;
    }
}

// The sender's steps to the end of the pass (a flush may stop short of it), with the serial layer run.
void termina_passada() {
    // A fixed 200 steps each of the sender and of the serial layer, with no condition checked.
    for (int i = 0; i < 200; ++i) {
        ZVIS_escalador();
        SERIPC_escalador();
    }
}

// Two logical displays, one a line, as an application lays them out.
void duas_linhas(const char *l1, const char *l2) {
    // Display 0 covers cells 0 to 39 and display 1 covers cells 40 to 79, each written whole with
    // ZVIS_melim.
    ZVIS_configura(2);
    ZVIS_janela(0, 0, 40);
    ZVIS_janela(1, 40, 40);
    ZVIS_melim(0, l1);
    ZVIS_melim(1, l2);
}

struct CasoSerial {
    unsigned tipo;
    TecladoPdv::Familia familia;
    // The first two commands the keyboard must get when the type is set.
    std::vector<std::string> liga;
};

TEST_F(Periferico, SerialKeyboardDisplaysShowTheLogicalDisplays) {
    const CasoSerial casos[] = {
        {6, TecladoPdv::Familia::Gertec, {"simples 0C", "simples 01"}},
        {7, TecladoPdv::Familia::Gertec, {"simples 0C", "simples 01"}},
        {8, TecladoPdv::Familia::Fourth, {"quadro Z2\x10" "0", "quadro Z2\x01"}},
        {11, TecladoPdv::Familia::Kt44, {"simples 0C", "simples 01"}},
    };
    // An idle display is sent again after two minutes of the clock: these may not pass while the machine is slow.
    periferico::relogio_por_leitura();
    for (const CasoSerial &c : casos) {
        SCOPED_TRACE(c.tipo);
        TecladoPdv teclado("/dev/ttyS0", c.familia);
        // Port 1 is configured and named as the display's port before the type is set, and the
        // type's switch-on commands are expected right after that.
        nSERIALconf(1, 7, 1, 0, 8, 0);
        ZVIS_porta = 1;
        ASSERT_EQ(ZVIS_muda_tipo(static_cast<int>(c.tipo)), 0);
        EXPECT_EQ(ZVIS_tipo, c.tipo);
        ASSERT_TRUE(bombeia(teclado, 2));
        const auto comandos = teclado.comandos();
        EXPECT_EQ(std::vector<std::string>(comandos.begin(), comandos.begin() + 2), c.liga);
        duas_linhas("CAFE 1,99", "TOTAL 12,34");
        ZVIS_flush();
        EXPECT_TRUE(mostra(teclado, tela("CAFE 1,99", "TOTAL 12,34"))) << teclado.tela();
        termina_passada();
        // Only type 8, the Fourth keyboard, is expected to send a frame marking the end of a pass.
        if (c.tipo == 8) {
            EXPECT_TRUE(teclado.espera_comando("quadro Z7\x80", 60000)) << "the end of the pass";
        }
        EXPECT_EQ(teclado.quadros_errados(), 0);
        // Nothing more while nothing changes.
        sossega(teclado);
        // Once the line is quiet, the command list is cleared, so any command sent by a further
        // pass would show.
        teclado.esquece_comandos();
        termina_passada();
        EXPECT_TRUE(teclado.comandos().empty());
        // "CAFE 1,99" has 9 characters, so the appended X lands at cell 9 of line one.
        ZVIS_mensa(0, "X");
        ZVIS_flush();
        EXPECT_TRUE(mostra(teclado, tela("CAFE 1,99X", "TOTAL 12,34"))) << teclado.tela();
        nSERIALencerra(1);
    }
}

TEST_F(Periferico, GertecRunTakesUnchangedCellsBeforeAChange) {
    periferico::relogio_por_leitura();  // no idle rewrite while the machine is slow
    TecladoPdv teclado("/dev/ttyS0", TecladoPdv::Familia::Gertec);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    ZVIS_porta = 1;
    // Type 7 with a single display over all 80 cells.
    ZVIS_muda_tipo(7);
    ZVIS_configura(1);
    ZVIS_janela(0, 0, 80);
    ZVIS_inidsp();
    termina_passada();
    ASSERT_TRUE(bombeia(teclado, 3)) << "the display switched on and positioned";
    sossega(teclado);
    teclado.esquece_comandos();
    // The third write matches the stored X, so only cells 0 and 3 differ from what the screen
    // shows.
    ZVIS_poscur(0, 0);
    ZVIS_poedisp(0, 'X');
    ZVIS_poscur(0, 3);
    ZVIS_poedisp(0, 'Y');
    ZVIS_poscur(0, 0);
    ZVIS_poedisp(0, 'X');  // the same again changes nothing
    ZVIS_flush();
    termina_passada();
    EXPECT_TRUE(mostra(teclado, tela("X  Y", "")));
    sossega(teclado);
    EXPECT_EQ(teclado.comandos(), (std::vector<std::string>{"simples 80", "texto X  Y"}))
        << "the cursor already stood at 0, and cells 1 and 2 go along";
    nSERIALencerra(1);
}

TEST_F(Periferico, IdleDisplayIsSentAgainWhole) {
    // The clock is held while the port and type are set up.
    periferico::relogio("2026-03-02 10:00:00");
    TecladoPdv teclado("/dev/ttyS0", TecladoPdv::Familia::Kt44);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    ZVIS_porta = 1;
    // Between the held moments the clock moves only as it is read, so that no other idle time passes while the
    // machine is slow.
    periferico::relogio_por_leitura();
    ZVIS_muda_tipo(11);
    duas_linhas("A", "B");
    ZVIS_flush();
    ASSERT_TRUE(mostra(teclado, tela("A", "B")));
    periferico::relogio("2026-03-02 10:00:00");
    ZVIS_max_repouso = 0;
    termina_passada();
    EXPECT_EQ(ZVIS_max_repouso, 120) << "0 becomes 120 when the idle time starts";
    sossega(teclado);
    teclado.esquece_comandos();
    // One second short of two minutes after the idle time began, nothing is sent.
    periferico::relogio("2026-03-02 10:01:59");
    termina_passada();
    EXPECT_TRUE(teclado.comandos().empty());
    // At exactly two minutes, one sender step starts the rewrite; the clock then runs by reading
    // again so that the pass can finish.
    periferico::relogio("2026-03-02 10:02:00");
    ZVIS_escalador();
    periferico::relogio_por_leitura();
    termina_passada();
    EXPECT_TRUE(mostra(teclado, tela("A", "B")));
    // Counts the characters carried by text commands, leaving out the six-character "texto "
    // prefix.
    auto caracteres = [&teclado] {
        size_t n = 0;
        for (const std::string &c : teclado.comandos()) {
            if (c.rfind("texto ", 0) == 0) n += c.size() - 6;
        }
        return n;
    };
    EXPECT_TRUE(periferico::ate([&] { return caracteres() >= 80; }));
    sossega(teclado);
    const auto comandos = teclado.comandos();
    ASSERT_FALSE(comandos.empty());
    // The rewrite opens with a positioning command.
    EXPECT_EQ(comandos[0], "simples 80");
    EXPECT_EQ(caracteres(), 80u) << "all 80 cells again";
    nSERIALencerra(1);
}

TEST_F(Periferico, NoSendingWhileACardIsRead) {
    ZVIS_muda_tipo(14);
    ECF9POS4000_ativo = 1;
    // The type is set again once the POS4000 display is active.
    ZVIS_muda_tipo(14);
    ZVIS_flush();
    ECF9MAG_tipo = 1;
    uint8_t buffer[40];
    // The reader type and a 38-byte card buffer are given before the card's first byte.
    MAGbuff(buffer, 38);
    duas_linhas("PAGUE", "");
    // '{' starts a card read. From then on every sender step answers 1 and nothing is written to
    // the display.
    EXPECT_EQ(ECF9_tratou_magnetico('{'), 1);
    K4SIM_limpa_diario();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ZVIS_escalador(), 1);
    EXPECT_EQ(K4SIM_chamadas("K4Write"), 0);
    // The rest of the card ends the read. MAGleit answers 7, and the sender answers 0 again and
    // sends the image it held back.
    for (char c : std::string("}\r[1]\r")) EXPECT_EQ(ECF9_tratou_magnetico(c), 1);
    EXPECT_EQ(MAGleit(), 7);
    EXPECT_EQ(ZVIS_escalador(), 0);
    ZVIS_flush();
    EXPECT_EQ(std::string(K4SIM_visor()), tela("PAGUE", ""));
}

TEST_F(Periferico, RefusedTypeKeepsTheTypeAndClearsTheImage) {
    ECF9POS4000_ativo = 1;
    ZVIS_muda_tipo(14);
    duas_linhas("ABC", "DEF");
    ZVIS_flush();
    EXPECT_EQ(std::string(K4SIM_visor()), tela("ABC", "DEF"));
    // Each of these types is refused with 1 and leaves type 14 in place; the refusals also clear
    // the image, which the next flush sends.
    for (int t : {9, 10, 12, 22, -2}) {
        EXPECT_EQ(ZVIS_muda_tipo(t), 1) << t;
        EXPECT_EQ(ZVIS_tipo, 14u);
    }
    ZVIS_flush();
    EXPECT_EQ(std::string(K4SIM_visor()), tela("", "")) << "the cleared image is sent";
    // -1 answers 0 and keeps the type; 0 answers 0 and sets type 0.
    EXPECT_EQ(ZVIS_muda_tipo(-1), 0);
    EXPECT_EQ(ZVIS_tipo, 14u);
    EXPECT_EQ(ZVIS_muda_tipo(0), 0);
    EXPECT_EQ(ZVIS_tipo, 0u);
}

struct CasoUsb {
    unsigned tipo;
    // How many of each line's 40 cells the display shows.
    int colunas;
    bool pos4000;
    std::vector<std::string> inicio;  // the first vendor calls
};

TEST_F(Periferico, UsbAndPos4000DisplaysShowTheLogicalDisplays) {
    const CasoUsb casos[] = {
        {13, 40, false, {"OpenTecM()=1", "Beep(0)=1", "ClearDisplay()=1", "ModoCursor(0)=1", "ClearDisplay()=1"}},
        {18, 40, false, {"Redirect()=0", "Enable_Keyboard()=0", "Cursor_Off()=0", "Clear_Disp()=0"}},
        {19, 32, false, {"MopOpen()=0", "MopLimpaDisplay(1)=0", "MopTipoCursor(1)=0", "MopLimpaDisplay(1)=0"}},
        {20, 40, false, {"TEC_Open_USB_65()=0", "DIS_FormFeed()=0", "DIS_FormFeed()=0"}},
        {21, 33, false, {"TEC_Open_USB_55()=0", "DIS_FormFeed()=0", "DIS_FormFeed()=0"}},
        {14, 40, true, {"K4OpenKt(230,239,97,0)=0"}},
    };
    const std::string l1 = "LEITE INTEGRAL 1L              4,99";
    const std::string l2 = "SUBTOTAL                      123,45";
    for (const CasoUsb &c : casos) {
        SCOPED_TRACE(c.tipo);
        TECUSB_reinicia();
        K4SIM_reinicia();
        // The POS4000 display is active only for type 14, whose calls go to its own diary.
        ECF9POS4000_ativo = c.pos4000 ? 1 : 0;
        ASSERT_EQ(ZVIS_muda_tipo(static_cast<int>(c.tipo)), 0);
        const auto diario = linhas(c.pos4000 ? K4SIM_diario() : TECUSB_diario());
        ASSERT_GE(diario.size(), c.inicio.size());
        // The diary must begin with these calls; what follows them is not checked.
        EXPECT_EQ(std::vector<std::string>(diario.begin(), diario.begin() + static_cast<long>(c.inicio.size())), c.inicio);
        duas_linhas(l1.c_str(), l2.c_str());
        ZVIS_flush();
        const std::string visor = c.pos4000 ? K4SIM_visor() : TECUSB_visor();
        const size_t n = static_cast<size_t>(c.colunas);
        // Each line is compared only over the display's columns, which is fewer than 40 for types
        // 19 and 21.
        EXPECT_EQ(visor.substr(0, n), (l1 + std::string(40, ' ')).substr(0, n));
        EXPECT_EQ(visor.substr(40, n), (l2 + std::string(40, ' ')).substr(0, n));
        ZVIS_encerra();
    }
}

TEST_F(Periferico, QuietTypesTakeTheImageWithoutSending) {
    // The types are set directly, without ZVIS_muda_tipo, and after flushing and 200 sender steps
    // neither diary has a call.
    for (unsigned t : {0u, 12u, 30u}) {
        ZVIS_tipo = t;
        duas_linhas("ABC", "DEF");
        ZVIS_flush();
        for (int i = 0; i < 200; ++i) ZVIS_escalador();
    }
    EXPECT_TRUE(linhas(K4SIM_diario()).empty());
    EXPECT_TRUE(linhas(TECUSB_diario()).empty());
}

TEST(Geometria, RowOfTheCurrentType) {
    const std::pair<unsigned, std::vector<uint8_t>> casos[] = {
        {0, {1, 40, 0, 10}},  {1, {2, 40, 1, 8}},   {3, {2, 16, 1, 16}}, {9, {2, 20, 0, 20}},
        {15, {2, 40, 1, 40}}, {16, {2, 33, 0, 4}},  {19, {2, 32, 0, 32}}, {21, {2, 33, 0, 33}},
    };
    for (const auto &c : casos) {
        ZVIS_tipo = c.first;
        uint8_t linha[4] = {};
        // The four bytes written for each type are compared exactly as given.
        ZVIS_ledspfisico(linha);
        EXPECT_EQ(std::vector<uint8_t>(linha, linha + 4), c.second) << c.first;
    }
}

// ---- Logical displays, over the POS4000 display ----

class Visores : public Periferico {
 protected:
    void SetUp() override {
        Periferico::SetUp();
        // Every test here runs over type 14, the POS4000 display, with a first flush already done.
        ECF9POS4000_ativo = 1;
        ZVIS_muda_tipo(14);
        ZVIS_flush();
    }
    // The display's text, read back through its cursor.
    static std::string texto(int d) {
        // Reads every cell by moving the cursor, then puts the cursor back, so the read leaves the
        // display's cursor where it was.
        const int cursor = ZVIS_lecur(d);
        std::string r;
        for (int i = 0; i < ZVIS_largura(d); ++i) {
            ZVIS_poscur(d, static_cast<unsigned>(i));
            r += static_cast<char>(ZVIS_ledisp(d));
        }
        ZVIS_poscur(d, static_cast<unsigned>(cursor));
        return r;
    }
    static std::string visor() {
        ZVIS_flush();
        return K4SIM_visor();
    }
};

TEST_F(Visores, CountAndWindows) {
    // 4 displays are refused with 1; 2 is taken, and -1 also answers 0.
    EXPECT_EQ(ZVIS_configura(4), 1);
    EXPECT_EQ(ZVIS_configura(2), 0);
    EXPECT_EQ(ZVIS_configura(-1), 0);
    EXPECT_EQ(ZVIS_janela(2, 0, 10), 1) << "a display number equal to the count";
    EXPECT_EQ(ZVIS_janela(-1, 0, 10), 1);
    EXPECT_EQ(ZVIS_janela(0, 80, 10), 1);
    EXPECT_EQ(ZVIS_janela(0, -1, 10), 1) << "a negative start";
    // Before any window, the width reads 16 and reading the cursor or a character answers -1.
    EXPECT_EQ(ZVIS_largura(0), 16) << "no window yet";
    EXPECT_EQ(ZVIS_lecur(0), -1);
    EXPECT_EQ(ZVIS_ledisp(0), -1);
    // A window from cell 70 asked for 200 cells is cut to 10, and text beyond its width is
    // dropped.
    EXPECT_EQ(ZVIS_janela(0, 70, 200), 0);
    EXPECT_EQ(ZVIS_largura(0), 10) << "no window reaches past cell 79";
    ZVIS_mensa(0, "0123456789ABC");
    EXPECT_EQ(visor().substr(70, 10), "0123456789");
    EXPECT_EQ(std::string(K4SIM_visor()).substr(0, 3), "   ") << "nothing wrapped to the first cells";
    // From cell 0 the same request is cut to the 80 cells.
    EXPECT_EQ(ZVIS_janela(1, 0, 200), 0);
    EXPECT_EQ(ZVIS_largura(1), 80);
}

TEST_F(Visores, WritingShiftingAndRotating) {
    ZVIS_configura(2);
    ZVIS_janela(0, 0, 3);
    ZVIS_janela(1, 40, 5);
    // Four characters into a width of 3: the last one is not kept.
    ZVIS_mensa(0, "XYZW");
    EXPECT_EQ(texto(0), "XYZ") << "only width characters";
    EXPECT_EQ(ZVIS_lecur(0), 0) << "the cursor wrapped after the last column";
    // Shifting left drops the first character and brings a blank in at the right; shifting right
    // does the reverse.
    ZVIS_dspesq(0);
    EXPECT_EQ(texto(0), "YZ ");
    ZVIS_melim(0, "XYZ");
    // Rotating with 1 moves the first character to the end and rotating with 0 moves the last to
    // the front: XYZ gives YZX and ZXY.
    ZVIS_rotvisor(0, 1);
    EXPECT_EQ(texto(0), "YZX");
    ZVIS_melim(0, "XYZ");
    ZVIS_rotvisor(0, 0);
    EXPECT_EQ(texto(0), "ZXY");
    ZVIS_dspdir(0);
    EXPECT_EQ(texto(0), " ZX");
    // Position 7 on a width of 5 lands on 2, which is returned.
    EXPECT_EQ(ZVIS_poscur(1, 7), 2);
    ZVIS_poedisp(1, 'Q');
    EXPECT_EQ(ZVIS_lecur(1), 3);
    // With two displays configured, the refresh answers 2.
    EXPECT_EQ(ZVIS_refvisores(), 2);
    EXPECT_EQ(visor(), tela(" ZX", "  Q"));
    ZVIS_cldsp(0);
    EXPECT_EQ(visor(), tela("", "  Q"));
}

TEST_F(Visores, DirectLineMode) {
    ZVIS_configura(1);
    ZVIS_janela(0, 0, 10);
    ZVIS_mensa(0, "LOGICO");
    ZVIS_fisico_linha(0, "ignorada");
    EXPECT_EQ(visor(), tela("LOGICO", "")) << "lines are written only in direct mode";
    // Switching direct mode on blanks the image.
    ZVIS_fisico_ativa();
    EXPECT_EQ(visor(), tela("", ""));
    ZVIS_fisico_linha(1, "LINHA DOIS");
    ZVIS_fisico_linha(2, "nenhuma");
    ZVIS_mensa(0, "NOVO");
    EXPECT_EQ(visor(), tela("", "LINHA DOIS")) << "the logical display keeps its text away from the image";
    EXPECT_EQ(texto(0), "LOGICONOVO");
    // Clearing in direct mode answers 2 and blanks the image.
    EXPECT_EQ(ZVIS_fisico_limpa(), 2);
    EXPECT_EQ(visor(), tela("", ""));
    // Leaving direct mode brings back the logical display's text, which kept growing while direct
    // mode was on.
    ZVIS_fisico_desativa();
    EXPECT_EQ(visor(), tela("LOGICONOVO", ""));
}

}  // namespace

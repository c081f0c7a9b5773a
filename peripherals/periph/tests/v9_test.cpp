// The operator display windows: the persistent block's layout, the texts and the changed bit, the character and
// block paths (the block path to presentations that take blocks), the redraw after a restart, and the fatal
// stops of a failing window layer, each in a child process.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "periferico.h"
#include "pvopscreen.h"
#include "pvtest_apresentacao.h"

namespace {

using periferico::Periferico;

// Writes the whole text into the named file, replacing it. Each test writes ZIGK.CFG before
// starting the windows.
void grava(const char *nome, const std::string &conteudo) {
    std::FILE *f = std::fopen(nome, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(conteudo.data(), 1, conteudo.size(), f);
    std::fclose(f);
}

// A little-endian 16-bit field of the block, read at byte pos.
int campo(int pos) { return V9_buffer[pos] | V9_buffer[pos + 1] << 8; }
// n bytes of window w's text, at V9_INICIO_TEXTOS plus the window's stored offset.
std::string texto(int w, int n) {
    return std::string(reinterpret_cast<const char *>(V9_buffer + V9_INICIO_TEXTOS + campo(V9_DESLOCAMENTO(w))),
                       static_cast<size_t>(n));
}
// True when V9_nvmem.flags marks the block as changed.
bool mudou() { return (V9_nvmem.flags & ECFIF_NVMEM_ALTERADO) != 0; }

// The windows without console or presentations: every window call succeeds quietly.
class V9 : public Periferico {
 protected:
    // Each test starts from a zeroed block, with graphics off and no console.
    void SetUp() override {
        Periferico::SetUp();
        std::memset(V9_buffer, 0, sizeof V9_buffer);
        ZIG_sem_graficos = 1;
        ZIGK_modo_console = 0;
    }
};

TEST_F(V9, LayoutOfTheBlock) {
    // Window 1 has 2 lines of 20 and window 2 has 1 line of 10.
    grava("ZIGK.CFG", "VISOR=1\nLINHAS=2\nCOLUNAS=20\nVISOR=2\nLINHAS=1\nCOLUNAS=10\n");
    // Asked for 40 windows, the block keeps 32. The start returns the persistent block descriptor
    // and marks it changed.
    EXPECT_EQ(V9_inidsp(40), &V9_nvmem);
    EXPECT_EQ(V9_buffer[0], 32) << "the count is cut to 32";
    EXPECT_TRUE(mudou());
    EXPECT_EQ(V9_nvmem.bloco, V9_buffer);
    EXPECT_EQ(V9_nvmem.tamanho, 2560);
    // Window 0 and the 10-cell window 2 both get the floor of 50, while 2 lines of 20 give 41.
    EXPECT_EQ(campo(V9_TAMANHO(0)), 50);
    EXPECT_EQ(campo(V9_TAMANHO(1)), 41) << "2 lines of 20";
    EXPECT_EQ(campo(V9_TAMANHO(2)), 50) << "one line of 10: at least 50";
    // Texts lie back to back from offset 2: 2 + 50 = 52, then 52 + 41 = 93.
    EXPECT_EQ(campo(V9_DESLOCAMENTO(0)), 2);
    EXPECT_EQ(campo(V9_DESLOCAMENTO(1)), 52);
    EXPECT_EQ(campo(V9_DESLOCAMENTO(2)), 93);
    EXPECT_EQ(V9_qtas_linhas(1), 2);
    EXPECT_EQ(V9_qtas_colunas(1), 20);
    // Window 40 is past the 32 kept and -1 is invalid, yet both answer 4 columns and one line.
    EXPECT_EQ(V9_qtas_colunas(40), 4);
    EXPECT_EQ(V9_qtas_linhas(40), 1);
    EXPECT_EQ(V9_qtas_colunas(-1), 4);
    EXPECT_EQ(V9_invisivel(40), 0);
}

TEST_F(V9, WindowsThatDoNotFitShareTwoBytes) {
    grava("ZIGK.CFG", "VISOR=1\nLINHAS=24\nCOLUNAS=80\n");
    V9_inidsp(32);
    EXPECT_EQ(campo(V9_TAMANHO(1)), 1921);
    // 2 + 50 + 1921 = 1973; 50-byte windows fit while offset + 50 < 2303.
    EXPECT_EQ(campo(V9_DESLOCAMENTO(7)), 2223);
    EXPECT_EQ(campo(V9_TAMANHO(8)), 2);
    EXPECT_EQ(campo(V9_DESLOCAMENTO(8)), 0);
    EXPECT_EQ(campo(V9_DESLOCAMENTO(31)), 0);
}

TEST_F(V9, CharactersAndTheChangedBit) {
    V9_inidsp(3);
    V9_nvmem.flags = 0;
    // Window 1 holds 50 text bytes here, so position 51 lands on cell 1.
    EXPECT_EQ(V9_poscur(1, 51), 0);
    EXPECT_EQ(campo(V9_CURSOR(1)), 1) << "modulo the size";
    V9_poedisp(1, 'A');
    EXPECT_TRUE(mudou());
    EXPECT_EQ(texto(1, 3), std::string("\0A\0", 3));
    V9_nvmem.flags = 0;
    // Writing a byte equal to the stored one leaves the changed bit clear.
    V9_pos_escr(1, 1, 'A');
    EXPECT_FALSE(mudou()) << "the character already stored";
    // With V9_sem_marcar_nv set, the text still changes but the bit is not raised.
    V9_sem_marcar_nv = 1;
    V9_pos_escr(1, 1, 'B');
    EXPECT_FALSE(mudou()) << "text changes leave the bit alone";
    EXPECT_EQ(texto(1, 2)[1], 'B');
    V9_sem_marcar_nv = 0;
    // At the last cell, 49, one written character takes the cursor back to 0.
    V9_poscur(1, 49);
    V9_poedisp(1, 'Z');
    EXPECT_EQ(campo(V9_CURSOR(1)), 0) << "the cursor wraps";
    V9_nvmem.flags = 0;
    EXPECT_EQ(V9_cldsp(1), 0);
    EXPECT_TRUE(mudou());
    EXPECT_EQ(texto(1, 50), std::string(50, '\0'));
    V9_nvmem.flags = 0;
    V9_cldsp(1);
    EXPECT_FALSE(mudou()) << "nothing to clear";
    // Window 7 is past the 3 windows started, so the write answers 1.
    EXPECT_EQ(V9_poedisp(7, 'x'), 1) << "an invalid window";
    // Switching off or on returns the window number and flips its invisible flag.
    EXPECT_EQ(V9_dispoff(2), 2);
    EXPECT_EQ(V9_invisivel(2), 1);
    EXPECT_EQ(V9_dispon(2), 2);
    EXPECT_EQ(V9_invisivel(2), 0);
    char destino[8];
    // With no graphics, formatting copies the text as it is and returns the destination.
    EXPECT_EQ(V9_dspformata(destino, "abc"), destino);
    EXPECT_STREQ(destino, "abc");
}

TEST_F(V9, RestoreCutsTheCount) {
    V9_inidsp(3);
    // A stored count above 32 is cut back on restore, and that cut marks the block changed.
    V9_buffer[0] = 40;
    V9_nvmem.flags = 0;
    EXPECT_EQ(V9_restaura(), 32);
    EXPECT_TRUE(mudou());
}

// ---- With a presentation that takes blocks ----

class V9Apresentacao : public V9 {
 protected:
    // The listener is opened at the terminal's own address before the windows start, so that it
    // can accept the link the start makes. The messages already received are then counted, so that
    // novas returns only later ones.
    void SetUp() override {
        V9::SetUp();
        periferico::relogio("2026-03-02 10:00:00");
        std::strcpy(KIGZ_meu_ip, "127.0.33.10");
        KIGZ_meu_numero = 7;
        ZIG_sem_graficos = 0;
        grava("ZIGK.CFG", "VISOR=1\nLINHAS=2\nCOLUNAS=20\n");
        ASSERT_TRUE(p_.escuta("127.0.33.10", 11011));
        V9_inidsp(3);
        ASSERT_TRUE(p_.aceita());
        visto_ = p_.recebe_por(std::chrono::milliseconds(20)).size();
    }
    // The window mode's end waits for the links to close on the clock: a running one.
    void TearDown() override {
        periferico::relogio_rapido();
        V9_fimdsp();
        V9::TearDown();
    }
    // The presentation says it takes the write-block command; the terminal reads it with the keys.
    void blocos() {
        // The key-source flag is set and the presentation sends a block naming the commands it
        // takes. Polling for keys is what reads that block in, until the block command shows as
        // supported or the safety bound passes.
        KIGZ_altera_flags(0, -1, KIGZ_FONTE_DE_TECLAS);
        p_.bloco({1, 0, 0x08});
        const auto limite = std::chrono::steady_clock::now() + periferico::kSeguranca;
        while (KIGZ_apresentacoes_suportam(6, 1) == 0 && std::chrono::steady_clock::now() < limite) {
            int t = 0;
            KIGZ_ha_tecla(&t);
            usleep(500);
        }
        ASSERT_EQ(KIGZ_apresentacoes_suportam(6, 1), 1);
    }
    // Returns each message received since the last call, described as hex bytes. visto_ then moves
    // to the end, so no message is returned twice.
    std::vector<std::string> novas() {
        const auto &m = p_.recebe_por(std::chrono::milliseconds(30));
        std::vector<std::string> r;
        for (size_t i = visto_; i < m.size(); ++i) r.push_back(m[i].descreve());
        visto_ = m.size();
        return r;
    }
    pvtest::Apresentacao p_;
    size_t visto_ = 0;
};

TEST_F(V9Apresentacao, BlockThatRunsPastTheTextWraps) {
    blocos();
    // Window 2 is written and its messages dropped before its bytes are copied, so the test can
    // later show that the block written into window 1 left them alone.
    V9_poscur(2, 3);
    V9_mensa(2, "z");  // window 2 is one line: its texts go as lines
    novas();
    char vizinho[41];
    std::memcpy(vizinho, V9_buffer + V9_INICIO_TEXTOS + campo(V9_DESLOCAMENTO(2)), sizeof vizinho);
    // Window 1 has 41 text bytes, so a 5-byte block at 38 fills cells 38 to 40 and wraps the last
    // two bytes to cells 0 and 1. The return is (38 + 5) / 41 = 1, and the cursor ends at 43 - 41
    // = 2.
    V9_poscur(1, 38);
    V9_nvmem.flags = 0;
    EXPECT_EQ(V9_poe_bloco_disp(1, "ABCDE", 5), 1) << "(38 + 5) / 41";
    EXPECT_EQ(campo(V9_CURSOR(1)), 2);
    EXPECT_TRUE(mudou());
    EXPECT_EQ(texto(1, 41).substr(38, 3), "ABC");
    EXPECT_EQ(texto(1, 2), "DE") << "the rest of the block wrapped to the start";
    EXPECT_EQ(std::memcmp(vizinho, V9_buffer + V9_INICIO_TEXTOS + campo(V9_DESLOCAMENTO(2)), sizeof vizinho), 0)
        << "nothing reached past the window's text";
    // On screen the piece at 38 runs past the window's 40 cells and the window layer leaves it; the piece at 0 shows.
    EXPECT_EQ(novas(), (std::vector<std::string>{"3F 03 00 00 44 45"}));
    V9_nvmem.flags = 0;
    // Writing the same bytes at the same place again changes nothing in the block.
    V9_poscur(1, 38);
    V9_poe_bloco_disp(1, "ABCDE", 5);
    EXPECT_FALSE(mudou()) << "the same bytes again";
}

TEST_F(V9Apresentacao, OneLineWindowAppendsItsTextOnlyWhenItChanged) {
    V9_poscur(2, 0);
    // The first write of TOTAL sends one message; a second write of the same text sends none.
    EXPECT_EQ(V9_mensa(2, "TOTAL"), 0);
    auto m = novas();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].substr(0, 17), "33 05 54 4F 54 41") << "the window's text appended as a line";
    V9_poscur(2, 0);
    EXPECT_EQ(V9_mensa(2, "TOTAL"), 0);
    EXPECT_TRUE(novas().empty()) << "the same text: no line";
    // Window 1 has two lines and this test announced no block support, so each character goes in a
    // message of its own.
    V9_poscur(1, 0);
    V9_mensa(1, "ab");
    EXPECT_EQ(novas(), (std::vector<std::string>{"32 03 00 00 61", "32 03 01 00 62"}))
        << "without block support, character by character";
    // Switching off sends one message and keeps later writes off the screen. Switching on sends
    // the stored text, which by then is xy.
    V9_dispoff(1);
    EXPECT_EQ(novas(), (std::vector<std::string>{"34 03"}));
    V9_poscur(1, 0);
    V9_mensa(1, "xy");
    EXPECT_TRUE(novas().empty()) << "a window switched off keeps its text off the screen";
    V9_dispon(1);
    EXPECT_EQ(novas(), (std::vector<std::string>{"32 03 00 00 78", "32 03 01 00 79"}));
}

// ---- Fatal stops ----

struct CasoParada {
    // A stop's label, the code its message must carry, and the call that should end the process.
    const char *nome;
    int codigo;
    void (*chamada)();
};

// A window whose text the window layer cannot take (no columns) makes its writes fail.
TEST_F(V9, FailingWindowCallsEndTheProcess) {
    const CasoParada casos[] = {
        {"character", 552, [] { V9_poedisp(3, 'x'); }},
        {"block", 552, [] { V9_poe_bloco_disp(3, "xy", 2); }},
        {"restore", 228, [] {
             // Puts a character into window 3's text so that restore has text to send to it.
             V9_buffer[V9_INICIO_TEXTOS + campo(V9_DESLOCAMENTO(3))] = 'x';
             V9_restaura();
         }},
        {"switch on", 363, [] {
             V9_buffer[V9_INICIO_TEXTOS + campo(V9_DESLOCAMENTO(3))] = 'x';
             // Window 3 is marked invisible and given text first, so that switching it on has text
             // to redraw.
             V9_buffer[V9_INVISIVEL(3)] = 1;
             V9_dispon(3);
         }},
    };
    // Window 3 has 0 columns, so the window layer cannot take its text.
    grava("ZIGK.CFG", "VISOR=3\nCOLUNAS=0\n");
    for (const CasoParada &c : casos) {
        SCOPED_TRACE(c.nome);
        int erro[2];
        // The child's stderr goes into this pipe. All streams are flushed before fork, so no
        // buffered output is written twice.
        ASSERT_EQ(pipe(erro), 0);
        std::fflush(nullptr);
        const pid_t filho = fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            dup2(erro[1], STDERR_FILENO);
            close(erro[0]);
            // The child starts the windows and makes the call. Reaching _exit(0) fails the row,
            // because exit status 1 is expected.
            V9_inidsp(4);
            c.chamada();
            _exit(0);
        }
        // The parent closes its write end so that read sees end of file once the child is gone.
        close(erro[1]);
        std::string saida;
        char buf[256];
        for (ssize_t n; (n = read(erro[0], buf, sizeof buf)) > 0;) saida.append(buf, static_cast<size_t>(n));
        close(erro[0]);
        int status = 0;
        waitpid(filho, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // Each stop prints exactly one line, carrying its own code.
        EXPECT_EQ(saida, "v9," + std::to_string(c.codigo) + ": ZIG: erro 0.\n");
    }
}

}  // namespace

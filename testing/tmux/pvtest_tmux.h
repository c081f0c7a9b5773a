// Programs of the tests run in a real terminal: a detached tmux window of 80 by 25 with TERM=xterm, typed into
// with send-keys and read with capture-pane. One tmux server serves every case of a test program; it ends by
// itself once the program's working folder is gone.
#ifndef PVTEST_TMUX_H
#define PVTEST_TMUX_H

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "pvtest_espera.h"

namespace pvtest {

// One cell as the terminal shows it. Colours are the PC order 0..7 (terminal colours mapped back), -1 for the
// terminal's default.
struct Celula {
    char c = ' ';
    int frente = -1;
    int fundo = -1;
    bool negrito = false;
    bool pisca = false;
};

class Tela {
public:
    static constexpr int kLinhas = 25;
    static constexpr int kColunas = 80;

    // Line and column are 1-based.
    const Celula &em(int linha, int coluna) const { return celulas_[linha - 1][coluna - 1]; }
    Celula &em(int linha, int coluna) { return celulas_[linha - 1][coluna - 1]; }
    // n characters from (linha, coluna).
    std::string texto(int linha, int coluna, int n) const;
    // The whole line, trailing blanks removed.
    std::string linha(int linha) const;
    // The PC attribute byte a cell shows: fg + 8 when bold, bg * 16, 0x80 when blinking; the terminal's
    // default colours count as light grey on black.
    int atributo(int linha, int coluna) const;
    // The screen as text lines, for failure messages.
    std::string descreve() const;

    // Builds the screen from the output of capture-pane -p -e.
    static Tela de_captura(const std::string &captura);

private:
    Celula celulas_[kLinhas][kColunas];
};

// Runs a tmux command on this test program's server; the standard output is returned, the exit status stored.
std::string tmux(const std::vector<std::string> &argumentos, int *status = nullptr);

// Waits for a condition, checking every few milliseconds; false when it did not hold in time. The default time
// only ends a test whose condition never comes: a loaded machine takes long, never this long.
bool espera(const std::function<bool()> &condicao, std::chrono::milliseconds limite = std::chrono::seconds(kSeguranca_s));

// The command line that starts a program of this build (through the emulator on i386), with extra environment
// settings for it (NAME=value), preloading libfaketime (pointed at faketime.rc of the working folder) when asked,
// after the other libraries given to preload.
std::vector<std::string> linha_de_comando(const std::string &programa, const std::vector<std::string> &argumentos,
                                          const std::vector<std::string> &ambiente, bool relogio_falso,
                                          const std::vector<std::string> &precargas = {});

// A program running in a window of its own. The window goes when the object does.
class Janela {
public:
    // comando is run by sh in the test's working folder; its exit status goes to a file that status() reads.
    explicit Janela(const std::vector<std::string> &comando);
    ~Janela();
    Janela(const Janela &) = delete;
    Janela &operator=(const Janela &) = delete;

    const std::string &pane() const { return pane_; }
    // Keys by tmux name ("F1", "Up", "Enter", "C-a") and literal text.
    void teclas(const std::vector<std::string> &nomes);
    void texto(const std::string &literal);
    Tela tela() const;
    // The title the program last set (the test programs' way to say that their output is out).
    std::string titulo() const;
    // Everything the program wrote to the terminal since the window opened, byte for byte.
    std::string saida_bruta() const;
    // The exit status once the program ended (-1 while it runs).
    int status() const;
    bool terminou() const { return status() >= 0; }

private:
    std::string pane_;
    std::string arquivo_status_;
    std::string arquivo_saida_;
};

}  // namespace pvtest

#endif  // PVTEST_TMUX_H

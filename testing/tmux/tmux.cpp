// The tmux server of a test program, windows running programs of the build, and screens read back.
#include "pvtest_tmux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Runs test programs in tmux windows and reads their screens back. Every tmux call goes through
// tmux(), which first makes sure this program's server exists, then forks tmux against the socket
// that servidor() names. Janela builds a shell line that waits on a tmux channel until the pane's
// output is piped to a file, runs the program, and leaves its exit status in a file that status()
// polls. Tela::de_captura turns capture-pane output with escapes into 25 by 80 cells, mapping SGR
// colours back to PC numbering.
extern char **environ;

namespace pvtest {

namespace {

// Wraps in single quotes; each embedded quote becomes '\'' so that "it's" gives 'it'\''s'.
std::string aspas(const std::string &s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'')
            r += "'\\''";
        else
            r += c;
    }
    return r + "'";
}

std::string junta_para_sh(const std::vector<std::string> &partes) {
    std::string r;
    for (const std::string &p : partes) {
        if (!r.empty()) r += ' ';
        r += aspas(p);
    }
    return r;
}

std::string pasta_atual() {
    char buf[4096];
    return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

// A missing file reads as an empty string. status() and the destructor's error report rely on
// this.
std::string le_arquivo(const std::string &caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// This program's server: named after the runner's working folder (which lives as long as the program), or
// after the program's process when it runs without the runner.
struct Servidor {
    std::string socket;
    std::string vigia;  // the shell test that keeps the server's first window alive
};

const Servidor &servidor() {
    static Servidor s = [] {
        Servidor r;
        const char *tmp = std::getenv("TMPDIR");
        const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        const char *dir = std::getenv("PV_TEST_DIR");
        if (dir != nullptr && *dir != '\0') {
            const char *nome = std::strrchr(dir, '/');
            // Only the last path component of PV_TEST_DIR goes into the socket's name.
            r.socket = base + "/pvtmux-" + (nome != nullptr ? nome + 1 : dir);
            r.vigia = "[ -d " + aspas(dir) + " ]";
        } else {
            // Without PV_TEST_DIR, the server is tied to this process's parent: the watcher loop
            // stops once kill -0 finds that process gone.
            const std::string pid = std::to_string(getppid());
            r.socket = base + "/pvtmux-pid" + pid;
            r.vigia = "kill -0 " + pid + " 2>/dev/null";
        }
        return r;
    }();
    return s;
}

// Runs argv with its standard output captured. status gets the exit code, 127 when exec fails, or
// -1 when the pipe fails or the child did not exit normally.
std::string roda(const std::vector<std::string> &argv, int *status, bool sem_erros = false) {
    int canal[2];
    if (pipe(canal) != 0) {
        if (status != nullptr) *status = -1;
        return "";
    }
    const pid_t filho = fork();
    if (filho == 0) {
        dup2(canal[1], STDOUT_FILENO);
        if (sem_erros) {
            const int nulo = open("/dev/null", O_WRONLY);
            if (nulo >= 0) dup2(nulo, STDERR_FILENO);
        }
        close(canal[0]);
        close(canal[1]);
        // tmux is a program of the machine: nothing of this build is preloaded into it.
        unsetenv("LD_PRELOAD");
        unsetenv("LD_LIBRARY_PATH");
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(canal[1]);
    std::string saida;
    char buf[4096];
    ssize_t n;
    // Reads until end of file, retrying reads that a signal interrupted, so the whole output is
    // kept.
    while ((n = read(canal[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) saida.append(buf, static_cast<size_t>(n));
    }
    close(canal[0]);
    int st = 0;
    while (waitpid(filho, &st, 0) < 0 && errno == EINTR) {
    }
    if (status != nullptr) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return saida;
}

std::string tmux_puro(const std::vector<std::string> &argumentos, int *status, bool sem_erros = false) {
    // -f /dev/null keeps any user tmux configuration out of the test's server.
    std::vector<std::string> argv{"tmux", "-f", "/dev/null", "-S", servidor().socket};
    argv.insert(argv.end(), argumentos.begin(), argumentos.end());
    return roda(argv, status, sem_erros);
}

void garante_servidor() {
    // Checks once per process; later tmux() calls go straight to tmux_puro.
    static bool pronto = false;
    if (pronto) return;
    int st = 0;
    // stderr is discarded here because has-session reports a missing server as an error.
    tmux_puro({"has-session", "-t", "pv"}, &st, true);
    if (st != 0) {
        // The server ends with its last window; the socket file goes with it.
        const std::string vigia =
            "while " + servidor().vigia + "; do sleep 1; done; rm -f " + aspas(servidor().socket);
        // The session's first window runs the watcher loop: it keeps the server up while the
        // watched folder or process exists, then removes the socket file.
        tmux_puro({"new-session", "-d", "-s", "pv", "-x", "80", "-y", "25", vigia}, &st);
    }
    tmux_puro({"set-option", "-g", "default-terminal", "xterm"}, nullptr);
    tmux_puro({"set-option", "-g", "default-size", "80x25"}, nullptr);
    pronto = true;
}

std::string sem_fim_de_linha(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Terminal colour numbers back to the PC order.
constexpr int kCorPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string valor_da_configuracao(const std::string &nome) {
    const char *pasta = std::getenv("PV_BINARY_DIR");
    if (pasta == nullptr) return "";
    std::ifstream f(std::string(pasta) + "/pv-test-settings.sh");
    std::string linha;
    const std::string prefixo = nome + "='";
    while (std::getline(f, linha)) {
        if (linha.compare(0, prefixo.size(), prefixo) == 0 && linha.size() > prefixo.size()) {
            // Returns the text between NAME=' and the line's last character, the closing quote. An
            // unset PV_BINARY_DIR, a missing file or an absent name gives "".
            return linha.substr(prefixo.size(), linha.size() - prefixo.size() - 1);
        }
    }
    return "";
}

}  // namespace

std::string tmux(const std::vector<std::string> &argumentos, int *status) {
    garante_servidor();
    return tmux_puro(argumentos, status);
}

bool espera(const std::function<bool()> &condicao, std::chrono::milliseconds limite) {
    return ate_que(condicao, static_cast<int>(limite.count()));
}

std::vector<std::string> linha_de_comando(const std::string &programa, const std::vector<std::string> &argumentos,
                                          const std::vector<std::string> &ambiente, bool relogio_falso,
                                          const std::vector<std::string> &precargas) {
    const char *lib = std::getenv("PV_LIB_DIR");
    const char *standins = std::getenv("PV_STAND_IN_DIR");
    std::vector<std::string> env{"TERM=xterm", std::string("LD_LIBRARY_PATH=") + (lib != nullptr ? lib : "") + ":" +
                                                   (standins != nullptr ? standins : "")};
    std::vector<std::string> carregadas = precargas;
    if (relogio_falso) {
        // The pointer size of this build picks the i386 or x86_64 libfaketime.
        carregadas.push_back(sizeof(void *) == 4 ? "/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1"
                                                 : "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    }
    if (!carregadas.empty()) {
        // A preloaded library of a sanitized program comes after the sanitizer's runtime.
        const std::string asan = valor_da_configuracao("PV_ASAN_RUNTIME");
        std::string lista = asan;
        // The sanitizer runtime, when configured, leads the list, followed by the given preloads
        // and then libfaketime. With no runtime, precargas {"a.so"} plus the fake clock gives
        // "a.so:<libfaketime path>".
        for (const std::string &c : carregadas) lista += (lista.empty() ? "" : ":") + c;
        env.push_back("LD_PRELOAD=" + lista);
    }
    if (relogio_falso) {
        env.push_back("FAKETIME_TIMESTAMP_FILE=" + pasta_atual() + "/faketime.rc");
        env.push_back("FAKETIME_NO_CACHE=1");
        env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    }
    // The caller's settings come after the built-in ones.
    env.insert(env.end(), ambiente.begin(), ambiente.end());
    std::vector<std::string> cmd;
    const char *emulador = std::getenv("PV_EMULATOR");
    // An emulator receives each setting as -E NAME=value; otherwise env sets them before running
    // the program.
    if (emulador != nullptr && *emulador != '\0') {
        cmd.push_back(emulador);
        for (const std::string &e : env) {
            cmd.push_back("-E");
            cmd.push_back(e);
        }
    } else {
        cmd.push_back("env");
        cmd.insert(cmd.end(), env.begin(), env.end());
    }
    cmd.push_back(programa);
    cmd.insert(cmd.end(), argumentos.begin(), argumentos.end());
    return cmd;
}

Janela::Janela(const std::vector<std::string> &comando) {
    static int numero = 0;
    const std::string pasta = pasta_atual();
    // The process id plus a per-process counter keeps the window's files and wait-for channel
    // apart from those of other programs and other windows.
    const std::string nome = "pv" + std::to_string(getpid()) + "-" + std::to_string(++numero);
    arquivo_status_ = pasta + "/" + nome + ".status";
    arquivo_saida_ = pasta + "/" + nome + ".saida";
    const std::string erros = pasta + "/" + nome + ".err";
    // The program starts only once its output is being copied, so that no byte of it is missed.
    const std::string sh = "cd " + aspas(pasta) + " && tmux -S " + aspas(servidor().socket) + " wait-for " + nome +
                           "; " + junta_para_sh(comando) + " 2>>" + aspas(erros) + "; echo $? > " +
                           aspas(arquivo_status_ + ".tmp") + " && mv " + aspas(arquivo_status_ + ".tmp") + " " +
                           aspas(arquivo_status_);
    // -P with -F prints the new pane's id, which every later command targets; "pv:" puts the
    // window in the shared session.
    pane_ = sem_fim_de_linha(tmux({"new-window", "-d", "-P", "-F", "#{pane_id}", "-t", "pv:", sh}));
    tmux({"pipe-pane", "-t", pane_, "-o", "cat >> " + aspas(arquivo_saida_)});
    // Signalling the channel only after pipe-pane lets the waiting shell start the program.
    tmux({"wait-for", "-S", nome});
}

Janela::~Janela() {
    if (!pane_.empty() && !terminou()) tmux({"kill-pane", "-t", pane_});
    // Removing the 7 characters of ".status" gives the base name, so this reads the window's .err
    // file.
    const std::string erros = le_arquivo(arquivo_status_.substr(0, arquivo_status_.size() - 7) + ".err");
    if (!erros.empty()) std::fprintf(stderr, "--- stderr of the program in %s:\n%s\n", pane_.c_str(), erros.c_str());
}

void Janela::teclas(const std::vector<std::string> &nomes) {
    std::vector<std::string> args{"send-keys", "-t", pane_};
    args.insert(args.end(), nomes.begin(), nomes.end());
    tmux(args);
}

void Janela::texto(const std::string &literal) { tmux({"send-keys", "-t", pane_, "-l", literal}); }

// -e keeps the SGR escapes that de_captura turns into colours, and -N keeps trailing spaces.
Tela Janela::tela() const { return Tela::de_captura(tmux({"capture-pane", "-p", "-e", "-N", "-t", pane_})); }

std::string Janela::titulo() const {
    return sem_fim_de_linha(tmux({"display-message", "-p", "-t", pane_, "#{pane_title}"}));
}

std::string Janela::saida_bruta() const { return le_arquivo(arquivo_saida_); }

int Janela::status() const {
    const std::string s = le_arquivo(arquivo_status_);
    if (s.empty()) return -1;
    // The status is written to a .tmp file and renamed, so a non-empty read holds the whole
    // number.
    return std::atoi(s.c_str());
}

std::string Tela::texto(int linha, int coluna, int n) const {
    std::string r;
    // Stops at column 80, so a run that goes past the edge comes back shorter than n.
    for (int i = 0; i < n && coluna + i <= kColunas; ++i) r += em(linha, coluna + i).c;
    return r;
}

std::string Tela::linha(int l) const {
    std::string r = texto(l, 1, kColunas);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

int Tela::atributo(int linha, int coluna) const {
    const Celula &c = em(linha, coluna);
    // Default colours count as 7 on 0. For example, PC colour 4, bold, on 1 gives 4+8 | 1<<4 = 28
    // (0x1C).
    int a = (c.frente < 0 ? 7 : c.frente) + (c.negrito ? 8 : 0);
    a |= (c.fundo < 0 ? 0 : c.fundo) << 4;
    if (c.pisca) a |= 0x80;
    return a;
}

std::string Tela::descreve() const {
    std::string r;
    // The bars mark the line's edges so that trailing blanks show in messages.
    for (int l = 1; l <= kLinhas; ++l) r += "|" + texto(l, 1, kColunas) + "|\n";
    return r;
}

Tela Tela::de_captura(const std::string &captura) {
    Tela t;
    Celula atual;
    int linha = 0, coluna = 0;
    const size_t n = captura.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(captura[i]);
        if (b == 0x1B && i + 1 < n && captura[i + 1] == '[') {
            size_t j = i + 2;
            while (j < n && !(captura[j] >= 0x40 && captura[j] <= 0x7E)) ++j;
            if (j >= n) break;
            // Only SGR ('m') sequences change the attributes; any other CSI is skipped over.
            if (captura[j] == 'm') {
                std::vector<int> ps;
                std::string p = captura.substr(i + 2, j - i - 2);
                std::stringstream s(p);
                std::string item;
                while (std::getline(s, item, ';')) ps.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
                // An SGR with no parameters means reset, the same as 0.
                if (ps.empty()) ps.push_back(0);
                for (size_t k = 0; k < ps.size(); ++k) {
                    const int v = ps[k];
                    if (v == 0) {
                        atual = Celula{};
                    } else if (v == 1) {
                        atual.negrito = true;
                    } else if (v == 5) {
                        atual.pisca = true;
                    } else if (v == 22) {
                        atual.negrito = false;
                    } else if (v == 25) {
                        atual.pisca = false;
                    } else if (v >= 30 && v <= 37) {
                        atual.frente = kCorPc[v - 30];
                    } else if (v == 39) {
                        atual.frente = -1;
                    } else if (v >= 40 && v <= 47) {
                        atual.fundo = kCorPc[v - 40];
                    } else if (v == 49) {
                        atual.fundo = -1;
                    } else if (v >= 90 && v <= 97) {
                        // Bright colours 90..97 become the base colour plus bold, so 91 gives PC 4
                        // with bold set.
                        atual.frente = kCorPc[v - 90];
                        atual.negrito = true;
                    } else if ((v == 38 || v == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                        // In the 256-colour form only the low three bits of the index are kept:
                        // 38;5;9 gives 9&7 = 1, so foreground PC 4.
                        const int cor = ps[k + 2] & 7;
                        (v == 38 ? atual.frente : atual.fundo) = kCorPc[cor];
                        k += 2;
                    }
                }
            }
            i = j;
            continue;
        }
        if (b == '\n') {
            // Attributes are not reset at a new line; they carry over until the next SGR changes
            // them.
            ++linha;
            coluna = 0;
            continue;
        }
        if (b >= 0x80 && b < 0xC0) continue;  // the rest of a UTF-8 character
        if (linha < kLinhas && coluna < kColunas) {
            Celula c = atual;
            // A UTF-8 lead byte shows as '?' and its continuation bytes were skipped above, so
            // each character takes one cell.
            c.c = b >= 0xC0 ? '?' : static_cast<char>(b);
            t.celulas_[linha][coluna] = c;
        }
        // Columns still advance past the edge, so bytes beyond row 25 or column 80 are dropped
        // instead of wrapping.
        ++coluna;
    }
    return t;
}

}  // namespace pvtest

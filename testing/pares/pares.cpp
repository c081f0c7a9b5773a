// Starting and stopping outside programs of a test, and the peers shared by the cases of one test program.
#include "pvtest_pares.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The process's own environment, which ambiente_com filters for each child.
extern char **environ;

namespace pvtest {
namespace {

// Builds a child's environment from every inherited entry except LD_PRELOAD, names starting with
// FAKETIME, and names that extra sets again, followed by all of extra. The pointers point into the
// copies in *guarda, which must outlive the spawn. Example: inherited PATH=/bin with extra
// {"PATH=/x"} gives the child only PATH=/x.
std::vector<char *> ambiente_com(const std::vector<std::string> &extra, std::vector<std::string> *guarda) {
    *guarda = extra;
    std::vector<char *> env;
    for (char **e = environ; *e != nullptr; ++e) {
        // What the test runner preloads (a faked clock, a sanitizer's runtime) is for the test program only.
        if (std::strncmp(*e, "LD_PRELOAD=", 11) == 0 || std::strncmp(*e, "FAKETIME", 8) == 0) continue;
        const char *igual = std::strchr(*e, '=');
        bool trocado = false;
        for (const std::string &x : extra) {
            const size_t n = x.find('=');
            // Names must match in full, so "PATH=/x" leaves "PATHS=..." alone, and an extra entry
            // without '=' replaces nothing.
            if (igual != nullptr && n == static_cast<size_t>(igual - *e) && std::strncmp(*e, x.c_str(), n) == 0) {
                trocado = true;
            }
        }
        if (!trocado) env.push_back(*e);
    }
    for (std::string &x : *guarda) env.push_back(&x[0]);
    env.push_back(nullptr);
    return env;
}

std::string le_arquivo(const std::string &caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Signal 0 only tests existence, and EPERM still means the process exists. Pids of 0 or less are
// refused because kill would then address a process group, so an empty pid file (atol gives 0)
// reads as not alive.
bool vivo(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

std::string fonte(const std::string &relativo) {
    const char *raiz = std::getenv("PV_SOURCE_DIR");
    return std::string(raiz != nullptr ? raiz : ".") + "/" + relativo;
}

pid_t dispara(const std::vector<std::string> &argumentos, const std::string &log, int *vida, int *saida,
              const std::vector<std::string> &ambiente) {
    int entrada[2] = {-1, -1};
    int fora[2] = {-1, -1};
    // Both pipes are close-on-exec, so only the ends duplicated onto 0 and 1 reach the child.
    if (pipe2(entrada, O_CLOEXEC) != 0) return -1;
    if (saida != nullptr && pipe2(fora, O_CLOEXEC) != 0) {
        close(entrada[0]);
        close(entrada[1]);
        return -1;
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, entrada[0], 0);
    posix_spawn_file_actions_addopen(&acoes, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (saida != nullptr) {
        posix_spawn_file_actions_adddup2(&acoes, fora[1], 1);
    } else {
        posix_spawn_file_actions_adddup2(&acoes, 2, 1);
    }
    std::vector<char *> argv;
    for (const std::string &a : argumentos) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> guarda;
    std::vector<char *> env = ambiente_com(ambiente, &guarda);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&acoes);
    // The child now holds the only read end, so it sees end of file once *vida is closed.
    close(entrada[0]);
    // The write end stays open until the fixture stops the child (and goes into no other child).
    *vida = entrada[1];
    if (saida != nullptr) {
        close(fora[1]);
        *saida = fora[0];
    }
    return pid;
}

// Closing standard input first lets a child that ends on end of input quit by itself. It is then
// polled 100 times at 10 ms, about a second, before SIGTERM and a blocking wait. A pid of 0 or
// less only has its input closed.
void termina(pid_t *pid, int *vida) {
    if (*vida >= 0) close(*vida);
    *vida = -1;
    if (*pid <= 0) return;
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(*pid, &status, WNOHANG) == *pid) {
            *pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(*pid, SIGTERM);
    waitpid(*pid, &status, 0);
    *pid = -1;
}

// Each poll waits only for what is left of the deadline. Text after the first newline is dropped.
// On timeout or end of file the partial text comes back, for example "POR".
std::string primeira_linha(int fd, int milissegundos) {
    std::string linha;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(milissegundos);
    while (linha.find('\n') == std::string::npos) {
        const auto falta =
            std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now()).count();
        if (falta <= 0) break;
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(falta)) <= 0) break;
        char buf[128];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        linha.append(buf, static_cast<size_t>(n));
    }
    return linha.substr(0, linha.find('\n'));
}

bool aceita_conexao(int porta) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

int porta_livre() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = 0;
    if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0) {
        porta = ntohs(a.sin_port);
    }
    close(s);
    return porta;
}

// Stops an earlier run first. Errors go to programa.err in the working folder, and the output pipe
// is made non-blocking so terminou never waits on it.
bool Programa::inicia(const std::vector<std::string> &argumentos, const std::vector<std::string> &ambiente) {
    para();
    saida_.clear();
    status_ = -1;
    pid_ = dispara(argumentos, "programa.err", &vida_, &fd_saida_, ambiente);
    if (pid_ <= 0) return false;
    fcntl(fd_saida_, F_SETFL, O_NONBLOCK);
    return true;
}

// Output is drained before the wait, so a child blocked on a full pipe can go on and end. Returns
// true at once when no child is running.
bool Programa::terminou() {
    char buf[4096];
    ssize_t n;
    while (fd_saida_ >= 0 && (n = read(fd_saida_, buf, sizeof buf)) > 0) saida_.append(buf, static_cast<size_t>(n));
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    // A signal gives 128 plus its number, so SIGTERM gives 143. Output written just before the end
    // is then drained too.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    while (fd_saida_ >= 0 && (n = read(fd_saida_, buf, sizeof buf)) > 0) saida_.append(buf, static_cast<size_t>(n));
    return true;
}

void Programa::para() {
    // SIGTERM goes first, so termina usually reaps the child within its polling rather than after
    // the full second.
    if (pid_ > 0) kill(pid_, SIGTERM);
    termina(&pid_, &vida_);
    if (fd_saida_ >= 0) close(fd_saida_);
    fd_saida_ = -1;
}

namespace {

// The test program: the runner that forks every case (the case's parent), or this process when the cases run in
// it.
pid_t dono_dos_pares() {
    // Only the exact value "0" selects this process; unset or any other value selects the parent.
    const char *fork = std::getenv("PV_TEST_FORK");
    return fork != nullptr && std::strcmp(fork, "0") == 0 ? getpid() : getppid();
}

}  // namespace

// The owner's pid keeps test programs apart, for example /tmp/pvpar-4242-echo with TMPDIR unset or
// empty.
std::string pasta_do_par(const std::string &nome) {
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pvpar-" + std::to_string(dono_dos_pares()) +
           "-" + nome;
}

std::string par_compartilhado(const std::string &nome, const std::vector<std::string> &comando, int espera_ms,
                              const std::vector<std::string> &ambiente) {
    const pid_t dono = dono_dos_pares();
    const std::string pasta = pasta_do_par(nome);
    const std::string arq_saida = pasta + "/saida";
    auto linha_pronta = [&]() {
        const std::string s = le_arquivo(arq_saida);
        const size_t fim = s.find('\n');
        return fim == std::string::npos ? std::string() : s.substr(0, fim);
    };
    // mkdir is the claim: only the case that creates the folder starts the peer, and any failure
    // to create it is taken as another case having done so.
    if (mkdir(pasta.c_str(), 0700) != 0) {
        // Started by an earlier case: its line, once it has written it.
        const pid_t pid = static_cast<pid_t>(std::atol(le_arquivo(pasta + "/pid").c_str()));
        // A pid file not yet written, or one naming a dead process, gives "" without waiting.
        if (!vivo(pid)) return "";
        // Checks every 20 ms for about espera_ms, so 1000 gives 50 checks and 0 gives none.
        for (int i = 0; i * 20 < espera_ms; ++i) {
            const std::string l = linha_pronta();
            if (!l.empty()) return l;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }
    // A watcher in a session of its own runs the peer and ends it (and removes the folder) when the test
    // program is gone or the peer has ended.
    std::string roda;
    for (const std::string &a : comando) {
        std::string q = "'";
        // Each argument is single-quoted and each quote inside becomes '\''. So it's becomes
        // 'it'\''s', and the shell sees every argument literally.
        for (char ch : a) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        roda += q + "' ";
    }
    // $1 is the folder, since the second "sh" is $0. The peer runs in the background into saida
    // and log, and its pid goes to pid. Every 0.3 s the loop checks owner and peer; once either is
    // gone the peer gets SIGTERM, is reaped and the folder is removed.
    const std::string script = roda + ">\"$1/saida\" 2>\"$1/log\" </dev/null & p=$!; echo $p >\"$1/pid\"; "
                               "while kill -0 " + std::to_string(dono) + " 2>/dev/null && kill -0 $p 2>/dev/null; "
                               "do sleep 0.3; done; kill $p 2>/dev/null; wait $p; rm -rf \"$1\"";
    std::vector<std::string> args = {"sh", "-c", script, "sh", pasta};
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> guarda;
    std::vector<char *> env = ambiente_com(ambiente, &guarda);
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    // A new session puts the watcher outside the case's process group, so the case's end does not
    // reach it.
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // The watcher's own standard streams go to /dev/null, so it keeps none of the test's pipes
    // open.
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    pid_t vigia = -1;
    const int rc = posix_spawnp(&vigia, "sh", &acoes, &atributos, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
    if (rc != 0) {
        // Removing the folder lets a later case claim the name again.
        rmdir(pasta.c_str());
        return "";
    }
    for (int i = 0; i * 20 < espera_ms; ++i) {
        const std::string l = linha_pronta();
        if (!l.empty()) return l;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

}  // namespace pvtest

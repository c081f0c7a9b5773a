// The TCP test fixtures: child programs, the scripted peer and its control connections, socat, ports, bytes.
#include "pvtest_tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Read by ambiente_limpo to build the helpers' environment.
extern char **environ;

namespace pvtest {

namespace {

// With PV_SOURCE_DIR unset, "par_tcp.py" gives "./testing/tcp/par_tcp.py", relative to the working
// folder.
std::string fonte(const std::string &arquivo) {
    const char *raiz = std::getenv("PV_SOURCE_DIR");
    return std::string(raiz != nullptr ? raiz : ".") + "/testing/tcp/" + arquivo;
}

// The environment for a native helper: without the preloads meant for the test program.
std::vector<char *> ambiente_limpo() {
    std::vector<char *> env;
    for (char **e = environ; *e != nullptr; ++e) {
        // Drops LD_PRELOAD and every variable whose name starts with FAKETIME, such as
        // FAKETIME_NO_CACHE.
        if (std::strncmp(*e, "LD_PRELOAD=", 11) == 0 || std::strncmp(*e, "FAKETIME", 8) == 0) continue;
        env.push_back(*e);
    }
    // posix_spawn needs the list to end in a null pointer.
    env.push_back(nullptr);
    return env;
}

// Reads until a newline arrives, ms milliseconds pass, or the descriptor reaches end of file or
// fails. It returns the text before the first newline, or all that was read when none came; bytes
// after the newline in the same read are dropped.
std::string primeira_linha(int fd, int ms) {
    std::string linha;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (linha.find('\n') == std::string::npos) {
        // The time left is taken again on each turn, so several short reads together still stay
        // within ms.
        const auto falta =
            std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now()).count();
        if (falta <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(falta)) <= 0) break;
        char buf[128];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        linha.append(buf, static_cast<size_t>(n));
    }
    return linha.substr(0, linha.find('\n'));
}

sockaddr_in endereco(const char *ip, int porta) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

// A blocking connect used as a readiness probe: true once something listens on the port.
bool conecta_bloqueando(int porta) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endereco("127.0.0.1", porta);
    const bool ok = connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// This process's control connection to the peer (each case is a process of its own).
int controle() {
    // The descriptor is kept for the process; a failed connect leaves -1, so the next call tries
    // again, and -1 is also returned while the peer is not running.
    static int fd = -1;
    if (fd >= 0 || !ParTcp::global().ativo()) return fd;
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endereco("127.0.0.1", ParTcp::global().porta());
    if (connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

}  // namespace

bool Processo::inicia(const std::vector<std::string> &argv, const std::string &log, int *saida) {
    // Stopping first means a second inicia does not leave the previous child running.
    para();
    // The child's standard input is the read end of entrada; this process keeps the write end in
    // vida_, and closing it, or dying, gives the child end of file.
    int entrada[2] = {-1, -1};
    int fora[2] = {-1, -1};
    if (pipe2(entrada, O_CLOEXEC) != 0) return false;
    if (saida != nullptr && pipe2(fora, O_CLOEXEC) != 0) {
        close(entrada[0]);
        close(entrada[1]);
        return false;
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, entrada[0], 0);
    // File actions run in order, so fd 2 is already the log when the else branch copies it onto fd
    // 1.
    posix_spawn_file_actions_addopen(&acoes, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (saida != nullptr) posix_spawn_file_actions_adddup2(&acoes, fora[1], 1);
    else posix_spawn_file_actions_adddup2(&acoes, 2, 1);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char *> env = ambiente_limpo();
    // Recorded before spawning so that para can tell the starting process from forked cases.
    dono_ = getpid();
    // On failure pid_ stays -1, but the pipes are still handled below and inicia returns false.
    if (posix_spawnp(&pid_, args[0], &acoes, nullptr, args.data(), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&acoes);
    // The parent closes the child's end, so the child is that pipe's only reader.
    close(entrada[0]);
    vida_ = entrada[1];
    if (saida != nullptr) {
        close(fora[1]);
        *saida = fora[0];
    }
    return pid_ > 0;
}

void Processo::para() {
    if (vida_ >= 0) close(vida_);
    vida_ = -1;
    // A forked copy (a test case) leaves the program to the process that started it.
    if (pid_ <= 0 || getpid() != dono_) return;
    int status = 0;
    // Gives the child up to 100 × 10 ms, about one second, to exit on its own after losing its
    // input, then sends SIGTERM and waits without limit.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGTERM);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

ParTcp &ParTcp::global() {
    static ParTcp par;
    // Started once; the peer's first output line must be "PORTA <n>" within kSeguranca_s seconds,
    // else porta_ stays 0 and ativo() is false.
    static const bool iniciou = [] {
        int saida = -1;
        if (!par.processo_.inicia({"python3", fonte("par_tcp.py")}, "/dev/null", &saida)) return false;
        const std::string linha = primeira_linha(saida, kSeguranca_s * 1000);
        close(saida);
        return std::sscanf(linha.c_str(), "PORTA %d", &par.porta_) == 1;
    }();
    (void)iniciou;
    return par;
}

std::string pede(const std::string &comando, const std::function<void()> &enquanto) {
    // One buffer for every pede in the process, bound to the single connection returned by
    // controle.
    static std::string recebido;  // what came after the last answer line (nothing, as the peer answers once)
    return pede_em(controle(), &recebido, comando, enquanto, 2 * kSeguranca_s);
}

std::string pede_em(int fd, std::string *recebido, const std::string &comando, const std::function<void()> &enquanto,
                    int segundos) {
    // With no control connection, as when the peer is not running, the answer is "" at once.
    if (fd < 0) return "";
    const std::string linha = comando + "\n";
    // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE; a short send also gives
    // "".
    if (send(fd, linha.data(), linha.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(linha.size())) return "";
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    for (;;) {
        // A line already buffered is returned before any wait or read.
        const size_t lf = recebido->find('\n');
        if (lf != std::string::npos) {
            std::string resposta = recebido->substr(0, lf);
            recebido->erase(0, lf + 1);
            return resposta;
        }
        if (std::chrono::steady_clock::now() >= fim) return "";
        if (enquanto) enquanto();
        pollfd p{fd, POLLIN, 0};
        // The 1 ms poll is what calls enquanto about every millisecond while no answer has come.
        if (poll(&p, 1, 1) <= 0) continue;
        char buf[65536];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // The peer closing the connection, or a read error, ends the wait with "".
        if (n <= 0) return "";
        recebido->append(buf, static_cast<size_t>(n));
    }
}

std::string campo(const std::string &resposta, const std::string &chave) {
    const std::string procura = chave + "=";
    size_t p = 0;
    while ((p = resposta.find(procura, p)) != std::string::npos) {
        // The key counts only at the start or after a space, so "hex" does not match inside
        // "xhex=". For "OK fechou=1 hex=-" and chave "hex" the result is "-"; a value at the end
        // runs to the line's end.
        if (p == 0 || resposta[p - 1] == ' ') {
            const size_t inicio = p + procura.size();
            return resposta.substr(inicio, resposta.find(' ', inicio) - inicio);
        }
        p += procura.size();
    }
    return "";
}

std::string recusa(const std::string &id, const std::string &ip, int porta) {
    const std::string conexao = pede("conecta " + id + " " + ip + " " + std::to_string(porta));
    // This answer is the reset arriving before the peer's connect.
    if (conexao == "ERRO ConnectionResetError") return "";
    if (conexao != "OK") return "conecta: " + conexao;
    const std::string fim = pede("fechou " + id + " " + seguranca());
    // The reset arriving after the connect: the peer saw the connection closed with no bytes.
    return fim == "OK fechou=1 hex=-" ? "" : "conecta: OK, then " + fim;
}

EcoSocat &EcoSocat::global() {
    static EcoSocat eco;
    static const bool iniciou = [] {
        const int porta = porta_livre();
        const std::string escuta = "TCP-LISTEN:" + std::to_string(porta) + ",bind=127.0.0.1,reuseaddr,fork";
        if (!eco.processo_.inicia({"socat", escuta, "PIPE"}, "/dev/null", nullptr)) return false;
        // kSeguranca_s × 200 tries 5 ms apart give socat about kSeguranca_s seconds to bind.
        for (int i = 0; i < kSeguranca_s * 200; ++i) {  // 5 ms apart
            if (conecta_bloqueando(porta)) {
                eco.porta_ = porta;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }();
    (void)iniciou;
    return eco;
}

// Binding port 0 lets the system choose; getsockname reads the choice, and closing releases it, so
// another process may take it before it is used.
int porta_livre(const char *ip) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = endereco(ip, 0);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

bool pode_usar(const char *ip, int porta) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int um = 1;
    // SO_REUSEADDR lets a port whose old connections linger in TIME_WAIT count as usable.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    const sockaddr_in a = endereco(ip, porta);
    const bool ok = bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Each byte gives two lowercase digits, high nibble first: {0x0a, 0xff} gives "0aff"; no bytes
// give "-", the peer's notation for nothing.
std::string para_hex(const void *dados, size_t n) {
    static const char digitos[] = "0123456789abcdef";
    std::string h;
    const auto *p = static_cast<const uint8_t *>(dados);
    for (size_t i = 0; i < n; ++i) {
        h += digitos[p[i] >> 4];
        h += digitos[p[i] & 15];
    }
    return h.empty() ? "-" : h;
}

std::string para_hex(const std::string &dados) { return para_hex(dados.data(), dados.size()); }

std::string de_hex(const std::string &hex) {
    std::string b;
    if (hex == "-") return b;
    // Takes the digits in pairs, so an odd last digit is ignored; a pair that is not hex makes
    // std::stoi throw.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) b += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return b;
}

void um_ms() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace pvtest

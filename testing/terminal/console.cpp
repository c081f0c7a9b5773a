// The test's side of pvterm: the local socket it connects back to, and the calls sent over it.
#include "pvtest_console.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pvtest_espera.h"

namespace pvtest {

namespace {

// Connects a test to pvterm over a Unix socket in the working folder. The constructor listens,
// starts pvterm in a Janela with the socket's name as its argument, and waits for pvterm to
// connect back. envia writes one call per line; resposta reads until a newline and stores the
// answer's sequence number in ultima_, and tela() waits to see that number as the window title.
// Bytes after the first newline stay in pendente_ for the next resposta. Once canal_ is -1, envia
// and resposta do nothing.
constexpr char kSocket[] = "pvterm.sock";

// Does at most one read, so it may return part of a line or several lines; it returns false on
// timeout, on a read error or at end of stream (read returns 0).
bool le_com_prazo(int fd, std::string &destino, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    destino.append(buf, static_cast<size_t>(n));
    return true;
}

}  // namespace

// Bytes from 0 to space, '%' itself and 0x7F and above become %XX, so the word never holds a
// blank. For example "a b" gives "a%20b" and "50%" gives "50%25".
std::string codifica(const std::string &texto) {
    static const char hex[] = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : texto) {
        if (c <= ' ' || c == '%' || c >= 0x7F) {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        } else {
            r += static_cast<char>(c);
        }
    }
    // An empty text becomes a lone "%", so it still takes one word of the line; decodifica turns
    // it back into "".
    return r.empty() ? "%" : r;
}

std::string decodifica(const std::string &palavra) {
    if (palavra == "%") return "";
    std::string r;
    for (size_t i = 0; i < palavra.size(); ++i) {
        if (palavra[i] == '%' && i + 2 < palavra.size()) {
            // strtol with base 16 reads the two characters after '%'; the next line then skips
            // them.
            r += static_cast<char>(std::strtol(palavra.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            r += palavra[i];
        }
    }
    return r;
}

Console::Console(const OpcoesConsole &opcoes) {
    // Removes any socket file left at this name, because bind fails on a path that already exists.
    unlink(kSocket);
    escuta_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, kSocket);
    // A backlog of 1 is enough, since only one pvterm connects.
    if (escuta_ < 0 || bind(escuta_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(escuta_, 1) != 0) {
        ADD_FAILURE() << "pvterm: no local socket: " << std::strerror(errno);
        return;
    }
    const char *pasta = std::getenv("PV_STAND_IN_DIR");
    // The path is relative. It still resolves to this socket because Janela's shell first changes
    // into the same working folder.
    const std::string programa = std::string(pasta != nullptr ? pasta : ".") + "/" + opcoes.programa;
    janela_ = std::make_unique<Janela>(
        linha_de_comando(programa, {kSocket}, opcoes.ambiente, opcoes.relogio_falso, opcoes.precargas));
    pollfd p{escuta_, POLLIN, 0};
    // Waits up to a minute for pvterm to connect; if it never does, canal_ stays -1.
    if (poll(&p, 1, 60000) <= 0 || (canal_ = accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC)) < 0) {
        ADD_FAILURE() << "pvterm did not start";
    }
}

Console::~Console() {
    if (canal_ >= 0) {
        // Closing the channel makes pvterm's read return 0, so its loop ends; the destructor then
        // gives it ten seconds to exit before janela_ goes.
        close(canal_);
        if (janela_) espera([this] { return janela_->terminou(); }, std::chrono::seconds(10));
    }
    if (escuta_ >= 0) close(escuta_);
    unlink(kSocket);
}

void Console::envia(const std::string &linha) {
    if (canal_ < 0) return;
    const std::string l = linha + "\n";
    if (write(canal_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) ADD_FAILURE() << "pvterm: lost";
}

std::string Console::resposta() {
    if (canal_ < 0) return "";
    for (;;) {
        const size_t fim = pendente_.find('\n');
        if (fim != std::string::npos) {
            std::string linha = pendente_.substr(0, fim);
            pendente_.erase(0, fim + 1);
            const size_t espaco = linha.find(' ');
            // atoi reads only the leading sequence number. For "7 12 ok", ultima_ becomes 7 and
            // "12 ok" is returned; an answer without a space returns "".
            ultima_ = std::atoi(linha.c_str());
            return espaco == std::string::npos ? "" : linha.substr(espaco + 1);
        }
        if (!le_com_prazo(canal_, pendente_, 60000)) {
            ADD_FAILURE() << "pvterm gave no answer";
            // After a missed answer the channel is dropped, so later calls return at once and do
            // not each wait another minute.
            close(canal_);
            canal_ = -1;
            return "";
        }
    }
}

std::string Console::chama(const std::string &linha) {
    envia(linha);
    return resposta();
}

// atoi stops at the first non-digit, so an answer of "12 ok" gives 12, and a lost answer gives 0.
int Console::chama_int(const std::string &linha) { return std::atoi(chama(linha).c_str()); }

Tela Console::tela() {
    // pvterm sets the title "pv<n>" after a call's output and before its answer, so seeing this
    // title means tmux has taken in everything written before that answer.
    const std::string esperado = "pv" + std::to_string(ultima_);
    EXPECT_TRUE(espera([&] { return janela_->titulo() == esperado; })) << "the screen never caught up";
    return janela_->tela();
}

int Console::encerra() {
    // pvterm stops at "sair" without answering, so the reads below only drain the socket until
    // pvterm closes its end.
    envia("sair");
    if (canal_ >= 0) {
        std::string resto;
        while (le_com_prazo(canal_, resto, kSeguranca_ms)) {  // up to its close; only a hung one takes a minute
        }
        close(canal_);
        canal_ = -1;
    }
    EXPECT_TRUE(espera([this] { return janela_->terminou(); }));
    return janela_->status();
}

}  // namespace pvtest

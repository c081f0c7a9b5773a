// The consultation and the notification over outside answers: a loopback server thread of this program answers
// each request with the input's bytes and closes.
#include "pvpharma.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Drives the pharmacy client's consultation and notification against a loopback TCP server inside
// this process, whose answer is the fuzz input without its first byte; that first byte picks the
// request and its arguments. The single Servidor is built on first use: it binds a kernel-chosen
// loopback port, writes a settings file naming that port into a private temporary folder, and
// starts a detached thread that serves connections. For each input, responde stores the answer and
// wakes the thread, the working folder is switched to the temporary one so the client finds its
// settings, the request runs, and the old folder is restored.
const char *servidor_pasta();

struct Servidor {
    // The mkdtemp template is 26 characters and a NUL, so 64 bytes hold it.
    char pasta[64] = {};
    // The working folder to return to after each input.
    char origem[4096] = {};
    int escuta = -1;
    std::mutex trava;
    std::condition_variable pronto;
    std::string resposta;
    bool tem = false;

    Servidor() {
        escuta = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // sin_port is 0 from the zeroed address, so the kernel picks a free port; getsockname
        // below reads it back into a for the settings file.
        bind(escuta, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(escuta, 4);
        getsockname(escuta, reinterpret_cast<sockaddr *>(&a), &n);
        // The settings file goes to a folder of its own, the working folder only while a request runs.
        std::snprintf(pasta, sizeof pasta, "/tmp/pvpharma_fuzz.XXXXXX");
        if (mkdtemp(pasta) == nullptr || getcwd(origem, sizeof origem) == nullptr) std::abort();
        const std::string arquivo = std::string(pasta) + "/" ZFARMACO_ARQUIVO;
        if (FILE *f = std::fopen(arquivo.c_str(), "w")) {
            // SEGUNDOS=2 bounds each wait for an answer.
            std::fprintf(f, "PORTA=%d\nSEGUNDOS=2\n", ntohs(a.sin_port));
            std::fclose(f);
        }
        // atexit needs a lambda without captures, so the folder is reached through servidor_pasta,
        // declared above because Servidor is not yet complete.
        std::atexit([] { std::system((std::string("rm -rf '") + servidor_pasta() + "'").c_str()); });
        // The Servidor is never deleted, so the this captured by the detached thread stays valid
        // for the whole process.
        std::thread([this] { serve(); }).detach();
    }

    void serve() {
        for (;;) {
            const int c = accept(escuta, nullptr, nullptr);
            if (c < 0) continue;
            std::string r;
            {
                std::unique_lock<std::mutex> l(trava);
                // The answer is taken before the request is read; resetting tem makes the next
                // connection wait for the next input's answer.
                pronto.wait(l, [this] { return tem; });
                r.swap(resposta);
                tem = false;
            }
            // The whole request first, so that the answer never meets a client still sending.
            char d = 0;
            char b = 0;
            // The first byte is the client's delimiter; bytes are read until it comes again.
            if (recv(c, &d, 1, 0) == 1) {
                while (recv(c, &b, 1, 0) == 1 && b != d) {
                }
            }
            // MSG_NOSIGNAL turns a write to a client that has already closed into an error instead
            // of a SIGPIPE.
            send(c, r.data(), r.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    void responde(const uint8_t *dados, size_t n) {
        std::lock_guard<std::mutex> l(trava);
        resposta.assign(reinterpret_cast<const char *>(dados), n);
        tem = true;
        pronto.notify_all();
    }
};

Servidor *servidor() {
    static Servidor *s = new Servidor();
    return s;
}

const char *servidor_pasta() { return servidor()->pasta; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    Servidor *s = servidor();
    // An empty input has no selector byte.
    if (n < 1 || n > 4096) return 0;
    s->responde(dados + 1, n - 1);
    if (chdir(s->pasta) != 0) std::abort();
    // Bit 0 picks the consultation, bits 1 to 3 the type and bits 4 to 7 the text capacity; for
    // 0x53 that is type 1 and capacity 5, and 15 at most fits texto.
    if (dados[0] & 1) {
        ZFARMACO_RESULTADO r;
        char texto[ZFARMACO_TAM_TEXTO + 1];
        ZFARMACO_consulta(dados[0] >> 1 & 7, "7891", &r, texto, dados[0] >> 4);
    } else {
        ZFARMACO_notifica(1, 2, "7891", 3, "x");
    }
    if (chdir(s->origem) != 0) std::abort();
    return 0;
}

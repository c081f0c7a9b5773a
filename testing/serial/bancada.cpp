// The device simulator of the serial bench: pseudo-terminal, channel slot, bytes, faults, lines and bodies.
#include "pvbancada.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "pvbancada_canal.h"

namespace pvbancada {

namespace {

using Relogio = std::chrono::steady_clock;

// Only the lines a device drives; linhas() masks everything else, such as RTS or DTR, out of what
// the program will see.
constexpr int kLinhasDoDispositivo = TIOCM_CTS | TIOCM_DSR | TIOCM_CD | TIOCM_RI;

// Acquire loads and release stores on fields of the shared mapping, which another process reads
// and writes at the same time.
uint32_t carrega(const uint32_t &campo) {
    return __atomic_load_n(&campo, __ATOMIC_ACQUIRE);
}

void guarda(uint32_t &campo, uint32_t valor) {
    __atomic_store_n(&campo, valor, __ATOMIC_RELEASE);
}

// Reads errno when called, so it must run before anything else that may change errno; the
// constructor builds its errors before closing descriptors for this reason.
std::runtime_error erro(const std::string &texto) {
    return std::runtime_error("pvbancada: " + texto + ": " + std::strerror(errno));
}

// The channel file, made and mapped once per process.
PVBANCADA_CANAL &canal() {
    // A function-local static: the lambda runs once per process, and if it throws, the next call
    // tries again. The file is created when absent and grown to the struct's size when smaller,
    // never shrunk.
    static PVBANCADA_CANAL *mapeado = [] {
        const char *caminho = std::getenv(PVBANCADA_AMBIENTE);
        if (caminho == nullptr || caminho[0] == '\0') caminho = PVBANCADA_ARQUIVO;
        const int fd = ::open(caminho, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) throw erro(std::string("cannot open ") + caminho);
        struct stat st {};
        if (fstat(fd, &st) != 0 || (static_cast<size_t>(st.st_size) < sizeof(PVBANCADA_CANAL) &&
                                    ftruncate(fd, sizeof(PVBANCADA_CANAL)) != 0)) {
            ::close(fd);
            throw erro(std::string("cannot size ") + caminho);
        }
        // MAP_SHARED makes the stores visible to every process mapping the same file; the
        // descriptor can be closed right after, since the mapping stays valid.
        void *m = mmap(nullptr, sizeof(PVBANCADA_CANAL), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (m == MAP_FAILED) throw erro(std::string("cannot map ") + caminho);
        auto *c = static_cast<PVBANCADA_CANAL *>(m);
        // Each process that maps the channel writes vagas and magica again, so an old or fresh
        // file ends up with the same header.
        guarda(c->vagas, PVBANCADA_VAGAS);
        guarda(c->magica, PVBANCADA_MAGICA);
        return c;
    }();
    return *mapeado;
}

// Takes a free slot for the path; a path that another slot maps is refused.
PVBANCADA_VAGA &toma_vaga(const std::string &caminho, const std::string &escravo, bool com_linhas) {
    PVBANCADA_CANAL &c = canal();
    // First pass: a path already held by a slot in use is refused with EEXIST rather than mapped
    // twice.
    for (auto &v : c.vaga) {
        if (carrega(v.estado) == PVBANCADA_EM_USO && caminho == v.dispositivo) {
            errno = EEXIST;
            throw erro(caminho + " is already mapped");
        }
    }
    for (auto &v : c.vaga) {
        uint32_t livre = PVBANCADA_LIVRE;
        // Claims a slot by moving it from LIVRE to PREENCHENDO atomically; a slot in any other
        // state, or one taken by another thread in between, is skipped.
        if (!__atomic_compare_exchange_n(&v.estado, &livre, PVBANCADA_PREENCHENDO, false, __ATOMIC_ACQ_REL,
                                         __ATOMIC_ACQUIRE)) {
            continue;
        }
        // Zeroing the slot under PREENCHENDO: the preloaded library only looks at slots in use.
        std::memset(reinterpret_cast<char *>(&v) + sizeof v.estado, 0, sizeof v - sizeof v.estado);
        std::snprintf(v.dispositivo, sizeof v.dispositivo, "%s", caminho.c_str());
        std::snprintf(v.escravo, sizeof v.escravo, "%s", escravo.c_str());
        // The slot stores the inverse flag: sem_linhas is 1 when the device has no modem lines.
        guarda(v.sem_linhas, com_linhas ? 0 : 1);
        // EM_USO is published last with release order, so a reader that sees it also sees the
        // path, the slave name and the flag.
        guarda(v.estado, PVBANCADA_EM_USO);
        return v;
    }
    // Every slot was busy: ENOSPC.
    errno = ENOSPC;
    throw erro("no free slot for " + caminho);
}

// Bytes as spaced uppercase hex: "\x01\xAB" gives "01 AB"; the trailing space is dropped, and no
// bytes give "".
std::string hexa(std::string_view bytes) {
    std::string texto;
    char um[4];
    for (unsigned char b : bytes) {
        std::snprintf(um, sizeof um, "%02X ", b);
        texto += um;
    }
    if (!texto.empty()) texto.pop_back();
    return texto;
}

// Milliseconds left until limite, clamped at 0 once it has passed.
int restante_ms(Relogio::time_point limite) {
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
    return falta > 0 ? static_cast<int>(falta) : 0;
}

}  // namespace

bool ativa() {
    // True only when some loaded object defines the symbol pvbancada_ativa in the global scope.
    return dlsym(RTLD_DEFAULT, "pvbancada_ativa") != nullptr;
}

Dispositivo::Dispositivo(const std::string &caminho, bool com_linhas) : caminho_(caminho) {
    // The path must fit in PVBANCADA_CAMINHO with its terminator; an empty one is refused too.
    if (caminho.empty() || caminho.size() >= PVBANCADA_CAMINHO) {
        errno = ENAMETOOLONG;
        throw erro("bad device path '" + caminho + "'");
    }
    // The master is non-blocking: reads and writes return EAGAIN instead of waiting, and the loops
    // below poll between tries.
    mestre_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char nome[PVBANCADA_CAMINHO];
    // A failure at any step closes the master if it was opened, so no descriptor leaks on a throw.
    if (mestre_ < 0 || grantpt(mestre_) != 0 || unlockpt(mestre_) != 0 || ptsname_r(mestre_, nome, sizeof nome) != 0) {
        const auto e = erro("cannot make a pseudo-terminal");
        if (mestre_ >= 0) ::close(mestre_);
        throw e;
    }
    escravo_ = nome;
    // Raw from the start: no echo of what the device sends before the program sets the port up.
    termios t{};
    tcgetattr(mestre_, &t);
    cfmakeraw(&t);
    tcsetattr(mestre_, TCSANOW, &t);
    // Held open so that the pseudo-terminal lives between the program's closes and opens.
    escravo_fd_ = ::open(escravo_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (escravo_fd_ < 0) {
        const auto e = erro("cannot open " + escravo_);
        ::close(mestre_);
        throw e;
    }
    try {
        // The slot is taken last; if that fails, both descriptors are closed and the same
        // exception is rethrown.
        vaga_ = &toma_vaga(caminho_, escravo_, com_linhas);
    } catch (...) {
        ::close(escravo_fd_);
        ::close(mestre_);
        throw;
    }
}

Dispositivo::~Dispositivo() {
    // The body thread is stopped first, because it still uses the descriptors and the slot freed
    // below.
    termina();
    guarda(vaga_->estado, PVBANCADA_LIVRE);
    ::close(escravo_fd_);
    ::close(mestre_);
}

bool Dispositivo::aberto() const {
    return carrega(vaga_->aberturas) > 0;
}

unsigned Dispositivo::aberturas() const {
    return carrega(vaga_->aberturas_total);
}

int Dispositivo::flags_de_abertura() const {
    // flags_abertura is read through a uint32_t view so that the same atomic load serves it.
    return static_cast<int>(carrega(reinterpret_cast<const uint32_t &>(vaga_->flags_abertura)));
}

termios Dispositivo::ajustes() const {
    termios t{};
    tcgetattr(escravo_fd_, &t);
    // Until the program has set the port up (ajustes_seq is 0), these are the slave's actual
    // attributes; afterwards the recorded ones are laid over them.
    if (carrega(vaga_->ajustes_seq) == 0) return t;
    t.c_iflag = carrega(vaga_->c_iflag);
    t.c_oflag = carrega(vaga_->c_oflag);
    t.c_cflag = carrega(vaga_->c_cflag);
    t.c_lflag = carrega(vaga_->c_lflag);
    // Copies at most as many control characters as both the slot's array and termios hold.
    for (size_t i = 0; i < sizeof vaga_->c_cc && i < NCCS; ++i) {
        t.c_cc[i] = __atomic_load_n(&vaga_->c_cc[i], __ATOMIC_ACQUIRE);
    }
    cfsetispeed(&t, carrega(vaga_->velocidade_entrada));
    cfsetospeed(&t, carrega(vaga_->velocidade_saida));
    return t;
}

unsigned Dispositivo::ajustes_feitos() const {
    return carrega(vaga_->ajustes_seq);
}

// Repeats partial writes until n bytes are taken. EAGAIN, EINTR or a zero-byte write waits for
// POLLOUT for at most 5 ms (for example, 2 ms left gives a 3 ms poll) and then retries; any other
// error, a stop request or the deadline returns false.
bool Dispositivo::escreve(const uint8_t *bytes, size_t n, int prazo_ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(prazo_ms);
    while (n > 0) {
        const ssize_t w = ::write(mestre_, bytes, n);
        if (w > 0) {
            bytes += w;
            n -= static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (parar_ || Relogio::now() >= limite) return false;
        pollfd p{mestre_, POLLOUT, 0};
        poll(&p, 1, std::min(5, restante_ms(limite) + 1));
    }
    return true;
}

bool Dispositivo::espera_linha_do_programa(int prazo_ms) {
    // With no flow line set the byte may go at once; otherwise one pause is counted and the line
    // is checked every millisecond.
    const int linha = fluxo_.load();
    if (linha == 0 || (carrega(vaga_->linhas_host) & static_cast<uint32_t>(linha)) != 0) return true;
    ++pausas_;
    const auto limite = Relogio::now() + std::chrono::milliseconds(prazo_ms);
    while ((carrega(vaga_->linhas_host) & static_cast<uint32_t>(linha)) == 0) {
        if (parar_ || Relogio::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Dispositivo::envia(std::string_view bytes, int prazo_ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(prazo_ms);
    const auto *dados = reinterpret_cast<const uint8_t *>(bytes.data());
    // Without faults or flow control, the whole buffer goes in one escreve call.
    const bool simples = falhas_.descarta_cada == 0 && falhas_.corrompe_cada == 0 && falhas_.atraso_ms == 0 &&
                         fluxo_.load() == 0;
    if (simples) {
        enviados_ += static_cast<unsigned>(bytes.size());
        if (escreve(dados, bytes.size(), prazo_ms)) return true;
        falhou("envia: the program did not take " + std::to_string(bytes.size()) + " bytes");
        return false;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        ++enviados_;
        // enviados_ counts from the last falhas() call and includes dropped bytes: with
        // descarta_cada 3, bytes 3, 6 and 9 are dropped; a byte due for both dropping and
        // corruption is dropped.
        if (falhas_.descarta_cada != 0 && enviados_ % falhas_.descarta_cada == 0) continue;
        uint8_t b = dados[i];
        if (falhas_.corrompe_cada != 0 && enviados_ % falhas_.corrompe_cada == 0) b ^= falhas_.mascara;
        if (falhas_.atraso_ms != 0) pausa(static_cast<int>(falhas_.atraso_ms));
        // Every byte shares the one deadline, so the flow wait and the write each get only what is
        // left of prazo_ms.
        if (!espera_linha_do_programa(restante_ms(limite)) || !escreve(&b, 1, restante_ms(limite))) {
            falhou("envia: stopped at byte " + std::to_string(i) + " of " + std::to_string(bytes.size()));
            return false;
        }
    }
    return true;
}

size_t Dispositivo::a_ler() const {
    // Bytes just written may still wait in the kernel between the two sides of the pseudo-terminal, where
    // FIONREAD does not count them, for as long as the machine is busy; a look with poll moves them across first
    // (a plain system call: the simulator's thread asks too).
    pollfd p{escravo_fd_, POLLIN, 0};
    syscall(SYS_poll, &p, 1, 0);
    int n = 0;
    // A failed ioctl counts as nothing to read.
    return ioctl(escravo_fd_, FIONREAD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
}

bool Dispositivo::espera_a_ler(size_t n, int prazo_ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(prazo_ms);
    while (a_ler() < n) {
        if (parar_ || Relogio::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Dispositivo::falhas(const Falhas &f) {
    falhas_ = f;
    // Restarts the every-Nth counting, so the new faults apply from the next byte sent.
    enviados_ = 0;
}

void Dispositivo::fluxo(int linha_do_programa) {
    // Only RTS and DTR are kept; 0 turns flow waiting off.
    fluxo_ = linha_do_programa & (TIOCM_RTS | TIOCM_DTR);
}

unsigned Dispositivo::pausas_de_fluxo() const {
    return pausas_.load();
}

std::string Dispositivo::recebe(size_t n, int prazo_ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(prazo_ms);
    std::string recebidos;
    char buffer[1024];
    while (recebidos.size() < n) {
        // Asks for no more than is still missing, so the result is never longer than n; with no
        // time left there is still one read attempt.
        const ssize_t k = ::read(mestre_, buffer, std::min(sizeof buffer, n - recebidos.size()));
        if (k > 0) {
            recebidos.append(buffer, static_cast<size_t>(k));
            continue;
        }
        // EIO: no program side is open just now; it may come back.
        if (k < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) break;
        if (parar_ || Relogio::now() >= limite) break;
        pollfd p{mestre_, POLLIN, 0};
        // Waits at most 10 ms per round, so a stop request is noticed soon after.
        poll(&p, 1, std::min(10, restante_ms(limite) + 1));
    }
    return recebidos;
}

bool Dispositivo::espera(std::string_view bytes, int prazo_ms) {
    const std::string recebidos = recebe(bytes.size(), prazo_ms);
    // The match is exact in length and content; a short or different reply is recorded in hex.
    if (recebidos == bytes) return true;
    falhou("espera: expected [" + hexa(bytes) + "], received [" + hexa(recebidos) + "]");
    return false;
}

// No waiting: stops at the first read that returns no data or fails, so the result may hold fewer
// than n bytes.
std::string Dispositivo::le_agora(size_t n) {
    std::string recebidos;
    char buffer[1024];
    while (recebidos.size() < n) {
        const ssize_t k = ::read(mestre_, buffer, std::min(sizeof buffer, n - recebidos.size()));
        if (k <= 0) break;
        recebidos.append(buffer, static_cast<size_t>(k));
    }
    return recebidos;
}

size_t Dispositivo::escreve_agora(std::string_view bytes) {
    size_t feito = 0;
    while (feito < bytes.size()) {
        const ssize_t w = ::write(mestre_, bytes.data() + feito, bytes.size() - feito);
        // Returns how many bytes were taken before the master refused more.
        if (w <= 0) break;
        feito += static_cast<size_t>(w);
    }
    return feito;
}

bool Dispositivo::aguarda_entrada(int ms) {
    pollfd p{mestre_, POLLIN, 0};
    // Same raw poll call as in a_ler; true only when the program has sent bytes within ms.
    return syscall(SYS_poll, &p, 1, ms) > 0;
}

void Dispositivo::retem(bool sim) {
    // Suspends or resumes output on the slave side, so the program's bytes stop reaching the
    // master, or flow again.
    tcflow(escravo_fd_, sim ? TCOOFF : TCOON);
}

std::vector<Dispositivo::Escrita> Dispositivo::escritas() const {
    const uint32_t feitas = carrega(vaga_->escritas_feitas);
    uint32_t de = escritas_esquecidas_.load();
    // Counters are unsigned and wrap: with PVBANCADA_ESCRITAS 64, feitas 100 and de 10, de becomes
    // 36 and the last 64 records are returned, since older ones were overwritten in the ring.
    if (feitas - de > PVBANCADA_ESCRITAS) de = feitas - PVBANCADA_ESCRITAS;
    std::vector<Escrita> v;
    for (uint32_t n = de; n != feitas; ++n) {
        const PVBANCADA_ESCRITA &e = vaga_->escrita[n % PVBANCADA_ESCRITAS];
        // Time in microseconds, from seconds and microseconds.
        v.push_back(Escrita{int64_t{e.segundos} * 1000000 + e.microssegundos, e.inicio, e.bytes});
    }
    return v;
}

void Dispositivo::esquece_escritas() {
    // The baseline is taken before recording is switched on through anota_escritas.
    escritas_esquecidas_ = carrega(vaga_->escritas_feitas);
    guarda(vaga_->anota_escritas, 1);
}

void Dispositivo::linhas(int tiocm) {
    guarda(vaga_->linhas_disp, static_cast<uint32_t>(tiocm & kLinhasDoDispositivo));
}

int Dispositivo::linhas_do_programa() const {
    return static_cast<int>(carrega(vaga_->linhas_host));
}

bool Dispositivo::espera_linhas(int mascara, int valor, int prazo_ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(prazo_ms);
    // Only the masked bits are compared: mascara TIOCM_DTR with valor 0 waits for DTR to drop.
    // Only the deadline ends the wait, not a stop request.
    while ((linhas_do_programa() & mascara) != (valor & mascara)) {
        if (Relogio::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

unsigned Dispositivo::mudancas_de_linha() const {
    return carrega(vaga_->mudancas_host);
}

void Dispositivo::executa(std::function<void(Dispositivo &)> corpo) {
    // A running body is joined before the next one starts; terminou_ is cleared before the thread
    // exists, so aguarda never sees the old body's true.
    termina();
    terminou_ = false;
    corpo_ = std::thread([this, corpo = std::move(corpo)] {
        corpo(*this);
        terminou_ = true;
    });
}

bool Dispositivo::aguarda(int prazo_ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(prazo_ms);
    while (!terminou_) {
        if (Relogio::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Dispositivo::eco() {
    executa([](Dispositivo &d) {
        std::string pendente;
        while (!d.parando()) {
            // Waits up to 10 ms only when nothing is pending; while bytes wait to go out, it reads
            // without waiting so they are retried soon. Bytes the master does not take are kept
            // and retried after 1 ms.
            pendente += d.recebe(4096, pendente.empty() ? 10 : 0);
            if (pendente.empty()) continue;
            const ssize_t w = ::write(d.mestre_, pendente.data(), pendente.size());
            if (w > 0) {
                pendente.erase(0, static_cast<size_t>(w));
            } else {
                d.pausa(1);
            }
        }
    });
}

void Dispositivo::termina() {
    if (!corpo_.joinable()) return;
    // The body sees parar_ through parando() and must return on its own; parar_ is cleared after
    // the join so later bodies and waits run normally.
    parar_ = true;
    corpo_.join();
    parar_ = false;
}

void Dispositivo::pausa(int ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(ms);
    // Cut short by a stop request, so termina is not held up by long delays.
    while (!parar_ && Relogio::now() < limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5, restante_ms(limite) + 1)));
    }
}

void Dispositivo::falhou(const std::string &texto) {
    // falhou runs on the body's thread while the test reads erros, hence the lock.
    std::lock_guard<std::mutex> l(trava_);
    erros_.push_back(caminho_ + ": " + texto);
}

std::vector<std::string> Dispositivo::erros() const {
    std::lock_guard<std::mutex> l(trava_);
    return erros_;
}

}  // namespace pvbancada

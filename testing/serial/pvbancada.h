// The serial bench's device simulator: a device at the far end of a serial port, for the tests of the serial
// layer and of every driver over it (fiscal printers, scales, scanners, displays).
//
// How it fits together. The test program runs with libpvserial_pty.so preloaded (pv_tests(... PRELOAD
// "${PV_STAND_IN_DIR}/libpvserial_pty.so")). A Dispositivo made for "/dev/ttyS0" creates a pseudo-terminal
// and writes the pair into the bench's channel file in the working folder; from then on, the program's opens
// of "/dev/ttyS0" (open, openat, fopen) get the pseudo-terminal's slave, and the simulator holds the master.
// Serial device paths that no Dispositivo maps ("/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*") fail with
// ENOENT, so no test reaches a real port. Through the channel the preloaded library also gives the program
// what a pseudo-terminal lacks: the modem lines (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC: CTS, DSR, CD and RI
// as the device sets them, RTS and DTR as the program sets them; the first open raises RTS and DTR and the
// last close drops them, as a serial driver does) and the data bits and parity of tcsetattr, which the
// simulator reads back with ajustes(). Descriptors made by dup are not followed.
//
// Threads. The calls below may be made from the test's thread, or from a body given to executa(), which runs
// on a thread of its own until termina(); while a body runs, only it reads and sends bytes. The modem lines,
// ajustes(), a_ler(), erros() and the queries of the open state may be used from any thread.
//
// A typical scripted device:
//     pvbancada::Dispositivo impressora("/dev/ttyS0");
//     impressora.executa([](pvbancada::Dispositivo &d) {
//         if (d.espera("\x1b@", pvbancada::kSeguranca_ms)) d.envia("\x06");
//     });
//     ... drive the library under test ...
//     impressora.termina();
//     EXPECT_THAT(impressora.erros(), testing::IsEmpty());
#ifndef PVBANCADA_H
#define PVBANCADA_H

#include <termios.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pvtest_espera.h"

struct PVBANCADA_VAGA;

namespace pvbancada {

// True when libpvserial_pty.so is preloaded into this process (without it nothing is mapped).
bool ativa();

using pvtest::kSeguranca_ms;

// Faults on the bytes the device sends, counted over everything it sends from the moment they are set.
struct Falhas {
    unsigned descarta_cada = 0;  // the n-th, 2n-th, ... byte is not sent (0: none)
    unsigned corrompe_cada = 0;  // the n-th, 2n-th, ... byte is sent XOR mascara (0: none)
    uint8_t mascara = 0xFF;
    unsigned atraso_ms = 0;      // a pause before each byte
};

// ---- The test's device tree: USB-serial adapters as /dev and /sys show them to the program (kept in the
// working folder's PVBANCADA_ARVORE folder; opens of /dev/ttyUSB<n> still reach a Dispositivo of that path).
// Makes the tree with no device, so that the program sees none of the machine's.
void arvore_usb();
// Declares /dev/ttyUSB<numero>: its tty node under /sys/class/tty, its port, interface and USB device (whose
// idVendor and idProduct files hold the texts given), under a root hub with ids of its own ("1d6b", "0002").
void dispositivo_usb(int numero, const std::string &idVendor, const std::string &idProduct);
// Only a /dev entry of that name, with nothing under /sys.
void entrada_dev(const std::string &nome);

class Dispositivo {
 public:
    // Maps the device path (as the program opens it, e.g. "/dev/ttyS0") to a new pseudo-terminal; throws
    // std::runtime_error when it cannot. com_linhas false leaves the modem-line requests to the
    // pseudo-terminal, which refuses them, as on a virtual serial port.
    explicit Dispositivo(const std::string &caminho, bool com_linhas = true);
    // Stops the body, removes the mapping and closes the pseudo-terminal.
    ~Dispositivo();
    Dispositivo(const Dispositivo &) = delete;
    Dispositivo &operator=(const Dispositivo &) = delete;

    const std::string &caminho() const { return caminho_; }
    const std::string &escravo() const { return escravo_; }

    // ---- The program's side of the port.
    bool aberto() const;                  // the program holds it open
    unsigned aberturas() const;           // opens through the device path so far
    int flags_de_abertura() const;        // the open flags of the last one
    // The line settings the program set last (data bits and parity included); before any, the terminal's.
    termios ajustes() const;
    unsigned ajustes_feitos() const;      // the program's tcsetattr calls so far

    // ---- Bytes from the device to the program.
    // Sends the bytes through the faults and the flow control; false (and an error noted) when the program
    // did not take them within prazo_ms or the body was told to stop.
    bool envia(std::string_view bytes, int prazo_ms = kSeguranca_ms);
    // Bytes sent but not read by the program yet, as its terminal counts them.
    size_t a_ler() const;
    // Waits until at least n bytes wait for the program; false when the time ran out.
    bool espera_a_ler(size_t n, int prazo_ms);
    void falhas(const Falhas &f);
    // With TIOCM_RTS or TIOCM_DTR, envia sends only while the program holds that line high, as a device
    // with hardware flow control; 0 turns it off.
    void fluxo(int linha_do_programa);
    unsigned pausas_de_fluxo() const;     // how often envia stopped for the line

    // ---- Bytes from the program to the device.
    // Up to n bytes, returning as soon as n came or prazo_ms ran out (0: only what is there now).
    std::string recebe(size_t n, int prazo_ms);
    // The next bytes are exactly these within prazo_ms; otherwise an error is noted and false returned.
    bool espera(std::string_view bytes, int prazo_ms);
    // Holds the program's writes back, as a device that takes nothing (a line whose output is stalled): they fail
    // with EAGAIN until released, so that what the program sends stays in its own transmit queue.
    void retem(bool sim);
    // Each write of the program that reached the port since the last esquece_escritas() (which starts the record),
    // in order: the moment its bytes were taken, on the program's clock (the faked clock of a test preloaded with
    // libfaketime), in microseconds since the epoch; where its bytes stand in all the program sent while noted; how
    // many. The last 4096 are kept.
    struct Escrita {
        int64_t us;
        uint32_t inicio;
        uint32_t bytes;
    };
    std::vector<Escrita> escritas() const;
    void esquece_escritas();

    // ---- Without clocks, for a device that keeps its own time (the serial fiscal-printer simulator, whose thread
    // must not read a clock that a preloaded libfaketime fakes while the test's thread reads it too).
    // What the program sent and is there now (up to n bytes); what of bytes the terminal takes now; waiting up to
    // ms for the program's bytes (a plain system call).
    std::string le_agora(size_t n);
    size_t escreve_agora(std::string_view bytes);
    bool aguarda_entrada(int ms);

    // ---- Modem lines.
    void linhas(int tiocm);               // CTS, DSR, CD and RI the device shows; other bits are ignored
    int linhas_do_programa() const;       // RTS and DTR as the program left them
    bool espera_linhas(int mascara, int valor, int prazo_ms);
    unsigned mudancas_de_linha() const;   // changes of RTS and DTR so far

    // ---- A device that runs by itself.
    // Runs corpo(*this) on a thread of its own (one at a time).
    void executa(std::function<void(Dispositivo &)> corpo);
    // Runs a body that sends back every byte it receives, holding what the program does not take yet
    // (faults and flow control do not apply to it).
    void eco();
    // Waits up to prazo_ms for the body to end by itself; false when it still runs.
    bool aguarda(int prazo_ms);
    // Tells the body to stop (its waits end early) and waits for it.
    void termina();
    bool parando() const { return parar_.load(); }
    // Sleeps, returning early when the body is told to stop.
    void pausa(int ms);
    // Notes a failure of the device's expectations; erros() lists them.
    void falhou(const std::string &texto);
    std::vector<std::string> erros() const;

 private:
    bool escreve(const uint8_t *bytes, size_t n, int prazo_ms);
    bool espera_linha_do_programa(int prazo_ms);

    std::string caminho_;
    std::string escravo_;
    int mestre_ = -1;
    int escravo_fd_ = -1;
    PVBANCADA_VAGA *vaga_ = nullptr;
    std::thread corpo_;
    std::atomic<bool> parar_{false};
    std::atomic<bool> terminou_{true};
    mutable std::mutex trava_;
    std::vector<std::string> erros_;
    Falhas falhas_;
    unsigned enviados_ = 0;
    std::atomic<int> fluxo_{0};
    std::atomic<unsigned> pausas_{0};
    std::atomic<uint32_t> escritas_esquecidas_{0};
};

}  // namespace pvbancada

#endif

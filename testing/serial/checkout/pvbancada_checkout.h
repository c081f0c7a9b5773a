// Checkout devices on the serial bench (see pvbancada.h), each the body of its Dispositivo from construction to
// destruction:
// - an RFID reader: '0' stops its reading and is answered by a CR, '1' starts it; while it reads it sends the
//   lines the test gives it (an EPC and CR, or any bytes); it can fall silent;
// - the conveyor belt's controller: one answer for each command byte, as the test sets it (0x00 by default), or
//   none when it is silent;
// - a cheque printer that keeps every byte it receives, or takes none.
#ifndef PVBANCADA_CHECKOUT_H
#define PVBANCADA_CHECKOUT_H

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "pvbancada.h"

namespace pvbancada {

class LeitorRfid {
 public:
    explicit LeitorRfid(const std::string &caminho);
    ~LeitorRfid();
    LeitorRfid(const LeitorRfid &) = delete;
    LeitorRfid &operator=(const LeitorRfid &) = delete;

    // A tag read: its EPC and CR, sent while the reader reads.
    void le(const std::string &epc);
    // Any bytes, sent while the reader reads.
    void envia(const std::string &bytes);
    // Silent: no answer to '0', nothing sent.
    void mudo(bool sim);
    bool lendo() const;
    // The command bytes received, in order.
    std::string comandos() const;
    bool espera_comandos(const std::string &esperados, int prazo_ms);
    // Waits until everything queued was written to the port (not yet read by the program).
    bool espera_envio(int prazo_ms);
    Dispositivo &dispositivo() { return d_; }

 private:
    void corpo(Dispositivo &d);

    Dispositivo d_;
    mutable std::mutex trava_;
    std::condition_variable mudou_;
    std::string comandos_;
    std::deque<std::string> respostas_;
    std::deque<std::string> linhas_;
    bool lendo_ = false;
    bool mudo_ = false;
    bool enviando_ = false;
};

class Esteira {
 public:
    explicit Esteira(const std::string &caminho = "/dev/ttyEsteira");
    ~Esteira();
    Esteira(const Esteira &) = delete;
    Esteira &operator=(const Esteira &) = delete;

    // The answer to a command byte (empty: none).
    void responde(char comando, const std::string &resposta);
    void mudo(bool sim);
    std::string comandos() const;
    Dispositivo &dispositivo() { return d_; }

 private:
    void corpo(Dispositivo &d);

    Dispositivo d_;
    mutable std::mutex trava_;
    std::map<char, std::string> respostas_;
    std::string comandos_;
    bool mudo_ = false;
};

class ImpressoraCheque {
 public:
    explicit ImpressoraCheque(const std::string &caminho);
    ~ImpressoraCheque();
    ImpressoraCheque(const ImpressoraCheque &) = delete;
    ImpressoraCheque &operator=(const ImpressoraCheque &) = delete;

    // Takes no byte: the program's writes fail as on a port whose device stopped reading.
    void recusa();
    std::string bytes() const;
    // Waits until n bytes came; false when they did not within prazo_ms.
    bool espera_bytes(size_t n, int prazo_ms);
    Dispositivo &dispositivo() { return d_; }

 private:
    Dispositivo d_;
    mutable std::mutex trava_;
    std::condition_variable mudou_;
    std::string bytes_;
};

}  // namespace pvbancada

#endif

// Devices of the point of sale on the serial bench (see pvbancada.h): a POS keyboard of the Gertec, Fourth or
// KT44 family, which keeps the 2 x 40 screen that the display commands it receives draw and sends keys, key-lock
// bytes and card tracks; and a barcode scanner that obeys its enable commands and sends plain or framed codes.
// Each runs as the body of its Dispositivo from construction to destruction.
#ifndef PVBANCADA_PDV_H
#define PVBANCADA_PDV_H

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "pvbancada.h"

namespace pvbancada {

class TecladoPdv {
 public:
    enum class Familia { Gertec, Fourth, Kt44 };

    TecladoPdv(const std::string &caminho, Familia familia);
    ~TecladoPdv();
    TecladoPdv(const TecladoPdv &) = delete;
    TecladoPdv &operator=(const TecladoPdv &) = delete;

    // The 80 cells (line 1 then line 2) and where the cursor stands.
    std::string tela() const;
    int cursor() const;
    // Waits until the screen shows exactly this (80 characters); false when it did not within prazo_ms.
    bool espera_tela(const std::string &esperada, int prazo_ms);
    // The commands received, decoded: "esc A", "simples 0C", "texto ABC", "quadro Z500", "kt44 A3", ...
    std::vector<std::string> comandos() const;
    // Waits until at least n commands came; until this one came.
    bool espera_comandos(size_t n, int prazo_ms);
    bool espera_comando(const std::string &comando, int prazo_ms);
    void esquece_comandos();
    // The switches the commands set.
    bool visor_ligado() const;
    bool leitor_ligado() const;
    bool pin_ligado() const;
    // The keyboard loses what its display shows (a power dip): blank cells, cursor at 0.
    void apaga();
    // Frames whose check byte was wrong.
    int quadros_errados() const;

    // Bytes the keyboard sends: keys, key-lock bytes, card tracks.
    void envia(std::string_view bytes);
    // Waits until everything queued was written to the port (not yet read by the program).
    bool espera_envio(int prazo_ms);
    Dispositivo &dispositivo() { return d_; }

 private:
    void corpo(Dispositivo &d);
    void recebe(uint8_t b);
    void simples(uint8_t c);
    void escreve(uint8_t c);
    void quadro(const std::string &carga);
    void anota(const std::string &c);

    Familia familia_;
    Dispositivo d_;
    mutable std::mutex trava_;
    char tela_[80];
    int cursor_ = 0;
    bool visor_ = false, leitor_ = false, pin_ = false;
    int quadros_errados_ = 0;
    std::vector<std::string> comandos_;
    std::deque<std::string> a_enviar_;
    bool enviando_ = false;
    // The decoder.
    int estado_ = 0;
    int restantes_ = 0;
    std::string corpo_;
};

class Leitor {
 public:
    explicit Leitor(const std::string &caminho);
    ~Leitor();
    Leitor(const Leitor &) = delete;
    Leitor &operator=(const Leitor &) = delete;

    // Enabled from the start; a disable command stops its sending until an enable command.
    // Enable and disable commands received ('E', 'D', or the framed "01" and "06"), in order: "E", "D", "01", "06",
    // or "?" for a frame with a wrong check byte.
    std::vector<std::string> comandos() const;
    bool espera_comandos(size_t n, int prazo_ms);
    bool habilitado() const;
    // Bytes the scanner sends (a code as the test builds it).
    void envia(std::string_view bytes);
    bool espera_envio(int prazo_ms);
    Dispositivo &dispositivo() { return d_; }

 private:
    void corpo(Dispositivo &d);

    Dispositivo d_;
    mutable std::mutex trava_;
    std::vector<std::string> comandos_;
    bool habilitado_ = false;
    std::deque<std::string> a_enviar_;
    bool enviando_ = false;
    std::string quadro_;
};

// A framed code of the scanners: 0x02 "08", the code, 0x03 ... as the test composes it is left to the test; this
// gives the XOR of a text, for codes with a check byte.
char ou_exclusivo(std::string_view texto);

}  // namespace pvbancada

#endif

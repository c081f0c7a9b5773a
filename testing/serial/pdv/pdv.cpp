// The POS keyboard and the barcode scanner of the serial bench.
#include "pvbancada_pdv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace pvbancada {

namespace {

// Emulates the serial bench's POS keyboard and barcode scanner. Each runs a body loop on its
// Dispositivo's thread, started in the constructor and stopped in the destructor. Each turn sends
// one queued text outside the lock, then reads what the host wrote and parses it byte by byte
// under the lock. Parsing updates the screen, cursor, flags and a command log, which the test
// thread reads through locked getters. The espera_ methods poll those getters every 2 ms until a
// deadline. The keyboard follows one of three framings chosen at construction; the scanner takes
// STX frames with an XOR check and the single letters E and D.
std::string hex2(uint8_t b) {
    char t[3];
    std::snprintf(t, sizeof t, "%02X", b);
    return t;
}

template <typename F>
bool espera_que(F condicao, int prazo_ms) {
    // The condition is tested before the deadline, so one already true returns true even with a
    // deadline of 0.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(prazo_ms);
    for (;;) {
        if (condicao()) return true;
        if (std::chrono::steady_clock::now() >= fim) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Sends the oldest queued text, outside the lock; true when there was one.
bool envia_um(std::mutex &trava, std::deque<std::string> &fila, bool &enviando, Dispositivo &d) {
    std::string s;
    {
        std::lock_guard<std::mutex> t(trava);
        if (fila.empty()) return false;
        s = fila.front();
        fila.pop_front();
        // Set before the send, so espera_envio cannot report done while a popped text is still
        // going out.
        enviando = true;
    }
    // Sent without the lock, so the test thread's getters and envia are not held up meanwhile.
    d.envia(s, 5000);
    std::lock_guard<std::mutex> t(trava);
    enviando = false;
    return true;
}

}  // namespace

// XOR of every byte; an empty text gives 0.
char ou_exclusivo(std::string_view texto) {
    char x = 0;
    for (char c : texto) x ^= c;
    return x;
}

// ---- The POS keyboard ------------------------------------------------------------------------------------------

TecladoPdv::TecladoPdv(const std::string &caminho, Familia familia) : familia_(familia), d_(caminho) {
    // Blank screen (2 lines of 40) before the thread starts.
    std::memset(tela_, ' ', sizeof tela_);
    d_.executa([this](Dispositivo &d) { corpo(d); });
}

// Stops the thread before the members it uses are destroyed.
TecladoPdv::~TecladoPdv() { d_.termina(); }

void TecladoPdv::corpo(Dispositivo &d) {
    while (!d.parando()) {
        const bool enviou = envia_um(trava_, a_enviar_, enviando_, d);
        // No wait after a send, so the next queued text follows at once; otherwise the read waits
        // 3.
        const std::string r = d.recebe(256, enviou ? 0 : 3);
        std::lock_guard<std::mutex> t(trava_);
        // Parsing happens under the lock; estado_ carries a frame across reads.
        for (char c : r) recebe(static_cast<uint8_t>(c));
    }
}

void TecladoPdv::anota(const std::string &c) { comandos_.push_back(c); }

void TecladoPdv::escreve(uint8_t c) {
    tela_[cursor_] = static_cast<char>(c);
    // Wraps from 79 back to 0.
    cursor_ = (cursor_ + 1) % 80;
}

// The display commands the three families share: a cursor address from 0x80 (line 1 at 0x40), on, off, clear.
void TecladoPdv::simples(uint8_t c) {
    anota("simples " + hex2(c));
    if (c >= 0x80) {
        const int linha = (c - 0x80) / 0x40, coluna = (c - 0x80) % 0x40;
        if (linha < 2 && coluna < 40) cursor_ = linha * 40 + coluna;
    } else if (c == 0x0C) {
        visor_ = true;
    } else if (c == 0x08) {
        visor_ = false;
    } else if (c == 0x01) {
        std::memset(tela_, ' ', sizeof tela_);
        cursor_ = 0;
    }
}

void TecladoPdv::quadro(const std::string &carga) {
    anota("quadro " + carga);
    // "Z2" followed by "\x10" "0" turns the display on, followed by "\x01" clears it, and
    // otherwise its bytes are written.
    if (carga.size() >= 2 && carga[0] == 'Z' && carga[1] == '2') {
        const std::string resto = carga.substr(2);
        if (resto == std::string("\x10") + "0") visor_ = true;
        else if (resto == "\x01") { std::memset(tela_, ' ', sizeof tela_); cursor_ = 0; }
        else for (char c : resto) escreve(static_cast<uint8_t>(c));
    } else if (carga.size() == 3 && carga[0] == 'P') {
        const int linha = carga[1] - '0', coluna = carga[2] - '0';
        if (linha >= 0 && linha < 2 && coluna >= 0 && coluna < 40) cursor_ = linha * 40 + coluna;
    } else if (carga == "Z7\x80") {
        cursor_ = 0;
    } else if (carga == "Z60" || carga == "Z61") {
        // '0' turns it on and '1' off.
        pin_ = carga[2] == '0';
    } else if (carga == "Q40" || carga == "Q41") {
        leitor_ = carga[2] == '0';
    }
}

// Gertec: ESC and a byte, ESC 'F' and a command, ESC 'D' and text up to the next ESC. KT44: 0xA0 and a command,
// 0xA5, a count and text, or one byte. Fourth: 0x02, payload, 0x14 and the XOR of them all.
void TecladoPdv::recebe(uint8_t b) {
    switch (familia_) {
        case Familia::Gertec:
            // The text of ESC 'D' runs to the next ESC: its command grows as its characters come.
            if (estado_ == 3 && b != 0x1B) {
                escreve(b);
                // The test may have forgotten the commands in the middle of a text.
                if (comandos_.empty()) anota("texto ");
                comandos_.back() += static_cast<char>(b);
                return;
            }
            if (estado_ == 2) {
                simples(b);
                estado_ = 0;
            } else if (estado_ == 1) {
                estado_ = 0;
                if (b == 'F') estado_ = 2;
                else if (b == 'D') {
                    estado_ = 3;
                    anota("texto ");
                }
                else {
                    anota(std::string("esc ") + static_cast<char>(b));
                    // ESC 'B' turns the PIN pad on and 'C' off; 'O' turns the scanner on and 'P'
                    // off.
                    if (b == 'B' || b == 'C') pin_ = b == 'B';
                    if (b == 'O' || b == 'P') leitor_ = b == 'O';
                }
            } else if (b == 0x1B) {
                estado_ = 1;
            } else {
                // Bytes outside any frame are logged in hex.
                anota("solto " + hex2(b));
            }
            break;
        case Familia::Kt44:
            // KT44 states: 1 after 0xA0, 2 waiting for the count after 0xA5, 3 reading that many
            // bytes. 0xA5 0x03 'a' 'b' 'c' logs "texto abc".
            if (estado_ == 1) {
                simples(b);
                estado_ = 0;
            } else if (estado_ == 2) {
                restantes_ = b;
                corpo_.clear();
                estado_ = restantes_ > 0 ? 3 : 0;
                // A count of 0 logs an empty text at once.
                if (restantes_ == 0) anota("texto ");
            } else if (estado_ == 3) {
                escreve(b);
                corpo_ += static_cast<char>(b);
                if (--restantes_ == 0) {
                    anota("texto " + corpo_);
                    estado_ = 0;
                }
            } else if (b == 0xA0) {
                estado_ = 1;
            } else if (b == 0xA5) {
                estado_ = 2;
            } else {
                anota("kt44 " + hex2(b));
                // 0xA3 turns the PIN pad on and 0xA4 off; 0xA7 turns the scanner on and 0xA6 off.
                if (b == 0xA3 || b == 0xA4) pin_ = b == 0xA3;
                if (b == 0xA7 || b == 0xA6) leitor_ = b == 0xA7;
            }
            break;
        case Familia::Fourth:
            // Fourth states: 0 idle, 1 payload until 0x14, 2 waiting for the check. A payload
            // cannot hold 0x14.
            if (estado_ == 0) {
                if (b == 0x02) {
                    estado_ = 1;
                    corpo_.clear();
                } else {
                    anota("solto " + hex2(b));
                }
            } else if (estado_ == 1) {
                if (b == 0x14) estado_ = 2;
                else corpo_ += static_cast<char>(b);
            } else {
                estado_ = 0;
                // For "Q40": 0x51 ^ 0x34 ^ 0x30 = 0x55, then ^ 0x02 ^ 0x14 = 0x43 ('C'). A wrong
                // check is counted and the payload dropped.
                const char x = static_cast<char>(0x02 ^ 0x14 ^ ou_exclusivo(corpo_));
                if (static_cast<char>(b) != x) ++quadros_errados_;
                else quadro(corpo_);
            }
            break;
    }
}

std::string TecladoPdv::tela() const {
    std::lock_guard<std::mutex> t(trava_);
    return std::string(tela_, sizeof tela_);
}

void TecladoPdv::apaga() {
    std::lock_guard<std::mutex> t(trava_);
    std::memset(tela_, ' ', sizeof tela_);
    cursor_ = 0;
}

int TecladoPdv::cursor() const {
    std::lock_guard<std::mutex> t(trava_);
    return cursor_;
}

// Compares all 80 characters, blanks included.
bool TecladoPdv::espera_tela(const std::string &esperada, int prazo_ms) {
    return espera_que([&] { return tela() == esperada; }, prazo_ms);
}

std::vector<std::string> TecladoPdv::comandos() const {
    std::lock_guard<std::mutex> t(trava_);
    return comandos_;
}

bool TecladoPdv::espera_comandos(size_t n, int prazo_ms) {
    return espera_que([&] { return comandos().size() >= n; }, prazo_ms);
}

bool TecladoPdv::espera_comando(const std::string &comando, int prazo_ms) {
    return espera_que(
        [&] {
            const auto c = comandos();
            return std::find(c.begin(), c.end(), comando) != c.end();
        },
        prazo_ms);
}

// A Gertec text in progress then opens a new "texto " entry on its next byte.
void TecladoPdv::esquece_comandos() {
    std::lock_guard<std::mutex> t(trava_);
    comandos_.clear();
}

bool TecladoPdv::visor_ligado() const {
    std::lock_guard<std::mutex> t(trava_);
    return visor_;
}

bool TecladoPdv::leitor_ligado() const {
    std::lock_guard<std::mutex> t(trava_);
    return leitor_;
}

bool TecladoPdv::pin_ligado() const {
    std::lock_guard<std::mutex> t(trava_);
    return pin_;
}

int TecladoPdv::quadros_errados() const {
    std::lock_guard<std::mutex> t(trava_);
    return quadros_errados_;
}

void TecladoPdv::envia(std::string_view bytes) {
    std::lock_guard<std::mutex> t(trava_);
    // Sent by the body thread in order, one per turn.
    a_enviar_.emplace_back(bytes);
}

bool TecladoPdv::espera_envio(int prazo_ms) {
    return espera_que(
        [&] {
            std::lock_guard<std::mutex> t(trava_);
            // Done only when the queue is empty and the last send has returned.
            return a_enviar_.empty() && !enviando_;
        },
        prazo_ms);
}

// ---- The barcode scanner ---------------------------------------------------------------------------------------

Leitor::Leitor(const std::string &caminho) : d_(caminho) {
    // Starts enabled, so queued texts go out before any command.
    habilitado_ = true;
    d_.executa([this](Dispositivo &d) { corpo(d); });
}

Leitor::~Leitor() { d_.termina(); }

void Leitor::corpo(Dispositivo &d) {
    while (!d.parando()) {
        bool pode_enviar = false;
        {
            std::lock_guard<std::mutex> t(trava_);
            pode_enviar = habilitado_;
        }
        // While disabled, queued texts stay queued and espera_envio keeps waiting.
        const bool enviou = pode_enviar && envia_um(trava_, a_enviar_, enviando_, d);
        const std::string r = d.recebe(64, enviou ? 0 : 3);
        std::lock_guard<std::mutex> t(trava_);
        for (char c : r) {
            if (!quadro_.empty()) {
                quadro_ += c;
                if (quadro_.size() == 5) {
                    // Five bytes: STX, a two-character command, one more byte, then the XOR of
                    // bytes 1 to 3. A bad check logs "?".
                    const bool certo = quadro_[4] == ou_exclusivo(quadro_.substr(1, 3));
                    const std::string cmd = certo ? quadro_.substr(1, 2) : "?";
                    comandos_.push_back(cmd);
                    // "01" enables and "06" disables.
                    if (cmd == "01" || cmd == "06") habilitado_ = cmd == "01";
                    quadro_.clear();
                }
            } else if (c == 0x02) {
                quadro_ = c;
            } else if (c == 'E' || c == 'D') {
                comandos_.emplace_back(1, c);
                // 'E' enables and 'D' disables, logged as the letter itself.
                habilitado_ = c == 'E';
            } else {
                comandos_.push_back("solto " + hex2(static_cast<uint8_t>(c)));
            }
        }
    }
}

std::vector<std::string> Leitor::comandos() const {
    std::lock_guard<std::mutex> t(trava_);
    return comandos_;
}

bool Leitor::espera_comandos(size_t n, int prazo_ms) {
    return espera_que([&] { return comandos().size() >= n; }, prazo_ms);
}

bool Leitor::habilitado() const {
    std::lock_guard<std::mutex> t(trava_);
    return habilitado_;
}

void Leitor::envia(std::string_view bytes) {
    std::lock_guard<std::mutex> t(trava_);
    a_enviar_.emplace_back(bytes);
}

bool Leitor::espera_envio(int prazo_ms) {
    return espera_que(
        [&] {
            std::lock_guard<std::mutex> t(trava_);
            return a_enviar_.empty() && !enviando_;
        },
        prazo_ms);
}

}  // namespace pvbancada

// The simulated keyboard controller behind the peripheral layer's port module, with the keyboard display that
// its writes drive.
#include "pvtest_i8042.h"

#include <cstring>
#include <deque>

#include "periph_internal.h"

namespace i8042 {

namespace {

// The one simulated controller. reinicia replaces it whole, including queued output and recorded
// writes.
struct Estado {
    Modelo modelo = Modelo::Controlador;
    bool permite = true;
    int pedidos = 0;
    // Status reads still to report busy. A negative count reports busy on every read, since only
    // positive counts go down.
    int ocupado = 0;
    int leituras = 0;
    int leituras_dados = 0;
    std::deque<uint8_t> saida;
    std::vector<uint8_t> reset;
    std::vector<Escrita> escritas;
    char visor[80];
    int cursor = 0;
    bool ligado = false;
    // The display's decoder.
    bool interface_desabilitada = false;
    bool depois_de_a0 = false;
    bool em_texto = false;
    bool depois_de_db = false;
    int argumentos = 0;   // column and line still to come
    int coluna = 0;

    Estado() { std::memset(visor, ' ', sizeof visor); }
};

Estado &e() {
    static Estado estado;
    return estado;
}

// The cursor wraps, so a character written at cell 79 leaves it at 0.
void escreve(char c) {
    e().visor[e().cursor] = c;
    e().cursor = (e().cursor + 1) % 80;
}

void limpa() {
    std::memset(e().visor, ' ', sizeof e().visor);
    e().cursor = 0;
}

void comando_visor(uint8_t c) {
    if (c >= 0x80) {
        const int linha = (c - 0x80) / 0x40, col = (c - 0x80) % 0x40;
        if (linha < 2 && col < 40) e().cursor = linha * 40 + col;
    } else if (c == 0x01) {
        limpa();
    } else if (c == 0x0C) {
        e().ligado = true;
    } else if (c == 0x08) {
        e().ligado = false;
    }
}

// 0xA0 makes the next byte a display command. 0x08 starts text, written as is until 0x09, so a
// 0xA0 inside text is a character. Other bytes outside these states are ignored.
void dado_controlador(uint8_t b) {
    Estado &s = e();
    if (s.depois_de_a0) {
        s.depois_de_a0 = false;
        comando_visor(b);
    } else if (s.em_texto) {
        if (b == 0x09) s.em_texto = false;
        else escreve(static_cast<char>(b));
    } else if (b == 0xA0) {
        s.depois_de_a0 = true;
    } else if (b == 0x08) {
        s.em_texto = true;
    }
}

void dado_ps2(uint8_t b) {
    Estado &s = e();
    if (s.argumentos == 2) {
        s.coluna = b;
        s.argumentos = 1;
        return;
    }
    if (s.argumentos == 1) {
        s.argumentos = 0;
        if (s.coluna >= 1 && s.coluna <= 40 && b >= 1 && b <= 2) s.cursor = (b - 1) * 40 + s.coluna - 1;
        return;
    }
    // After 0xDB only 0xD4 has an effect, clearing the display; any other byte is dropped.
    if (s.depois_de_db) {
        s.depois_de_db = false;
        if (b == 0xD4) limpa();
        return;
    }
    switch (b) {
        case 0xFB: case 0xE7: s.ligado = true; return;
        case 0xFC: case 0xE8: s.ligado = false; return;
        case 0xDB: s.depois_de_db = true; return;
        case 0x09: case 0xD6: s.argumentos = 2; return;
        case 0x0C: case 0x01: limpa(); return;
        default: break;
    }
    if (s.modelo == Modelo::Ps2Linha && b >= 0x80 && b < 0xC0 + 40) {
        s.cursor = b >= 0xC0 ? 40 + b - 0xC0 : b - 0x80;
        return;
    }
    if (b >= 0x20 && b < 0x7F) escreve(static_cast<char>(b));
}

}  // namespace

void reinicia(Modelo modelo) {
    e() = Estado();
    e().modelo = modelo;
}

void permite(bool sim) { e().permite = sim; }
int pedidos_de_permissao() { return e().pedidos; }
void ocupado(int leituras) { e().ocupado = leituras; }
int leituras_de_status() { return e().leituras; }
int leituras_de_dados() { return e().leituras_dados; }
void saida(const std::vector<uint8_t> &bytes) { e().saida.insert(e().saida.end(), bytes.begin(), bytes.end()); }
void responde_reset(const std::vector<uint8_t> &bytes) { e().reset = bytes; }
std::vector<Escrita> escritas() { return e().escritas; }

std::vector<uint8_t> dados() {
    std::vector<uint8_t> r;
    for (const Escrita &w : e().escritas) {
        if (w.porta == pvperiph::kPortaDados) r.push_back(w.valor);
    }
    return r;
}

void esquece_escritas() { e().escritas.clear(); }
std::string visor() { return std::string(e().visor, sizeof e().visor); }
int cursor() { return e().cursor; }
bool ligado() { return e().ligado; }

}  // namespace i8042

namespace pvperiph {

bool io_permissao() {
    ++i8042::e().pedidos;
    return i8042::e().permite;
}

// A command-port read gives status: bit 0 while output waits, bit 1 while busy. With ocupado(2),
// two status reads report busy and the third does not. An empty data read gives 0.
uint8_t io_le(uint16_t porta) {
    i8042::Estado &s = i8042::e();
    if (porta == kPortaComando) {
        ++s.leituras;
        uint8_t status = s.saida.empty() ? 0 : 0x01;
        if (s.ocupado != 0) {
            status |= 0x02;
            if (s.ocupado > 0) --s.ocupado;
        }
        return status;
    }
    ++s.leituras_dados;
    if (s.saida.empty()) return 0;
    const uint8_t b = s.saida.front();
    s.saida.pop_front();
    return b;
}

void io_escreve(uint16_t porta, uint8_t valor) {
    i8042::Estado &s = i8042::e();
    s.escritas.push_back(i8042::Escrita{porta, valor});
    if (porta == kPortaComando) {
        // Any command other than 0xAD clears the flag again.
        s.interface_desabilitada = valor == 0xAD;
        return;
    }
    // Each 0xFF queues the reset reply again, and the byte still goes on to the display decoder.
    if (valor == 0xFF && !s.reset.empty()) s.saida.insert(s.saida.end(), s.reset.begin(), s.reset.end());
    if (s.modelo == i8042::Modelo::Controlador) i8042::dado_controlador(valor);
    else i8042::dado_ps2(valor);
}

}  // namespace pvperiph

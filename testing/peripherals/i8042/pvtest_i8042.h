// A simulated PC keyboard controller (8042) in place of the peripheral layer's I/O ports, for the tests that
// link the layer's kit: the port permission, a controller that stays busy for a number of status reads, bytes
// waiting at the data port, answers to a keyboard reset, every write, and a model of the display on the
// keyboard that those writes drive (the controller display of types 1, 2 and 15, or a PS/2 keyboard display).
#ifndef PVTEST_I8042_H
#define PVTEST_I8042_H

#include <cstdint>
#include <string>
#include <vector>

namespace i8042 {

enum class Modelo {
    Controlador,  // ctl: 0xAD, 0xA0 and a display command, 0xAE; text between 0x08 and 0x09
    Ps2,          // 0xFB/0xE7 on, 0xFC/0xE8 off, 0xDB and a command, 0x09 or 0xD6 with column and line
    Ps2Linha,     // as Ps2, and 0x80 + column - 1 (line 1) or 0xC0 + column - 1 (line 2) for the cursor
};

struct Escrita {
    uint16_t porta;
    uint8_t valor;
    bool operator==(const Escrita &o) const { return porta == o.porta && valor == o.valor; }
};

// A controller just powered: permission granted, idle, nothing waiting, no answers, blank display, empty journal.
void reinicia(Modelo modelo = Modelo::Controlador);
void permite(bool sim);
int pedidos_de_permissao();
// The next n status reads show the controller busy (-1: always).
void ocupado(int leituras);
int leituras_de_status();
int leituras_de_dados();
// Bytes waiting at the data port (status bit 0 set while there are).
void saida(const std::vector<uint8_t> &bytes);
// What the keyboard answers to a reset byte (0xFF) written to the data port.
void responde_reset(const std::vector<uint8_t> &bytes);
std::vector<Escrita> escritas();
// Only the data-port writes.
std::vector<uint8_t> dados();
void esquece_escritas();

// The display model: 80 cells, the cursor, and whether it is switched on (on a PS/2 display: enabled).
std::string visor();
int cursor();
bool ligado();

}  // namespace i8042

#endif

// The lamps a simulated signal-light library keeps (red, yellow, green, each lit or not) and whether its device
// is open, described as "vermelho=%d amarelo=%d verde=%d aberto=%d". Hidden inside each stand-in.
#ifndef SINALIZSIM_LAMPADAS_H
#define SINALIZSIM_LAMPADAS_H

#include <string>

#pragma GCC visibility push(hidden)

namespace sinalizsim {

struct Lampadas {
    bool vermelho = false, amarelo = false, verde = false, aberto = false;
    std::string texto;
    const char *descreve() {
        texto = "vermelho=" + std::to_string(vermelho) + " amarelo=" + std::to_string(amarelo) +
                " verde=" + std::to_string(verde) + " aberto=" + std::to_string(aberto);
        return texto.c_str();
    }
};

inline Lampadas &lampadas() {
    static Lampadas l;
    return l;
}
inline void reinicia() { lampadas() = Lampadas{}; }
inline const char *estado() { return lampadas().descreve(); }

}  // namespace sinalizsim

#pragma GCC visibility pop

#endif

// The stand-in of libftdi (built as libftdi.so.1, so that it takes the place of the real library when
// preloaded), prefix FTSIM: a device found or not, the bit-bang bytes it was sent with the moment of each (in
// milliseconds of the process's clock, faked or not), every call journaled.
#include <ftdi.h>
#include <sys/time.h>

#include <string>

#include "simdiario.h"

using simdiario::Chamada;

namespace {

struct Estado {
    bool presente = true;
    bool aberto = false;
    std::string bytes;     // the bit-bang bytes in order
    std::string instantes; // "%lld," per byte
};

Estado &estado() {
    static Estado e;
    return e;
}

void reinicia_proprio() { estado() = Estado{}; }

const char *estado_proprio() {
    static std::string t;
    t = "aberto=" + std::to_string(estado().aberto);
    return t.c_str();
}

}  // namespace

SIMDIARIO_CONTROLE(FTSIM, reinicia_proprio, estado_proprio)

extern "C" {

// Whether a device 0403:6001 is plugged in (it is after FTSIM_reinicia).
__attribute__((visibility("default"))) void FTSIM_presente(int sim) { estado().presente = sim != 0; }
// The bytes sent, and the moments they were sent as "ms,ms,...".
__attribute__((visibility("default"))) const char *FTSIM_bytes(void) { return estado().bytes.c_str(); }
__attribute__((visibility("default"))) const char *FTSIM_instantes(void) { return estado().instantes.c_str(); }

int ftdi_init(struct ftdi_context *ftdi) {
    Chamada c("ftdi_init");
    int r = 0;
    if (!c.falhou(&r)) *ftdi = ftdi_context{};
    return c.fim(r);
}

void ftdi_deinit(struct ftdi_context *) {
    Chamada c("ftdi_deinit");
    c.fim(0);
}

int ftdi_usb_open(struct ftdi_context *, int vendor, int product) {
    Chamada c("ftdi_usb_open");
    c.inteiro(vendor).inteiro(product);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // libftdi's code for a device that was not found.
    if (!estado().presente || vendor != 0x0403 || product != 0x6001) return c.fim(-3);
    estado().aberto = true;
    return c.fim(0);
}

int ftdi_usb_close(struct ftdi_context *) {
    Chamada c("ftdi_usb_close");
    int r = 0;
    if (!c.falhou(&r)) estado().aberto = false;
    return c.fim(r);
}

int ftdi_set_bitmode(struct ftdi_context *, unsigned char bitmask, unsigned char mode) {
    Chamada c("ftdi_set_bitmode");
    c.inteiro(bitmask).inteiro(mode);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // libftdi's code for a device that is not open.
    if (!estado().aberto) return c.fim(-2);
    timeval t = {};
    gettimeofday(&t, nullptr);
    estado().bytes += static_cast<char>(bitmask);
    estado().instantes += std::to_string(static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000) + ",";
    return c.fim(0);
}

}  // extern "C"

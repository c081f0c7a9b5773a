// Back end 1: the FTDI chip in bit-bang mode, the lamps on bits 0 (red), 1 (yellow) and 2 (green) of a byte
// whose upper four bits stay set, each device operation spaced by "RETARDO" of "ZSINALIZ_DOZEZARU_FTDI.CFG".
#include <ftdi.h>
#include <unistd.h>

#include <cstdlib>

#include "pvdict.h"
#include "sinaliz_internal.h"

namespace sinaliz {

namespace {

constexpr const char *kArquivo = "ZSINALIZ_DOZEZARU_FTDI.CFG";
// USB vendor and product IDs passed to ftdi_usb_open.
constexpr int kVendor = 0x0403;
constexpr int kProduto = 0x6001;
// Upper four bits set and the three lamp bits clear, so all lights are off.
constexpr unsigned char kApagadas = 0xF0;
// An open result of -5 is not treated as a failure: start goes on to set the bit mode.
constexpr int kAchadoNaoTomado = -5;
// RETARDO is clamped to the range 0 to 5000 ms.
constexpr long kMaxRetardo = 5000;

// decidido makes habilitado read the file only once; prazo_ms is the earliest time for the next
// device operation; contexto records a live ftdi_init.
struct Estado {
    bool decidido;
    bool habilitado;
    long retardo_ms;
    long long prazo_ms;
    bool contexto;
    unsigned char byte;
    ftdi_context ftdi;
};
Estado g = {};

// Decided once per process: the file enables the back end and gives the spacing.
bool habilitado() {
    if (g.decidido) return g.habilitado;
    g.decidido = true;
    g.retardo_ms = 1000;
    // A missing file disables the back end for the rest of the process, because decidido is
    // already set.
    if (access(kArquivo, F_OK) != 0) {
        loga("DOZEZARUFTDI(%s):sem acesso.", kArquivo);
        return false;
    }
    g.habilitado = true;
    if (ZDIC *d = ZDIC_constroi()) {
        ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
        ZDIC_le_de_arquivo(d, kArquivo);
        // A non-numeric RETARDO reads as 0, meaning no spacing; an absent key keeps 1000.
        if (const char *v = ZDIC_recupera(d, "RETARDO")) g.retardo_ms = std::atol(v);
        ZDIC_destroi(d);
    }
    if (g.retardo_ms > kMaxRetardo) g.retardo_ms = kMaxRetardo;
    if (g.retardo_ms < 0) g.retardo_ms = 0;
    loga("DOZEZARUFTDI(%s):com acesso(%ldms).", kArquivo, g.retardo_ms);
    return true;
}

void marca() { g.prazo_ms = agora_ms() + g.retardo_ms; }
// Waits until the mark left by the last operation, so each device operation follows the previous
// one by at least retardo_ms.
void espera() {
    if (g.retardo_ms > 0) espera_ate(g.prazo_ms);
}

bool envia(const char *etapa) {
    const int r = ftdi_set_bitmode(&g.ftdi, g.byte, BITMODE_BITBANG);
    if (r < 0) loga("%s.ftdi_set_bitmode():%d", etapa, r);
    return r >= 0;
}

void libera() {
    if (g.contexto) ftdi_deinit(&g.ftdi);
    g.contexto = false;
}

bool inicia(const unsigned char *) {
    if (!habilitado()) return false;
    // Marking and then waiting makes start pause for the full spacing before reopening; libera
    // drops any context left from an earlier start.
    marca();
    espera();
    libera();
    int r = ftdi_init(&g.ftdi);
    if (r < 0) {
        loga("ZSINALIZ_iniciou.ftdi_init():%d", r);
        return false;
    }
    g.contexto = true;
    r = ftdi_usb_open(&g.ftdi, kVendor, kProduto);
    if (r < 0 && r != kAchadoNaoTomado) {
        loga("ZSINALIZ_iniciou.ftdi_usb_open():%d", r);
        libera();
        return false;
    }
    g.byte = kApagadas;
    const bool ok = envia("ZSINALIZ_iniciou");
    marca();
    return ok;
}

bool comando(int cor, bool acende) {
    if (!habilitado() || !g.contexto) return false;
    // Colour 1 is bit 0, 2 is bit 1 and 3 is bit 2: lighting green on 0xF0 gives 0xF4, and turning
    // it off gives 0xF0 again.
    const unsigned char bit = static_cast<unsigned char>(1u << (cor - 1));
    g.byte = acende ? (g.byte | bit) : (g.byte & static_cast<unsigned char>(~bit));
    espera();
    const bool ok = envia("ZSINALIZ_executou");
    marca();
    return ok;
}

bool finaliza() {
    if (!habilitado() || !g.contexto) return false;
    espera();
    g.byte = kApagadas;
    envia("ZSINALIZ_finalizou");
    marca();
    espera();
    // The device is closed one spacing after the off byte; finishing reports success even when
    // sending that byte failed.
    const int r = ftdi_usb_close(&g.ftdi);
    if (r < 0) loga("ZSINALIZ_finalizou.ftdi_usb_close():%d", r);
    libera();
    return true;
}

// Nothing is left to release, because finaliza already closed the device and freed the context.
void encerra() {}

}  // namespace

const Backend kFtdi = {inicia, comando, finaliza, encerra};

}  // namespace sinaliz

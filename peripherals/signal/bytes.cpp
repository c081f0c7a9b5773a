// Back ends 3 and 4: lamps driven by single bytes over a serial device, the digit bytes of "/dev/ttyUSB0" at
// 300 baud, and the Arduino's toggling bytes at 9600 baud on the device of "ZSINALIZ_DOZEZARU_ARDUINO.CFG".
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "pvdict.h"
#include "sinaliz_internal.h"

namespace sinaliz {

namespace {

constexpr size_t kMaxDispositivo = 48;

void fecha(int *fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

bool so_digitos(const char *v) {
    if (v == nullptr || *v == '\0') return false;
    for (const char *p = v; *p != '\0'; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

// ---- Back end 3.

int g_digitos = -1;

bool inicia_digitos(const unsigned char *) {
    fecha(&g_digitos);
    g_digitos = abre_serial("/dev/ttyUSB0", O_RDWR, B300);
    if (g_digitos < 0) return false;
    escreve(g_digitos, "246", 3);
    return true;
}

bool comando_digitos(int cor, bool acende) {
    // Red "5" on "6" off, yellow "3" on "4" off, green "1" on "2" off.
    static const char kLiga[] = {0, '5', '3', '1'};
    const char byte = static_cast<char>(kLiga[cor] + (acende ? 0 : 1));
    escreve(g_digitos, &byte, 1);
    return true;
}

bool finaliza_digitos() {
    escreve(g_digitos, "246", 3);
    return true;
}

void encerra_digitos() { fecha(&g_digitos); }

// ---- Back end 4.

struct Arduino {
    bool lido;
    int modelo;
    char dispositivo[kMaxDispositivo + 1];
    int fd;
    bool acesa[4];
};
Arduino g_a = {false, 0, "", -1, {}};

void le_arduino() {
    g_a.lido = true;
    std::strcpy(g_a.dispositivo, "/dev/ttyUSB0");
    if (ZDIC *d = ZDIC_constroi()) {
        ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
        ZDIC_le_de_arquivo(d, "ZSINALIZ_DOZEZARU_ARDUINO.CFG");
        const char *v = ZDIC_recupera(d, "linux_device");
        if (v != nullptr && std::strlen(v) <= kMaxDispositivo) std::strcpy(g_a.dispositivo, v);
        v = ZDIC_recupera(d, "modelo");
        if (so_digitos(v)) g_a.modelo = std::atoi(v);
        ZDIC_destroi(d);
    }
    loga("DOZEZARUARDU:modelo=%d linux_device=%s.", g_a.modelo, g_a.dispositivo);
}

void apaga_arduino() {
    escreve(g_a.fd, "0", 1);
    for (bool &a : g_a.acesa) a = false;
}

bool inicia_arduino(const unsigned char *) {
    if (!g_a.lido) le_arduino();
    fecha(&g_a.fd);
    g_a.fd = abre_serial(g_a.dispositivo, O_RDWR, B9600);
    if (g_a.fd < 0) return false;
    apaga_arduino();
    return true;
}

// The device toggles a colour at each of its bytes: red "3", yellow "2", green "1".
bool comando_arduino(int cor, bool acende) {
    if (cor < ZSINALIZ_VERMELHO || cor > ZSINALIZ_VERDE) return true;
    const char byte = static_cast<char>('0' + (4 - cor));
    if (g_a.modelo == 1) {
        // One colour at a time.
        if (!acende) {
            apaga_arduino();
            return true;
        }
        if (!g_a.acesa[cor]) escreve(g_a.fd, &byte, 1);
        for (bool &a : g_a.acesa) a = false;
        g_a.acesa[cor] = true;
        return true;
    }
    if (acende != g_a.acesa[cor]) {
        escreve(g_a.fd, &byte, 1);
        g_a.acesa[cor] = acende;
    }
    return true;
}

bool finaliza_arduino() {
    apaga_arduino();
    return true;
}

void encerra_arduino() { fecha(&g_a.fd); }

}  // namespace

const Backend kDigitos = {inicia_digitos, comando_digitos, finaliza_digitos, encerra_digitos};
const Backend kArduino = {inicia_arduino, comando_arduino, finaliza_arduino, encerra_arduino};

}  // namespace sinaliz

// The PIN pad: on a serial port of its own, on the keyboard controller, on a PS/2 keyboard, or inside a serial
// POS keyboard; switched on and off around a PIN entry and read key by key.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "periph_internal.h"

namespace {

// ZPIN_configura accepts types 0..9.
constexpr int kMaxTipo = 9;

// Received byte -> key code, for the pads that send their own bytes.
constexpr uint8_t kCodigos[12] = {9, 19, 29, 39, 49, 59, 69, 79, 89, 109, 99, 119};
// Byte tables for type 1 and for types 3 and 8, index-aligned with kCodigos: 'R' on type 1 is
// index 1 and gives 19, and '#' on types 3 and 8 gives 119.
constexpr char kBytesTipo1[12] = {'b', 'R', 'J', 'a', 'Q', 'I', 'd', 'T', 'L', 'P', '`', 'H'};
constexpr char kBytesTipos3e8[12] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*', '#'};

// velocidade and bits go to nSERIALconf as the serial layer's codes; DTR and RTS are raised after
// the reset.
void abre_serial(int porta, int velocidade, int bits) {
    nSERIALconf(porta, velocidade, 1, 0, bits, 0);
    n_ativaSERIAL(porta);
    nSERIALreset(porta);
    nSERIALativaDTR(porta);
    nSERIALmodoRTS(porta, 0);
    nSERIALativaRTS(porta);
    nSERIALiniciaTX(porta);
    nSERIALiniciaRX(porta);
}

// Drops DTR and RTS after the reset.
void fecha_serial(int porta) {
    nSERIALreset(porta);
    nSERIALdesativaDTR(porta);
    nSERIALmodoRTS(porta, 0);
    nSERIALdesativaRTS(porta);
    nSERIALiniciaTX(porta);
    nSERIALiniciaRX(porta);
}

// Four changes of the tenths digit of the process clock: 300 to 400 ms.
void quatro_decimos() {
    int64_t decimo = pvperiph::agora_ms() / 100;
    for (int vistos = 0; vistos < 4;) {
        const int64_t agora = pvperiph::agora_ms() / 100;
        if (agora != decimo) {
            decimo = agora;
            ++vistos;
        }
    }
}

// The pause comes first; the byte goes out with the controller disabled, and the controller is
// enabled again afterwards.
void controlador(int byte) {
    quatro_decimos();
    TECPC_desabilita();
    TECPC_outbyte(byte);
    TECPC_habilita();
}

// A decimal number, possibly signed; false for anything else.
bool numero(const char *token, long *valor) {
    // "12" and "-3" are numbers; "", "12a" and a null token are not.
    if (token == nullptr || *token == '\0') return false;
    char *fim = nullptr;
    *valor = std::strtol(token, &fim, 10);
    return fim != token && *fim == '\0';
}

// Types 1, 3 and 8 open or close their own port. Type 4 first drains the customer display and,
// when switching on, also pauses.
void liga_desliga(bool liga) {
    const int porta = ZPIN_porta;
    switch (ZPIN_tipo) {
        case 1:
            if (liga) abre_serial(porta, 4, 7);
            else fecha_serial(porta);
            break;
        case 2: controlador(liga ? 0xA3 : 0xA4); break;
        case 3:
            if (liga) abre_serial(porta, 5, 8);
            else fecha_serial(porta);
            break;
        case 4:
            ZVIS_flush();
            if (liga) quatro_decimos();
            break;
        case 5:
        case 6: GertecSerial_env_esc_byte(porta, liga ? 'B' : 'C'); break;
        case 7: pvperiph::envia_quadro(porta, liga ? "Z60" : "Z61", 3); break;
        case 8:
            if (liga) abre_serial(porta, 4, 8);
            else fecha_serial(porta);
            break;
        case 9: KT44Serial_env_um_byte(porta, liga ? 0xA3 : 0xA4); break;
        default: break;
    }
}

}  // namespace

extern "C" {

// At most 20 characters are read, and strtok_r skips empty fields, so ",3" is type 3. Types 2 and
// 4 get port -1, and other nonzero types get a port 1..8 or else 2, so "3,9" is type 3 on port 2.
// Type 0 leaves the port as it was.
int ZPIN_configura(const char *texto) {
    if (texto == nullptr) return 0;
    char copia[21];
    std::strncpy(copia, texto, sizeof copia - 1);
    copia[sizeof copia - 1] = '\0';
    char *resto = nullptr;
    const char *primeiro = strtok_r(copia, ",", &resto);
    const char *segundo = strtok_r(nullptr, ",", &resto);
    long tipo = 0;
    if (!numero(primeiro, &tipo) || tipo < 0 || tipo > kMaxTipo) return 1;
    ZPIN_tipo = static_cast<unsigned>(tipo);
    if (tipo == 2 || tipo == 4) {
        ZPIN_porta = -1;
    } else if (tipo != 0) {
        long porta = 0;
        ZPIN_porta = numero(segundo, &porta) && porta >= 1 && porta <= 8 ? static_cast<int>(porta) : 2;
    }
    // Serial-keyboard types program the keyboard's port with their kind.
    switch (tipo) {
        case 5: TecSerial_programa_porta(ZPIN_porta, 1); break;
        case 6: TecSerial_programa_porta(ZPIN_porta, 2); break;
        case 7: TecSerial_programa_porta(ZPIN_porta, 3); break;
        case 9: TecSerial_programa_porta(ZPIN_porta, 4); break;
        default: break;
    }
    return 0;
}

int ZPIN_habilita(void) {
    liga_desliga(true);
    return 0;
}

int ZPIN_desabilita(void) {
    liga_desliga(false);
    return 0;
}

// Reads one byte per call on types 1, 3 and 8; a byte not in the type's table gives 0.
int ZPIN_veio_tecla(uint8_t *tecla) {
    const char *bytes = nullptr;
    if (ZPIN_tipo == 1) bytes = kBytesTipo1;
    else if (ZPIN_tipo == 3 || ZPIN_tipo == 8) bytes = kBytesTipos3e8;
    else return 0;
    const int b = nSERIALleRX(ZPIN_porta);
    if (b < 0) return 0;
    for (int i = 0; i < 12; ++i) {
        if (static_cast<uint8_t>(bytes[i]) == b) {
            if (tecla != nullptr) *tecla = kCodigos[i];
            return 1;
        }
    }
    return 0;
}

}  // extern "C"

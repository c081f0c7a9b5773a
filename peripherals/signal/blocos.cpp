// Back end 6: 10-byte blocks (STX "C6", lamp digit, state digit, "0100", ETX) written directly to the device of
// "ZSINALIZ.CFG" or queued on a port of the serial layer; the lights go off green, yellow, red, 175 ms apart.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "pvdict.h"
#include "pvserial.h"
#include "sinaliz_internal.h"

namespace sinaliz {

namespace {

// Longest device path kept; a longer linux_device value is ignored and the default path stays.
constexpr size_t kMaxDispositivo = 48;
// Pause between two off blocks in apaga_todas.
constexpr int kPausaMs = 175;
// Upper bound for one block to be queued and drained on the serial port; past it envia_bloco gives
// up and logs the timeout.
constexpr long long kPrazoEnvioMs = 10000;
// Used when inicia gets no record: port 6, speed code 7, parity code 0, 8 data bits, stop-bit code
// 1.
constexpr unsigned char kLinhaPadrao[ZSINALIZ_TAM_LINHA] = {0, 6, 7, 0, 8, 1};

// Process-wide state of this back end: fd serves only the direct path, porta_configurada only the
// serial path, and -1 in either means nothing set up yet.
struct Estado {
    unsigned char linha[ZSINALIZ_TAM_LINHA];
    char dispositivo[kMaxDispositivo + 1];
    bool direto;
    int fd;
    int porta_configurada;
    // Indexed by colour 1 to 3; slot 0 is unused.
    bool acesa[4];
};
Estado g = {{}, "", false, -1, -1, {}};

bool so_digitos(const char *v) {
    if (v == nullptr || *v == '\0') return false;
    for (const char *p = v; *p != '\0'; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

// Resets the defaults on every call, so keys missing from the file fall back to "/dev/ttyUSB0" and
// the serial path.
void le_configuracao() {
    std::strcpy(g.dispositivo, "/dev/ttyUSB0");
    g.direto = false;
    if (ZDIC *d = ZDIC_constroi()) {
        ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
        ZDIC_le_de_arquivo(d, "ZSINALIZ.CFG");
        const char *v = ZDIC_recupera(d, "linux_device");
        if (v != nullptr && std::strlen(v) <= kMaxDispositivo) std::strcpy(g.dispositivo, v);
        v = ZDIC_recupera(d, "conexao_usb");
        // Direct only when conexao_usb is all digits and equals 1: "01" qualifies, while "1 " or a
        // missing key does not.
        g.direto = so_digitos(v) && std::atoi(v) == 1;
        ZDIC_destroi(d);
    }
}

int porta() { return g.linha[1]; }

bool configura() {
    if (g.direto) {
        // The device is opened once and kept open until encerra.
        if (g.fd >= 0) return true;
        // Covers an empty linux_device value, which le_configuracao copies as it is.
        const char *caminho = g.dispositivo[0] != '\0' ? g.dispositivo : "/dev/ttyUSB0";
        g.fd = open(caminho, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        loga("ZSINALIZ_CFG: linux_device=%s|porta_configurada=%d.", caminho, g.porta_configurada);
        return g.fd >= 0;
    }
    const int p = porta();
    // porta_configurada starts at -1, so the first call always sets the port up; later calls do so
    // only when the record names another port.
    if (p != g.porta_configurada) {
        // The record's order is speed, parity, data bits, stop bits; the layer's is speed, stop, parity, bits.
        nSERIALconf(p, g.linha[2], g.linha[5], g.linha[3], g.linha[4], 0);
        n_ativaSERIAL(p);
        nSERIALreset(p);
        nSERIALativaDTR(p);
        nSERIALmodoRTS(p, 0);
        nSERIALativaRTS(p);
        nSERIALiniciaTX(p);
        nSERIALiniciaRX(p);
        loga("ZSINALIZ_CFG: COM%d,%d.", p, g.linha[2]);
        g.porta_configurada = p;
    }
    // Checked on every call, even when no setup was needed: the port is usable only when
    // SERIPC_nao_pode gives 0.
    return SERIPC_nao_pode(p) == 0;
}

bool envia_bloco(const unsigned char *bloco) {
    if (!configura()) return false;
    if (g.direto) {
        if (write(g.fd, bloco, 10) <= 0) {
            loga("envia_bloco(), falhou.");
            return false;
        }
        return true;
    }
    const int p = porta();
    const long long prazo = agora_ms() + kPrazoEnvioMs;
    unsigned char *dados = const_cast<unsigned char *>(bloco);
    int resta = 10;
    // Queued, then sent out before the caller goes on, so that the pauses between blocks reach the lamp.
    for (;;) {
        // While bytes remain they are handed to the layer each turn, and 2 means failure; once
        // resta is 0, the loop only waits for nSERIALstatusTX to report 0.
        const int r = resta > 0 ? nSERIALbloco(p, &dados, &resta) : 0;
        if (r == 2) {
            loga("envia_bloco(), falhou.");
            return false;
        }
        if (resta == 0 && nSERIALstatusTX(p) == 0) return true;
        if (agora_ms() >= prazo) {
            loga("envia_bloco(), estourou o tempo.");
            return false;
        }
        // The layer's scheduler runs about once a millisecond so that it can move the queued
        // bytes.
        SERIPC_escalador();
        espera_ate(agora_ms() + 1);
    }
}

// The lamp digit is '0' + (4 - cor): red 1 gives '3', yellow 2 gives '2', green 3 gives '1'; the
// state digit is '1' for on and '0' for off.
bool envia(int cor, bool acende) {
    // Lamp digits: "1" green, "2" yellow, "3" red.
    const unsigned char bloco[10] = {0x02, 'C', '6', static_cast<unsigned char>('0' + (4 - cor)),
                                     static_cast<unsigned char>(acende ? '1' : '0'), '0', '1', '0', '0', 0x03};
    return envia_bloco(bloco);
}

bool apaga_todas() {
    // Every colour is sent even after a failure, because ok is combined after the call; each
    // recorded flag is cleared whether or not its block went out.
    bool ok = envia(ZSINALIZ_VERDE, false);
    g.acesa[ZSINALIZ_VERDE] = false;
    espera_ate(agora_ms() + kPausaMs);
    ok = envia(ZSINALIZ_AMARELO, false) && ok;
    g.acesa[ZSINALIZ_AMARELO] = false;
    espera_ate(agora_ms() + kPausaMs);
    ok = envia(ZSINALIZ_VERMELHO, false) && ok;
    g.acesa[ZSINALIZ_VERMELHO] = false;
    return ok;
}

bool inicia(const unsigned char *linha) {
    std::memcpy(g.linha, linha != nullptr ? linha : kLinhaPadrao, sizeof g.linha);
    le_configuracao();
    if (!configura()) return false;
    // The result of turning the lights off is not checked: start succeeds once the device or port
    // is ready.
    apaga_todas();
    return true;
}

bool comando(int cor, bool acende) {
    if (acende) {
        // Lighting a colour already recorded as lit sends nothing; turning off always sends, with
        // the flag cleared first.
        if (g.acesa[cor]) return true;
        if (!envia(cor, true)) return false;
        g.acesa[cor] = true;
        return true;
    }
    g.acesa[cor] = false;
    return envia(cor, false);
}

bool finaliza() {
    // Reports success whatever the off blocks' outcome.
    apaga_todas();
    return true;
}

// Only the direct device is closed; porta_configurada is kept, so a later start on the same port
// skips the serial setup.
void encerra() {
    if (g.fd >= 0) close(g.fd);
    g.fd = -1;
}

}  // namespace

const Backend kBlocos = {inicia, comando, finaliza, encerra};

}  // namespace sinaliz

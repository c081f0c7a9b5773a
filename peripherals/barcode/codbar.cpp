// The scanners' life: installation, enabling with the scanner's own commands, the polling step with flow
// control, the transfer of a code and the dump of what a port received.
#include <cstring>

#include "barcode_internal.h"
#include "pvperiph.h"
#include "pvserial.h"

// Read by instala: its low byte becomes the channel of the scanner being installed, so it must be
// set before each install call.
int CODBAR_canal = 0;
// Every installation overwrites this with kTeclaFim; CODBAR_escalador hands this value back as the
// key when a scanner has a result.
uint8_t CODBAR_tecla_fim = 238;
int CODBAR_reporta_erro = 0;
// When set, this decides instead of CODBAR_pode_aceitar whether flow control may raise RTS again;
// nonzero means yes.
int (*CODBAR_pf_pode)(void) = nullptr;
uint8_t CODBAR_info[6] = {};

namespace pvbarcode {

Leitor g_leitores[kLeitores];

}  // namespace pvbarcode

using namespace pvbarcode;

namespace {

constexpr uint8_t kTeclaFim = 238;
// Copied whole when an installation gets no record.
constexpr uint8_t kPadrao[CODBAR_TAM_CFG] = {7, 3, 0, 0, 8, 0, 0x0D, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Channels 10 to 16 are handled without the serial port; every other channel number is a port.
bool serial(const Leitor &l) { return l.canal < 10 || l.canal > 16; }
// The low two bits of the flags byte: 0 means no flow control, 2 watches DSR, and 1 or 3 watch
// CTS, as controla_fluxo reads them.
int fluxo(const Leitor &l) { return l.cfg[CODBAR_CFG_FLAGS] & 0x03; }

void instala(int n, const void *cfg, size_t tamanho) {
    if (n < 0 || n >= kLeitores) return;
    Leitor &l = g_leitores[n];
    CODBAR_tecla_fim = kTeclaFim;
    // nCODBAR_instala passes 8 for a caller's record, so only its first 8 bytes are copied and the
    // rest of cfg keeps what it held before.
    if (cfg != nullptr) std::memcpy(l.cfg, cfg, tamanho);
    else std::memcpy(l.cfg, kPadrao, sizeof kPadrao);
    l.canal = CODBAR_canal & 0xFF;
    l.instalado = true;
    // Installing, even a second time, leaves the scanner disabled until a habilita call.
    l.habilitado = false;
}

void transmite(int porta, uint8_t b) {
    // Busy-waits while the port answers 1, with no time limit.
    while (nSERIALtransm(porta, b) == 1) {
    }
}

void configura_porta(const Leitor &l) {
    const int porta = l.canal;
    // Two bytes, low byte first, read as a signed 16-bit value.
    const int stop = static_cast<int16_t>(l.cfg[CODBAR_CFG_STOP] | l.cfg[CODBAR_CFG_STOP + 1] << 8);
    nSERIALconf(porta, l.cfg[CODBAR_CFG_BAUD], stop, l.cfg[CODBAR_CFG_PARIDADE], l.cfg[CODBAR_CFG_BITS], 0);
    n_ativaSERIAL(porta);
    nSERIALmodoRTS(porta, 0);
    nSERIALativaDTR(porta);
    nSERIALerro(porta, 1);
    nSERIALreset(porta);
}

// The scanner's enable ('E', or the framed "01") or disable ('D', or "06") command, on a port already set up.
void envia_comando(const Leitor &l, bool habilita) {
    // A little-endian 16-bit protocol number; values other than 1 and 2 send nothing.
    const unsigned protocolo = l.cfg[CODBAR_CFG_PROTOCOLO] | l.cfg[CODBAR_CFG_PROTOCOLO + 1] << 8;
    if (protocolo == 1) {
        transmite(l.canal, habilita ? 'E' : 'D');
    } else if (protocolo == 2) {
        const uint8_t corpo[3] = {'0', static_cast<uint8_t>(habilita ? '1' : '6'), 0x03};
        transmite(l.canal, 0x02);
        for (uint8_t b : corpo) transmite(l.canal, b);
        // The check is the XOR of the three body bytes: enabling gives 0x30^0x31^0x03 = 0x02, and
        // disabling gives 0x30^0x36^0x03 = 0x05.
        transmite(l.canal, static_cast<uint8_t>(corpo[0] ^ corpo[1] ^ corpo[2]));
    }
}

void rts(Leitor &l, bool ativo) {
    if (ativo) nSERIALativaRTS(l.canal);
    else nSERIALdesativaRTS(l.canal);
    l.rts = ativo;
}

void comando(const Leitor &l, bool habilita) {
    configura_porta(l);
    envia_comando(l, habilita);
}

// Port set up (twice, as the enable sequence has it), the enable command, and RTS raised only without flow
// control. The command goes after the second set-up: that one resets the port, and a reset discards what the
// port has not sent yet.
void liga_serial(Leitor &l) {
    configura_porta(l);
    configura_porta(l);
    envia_comando(l, true);
    rts(l, fluxo(l) == 0);
}

bool pode() { return CODBAR_pf_pode != nullptr ? CODBAR_pf_pode() != 0 : CODBAR_pode_aceitar() != 0; }

void guarda_no_anel(Leitor &l, uint8_t b) {
    // When the ring is full, the oldest byte is dropped by moving the tail, so the ring keeps the
    // last 256 bytes.
    if (l.conta == kTamAnel) {
        l.cauda = (l.cauda + 1) % kTamAnel;
        --l.conta;
    }
    l.anel[l.cabeca] = b;
    l.cabeca = (l.cabeca + 1) % kTamAnel;
    ++l.conta;
}

// Reads a serial scanner's bytes until one makes a result; true when one did.
bool le_serial(Leitor &l) {
    for (;;) {
        const int b = nSERIALleRX(l.canal);
        if (b < 0) return false;
        // Error bits accumulate until reinicia clears them; any set bit turns the next complete
        // code into a failure.
        l.erros = static_cast<uint8_t>(l.erros | nSERIALerro(l.canal, 1));
        // Under flow control with RTS down, the byte just read is neither stored nor parsed.
        if (fluxo(l) != 0 && !l.rts) return false;
        guarda_no_anel(l, static_cast<uint8_t>(b));
        analisa(l, static_cast<uint8_t>(b));
        // Stops at the first result and leaves later bytes in the port until the code has been
        // transferred.
        if (l.resultado != kNada) return true;
    }
}

void controla_fluxo(Leitor &l) {
    const int f = fluxo(l);
    if (f == 0) return;
    const bool linha = f == 2 ? nSERIAL_DSRativo(l.canal) != 0 : nSERIAL_CTSativo(l.canal) != 0;
    // RTS goes up only when the watched line is active and the application can accept; the parser
    // restarts so that nothing half read before the pause is completed.
    if (linha && !l.rts && pode()) {
        rts(l, true);
        reinicia(l);
    } else if (!linha && l.rts) {
        rts(l, false);
    }
}

int poe(int c) { return poez1(c); }

}  // namespace

extern "C" {

int CODBAR_2_instala(const void *configuracao) { return nCODBAR_2_instala(0, configuracao); }
int CODBAR_instala(const void *configuracao) { return nCODBAR_instala(0, configuracao); }

int nCODBAR_2_instala(int leitor, const void *configuracao) {
    instala(leitor, configuracao, CODBAR_TAM_CFG);
    return 0;
}

int nCODBAR_instala(int leitor, const void *configuracao) {
    instala(leitor, configuracao, configuracao != nullptr ? 8 : CODBAR_TAM_CFG);
    return 0;
}

int nCODBAR_desinstala(int leitor) {
    if (leitor < 0 || leitor >= kLeitores) return 0;
    Leitor &l = g_leitores[leitor];
    if (l.canal == CODBAR_CANAL_POS4000) para_pos4000();
    l.instalado = false;
    return 0;
}

int nCODBAR_habilita(int leitor) {
    if (leitor < 0 || leitor >= kLeitores || !g_leitores[leitor].instalado) return 0;
    Leitor &l = g_leitores[leitor];
    reinicia(l);
    if (l.canal == CODBAR_CANAL_POS4000) {
        if (ECF9POS4000_ativo != 0) ECF9POS4000_abre();
    } else if (l.canal == CODBAR_CANAL_CUNHA_DIRETA) {
        return 0;
    } else if (serial(l)) {
        liga_serial(l);
    }
    l.habilitado = true;
    return 0;
}

int nCODBAR_habilita_teclado_direto(int leitor) {
    if (leitor < 0 || leitor >= kLeitores) return 0;
    Leitor &l = g_leitores[leitor];
    if (!l.instalado || l.canal != CODBAR_CANAL_CUNHA_DIRETA) return 0;
    reinicia(l);
    l.habilitado = true;
    return 0;
}

int nCODBAR_desabilita(int leitor) {
    if (leitor < 0 || leitor >= kLeitores) return 0;
    Leitor &l = g_leitores[leitor];
    if (!l.instalado || !l.habilitado) return 0;
    if (serial(l)) {
        comando(l, false);
        rts(l, false);
    }
    l.habilitado = false;
    return 0;
}

int CODBAR_habilita(void) {
    for (int n = 0; n < kLeitores; ++n) nCODBAR_habilita(n);
    return 0;
}

int CODBAR_habilita_teclado_direto(void) {
    for (int n = 0; n < kLeitores; ++n) nCODBAR_habilita_teclado_direto(n);
    return 0;
}

int CODBAR_desabilita(void) {
    for (int n = 0; n < kLeitores; ++n) nCODBAR_desabilita(n);
    return 0;
}

// Sends the enable sequence again to each enabled serial scanner and reopens the POS4000; the
// parser is reset first, so anything half read is lost.
int CODBAR_religada(void) {
    for (Leitor &l : g_leitores) {
        if (!l.instalado || !l.habilitado) continue;
        reinicia(l);
        if (l.canal == CODBAR_CANAL_POS4000) {
            if (ECF9POS4000_ativo != 0) ECF9POS4000_abre();
        } else if (serial(l)) {
            liga_serial(l);
        }
    }
    return 0;
}

int CODBAR_escalador(uint8_t *tecla) {
    for (Leitor &l : g_leitores) {
        if (!l.instalado || !l.habilitado) continue;
        // A pending result stops further reading, so bytes wait in the port until CODBAR_transfere
        // resets the parser.
        if (l.resultado == kNada) {
            if (l.canal == CODBAR_CANAL_POS4000) {
                if (ECF9POS4000_ativo != 0) passo_pos4000(l);
            } else if (serial(l)) {
                le_serial(l);
            }
        }
        if (l.resultado != kNada) {
            // Reports at the first scanner that has a result; a later scanner waits for another
            // call.
            if (tecla != nullptr) *tecla = CODBAR_tecla_fim;
            return 1;
        }
        if (serial(l)) controla_fluxo(l);
    }
    return 0;
}

int CODBAR_consumiu_tecla(int tecla) {
    for (Leitor &l : g_leitores) {
        if (!l.instalado || !l.habilitado) continue;
        // Only the first installed, enabled wedge scanner is offered the key, and the loop ends
        // there whatever cunha answers.
        if (l.canal == 13 || l.canal == 15 || l.canal == 16) return cunha(l, tecla) ? 1 : 0;
    }
    return 0;
}

int CODBAR_transfere(char *buffer, int tamanho) {
    for (Leitor &l : g_leitores) {
        if (!l.instalado || l.resultado == kNada) continue;
        if (l.resultado == kCodigo) {
            const int n = static_cast<int>(std::strlen(l.codigo)) + 1;
            // n counts the terminator: code "1234" gives 5. With tamanho 3, the copy is "123", its
            // last byte becomes '\0' leaving "12", and the call returns 1.
            const bool coube = n <= tamanho;
            if (buffer != nullptr && tamanho > 0) {
                std::memcpy(buffer, l.codigo, static_cast<size_t>(coube ? n : tamanho));
                if (!coube) buffer[tamanho - 1] = '\0';
            }
            reinicia(l);
            return coube ? 0 : 1;
        }
        // A failure empties the buffer and returns 2 only when errors are to be reported;
        // otherwise it returns 0, as when there is no code.
        if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
        reinicia(l);
        return CODBAR_reporta_erro != 0 ? 2 : 0;
    }
    if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
    return 0;
}

int CODBAR_depura(void) { return nCODBAR_depura(0); }
int nCODBAR_depura(int leitor) { return nCODBAR_depura_opcao(leitor, 0); }

int nCODBAR_depura_opcao(int leitor, int hexadecimal) {
    if (leitor < 0 || leitor >= kLeitores) return 0;
    Leitor &l = g_leitores[leitor];
    static const char kHex[] = "0123456789ABCDEF";
    poe('\n');
    // Drains the ring: the bytes shown are consumed, so a second dump shows only what arrived
    // since the first.
    for (; l.conta > 0; --l.conta) {
        const uint8_t b = l.anel[l.cauda];
        l.cauda = (l.cauda + 1) % kTamAnel;
        if (hexadecimal != 0) {
            poe('-');
            poe(kHex[b >> 4]);
            poe(kHex[b & 15]);
        } else if (b == '\n' || b == '\r') {
            poe('\\');
            poe(b == '\n' ? 'n' : 'r');
        } else if (b < 0x20 || b >= 0x80) {
            // Control bytes and the upper half both as three octal digits.
            poe('\\');
            // For 0x1B: 27>>6 = 0, (27>>3)&7 = 3 and 27&7 = 3, which prints as \033.
            poe('0' + (b >> 6));
            poe('0' + ((b >> 3) & 7));
            poe('0' + (b & 7));
        } else {
            poe(b);
        }
    }
    return poe('\n');
}

int CODBAR_pode_aceitar(void) { return 1; }

}  // extern "C"

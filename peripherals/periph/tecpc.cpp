// The PC keyboard controller (data port 0x60, command and status port 0x64) with bounded waits, and the PS/2
// keyboard displays driven through it.
#include "periph_internal.h"
#include "pvclock.h"

// le_status, TECPC_comando and TECPC_outbyte keep these copies of the last status read, command
// written and data byte written.
uint8_t TECPC_ultimo_status = 0;
uint8_t TECPC_ultimo_comando = 0;
uint8_t TECPC_ultimo_dado = 0;
// When nonzero, TECPC_habilita and TECPC_desabilita write nothing and return 0.
uint8_t TECPC_ignora_controlador = 0;
// espera_livre sets this on a time-out; only confere clears it, and the display calls rely on
// confere to notice a failed write.
uint8_t TECPC_houve_timeout = 0;

namespace {

constexpr uint8_t kEntradaCheia = 0x02;  // status bit 1: the controller cannot take a byte
constexpr uint8_t kSaidaCheia = 0x01;    // status bit 0: a byte waits at the data port
// The number of status reads tried at full speed before the one-second timed wait begins.
constexpr int kLeiturasOcupado = 65534;

// Once access is granted it is kept; a refusal means access is requested again on the next call.
bool g_acesso = false;
// A single flag covers every display id, so after display 4 is enabled, a habilita call for
// display 5 writes nothing.
bool g_display_habilitado = false;

// Asked again after each failure.
bool acesso() {
    if (!g_acesso) g_acesso = pvperiph::io_permissao();
    return g_acesso;
}

uint8_t le_status() {
    TECPC_ultimo_status = pvperiph::io_le(pvperiph::kPortaComando);
    return TECPC_ultimo_status;
}

// Polls the input-full bit in two phases: first up to 65534 reads, then for up to 1000 ms of
// agora_ms. The time-out flag is raised only when both phases end with the controller still busy.
bool espera_livre() {
    for (int i = 0; i < kLeiturasOcupado; ++i) {
        if ((le_status() & kEntradaCheia) == 0) return true;
    }
    const int64_t inicio = pvperiph::agora_ms();
    while (pvperiph::agora_ms() - inicio < 1000) {
        if ((le_status() & kEntradaCheia) == 0) return true;
    }
    TECPC_houve_timeout = 1;
    return false;
}

// After a pause: a controller that timed out has its scanning restarted and the check fails.
bool confere(int pausa) {
    if (pausa > 0) PERIFPDV_espera_em_milisegundos(pausa);
    if (TECPC_houve_timeout == 0) return true;
    // TECPC_enable writes without calling espera_livre, so restarting scanning cannot raise the
    // flag again before it is cleared.
    TECPC_enable();
    TECPC_houve_timeout = 0;
    return false;
}

bool escreve(int byte, int pausa) {
    // The result of TECPC_outbyte is not used; a failed wait shows up only through
    // TECPC_houve_timeout when confere runs.
    TECPC_outbyte(byte);
    return confere(pausa);
}

// Mode 1 disables the display, sends an 0xDB prefix and the byte, then re-enables it. The default
// mode enables the display around the byte and disables it afterwards. Mode 2 sends the byte
// alone. The && chain stops at the first step that fails.
bool tentativa_simples(int d, int byte, int modo, int p) {
    switch (modo) {
        case 1:
            return ZVISL_gtec_ps2_desabilita_display(d, p) != 0 && escreve(0xDB, p) && escreve(byte, p) &&
                   ZVISL_gtec_ps2_habilita_display(d, p) != 0;
        case 2: return escreve(byte, p);
        default:
            return ZVISL_gtec_ps2_habilita_display(d, p) != 0 && escreve(byte, p) &&
                   ZVISL_gtec_ps2_desabilita_display(d, p) != 0;
    }
}

bool tentativa_posicao(int d, int coluna, int linha, int modo, int p, int desabilita) {
    if (d == 17) {
        int byte = 0;
        if (linha == 2) byte = coluna <= 0 ? 0xC0 : 0xBF + coluna;
        else byte = coluna <= 0 ? 0x80 : 0x7F + coluna;
        if (ZVISL_gtec_ps2_habilita_display(d, p) == 0 || !escreve(byte, p)) return false;
        return desabilita == 0 || ZVISL_gtec_ps2_desabilita_display(d, p) != 0;
    }
    if (modo == 1) {
        return ZVISL_gtec_ps2_desabilita_display(d, p) != 0 && escreve(0xD6, p) && escreve(coluna, p) &&
               escreve(linha, p) && ZVISL_gtec_ps2_habilita_display(d, p) != 0;
    }
    if (ZVISL_gtec_ps2_habilita_display(d, p) == 0 || !escreve(0x09, p) || !escreve(coluna, p) || !escreve(linha, p))
        return false;
    // desabilita is honoured only here and in the d 17 branch; mode 1 always ends with the display
    // enabled.
    return desabilita == 0 || ZVISL_gtec_ps2_desabilita_display(d, p) != 0;
}

}  // namespace

extern "C" {

int TECPC_outbyte(int byte) {
    if (!acesso() || !espera_livre()) return 0;
    pvperiph::io_escreve(pvperiph::kPortaDados, static_cast<uint8_t>(byte));
    TECPC_ultimo_dado = static_cast<uint8_t>(byte);
    // Setting bit 8 keeps a successful result nonzero even for byte 0, which returns 0x100.
    return 0x100 | (byte & 0xFF);
}

int TECPC_comando(int comando) {
    if (!acesso() || !espera_livre()) return 0;
    pvperiph::io_escreve(pvperiph::kPortaComando, static_cast<uint8_t>(comando));
    TECPC_ultimo_comando = static_cast<uint8_t>(comando);
    // Waits again, so a result of 1 means the controller has actually taken the command.
    return espera_livre() ? 1 : 0;
}

void TECPC_enable(void) {
    if (acesso()) pvperiph::io_escreve(pvperiph::kPortaDados, 0xF4);
}

int TECPC_status(void) { return acesso() ? le_status() : 0; }

// The data port is read only when the output-full bit shows a byte waiting.
int TECPC_inbyte(void) {
    if (!acesso()) return -1;
    if ((le_status() & kSaidaCheia) == 0) return -1;
    return pvperiph::io_le(pvperiph::kPortaDados);
}

int TECPC_habilita(void) { return TECPC_ignora_controlador != 0 ? 0 : TECPC_comando(0xAE); }

int TECPC_desabilita(void) { return TECPC_ignora_controlador != 0 ? 0 : TECPC_comando(0xAD); }

// The waits count the PC clock's 55 ms ticks (about 3 s for the answer, 0.9 s after it): ticks of the processor
// clock are microseconds here, far less than a keyboard takes to answer a reset.
int TECPC_reset(void) {
    // Any other answer, such as 0xFA or no byte (-1), is skipped, and polling continues until
    // 0xAA, 0xFC or the 54-tick limit.
    TECPC_outbyte(0xFF);
    const uint32_t inicio = BIOSRTC_ticks();
    while (BIOSRTC_ticks() - inicio < 54) {
        const int b = TECPC_inbyte();
        if (b == 0xAA) {
            const uint32_t fim = BIOSRTC_ticks();
            while (BIOSRTC_ticks() - fim < 16) {
            }
            return 0;
        }
        if (b == 0xFC) return 1;
    }
    return 2;
}

int ZVISL_gtec_ps2_habilita_display(int d, int p) {
    if (!confere(p)) return 0;
    // When the display is already enabled nothing is written, but confere has still run its pause
    // and time-out check. The flag is set only after the write succeeds.
    if (g_display_habilitado) return 1;
    if (!escreve(d == 4 ? 0xFB : 0xE7, p)) return 0;
    g_display_habilitado = true;
    return 1;
}

int ZVISL_gtec_ps2_desabilita_display(int d, int p) {
    if (!confere(p)) return 0;
    if (!g_display_habilitado) return 1;
    if (!escreve(d == 4 ? 0xFC : 0xE8, p)) return 0;
    g_display_habilitado = false;
    return 1;
}

int ZVISL_gtec_ps2_inicia(int d, int p) {
    // Forcing the flag to false makes the enable byte go out whatever the flag held before.
    g_display_habilitado = false;
    return ZVISL_gtec_ps2_habilita_display(d, p);
}

int ZVISL_gtec_ps2_encerra(int d, int p) {
    // Forcing the flag to true makes the disable byte go out whatever the flag held before.
    g_display_habilitado = true;
    return ZVISL_gtec_ps2_desabilita_display(d, p);
}

int ZVISL_gtec_ps2_envia_comando_simples(int d, int byte, int modo, int p) {
    // Each failed attempt restarts the whole sequence, up to ten times;
    // ZVISL_gtec_ps2_posic_cursor allows five attempts.
    for (int i = 0; i < 10; ++i) {
        if (tentativa_simples(d, byte, modo, p)) return 1;
    }
    return 0;
}

int ZVISL_gtec_ps2_limpa_display(int d, int modo, int p) {
    return ZVISL_gtec_ps2_envia_comando_simples(d, modo == 1 ? 0xD4 : 0x0C, modo, p);
}

int ZVISL_gtec_ps2_posic_cursor(int d, int coluna, int linha, int modo, int p, int desabilita) {
    for (int i = 0; i < 5; ++i) {
        if (tentativa_posicao(d, coluna, linha, modo, p, desabilita)) return 1;
    }
    return 0;
}

}  // extern "C"

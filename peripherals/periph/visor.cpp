// The customer display: one 2 x 40 image that writers change cell by cell, and the sender that compares it with
// what the device is believed to show and sends, a short run per step, only the changed cells, with the
// addressing and framing of each display type. An idle display is sent again whole now and then.
#include <cstring>

#include "periph_internal.h"
#include "pos4000.h"
#include "pvclock.h"

// Describes a one-byte persistent block at ZVIS_sem_marcar_nv.
ECFIF_NVMEM ZVIS_nvmem = {&ZVIS_sem_marcar_nv, 1, 1, 0};
uint8_t ZVIS_sem_marcar_nv = 0;
int ZVIS_max_nao_atualizar = 1000;

namespace {

using pvperiph::kCelulas;

// One row of kTipos per type: lines, columns, an attribute byte, and rajada, the most cells one
// step sends.
struct Geometria {
    uint8_t linhas, colunas, atributo, rajada;
};

// Types above kMaxTipo use row 0 through geometria.
constexpr int kMaxTipo = 21;
constexpr Geometria kTipos[kMaxTipo + 1] = {
    {1, 40, 0, 10}, {2, 40, 1, 8},  {2, 16, 1, 8},  {2, 16, 1, 16}, {2, 40, 0, 4},  {2, 40, 0, 4},
    {2, 16, 0, 16}, {2, 40, 0, 16}, {2, 40, 0, 16}, {2, 20, 0, 20}, {2, 20, 0, 20}, {2, 40, 0, 16},
    {2, 40, 0, 16}, {2, 40, 0, 4},  {2, 40, 0, 16}, {2, 40, 1, 40}, {2, 33, 0, 4},  {2, 40, 0, 16},
    {2, 40, 1, 40}, {2, 32, 0, 32}, {2, 40, 0, 40}, {2, 33, 0, 33},
};

// How the sender treats a type.
enum class Familia { Nenhum, Controlador, Ps2, Gertec, Fourth, Kt44, Gtec44, Pos4000, Smaktec, Itec55, GertecTec,
                     Mudo, Parado };

// Types 9 and 10 send nothing, and their scan stays on the first changed cell. Type 12, type 0 and
// unknown types mark one cell shown per step without output.
Familia familia(unsigned tipo) {
    switch (tipo) {
        case 1: case 2: case 3: case 15: return Familia::Controlador;
        case 4: case 5: case 16: case 17: return Familia::Ps2;
        case 6: case 7: return Familia::Gertec;
        case 8: return Familia::Fourth;
        case 11: return Familia::Kt44;
        case 13: return Familia::Gtec44;
        case 14: return Familia::Pos4000;
        case 18: return Familia::Smaktec;
        case 19: return Familia::Itec55;
        case 20: case 21: return Familia::GertecTec;
        case 9: case 10: return Familia::Parado;
        case 12: return Familia::Mudo;
        default: return Familia::Nenhum;
    }
}

const Geometria &geometria() { return kTipos[ZVIS_tipo <= kMaxTipo ? ZVIS_tipo : 0]; }

// desejada is what writers want shown. mostrada is what the device is believed to show, and the
// sender works through every cell where the two differ.
struct Imagem {
    char desejada[kCelulas];
    char mostrada[kCelulas];  // 0: must be sent again
    // The next cell the sender looks at.
    int varredura;
    int cursor;               // the cell at which the device writes next
    int marca;                // the cell that ends a pass; kCelulas: no pass started
    // True from the first change until a full pass finds nothing to send.
    bool pendente;
    uint32_t repouso;         // the idle deadline; 0: not armed
    // Set by ZVIS_dispoff and cleared by ZVIS_dispon for types 1 to 21 except 12.
    bool invisivel;
};

// Wanted blank, nothing believed shown: constant, so that nothing runs at load time.
constexpr Imagem imagem_inicial() {
    Imagem i{};
    // Because mostrada starts at 0, every cell differs from the blank wanted image. pendente stays
    // false, though, so nothing is sent until a write or ressincroniza.
    for (char &c : i.desejada) c = ' ';
    i.marca = kCelulas;
    return i;
}

// The one image shared by the writers in pvperiph and the sender in passo.
Imagem g = imagem_inicial();

// ---- Device commands ----

void ctl(int byte) {
    // The prefix 0xA0 and the command byte go out with TECPC disabled around the pair.
    TECPC_desabilita();
    TECPC_outbyte(0xA0);
    TECPC_outbyte(byte);
    TECPC_habilita();
}

void gser(int c) { GertecSerial_env_com_simples(ZVIS_porta, c); }
void kt44(int c) { KT44Serial_env_com_simples(ZVIS_porta, c); }
void quadro(const char *carga, size_t n) { pvperiph::envia_quadro(ZVIS_porta, carga, n); }
int d() { return static_cast<int>(ZVIS_tipo); }
int pausa_pos() { return pvperiph::nao_negativo(ZVIS_tespera_poscursor); }
int pausa_carac() { return pvperiph::nao_negativo(ZVIS_tespera_escrcarac); }
void ps2_simples(int byte, int modo, int pausa = 0) { ZVISL_gtec_ps2_envia_comando_simples(d(), byte, modo, pausa); }
void ps2_limpa() { ZVISL_gtec_ps2_limpa_display(d(), 0, 0); }
// Every POS4000 command is guarded by this, so nothing is sent while ECF9POS4000_ativo is 0.
bool pos4000() { return ECF9POS4000_ativo != 0; }

void liga_pos4000() {
    ECF9POS4000_abre();
    K4Cursor(K4_VISOR);
    K4ClrScr(K4_VISOR);
}

// The row of the customer display's operations for the clear command.
void comando_limpa() {
    switch (familia(ZVIS_tipo)) {
        case Familia::Controlador: ctl(0x01); break;
        case Familia::Ps2:
            // Type 17 gets two simple commands instead of the PS/2 clear call.
            if (ZVIS_tipo == 17) {
                ps2_simples(0x01, 0);
                ps2_simples(0x02, 0);
            } else {
                ps2_limpa();
            }
            break;
        case Familia::Gertec: gser(0x01); break;
        case Familia::Fourth: quadro("Z2\x01", 3); break;
        case Familia::Kt44: kt44(0x01); break;
        case Familia::Gtec44: ZVISL_gtec44usb_limpa(); break;
        case Familia::Pos4000:
            if (pos4000()) liga_pos4000();
            break;
        case Familia::Smaktec: ZVISL_smaktec_limpa(); break;
        case Familia::Itec55: ZVISL_itec55usb_limpa(1); break;
        case Familia::GertecTec: ZVISL_gertec_tec_limpa(d()); break;
        default: break;
    }
}

// Positions the device at a cell; false when a PS/2 positioning failed.
bool posiciona(int celula) {
    // Rows are 40 cells wide. For example, cell 45 is row 1, column 5, and for the controller that
    // gives 0x80 + 0x40 + 5 = 0xC5.
    const int l = celula / 40, k = celula % 40;
    switch (familia(ZVIS_tipo)) {
        case Familia::Controlador:
            ctl(0x80 + l * 0x40 + k);
            // Type 15 waits ZVIS_tespera_poscursor, or 5 ms when that is not positive.
            PERIFPDV_espera_em_milisegundos(ZVIS_tipo == 15 ? (ZVIS_tespera_poscursor > 0 ? ZVIS_tespera_poscursor : 5)
                                                            : pausa_pos());
            return true;
        // The PS/2, USB, Smaktec and POS4000 calls take 1-based column and row. Itec55 and type 20
        // take 0-based ones.
        case Familia::Ps2: return ZVISL_gtec_ps2_posic_cursor(d(), k + 1, l + 1, 0, pausa_pos(), 1) != 0;
        case Familia::Gertec: gser(0x80 + l * 0x40 + k); return true;
        case Familia::Fourth: {
            // The row and column go as '0' plus their value. For example, cell 45 becomes "P15".
            const char carga[3] = {'P', static_cast<char>('0' + l), static_cast<char>('0' + k)};
            quadro(carga, 3);
            return true;
        }
        case Familia::Kt44:
            kt44(0x80 + l * 0x40 + k);
            // After positioning at cell 0, KT44 waits 90 ms.
            if (celula == 0) PERIFPDV_espera_em_milisegundos(90);
            return true;
        case Familia::Gtec44: ZVISL_gtec44usb_posic_cursor(k + 1, l + 1); return true;
        case Familia::Pos4000:
            if (pos4000()) {
                ECF9POS4000_abre();
                K4Cursor(K4_VISOR);
                K4GotoXY(K4_VISOR, k + 1, l + 1);
            }
            return true;
        case Familia::Smaktec: ZVISL_smaktec_posic_cursor(k + 1, l + 1); return true;
        case Familia::Itec55: ZVISL_itec55usb_posic_cursor(1, l, k); return true;
        case Familia::GertecTec:
            if (ZVIS_tipo == 20) ZVISL_gertec_tec_posic_cursor(20, l, k);
            else ZVISL_gertec_tec_posic_cursor(21, l + 1, k + 1);
            return true;
        default: return true;
    }
}

// The end of a pass that found nothing to send; false when a PS/2 positioning failed.
bool fim_de_passada() {
    // The three families that send a command reset the device cursor to 0. The rest change
    // nothing.
    switch (familia(ZVIS_tipo)) {
        case Familia::Ps2:
            if (ZVISL_gtec_ps2_posic_cursor(d(), 1, 1, 0, pausa_pos(), 1) == 0) return false;
            break;
        case Familia::Fourth: quadro("Z7\x80", 3); break;
        case Familia::Smaktec: ZVISL_smaktec_posic_cursor(1, 1); break;
        default: return true;
    }
    g.cursor = 0;
    return true;
}

// ---- The sender ----

bool difere(int celula) {
    // Taken modulo kCelulas, so a look-ahead past the last cell continues at cell 0.
    const int c = celula % kCelulas;
    return g.desejada[c] != g.mostrada[c];
}

// Marks one cell sent and moves the scan and the device cursor on.
char toma(bool avanca_cursor = true) {
    const int c = g.varredura;
    g.mostrada[c] = g.desejada[c];
    // Records the last sent cell. The pass ends when the scan comes back to it with nothing
    // changed.
    g.marca = c;
    g.varredura = (c + 1) % kCelulas;
    if (avanca_cursor) g.cursor = (g.cursor + 1) % kCelulas;
    return g.desejada[c];
}

void corrida_controlador(int rajada) {
    TECPC_desabilita();
    TECPC_outbyte(0x08);
    for (int i = 0; i < rajada; ++i) {
        // Type 15 sends the whole burst. Other types stop at the first unchanged cell after the
        // first.
        if (ZVIS_tipo != 15 && i > 0 && !difere(g.varredura)) break;
        TECPC_outbyte(static_cast<uint8_t>(toma()));
        PERIFPDV_espera_em_milisegundos(pausa_carac());
    }
    TECPC_outbyte(0x09);
    TECPC_habilita();
}

void corrida_ps2(int rajada) {
    ZVISL_gtec_ps2_habilita_display(d(), 0);
    for (int i = 0; i < rajada; ++i) {
        if (i > 0 && !difere(g.varredura)) break;
        // At column 39 the device cursor is not advanced and the run stops. g.cursor then differs
        // from the scan, so the next step positions at the next row explicitly.
        const bool fim_de_linha = (g.cursor + 1) % 40 == 0;
        ps2_simples(static_cast<uint8_t>(toma(!fim_de_linha)), 2, pausa_carac());
        if (fim_de_linha) break;
    }
    ZVISL_gtec_ps2_desabilita_display(d(), 0);
}

// Gertec, KT44 and Fourth take unchanged cells too while a changed one follows within the look-ahead.
int corrida_antecipada(int rajada, int antecipacao, char *saida) {
    int n = 0;
    // At most 16 cells per run. The look-ahead shrinks so it never reaches past the burst or the
    // 16th cell.
    for (int i = 0; i < rajada && i <= 15; ++i) {
        int olhar = antecipacao;
        if (rajada - i < olhar) olhar = rajada - i;
        if (16 - i < olhar) olhar = 16 - i;
        bool algum = false;
        for (int j = 0; j < olhar && !algum; ++j) algum = difere(g.varredura + j);
        // Example with look-ahead 6, where only offsets 0 and 4 differ: offsets 0 to 4 are taken.
        // At offset 5, offsets 5 to 10 are unchanged, so the run stops with n = 5.
        if (!algum) break;
        saida[n++] = toma();
    }
    return n;
}

// The USB and POS4000 displays take a text of consecutive changed cells.
int corrida_texto(int rajada, int maximo, char *saida) {
    const int limite = rajada < maximo ? rajada : maximo;
    int n = 0;
    while (n < limite && (n == 0 || difere(g.varredura))) saida[n++] = toma();
    saida[n] = '\0';
    return n;
}

void escreve_corrida() {
    const int rajada = geometria().rajada;
    // Two header bytes ahead of at most kCelulas cells, plus the terminating 0 that corrida_texto
    // writes.
    char texto[kCelulas + 3];
    switch (familia(ZVIS_tipo)) {
        case Familia::Controlador: corrida_controlador(rajada); break;
        case Familia::Ps2: corrida_ps2(rajada); break;
        case Familia::Gertec:
        case Familia::Kt44: {
            const bool gertec = familia(ZVIS_tipo) == Familia::Gertec;
            const int n = corrida_antecipada(rajada, 6, texto + 2);
            if (gertec) {
                if (n == 0) break;
                texto[0] = 0x1B;
                texto[1] = 'D';
            } else {
                texto[0] = static_cast<char>(0xA5);
                texto[1] = static_cast<char>(n);
            }
            TecSerial_enviou_bloco(ZVIS_porta, texto, n + 2, 5);
            break;
        }
        case Familia::Fourth: {
            const int n = corrida_antecipada(rajada, 14, texto + 2);
            if (n > 0) {
                texto[0] = 'Z';
                texto[1] = '2';
                quadro(texto, static_cast<size_t>(n) + 2);
            }
            break;
        }
        case Familia::Gtec44:
            if (corrida_texto(rajada, 40, texto) > 0) ZVISL_gtec44usb_escreve_texto(texto);
            break;
        case Familia::Pos4000:
            // The cells count as shown even when POS4000 is not active.
            if (corrida_texto(rajada, 16, texto) > 0 && pos4000()) {
                ECF9POS4000_abre();
                K4Cursor(K4_VISOR);
                K4Write(K4_VISOR, texto);
            }
            break;
        case Familia::Smaktec:
            if (corrida_texto(rajada, 40, texto) > 0) {
                ZVISL_smaktec_modo_cursor(0);
                ZVISL_smaktec_escreve_texto(texto);
            }
            break;
        case Familia::Itec55: {
            const int n = corrida_texto(rajada, 32, texto);
            if (n > 0) ZVISL_itec55usb_escreve_texto(1, texto, n);
            break;
        }
        case Familia::GertecTec:
            if (corrida_texto(rajada, ZVIS_tipo == 20 ? 40 : 33, texto) > 0) ZVISL_gertec_tec_escreve_texto(d(), texto);
            break;
        case Familia::Nenhum:
        case Familia::Mudo: toma(); break;
        case Familia::Parado: break;
    }
}

void passo() {
    const uint32_t agora = BIOSRTC_instante();
    // Once the idle deadline passes, the whole image is marked unshown and sent again.
    if (g.repouso != 0 && agora >= g.repouso) {
        pvperiph::ressincroniza();
        g.repouso = 0;
        return;
    }
    if (!g.pendente) {
        if (g.repouso == 0) {
            // A nonpositive ZVIS_max_repouso is replaced by 120 ticks of BIOSRTC_instante.
            if (ZVIS_max_repouso <= 0) ZVIS_max_repouso = 120;
            g.repouso = agora + static_cast<uint32_t>(ZVIS_max_repouso);
        }
        return;
    }
    g.repouso = 0;
    if (!difere(g.varredura)) {
        // Coming back to the last sent cell with nothing changed ends the pass. If the closing
        // PS/2 positioning fails, everything is resent.
        if (g.marca == g.varredura) {
            g.pendente = false;
            if (!fim_de_passada()) pvperiph::ressincroniza();
            return;
        }
        // A pass with no recorded mark starts at the current cell, so it ends after one full turn.
        if (g.marca >= kCelulas) g.marca = g.varredura;
        g.varredura = (g.varredura + 1) % kCelulas;
        return;
    }
    // Positions explicitly whenever the device cursor is elsewhere, and at cell 0 in every case.
    if (g.cursor != g.varredura || g.varredura == 0) {
        if (!posiciona(g.varredura)) {
            pvperiph::ressincroniza();
            return;
        }
        g.cursor = g.varredura;
    }
    escreve_corrida();
}

// Types 0, 12 and those above 21 leave g.invisivel unchanged.
bool tem_invisivel() { return ZVIS_tipo != 0 && ZVIS_tipo != 12 && ZVIS_tipo <= kMaxTipo; }

}  // namespace

namespace pvperiph {

void poe_celula(int celula, char c) {
    // Out-of-range and unchanged cells do nothing.
    if (celula < 0 || celula >= kCelulas || g.desejada[celula] == c) return;
    g.desejada[celula] = c;
    if (!g.pendente) {
        g.pendente = true;
        // The first change in an idle image starts the scan at that cell.
        g.varredura = celula;
    }
    // Forgets the pass mark, so a running pass cannot end before it checks every cell again.
    g.marca = kCelulas;
}

void limpa_imagem() {
    std::memset(g.desejada, ' ', sizeof g.desejada);
    std::memset(g.mostrada, 0, sizeof g.mostrada);
    const Geometria &geo = geometria();
    // Cells beyond the type's columns are marked blank, as wanted, so they are never sent. For
    // example, with type 2's 16 columns, cells 16–39 and 56–79 are marked. pendente is not set
    // here.
    for (int l = 0; l < geo.linhas && l < 2; ++l) {
        for (int k = geo.colunas; k < 40; ++k) g.mostrada[l * 40 + k] = ' ';
    }
}

void ressincroniza() {
    const Geometria &geo = geometria();
    // Unlike limpa_imagem, this keeps the wanted image and starts a pending pass from cell 0.
    std::memset(g.mostrada, 0, sizeof g.mostrada);
    for (int l = 0; l < geo.linhas && l < 2; ++l) {
        for (int k = geo.colunas; k < 40; ++k) g.mostrada[l * 40 + k] = ' ';
    }
    g.varredura = 0;
    g.pendente = true;
}

int linhas_do_tipo() { return geometria().linhas; }

}  // namespace pvperiph

extern "C" {

void ZVIS_ledspfisico(void *saida) {
    const Geometria &geo = geometria();
    const uint8_t linha[4] = {geo.linhas, geo.colunas, geo.atributo, geo.rajada};
    // saida must hold 4 bytes.
    std::memcpy(saida, linha, sizeof linha);
}

void ZVIS_dispon(void) {
    switch (familia(ZVIS_tipo)) {
        case Familia::Controlador:
            // Type 3 gets no controller command here, nor in dispoff or rotdisp.
            if (ZVIS_tipo != 3) ctl(0x0C);
            break;
        case Familia::Ps2: ZVISL_gtec_ps2_habilita_display(d(), 0); break;
        case Familia::Gertec:
            gser(0x0C);
            gser(0x01);
            break;
        case Familia::Fourth:
            quadro("Z2\x10" "0", 4);
            quadro("Z2\x01", 3);
            break;
        case Familia::Kt44:
            kt44(0x0C);
            kt44(0x01);
            break;
        case Familia::Gtec44:
            ZVISL_gtec44usb_modo_cursor(0);
            ZVISL_gtec44usb_limpa();
            break;
        case Familia::Pos4000:
            if (pos4000()) liga_pos4000();
            break;
        case Familia::Smaktec:
            ZVISL_smaktec_modo_cursor(0);
            ZVISL_smaktec_limpa();
            break;
        case Familia::Itec55:
            ZVISL_itec55usb_modo_cursor(1);
            ZVISL_itec55usb_limpa(1);
            break;
        case Familia::GertecTec: ZVISL_gertec_tec_limpa(d()); break;
        default: break;
    }
    if (tem_invisivel()) g.invisivel = false;
}

void ZVIS_dispoff(void) {
    switch (familia(ZVIS_tipo)) {
        case Familia::Controlador:
            if (ZVIS_tipo != 3) ctl(0x08);
            break;
        case Familia::Ps2: ZVISL_gtec_ps2_desabilita_display(d(), 0); break;
        case Familia::Gertec: gser(0x08); break;
        case Familia::Kt44: kt44(0x08); break;
        case Familia::Pos4000:
            if (pos4000()) K4ClosKt();
            break;
        default: break;
    }
    if (tem_invisivel()) g.invisivel = true;
}

int ZVIS_invisivel(void) { return g.invisivel ? 1 : 0; }

void ZVIS_rotdisp(int esquerda) {
    // A nonzero esquerda sends 0x18, and 0 sends 0x1C. ZVIS_flush then runs the sender.
    const int c = esquerda != 0 ? 0x18 : 0x1C;
    switch (familia(ZVIS_tipo)) {
        case Familia::Controlador:
            if (ZVIS_tipo != 3) ctl(c);
            break;
        case Familia::Ps2:
            if (ZVIS_tipo == 17) ps2_simples(c, 0, pausa_pos());
            break;
        case Familia::Gertec: gser(c); break;
        case Familia::Fourth: {
            const char carga[3] = {'Z', '7', static_cast<char>(c)};
            quadro(carga, 3);
            break;
        }
        case Familia::Kt44: kt44(c); break;
        default: break;
    }
    ZVIS_flush();
}

int ZVIS_muda_tipo(int tipo) {
    // The image is cleared with the old type's geometry before the type changes.
    g.pendente = true;
    pvperiph::limpa_imagem();
    switch (tipo) {
        // -1 only clears the image and keeps the type. 0 sets type 0 without ZVIS_dispon.
        case -1: return 0;
        case 0: ZVIS_tipo = 0; return 0;
        case 1: case 2: case 3: case 15:
            // Type 3 is stored as 2 after the controller setup.
            ZVIS_tipo = tipo == 3 ? 2 : static_cast<unsigned>(tipo);
            TECPC_outbyte(0xFF);
            // The controller gets 0xFF and a 900 ms wait before its commands.
            PERIFPDV_espera_em_milisegundos(900);
            ctl(0x0C);
            ctl(0x01);
            break;
        case 4: case 5:
            ZVIS_tipo = static_cast<unsigned>(tipo);
            ZVISL_gtec_ps2_inicia(tipo, 0);
            ps2_limpa();
            break;
        case 6: case 7: case 8: case 11: case 14: case 18: ZVIS_tipo = static_cast<unsigned>(tipo); break;
        case 13:
            ZVIS_tipo = 13;
            ZVISL_gtec44usb_inicia();
            break;
        case 16:
            ZVIS_tipo = 16;
            ps2_simples(0xFF, 2, 900);
            ps2_simples(0x00, 1);
            ps2_simples(0x10, 1);
            ZVISL_gtec_ps2_inicia(16, 0);
            ps2_limpa();
            break;
        case 17:
            ZVIS_tipo = 17;
            ps2_simples(0xFF, 2, 500);
            ZVISL_gtec_ps2_inicia(17, 0);
            ps2_simples(0x01, 0);
            break;
        case 19:
            ZVIS_tipo = 19;
            ZVISL_itec55usb_inicia(1);
            break;
        case 20: case 21:
            ZVIS_tipo = static_cast<unsigned>(tipo);
            ZVISL_gertec_tec_inicia(tipo);
            break;
        // Types 9, 10, 12 and above 21 are refused with 1. The image has already been cleared and
        // marked pending by then.
        default: return 1;
    }
    ZVIS_dispon();
    return 0;
}

void ZVIS_limpdisp(void) {
    // Types 0, 9, 10, 12 and unknown types send no clear and keep the image.
    if (ZVIS_tipo != 0 && ZVIS_tipo != 9 && ZVIS_tipo != 10 && ZVIS_tipo != 12 && ZVIS_tipo <= kMaxTipo) {
        comando_limpa();
        g.cursor = 0;
        g.varredura = 0;
        // Wanted cells go blank and shown cells become unknown. They are resent once a write or
        // the idle deadline makes the sender pending again.
        pvperiph::limpa_imagem();
    }
    ZVIS_flush();
}

int ZVIS_escalador(void) {
    // Skips the step and returns 1 while ECF9MAG_em_andamento is nonzero.
    if (ECF9MAG_em_andamento() != 0) return 1;
    passo();
    return 0;
}

void ZVIS_flush(void) {
    // Runs steps for at most 30 ticks. The first loop waits until the scan leaves its start, and
    // the second until it returns, which is about one full turn.
    const uint32_t limite = BIOSRTC_instante() + 30;
    const int p = g.varredura;
    while (g.pendente && g.varredura == p) {
        if (BIOSRTC_instante() >= limite) return;
        passo();
    }
    while (g.pendente && g.varredura != p) {
        if (BIOSRTC_instante() >= limite) return;
        passo();
    }
    const Familia f = familia(ZVIS_tipo);
    if (f != Familia::Gertec && f != Familia::Fourth && f != Familia::Kt44) return;
    const int n = nSERIALstatusTX(ZVIS_porta);
    if (n <= 0) return;
    // Serial families then wait for the TX queue. For example, 100 bytes give 100 × 3 / 10 + 3 =
    // 33 ticks, with SERIPC_escalador driving the port.
    const uint32_t fim = BIOSRTC_instante() + static_cast<uint32_t>(n * 3 / 10 + 3);
    while (nSERIALstatusTX(ZVIS_porta) > 0 && BIOSRTC_instante() < fim) SERIPC_escalador();
}

void ZVIS_encerra(void) {
    ZVIS_flush();
    // Types 20 and 21 clear the device before it is closed.
    switch (ZVIS_tipo) {
        case 13: ZVISL_gtec44usb_encerra(); break;
        case 19: ZVISL_itec55usb_encerra(); break;
        case 20:
        case 21:
            ZVIS_limpdisp();
            ZVISL_gertec_tec_encerra(static_cast<int>(ZVIS_tipo));
            break;
        default: break;
    }
}

}  // extern "C"

// pvterm's calls of the operator screen, the keyboard, the beeper, the video calls and the debug areas.
#include "pvbeep.h"
#include "pvclock.h"
#include "pvdebug.h"
#include "pvkeyboard.h"
#include "pvopscreen.h"
#include "pvterm_comandos.h"
#include "pvvideo.h"

namespace pvterm {

namespace {

// The answer of every command whose call returns nothing.
const std::string kVazio;

// The application's main loop, n turns: keys from both sources, the saver's poll.
std::string laco(const Args &a) {
    // Key codes are gathered across all turns, comma-separated.
    std::string teclas;
    for (int i = 0; i < a.i(1); ++i) {
        // Each turn drains every key waiting, until BIOSTEC_letec gives a negative value, before
        // the saver's poll; two turns with key 65 waiting only in the first give "65".
        for (int c; (c = BIOSTEC_letec()) >= 0;) teclas += (teclas.empty() ? "" : ",") + n(c);
        ZIG_ssaver_trata(ZIG_SSAVER_POLL);
    }
    // "-" stands for no keys, so the answer is never empty.
    return teclas.empty() ? "-" : teclas;
}

// Each entry pairs a command word with a lambda; arguments are read by position from 1, and
// results come back as decimal text.
const Comando kComandos[] = {
    {"ZIG_inicia_modo_grafico", [](const Args &a) { return n(ZIG_inicia_modo_grafico(a.i(1))); }},
    {"ZIG_FinalizaModoGrafico", [](const Args &) { ZIG_FinalizaModoGrafico(); return kVazio; }},
    {"ZIG_AbreJanela", [](const Args &a) { return n(ZIG_AbreJanela(a.i(1))); }},
    {"ZIG_DesenhaJanela", [](const Args &a) { return n(ZIG_DesenhaJanela(a.i(1))); }},
    {"ZIG_LimpaJanela", [](const Args &a) { return n(ZIG_LimpaJanela(a.i(1))); }},
    {"ZIG_escreve_titulo", [](const Args &a) { return n(ZIG_escreve_titulo(a.i(1), a.s(2).c_str())); }},
    {"ZIG_poedisp", [](const Args &a) { return n(ZIG_poedisp(a.i(1), a.i(2), a.i(3))); }},
    {"ZIG_poe_bloco_disp", [](const Args &a) {
         // The text is copied so that its length is passed with it instead of a terminator marking
         // its end.
         const std::string t = a.s(3);
         return n(ZIG_poe_bloco_disp(a.i(1), a.i(2), t.data(), static_cast<int>(t.size())));
     }},
    {"ZIG_acrescenta_linha", [](const Args &a) { return n(ZIG_acrescenta_linha(a.i(1), a.s(2).c_str())); }},
    {"ZIG_ajusta_situacao", [](const Args &) { return n(ZIG_ajusta_situacao()); }},
    {"ZIG_ssaver_trata", [](const Args &a) { return n(ZIG_ssaver_trata(a.i(1))); }},
    {"ZIG_ssaver_ativo", [](const Args &) { return n(ZIG_ssaver_ativo()); }},
    {"KIGZ_conecta", [](const Args &) { return n(KIGZ_conecta()); }},
    {"KIGZ_muda_ip", [](const Args &a) { KIGZ_muda_ip(a.i(1), a.s(2).c_str()); return kVazio; }},
    {"KIGZ_altera_flags", [](const Args &a) { KIGZ_altera_flags(a.i(1), a.i(2), a.i(3)); return kVazio; }},
    {"KIGZ_flags_aplic", [](const Args &a) {
         // Arguments 1 to 4 are written straight into the global KIGZ_flags_aplic, each cut to a
         // byte, so 257 becomes 1.
         for (int i = 0; i < 4; ++i) KIGZ_flags_aplic[i] = static_cast<uint8_t>(a.i(1 + static_cast<size_t>(i)));
         return kVazio;
     }},
    {"KIGZSELEC_veio", [](const Args &) {
         KIGZSELEC s{};
         const int r = KIGZSELEC_veio(&s);
         // The return code, then the three fields of the selection.
         return n(r) + " " + n(s.primeiro) + " " + n(s.segundo) + " " + n(s.terceiro);
     }},
    {"KIGZ_veio_comando", [](const Args &) {
         unsigned short c = 0;
         const int r = KIGZ_veio_comando(&c);
         // The return code, then the command code.
         return n(r) + " " + n(c);
     }},
    {"BIOSTEC_letec", [](const Args &) { return n(BIOSTEC_letec()); }},
    {"BIOSTEC_func00", [](const Args &) { return n(BIOSTEC_func00()); }},
    {"laco", laco},
    {"BIOSRTC_instante", [](const Args &) { return n(static_cast<long>(BIOSRTC_instante())); }},
    {"ZBIP_bip", [](const Args &) { return n(ZBIP_bip()); }},
    {"BIOSVID_inicia_console", [](const Args &) { return n(BIOSVID_inicia_console()); }},
    {"BIOSVID_poscur", [](const Args &a) { BIOSVID_poscur(a.i(1)); return kVazio; }},
    {"BIOSVID_le_cursor", [](const Args &) {
         // The structure starts zeroed, so a field the call leaves alone reads 0.
         BIOSVID_CURSOR c{};
         BIOSVID_le_cursor(&c);
         return n(c.posicao) + " " + n(c.forma);
     }},
    {"BIOSVID_tipo_cursor", [](const Args &a) { BIOSVID_tipo_cursor(a.i(1)); return kVazio; }},
    {"BIOSVID_desliga_cursor", [](const Args &) {
         BIOSVID_CURSOR c{};
         BIOSVID_desliga_cursor(&c);
         return n(c.posicao) + " " + n(c.forma);
     }},
    {"BIOSVID_liga_cursor", [](const Args &) {
         BIOSVID_CURSOR c{};
         BIOSVID_liga_cursor(&c);
         return n(c.posicao) + " " + n(c.forma);
     }},
    {"BIOSVID_restaura_cursor", [](const Args &a) {
         // Only the form comes from argument 1; the position is 0.
         const BIOSVID_CURSOR c{0, static_cast<uint16_t>(a.i(1))};
         BIOSVID_restaura_cursor(&c);
         return kVazio;
     }},
    {"BIOSVID_escreve", [](const Args &a) { BIOSVID_escreve(a.i(1), a.i(2), a.i(3)); return kVazio; }},
    {"BIOSVID_escreve_avanca", [](const Args &a) { BIOSVID_escreve_avanca(a.i(1), a.i(2), a.i(3)); return kVazio; }},
    {"BIOSVID_scroll_up", [](const Args &a) { BIOSVID_scroll_up(a.i(1), a.i(2), a.i(3), a.i(4)); return kVazio; }},
    {"zdepura0_print", [](const Args &a) { zdepura0_print(a.i(1), "%s", a.s(2).c_str()); return kVazio; }},
    {"zdepura1_caracter", [](const Args &a) { zdepura1_caracter(a.i(1), a.i(2), a.i(3)); return kVazio; }},
    {"zdepura2_separacao", [](const Args &a) { zdepura2_separacao(a.i(1), a.s(2).c_str()); return kVazio; }},
    {"zdepura2_sequencia", [](const Args &a) {
         const std::string t = a.s(2);
         zdepura2_sequencia(a.i(1), t.data(), static_cast<int>(t.size()));
         return kVazio;
     }},
    {"zdepura2_home", [](const Args &a) { zdepura2_home(a.i(1)); return kVazio; }},
    {"zdepuraXY_print", [](const Args &a) { zdepuraXY_print(a.i(1), "%s", a.s(2).c_str()); return kVazio; }},
    {"zdepuraXY_print_formato", [](const Args &a) { zdepuraXY_print(a.i(1), a.s(2).c_str(), a.s(3).c_str()); return kVazio; }},
};

}  // namespace

// External linkage lets the command table be found by name outside this file.
extern const Tabela kTabelaTerminal = tabela(kComandos);

}  // namespace pvterm

// The keyboard's fixed tables: source key codes to key codes, scan codes to key characters, and the
// descriptions of the key characters. Each is written as a function of its index, and the exported arrays are
// filled from it at compile time.
#include "pvkeyboard.h"

// Expands f(0) .. f(255) as an initialiser list.
#define PV_16(f, b) f(b + 0), f(b + 1), f(b + 2), f(b + 3), f(b + 4), f(b + 5), f(b + 6), f(b + 7), f(b + 8), \
    f(b + 9), f(b + 10), f(b + 11), f(b + 12), f(b + 13), f(b + 14), f(b + 15)
// Each entry is f applied to its own index, so a table's contents are whatever the constexpr
// function returns for 0 to 255.
#define PV_256(f) PV_16(f, 0), PV_16(f, 16), PV_16(f, 32), PV_16(f, 48), PV_16(f, 64), PV_16(f, 80), \
    PV_16(f, 96), PV_16(f, 112), PV_16(f, 128), PV_16(f, 144), PV_16(f, 160), PV_16(f, 176), PV_16(f, 192), \
    PV_16(f, 208), PV_16(f, 224), PV_16(f, 240)

namespace {

// ncurses key codes by their low byte (KEY_DOWN 0x102 is 0x02, and so on).
constexpr int32_t fonte(int b) {
    // Source codes are looked up by their low byte only, so two codes with the same low byte share
    // an entry. Unlisted bytes give BIOSTEC_SEM_TECLA, which the polls discard.
    if (b == 0x02) return 0x5000;                          // down
    if (b == 0x03) return 0x4800;                          // up
    if (b == 0x04) return 0x4B00;                          // left
    if (b == 0x05) return 0x4D00;                          // right
    if (b == 0x06) return 0x4700;                          // home
    // F1 (low byte 0x09) becomes scan 0x3B, 0x3B00, and F10 (0x12) becomes 0x3B + 9 = 0x44,
    // 0x4400. The character byte is 0, so BIOSTEC_traduz goes on to BIOSTEC_tabscan.
    if (b >= 0x09 && b <= 0x12) return (0x3B + b - 0x09) << 8;  // F1 to F10
    // F11 and F12 use scans 0x85 and 0x86, which BIOSTEC_tabscan maps to 0xC5 and 0xC6, the last
    // two entries of kF.
    if (b == 0x13) return 0x8500;                          // F11
    if (b == 0x14) return 0x8600;                          // F12
    // F13 to F21 land on scans 0x54 to 0x5C, which BIOSTEC_tabscan turns into 0xD4 to 0xDC. Those
    // characters are described as Shift-F1 to Shift-F9; for example, F13 (0x15) gives 0x5400 and
    // so "Shift-F1".
    if (b >= 0x15 && b <= 0x1D) return (0x54 + b - 0x15) << 8;  // F13 to F21
    // F22 lands on scan 0x67, character 0xE7, "Ctrl-F10". F23 and F24 land on 0x87 and 0x88,
    // characters 0xB4 and 0xB5, "Shift-F11" and "Shift-F12".
    if (b == 0x1E) return 0x6700;                          // F22
    if (b == 0x1F) return 0x8700;                          // F23
    if (b == 0x20) return 0x8800;                          // F24
    if (b == 0x4A) return 0x5300;                          // delete
    if (b == 0x4B) return 0x5200;                          // insert
    if (b == 0x52) return 0x5100;                          // page down
    if (b == 0x53) return 0x4900;                          // page up
    if (b == 0x68) return 0x4F00;                          // end
    return BIOSTEC_SEM_TECLA;
}

// Maps a scan code to a key character. For the scans in this list the character is the scan plus
// 0x80: Home (0x47) gives 0xC7, F1 (0x3B) gives 0xBB, and scan 0x10 gives 0x90, "Alt-Q". The
// switch below holds the scans that don't follow this rule. 0xFF means no character, and
// BIOSTEC_traduz then returns -1.
constexpr uint8_t scan(int s) {
    if (s == 0x01 || (s >= 0x0F && s <= 0x19) || s == 0x1C || (s >= 0x1E && s <= 0x26) ||
        (s >= 0x2C && s <= 0x32) || (s >= 0x3B && s <= 0x44) || (s >= 0x47 && s <= 0x49) || s == 0x4B ||
        s == 0x4D || (s >= 0x4F && s <= 0x71) || (s >= 0x73 && s <= 0x77)) {
        return static_cast<uint8_t>(s + 0x80);
    }
    switch (s) {
        // Scan 0x0E takes 0x80, "Alt-Backspace", rather than 0x8E, which scan 0x94 uses for
        // "Ctrl-Tab".
        case 0x0E: return 0x80;
        // The keypad 5 (scan 0x4C) gives 0xB8, "5(tec.numerico)". Each scan from 0x84 on has its
        // own character with a matching entry in descricao; for example, 0x8D gives 0xFA,
        // "Ctrl-(seta para cima)".
        case 0x4C: return 0xB8;
        case 0x84: return 0x84;
        case 0x85: return 0xC5;
        case 0x86: return 0xC6;
        case 0x87: return 0xB4;
        case 0x88: return 0xB5;
        case 0x89: return 0xB6;
        case 0x8A: return 0xB7;
        case 0x8B: return 0xF2;
        case 0x8C: return 0xB3;
        case 0x8D: return 0xFA;
        case 0x8F: return 0xB9;
        case 0x91: return 0xFB;
        case 0x92: return 0xF8;
        case 0x93: return 0xF9;
        case 0x94: return 0x8E;
        case 0x97: return 0x85;
        case 0x98: return 0x89;
        case 0x99: return 0x87;
        case 0x9B: return 0x8C;
        case 0x9D: return 0x8B;
        case 0x9F: return 0x86;
        case 0xA0: return 0x8A;
        case 0xA1: return 0x88;
        case 0xA2: return 0x82;
        case 0xA3: return 0x83;
        case 0xA5: return 0x8D;
        case 0xA6: return 0x9C;
        default: return 0xFF;
    }
}

// These are the descriptions of characters 0 to 0x1F, indexed by value. Entry 0 is null, so
// character 0 has no description.
constexpr const char *kCtrl[] = {nullptr,  "Ctrl-A", "Ctrl-B", "Ctrl-C", "Ctrl-D", "Ctrl-E", "Ctrl-F",
                                 "Ctrl-G", "Backspace", "Tab", "Ctrl-Enter", "Ctrl-K", "Ctrl-L", "Enter",
                                 "Ctrl-N", "Ctrl-O", "Ctrl-P", "Ctrl-Q", "Ctrl-R", "Ctrl-S", "Ctrl-T",
                                 "Ctrl-U", "Ctrl-V", "Ctrl-W", "Ctrl-X", "Ctrl-Y", "Ctrl-Z", "Esc",
                                 "Ctrl-\\ (barra invertida)", "Ctrl-] (fecha colchete)",
                                 "Ctrl-^ (circunflexo)", "Ctrl-- (sinal de menos)"};

// The first characters of the three Alt tables, 0x90, 0x9E and 0xAC, are the scans 0x10, 0x1E and
// 0x2C plus 0x80.
constexpr const char *kAltLetras1[] = {"Alt-Q", "Alt-W", "Alt-E", "Alt-R", "Alt-T",
                                       "Alt-Y", "Alt-U", "Alt-I", "Alt-O", "Alt-P"};  // 0x90 to 0x99
constexpr const char *kAltLetras2[] = {"Alt-A", "Alt-S", "Alt-D", "Alt-F", "Alt-G",
                                       "Alt-H", "Alt-J", "Alt-K", "Alt-L"};  // 0x9E to 0xA6
constexpr const char *kAltLetras3[] = {"Alt-Z", "Alt-X", "Alt-C", "Alt-V",
                                       "Alt-B", "Alt-N", "Alt-M"};  // 0xAC to 0xB2
// kF has twelve entries, for 0xBB to 0xC6. F1 to F10 come from scans 0x3B to 0x44 plus 0x80; F11
// and F12 come from the switch in scan.
constexpr const char *kF[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};  // 0xBB
constexpr const char *kShiftF[] = {"Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4", "Shift-F5",
                                   "Shift-F6", "Shift-F7", "Shift-F8", "Shift-F9", "Shift-F10"};  // 0xD4
constexpr const char *kCtrlF[] = {"Ctrl-F1", "Ctrl-F2", "Ctrl-F3", "Ctrl-F4", "Ctrl-F5",
                                  "Ctrl-F6", "Ctrl-F7", "Ctrl-F8", "Ctrl-F9", "Ctrl-F10"};  // 0xDE
// Alt-F1 to Alt-F11; the numeric keypad's characters 0xE8 to 0xF2 share them.
constexpr const char *kAltF[] = {"Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4",  "Alt-F5", "Alt-F6",
                                 "Alt-F7", "Alt-F8", "Alt-F9", "Alt-F10", "Alt-F11"};  // 0xE8

// Returns the description of a key character, or null. Exact values are checked in the switch
// first, then the ranges of the tables above. Anything that matches neither, such as digits and
// letters, gives null, and BIOSTEC_descreve then shows the character itself.
constexpr const char *descricao(int c) {
    // c is below 0x20 here, so kCtrl's 32 entries cover every index.
    if (c < 0x20) return kCtrl[c];
    switch (c) {
        case 0x20: return "(barra de espaco)";
        case 0x21: return "! (ponto de exclamacao)";
        case 0x22: return "\" (aspas)";
        case 0x23: return "# (sustenido)";
        case 0x24: return "$ (cifrao)";
        case 0x25: return "% (porcentagem)";
        case 0x26: return "& (e-comercial)";
        case 0x27: return "' (acento agudo)";
        case 0x28: return "( (abre parenteses)";
        case 0x29: return ") (fecha parenteses)";
        case 0x2A: return "* (asterisco)";
        case 0x2B: return "+ (sinal de adicao)";
        case 0x2C: return ", (virgula)";
        case 0x2D: return "- (sinal de menos)";
        case 0x2E: return ". (ponto)";
        case 0x2F: return "/ (barra)";
        case 0x3A: return ": (dois-pontos)";
        case 0x3B: return "; (ponto-e-virgula)";
        case 0x3C: return "< (sinal de menor)";
        case 0x3D: return "= (sinal de igual)";
        case 0x3E: return "> (sinal de maior)";
        case 0x3F: return "? (ponto de interrogacao)";
        case 0x40: return "@ (arroba)";
        case 0x5B: return "[ (abre colchete)";
        case 0x5C: return "\\ (barra invertida)";
        case 0x5D: return "] (fecha colchete)";
        case 0x5E: return "^ (circunflexo)";
        case 0x5F: return "_ (subscrito)";
        case 0x60: return "` (crase)";
        case 0x7B: return "{ (abre chave)";
        case 0x7C: return "| (barra vertical)";
        case 0x7D: return "} (fecha chave)";
        case 0x7E: return "~ (til)";
        case 0x7F: return "Ctrl-Backspace";
        case 0x80: return "Alt-Backspace";
        case 0x81: return "Alt-Esc";
        case 0x82: return "Alt-Insert";
        case 0x83: return "Alt-Delete";
        case 0x84: return "Ctrl-PageUp";
        case 0x85: return "Alt-Home";
        case 0x86: return "Alt-End";
        case 0x87: return "Alt-PageUp";
        case 0x88: return "Alt-PageDown";
        case 0x89: return "Alt-(seta para cima)";
        case 0x8A: return "Alt-(seta para baixo)";
        case 0x8B: return "Alt-(seta para direita)";
        case 0x8C: return "Alt-(seta para esquerda)";
        case 0x8D: return "Alt-Tab";
        case 0x8E: return "Ctrl-Tab";
        case 0x8F: return "Shift-Tab";
        case 0x9C: return "Alt-Enter";
        case 0xB3: return "Alt-F12";
        case 0xB4: return "Shift-F11";
        case 0xB5: return "Shift-F12";
        case 0xB6: return "Ctrl-F11";
        case 0xB7: return "Ctrl-F12";
        case 0xB8: return "5(tec.numerico)";
        case 0xB9: return "Ctrl-5(tec.numerico)";
        case 0xC7: return "Home";
        case 0xC8: return "(seta para cima)";
        case 0xC9: return "PageUp";
        case 0xCB: return "(seta para esquerda)";
        case 0xCD: return "(seta para direita)";
        case 0xCF: return "End";
        case 0xD0: return "(seta para baixo)";
        case 0xD1: return "PageDown";
        case 0xD2: return "Insert";
        case 0xD3: return "Delete";
        case 0xF3: return "Ctrl-(seta para esquerda)";
        case 0xF4: return "Ctrl-(seta para direita)";
        case 0xF5: return "Ctrl-End";
        case 0xF6: return "Ctrl-PageDown";
        case 0xF7: return "Ctrl-Home";
        case 0xF8: return "Ctrl-Insert";
        case 0xF9: return "Ctrl-Delete";
        case 0xFA: return "Ctrl-(seta para cima)";
        case 0xFB: return "Ctrl-(seta para baixo)";
        default: break;
    }
    // Each range is as wide as its table; for example, 0xE8 to 0xF2 is 11 values for kAltF's 11
    // entries, so no index runs past the end.
    if (c >= 0x90 && c <= 0x99) return kAltLetras1[c - 0x90];
    if (c >= 0x9E && c <= 0xA6) return kAltLetras2[c - 0x9E];
    if (c >= 0xAC && c <= 0xB2) return kAltLetras3[c - 0xAC];
    if (c >= 0xBB && c <= 0xC6) return kF[c - 0xBB];
    if (c >= 0xD4 && c <= 0xDD) return kShiftF[c - 0xD4];
    if (c >= 0xDE && c <= 0xE7) return kCtrlF[c - 0xDE];
    if (c >= 0xE8 && c <= 0xF2) return kAltF[c - 0xE8];
    return nullptr;
}

}  // namespace

// The two source tables start with the same contents but are separate writable arrays, so changing
// one source's mapping leaves the other as it is.
int32_t NBIOSTEC_scantab[256] = {PV_256(fonte)};
#ifndef PVKEYBOARD_SEM_REMOTO
int32_t KBIOSTEC_scantab[256] = {PV_256(fonte)};
#endif
uint8_t BIOSTEC_tabscan[256] = {PV_256(scan)};
// Null entries (control character 0, letters, digits, and bytes with no listed key) are what
// BIOSTEC_descreve tests before falling back to the character itself.
const char *BIOSTEC_tab_descri[256] = {PV_256(descricao)};

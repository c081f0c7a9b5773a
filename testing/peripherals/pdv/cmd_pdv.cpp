// pvpdv's own calls: a point of sale's application over the peripheral layer and the barcode scanner, with its
// main loop (serial ports, vendor keyboards, customer display, card reader, scanners), its money entry through the
// field entry, the operator windows saved to a file whenever they change, and the POS4000 terminal's stand-in.
#include <cstdio>
#include <cstring>
#include <string>

#include "pos4000_sim.h"
#include "pvbarcode.h"
#include "pvkeyboard.h"
#include "pvopscreen.h"
#include "pvperiph.h"
#include "pvterm_comandos.h"
#include "pvtest_console.h"
#include "pvvalueentry.h"

namespace pvterm {

namespace {

// The one file guarda_v9 writes and v9_le reads back, relative to the process's current directory.
constexpr char kArquivoV9[] = "V9.NVL";

// The MAGleit command reads byte 1 as the length of the card data that starts at byte 2, so 2 +
// 255 bytes covers any length a byte can hold.
uint8_t g_cartao[2 + 255];
// Codes the scanner delivered since the last pdv_laco, comma-separated.
std::string g_codigos;
bool g_entrada_pronta = false;

// Saved as the application saves a persistent block: whenever the layer marked it changed.
void guarda_v9() {
    // The changed flag is cleared only after the file opened, so a failed open is retried on the
    // next turn.
    if ((V9_nvmem.flags & ECFIF_NVMEM_ALTERADO) == 0) return;
    if (std::FILE *f = std::fopen(kArquivoV9, "wb")) {
        std::fwrite(V9_buffer, 1, sizeof V9_buffer, f);
        std::fclose(f);
        V9_nvmem.flags = static_cast<uint8_t>(V9_nvmem.flags & ~ECFIF_NVMEM_ALTERADO);
    }
}

// One turn of the application's main loop.
void volta() {
    SERIPC_escalador();
    ECF9GERAL_escalador();
    ZVIS_escalador();
    ECF9MAG_escalador();
    BIOSTEC_escala_buffer();
    uint8_t tecla = 0;
    // A return of 1 means a code is ready; it is appended as its text ("?" when empty), with "!"
    // when the transfer returned nonzero, so two reads can give "ABC,123!".
    if (CODBAR_escalador(&tecla) == 1) {
        char codigo[CODBAR_TAM_CODIGO];
        const int r = CODBAR_transfere(codigo, sizeof codigo);
        g_codigos += (g_codigos.empty() ? "" : ",") + std::string(codigo[0] != '\0' ? codigo : "?") +
                     (r != 0 ? "!" : "");
    }
    // Saving comes last so the file holds whatever this turn's schedulers changed.
    guarda_v9();
}

// An output callback that draws nothing: the valor command judges the entry only by its result.
void nada(int, int) {}

// The entry's keys as the keyboard's characters: digits, the point, and every printable character.
constexpr uint8_t kDigitos[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
// The same values as the test fixture's kEspeciais, so scripts use the same control codes here.
constexpr uint8_t kEspeciais[11] = {1, 8, 2, 3, '.', 255, 255, 255, 14, 15, 16};
struct Caracteres {
    uint8_t codigos[95];
    constexpr Caracteres() : codigos() {
        for (int i = 0; i < 95; ++i) codigos[i] = static_cast<uint8_t>(32 + i);
    }
};
// Codes 32 to 126, every printable ASCII character.
constexpr Caracteres kCaracteres{};

void prepara_entrada() {
    // Runs once per process, so later valor commands do not set up the four windows and their key
    // tables again.
    if (g_entrada_pronta) return;
    inicia_SINT();
    for (int i = 0; i < 4; ++i) {
        _ZZsaida(i, 0, nada);
        ZZnumer(i, kDigitos);
        ZZespec(i, kEspeciais);
        ZZalfa(i, kCaracteres.codigos);
    }
    g_entrada_pronta = true;
}

std::string texto_v9(int w) {
    // Size and offset of window w are little-endian 16-bit pairs; bytes 0x05 0x00 give tamanho 5,
    // and the copy stops at that size, a NUL or the end of the buffer.
    const int tamanho = V9_buffer[V9_TAMANHO(w)] | V9_buffer[V9_TAMANHO(w) + 1] << 8;
    const int desloc = V9_buffer[V9_DESLOCAMENTO(w)] | V9_buffer[V9_DESLOCAMENTO(w) + 1] << 8;
    std::string r;
    for (int j = 0; j < tamanho && V9_INICIO_TEXTOS + desloc + j < V9_TAM_BUFFER; ++j) {
        const char c = static_cast<char>(V9_buffer[V9_INICIO_TEXTOS + desloc + j]);
        if (c == '\0') break;
        r += c;
    }
    return r;
}

const std::string kVazio;

const Comando kComandos[] = {
    {"arg", [](const Args &a) { return n(ECF9GERAL_tratou_arg_de_partida(a.s(1).c_str())); }},
    {"periferico", [](const Args &a) {
         // Arguments 1 to 4 go into the four globals in order, and the command answers with empty
         // text.
         ZVIS_porta = a.i(1);
         ECF9MAG_tipo = static_cast<unsigned>(a.i(2));
         ECF9MAG_porta = a.i(3);
         ECF9CHAV_tipo = a.i(4);
         return kVazio;
     }},
    {"ECF9GERAL_inicializa", [](const Args &) { return n(ECF9GERAL_inicializa()); }},
    {"TECSERI_instala", [](const Args &a) { return n(TECSERI_instala(a.i(1), a.i(2))); }},
    {"ZVIS_muda_tipo", [](const Args &a) { return n(ZVIS_muda_tipo(a.i(1))); }},
    {"ZVIS_max_repouso", [](const Args &a) { ZVIS_max_repouso = a.i(1); return kVazio; }},
    {"ZVIS_configura", [](const Args &a) { return n(ZVIS_configura(a.i(1))); }},
    {"ZVIS_janela", [](const Args &a) { return n(ZVIS_janela(a.i(1), a.i(2), a.i(3))); }},
    {"ZVIS_melim", [](const Args &a) { return n(ZVIS_melim(a.i(1), a.s(2).c_str())); }},
    {"ZVIS_mensa", [](const Args &a) { return n(ZVIS_mensa(a.i(1), a.s(2).c_str())); }},
    {"ZVIS_flush", [](const Args &) { ZVIS_flush(); return kVazio; }},
    {"MAGbuff", [](const Args &a) { return n(MAGbuff(g_cartao, a.i(1))); }},
    {"MAGleit", [](const Args &) {
         const int s = MAGleit();
         return n(s) + " " + hex(g_cartao + 2, g_cartao[1]);
     }},
    {"nivelchave", [](const Args &) {
         // The changed flag is read and cleared together, so each change is reported by one
         // nivelchave only.
         const int mudou = ECF9CHAV_chave_mudou;
         ECF9CHAV_chave_mudou = 0;
         return n(nivelchave()) + " " + n(mudou);
     }},
    {"ECF9BAL_le", [](const Args &a) {
         char texto[16] = "";
         const int r = ECF9BAL_le(a.i(1), texto);
         return n(r) + " " + texto;
     }},
    {"codbar", [](const Args &a) {
         // Only byte 8 of the configuration comes from argument 3; argument 2 sets the channel and
         // argument 1 names the scanner for both installation and enabling.
         uint8_t cfg[CODBAR_TAM_CFG] = {7, 3, 0, 0, 8, 0, '\r', '\r', static_cast<uint8_t>(a.i(3)), 0};
         CODBAR_canal = a.i(2);
         nCODBAR_2_instala(a.i(1), cfg);
         return n(nCODBAR_habilita(a.i(1)));
     }},
    {"pdv_laco", [](const Args &a) {
         for (int i = 0; i < a.i(1); ++i) volta();
         // "-" when no code arrived; the list is cleared so the next call reports only new codes.
         std::string r = g_codigos.empty() ? "-" : g_codigos;
         g_codigos.clear();
         return r;
     }},
    {"valor", [](const Args &) {
         prepara_entrada();
         VALOR v{};
         static const uint8_t fins[] = {'\r', 27, 255};
         // The entry ends on a carriage return or 27 (255 closes the list); the answer is the end
         // key and the value as _VALOR_btoa's text read as an integer.
         const int fim = _VALOR_pega(&v, 1, "VALOR", 5, 2, fins);
         char texto[32];
         _VALOR_btoa(&v, texto, 12);
         return n(fim) + " " + std::to_string(std::strtoll(texto, nullptr, 10));
     }},
    {"k4_dado", [](const Args &a) { K4SIM_dado(a.i(1), a.s(2).c_str()); return kVazio; }},
    {"k4_peso", [](const Args &a) { K4SIM_peso(a.s(1).c_str()); return kVazio; }},
    {"k4_pendentes", [](const Args &a) { return n(K4SIM_pendentes(a.i(1))); }},
    {"V9_inidsp", [](const Args &a) { return n(V9_inidsp(a.i(1)) == &V9_nvmem); }},
    {"V9_mensa", [](const Args &a) { return n(V9_mensa(a.i(1), a.s(2).c_str())); }},
    {"V9_poscur", [](const Args &a) { return n(V9_poscur(a.i(1), a.i(2))); }},
    {"V9_poe_bloco_disp", [](const Args &a) {
         const std::string t = a.s(2);
         return n(V9_poe_bloco_disp(a.i(1), t.data(), static_cast<int>(t.size())));
     }},
    {"V9_restaura", [](const Args &) { return n(V9_restaura()); }},
    {"v9_texto", [](const Args &a) { return pvtest::codifica(texto_v9(a.i(1))); }},
    {"v9_buffer", [](const Args &) { return hex(V9_buffer, sizeof V9_buffer); }},
    {"v9_le", [](const Args &) {
         std::FILE *f = std::fopen(kArquivoV9, "rb");
         // A missing file answers "0", like an empty one; otherwise the number of bytes read,
         // which may be fewer than the buffer holds.
         if (f == nullptr) return n(0);
         const size_t lidos = std::fread(V9_buffer, 1, sizeof V9_buffer, f);
         std::fclose(f);
         return n(static_cast<long>(lidos));
     }},
    {"KIGZ_suporta", [](const Args &a) { return n(KIGZ_apresentacoes_suportam(a.i(1), 1)); }},
};

}  // namespace

// External linkage lets code outside this file find these commands by name.
extern const Tabela kTabelaExtra = tabela(kComandos);

}  // namespace pvterm

// The field entry waits for keys through this: the application's loop goes on meanwhile.
extern "C" void simultaneo(void) { pvterm::volta(); }

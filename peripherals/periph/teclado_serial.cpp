// Serial POS keyboards of the Gertec, Fourth and KT44 families: the command forms on their ports, the
// programming of a port, and the byte hook that turns what they send into the key lock, card data or keys.
#include <array>
#include <cstring>

#include "periph_internal.h"
#include "pvclock.h"
#include "pvkeyboard.h"

// ECF9CHAV_tipo selects the key-lock prefix: 1 waits for '!', 2 waits for 0xCC, and any other
// value turns off both the lock handling and nivelchave.
int ECF9CHAV_tipo = 0;
// ECF9CHAV_tratou raises this to 1 each time it accepts a position byte; this file never lowers
// it.
uint8_t ECF9CHAV_chave_mudou = 0;
int ECF9CHAV_porta = 0;

namespace {

constexpr uint8_t kEsc = 0x1B;
// Marks an empty table slot; traduz drops any byte whose entry holds it.
constexpr int kSemTecla = 0xFFFF;
constexpr int kTraduzidos = 222;  // bytes 0..221 have a keystroke

// Scan codes of the US layout's keys, by character 0x20..0x7E.
constexpr uint8_t kScanImprimiveis[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '../
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0..?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @..O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P.._
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `..o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p..~
};
constexpr uint16_t kFuncoes80[12] = {0x7100, 0x6800, 0x6900, 0x6A00, 0x6B00, 0x6C00,
                                     0x6D00, 0x6E00, 0x6F00, 0x7000, 0x8B00, 0x8C00};
constexpr uint16_t kEdicaoC0[12] = {0x48E0, 0x47E0, 0x5C00, 0x50E0, 0x4FE0, 0x5D00,
                                    0x52E0, 0x49E0, 0x8500, 0x53E0, 0x51E0, 0x8600};
// kFuncoesD0 fills 0xD0 + 13 = 0xDD = 221, which is the last slot of a kTraduzidos-sized table.
constexpr uint16_t kFuncoesD0[14] = {0x3B00, 0x3C00, 0x5900, 0x3D00, 0x3E00, 0x5A00, 0x3F00,
                                     0x4000, 0x8700, 0x4100, 0x4200, 0x8800, 0x4300, 0x5B00};

using Tabela = std::array<uint16_t, kTraduzidos>;

// Each entry packs the scan code into the high byte and the received byte into the low byte. Slots
// left unset, such as 0x8C..0x8F and 0xA0..0xBF, stay kSemTecla.
constexpr Tabela tabela_a() {
    Tabela t{};
    for (auto &v : t) v = kSemTecla;
    t[0x00] = 0x0300;
    // Control bytes 0x01..0x1A take the scan code of the letter at the same alphabet position:
    // 0x01 reads index 'a' - 0x20 = 0x41 and gets 0x1E01, as the static_assert checks.
    for (int b = 0x01; b <= 0x1A; ++b) t[b] = static_cast<uint16_t>(kScanImprimiveis['a' - 0x20 + b - 1] << 8 | b);
    // These overrides must follow the loop, because 0x08 and 0x0D lie in its range and the loop
    // would otherwise overwrite them.
    t[0x08] = 0x0E08;
    t[0x0D] = 0x1C0D;
    t[0x1B] = 0x011B;
    t[0x1C] = 0x2B1C;
    t[0x1D] = 0x1B1D;
    t[0x1E] = 0x071E;
    t[0x1F] = 0x0C1F;
    for (int b = 0x20; b <= 0x7E; ++b) t[b] = static_cast<uint16_t>(kScanImprimiveis[b - 0x20] << 8 | b);
    t[0x7F] = 0x0E7F;
    // The 0x80 block and the 0x90 block receive the same twelve codes, so for example 0x80 and
    // 0x90 produce the same key.
    for (int i = 0; i < 12; ++i) t[0x80 + i] = t[0x90 + i] = kFuncoes80[i];
    for (int i = 0; i < 12; ++i) t[0xC0 + i] = kEdicaoC0[i];
    for (int i = 0; i < 14; ++i) t[0xD0 + i] = kFuncoesD0[i];
    return t;
}

// The keyboards with the numeric block's own layout (ids 2 and 3).
constexpr Tabela tabela_b() {
    // Starts from table A and rewrites only the listed bytes; if a byte were listed twice, the
    // later pair would win.
    Tabela t = tabela_a();
    constexpr uint16_t kTrocas[][2] = {
        {0x09, 0x0F09}, {0x0B, 0x0E08}, {0x18, 0x0625}, {0x21, 0x0837}, {0x23, 0x0A39}, {0x24, 0x0534},
        {0x25, 0x0635}, {0x26, 0x0231}, {0x28, 0x0433}, {0x29, 0x0B30}, {0x2A, 0x0332}, {0x31, 0x0837},
        {0x32, 0x0938}, {0x33, 0x0A39}, {0x37, 0x0231}, {0x38, 0x0332}, {0x39, 0x0433}, {0x40, 0x0938},
        {0x5B, 0x0340}, {0x5D, 0x092A}, {0x5E, 0x0736}, {0x7B, 0x0423}, {0x7D, 0x0524}, {0xC2, 0x075E},
        {0xC5, 0x0423}, {0xCC, 0x0221}, {0xD2, 0x0826}, {0xD5, 0x0A28}, {0xDD, 0x0B29},
    };
    for (const auto &p : kTrocas) t[p[0]] = p[1];
    return t;
}

constexpr Tabela kTabelaA = tabela_a();
constexpr Tabela kTabelaB = tabela_b();
static_assert(kTabelaA[0x41] == 0x1E41 && kTabelaA[0x01] == 0x1E01 && kTabelaA[0x31] == 0x0231, "table A");
static_assert(kTabelaB[0x31] == 0x0837 && kTabelaB[0xCC] == 0x0221, "table B");

// Bytes at or past 222, and slots holding kSemTecla, produce no key.
void traduz(const Tabela &t, int byte) {
    if (byte >= kTraduzidos) return;
    const uint16_t tecla = t[static_cast<size_t>(byte)];
    if (tecla != kSemTecla) BIOSTEC_poe_no_buffer(tecla);
}

// The key lock: a prefix byte, then within a second the position.
struct Chave {
    // Set by the prefix byte and cleared by the very next byte, whatever that byte is.
    bool esperando = false;
    // The moment the prefix arrived, read from pvperiph::agora_ms and compared against a 1000 ms
    // limit.
    int64_t prefixo_ms = 0;
    int valor = 0;  // 0: no position yet
};
Chave g_chave;

// Maps a position byte to 1..5. nivelchave turns this into valor - 1, so '0' gives level 4 and '4'
// or '6' give level 0. Any other byte returns 0, which ECF9CHAV_tratou rejects.
int posicao(int byte) {
    switch (byte) {
        case '0': return 5;
        case '1': return 4;
        case '2': return 3;
        case '3': return 2;
        case '4':
        case '6': return 1;
        default: return 0;
    }
}

// The initializer_list's bytes are contiguous and live until this call returns, so begin() can be
// passed on as the block.
int envia(int porta, std::initializer_list<uint8_t> bytes, int segundos) {
    return TecSerial_enviou_bloco(porta, bytes.begin(), static_cast<int>(bytes.size()), segundos);
}

}  // namespace

namespace pvperiph {

// Frames a payload as [n+3][0x02][payload][0x14], then FourthSerial_envia_sequencia appends the
// XOR byte at index n+3. For n = 4 the length byte is 7 and eight of the 64 bytes are used.
int envia_quadro(int porta, const void *carga, size_t n) {
    unsigned char sequencia[64];
    // n may be at most 60, so the checksum index n + 3 is at most 63 and stays inside the buffer.
    if (n > sizeof sequencia - 4) return 0;
    sequencia[0] = static_cast<unsigned char>(n + 3);
    sequencia[1] = 0x02;
    std::memcpy(sequencia + 2, carga, n);
    sequencia[2 + n] = 0x14;
    return FourthSerial_envia_sequencia(porta, sequencia);
}

}  // namespace pvperiph

extern "C" {

// Sends one byte at a time through nSERIALtransm: a result of 0 moves to the next byte, 1 retries
// the same byte, and any other value fails. The whole block shares one deadline of segundos units
// of BIOSRTC_instante, counted from the start.
int TecSerial_enviou_bloco(int porta, const void *bytes, int quantidade, int segundos) {
    const auto *b = static_cast<const uint8_t *>(bytes);
    const uint32_t inicio = BIOSRTC_instante();
    for (int i = 0; i < quantidade;) {
        const int r = nSERIALtransm(porta, b[i]);
        if (r == 0) ++i;
        else if (r != 1) return 0;
        // The deadline is checked after every attempt, so a port that keeps answering 1 still ends
        // with 0 once the deadline has passed.
        if (BIOSRTC_instante() > inicio + static_cast<uint32_t>(segundos)) return 0;
    }
    return 1;
}

int GertecSerial_env_esc_byte(int porta, int byte) { return envia(porta, {kEsc, static_cast<uint8_t>(byte)}, 3); }

int GertecSerial_env_com_simples(int porta, int comando) {
    return envia(porta, {kEsc, 'F', static_cast<uint8_t>(comando)}, 3);
}

// sequencia[0] holds the count n. Bytes 1..n-1 are XORed, the result is stored at index n, and
// bytes 1..n are sent. The buffer therefore needs n + 1 bytes and is changed in place.
int FourthSerial_envia_sequencia(int porta, unsigned char *sequencia) {
    const int n = sequencia[0];
    unsigned char x = 0;
    for (int i = 1; i < n; ++i) x ^= sequencia[i];
    sequencia[n] = x;
    const int r = TecSerial_enviou_bloco(porta, sequencia + 1, n, 3);
    // After sending, the scheduler keeps running for 5 ms per byte plus 7 ms (42 ms for n = 7),
    // and only then is the send result returned.
    const int64_t fim = pvperiph::agora_ms() + 5 * n + 7;
    while (pvperiph::agora_ms() <= fim) SERIPC_escalador();
    return r;
}

int KT44Serial_env_um_byte(int porta, int byte) { return envia(porta, {static_cast<uint8_t>(byte)}, 3); }

int KT44Serial_env_com_simples(int porta, int comando) {
    return envia(porta, {0xA0, static_cast<uint8_t>(comando)}, 3);
}

// Yields to SERIPC_escalador while waiting. The unsigned subtraction keeps the wait correct even
// if BIOSRTC_instante wraps around.
void TecSerial_dorme(int segundos) {
    const uint32_t inicio = BIOSRTC_instante();
    while (BIOSRTC_instante() - inicio < static_cast<uint32_t>(segundos)) SERIPC_escalador();
}

// Configures, opens and resets the port, then starts DTR, RTS, the transmitter and the receiver.
// All of this happens before any keyboard command below is sent on the port.
int TecSerial_programa_porta(int porta, int tipo) {
    nSERIALconf(porta, 7, 1, 0, 8, 0);
    n_ativaSERIAL(porta);
    nSERIALreset(porta);
    nSERIALativaDTR(porta);
    nSERIALmodoRTS(porta, 0);
    nSERIALativaRTS(porta);
    nSERIALiniciaTX(porta);
    nSERIALiniciaRX(porta);
    switch (tipo) {
        case 1: return GertecSerial_env_esc_byte(porta, 'A');
        case 2: {
            GertecSerial_env_esc_byte(porta, 'A');
            TecSerial_dorme(2);
            GertecSerial_env_esc_byte(porta, 'L');
            GertecSerial_env_esc_byte(porta, 'M');
            // Only the last command's result is returned; the earlier commands and the two-second
            // pause are not checked.
            return GertecSerial_env_esc_byte(porta, 'S');
        }
        case 3:
            pvperiph::envia_quadro(porta, "Z500", 4);
            // The literal is split so that the escape \x10 does not absorb the following '0'; the
            // payload is the four bytes 'Z', '2', 0x10, '0'. The first frame's result is ignored.
            return pvperiph::envia_quadro(porta, "Z2\x10" "0", 4);
        case 4: return KT44Serial_env_com_simples(porta, 0x01);
        default: return 0;
    }
}

// Returns 1 for an unknown tipo or when SERIPC_tratamento_especial refuses; otherwise returns 0
// without checking the port programming. Tipos 1 and 3 share id 1 and differ only in flow control,
// and tipo 4 uses id 3.
int TECSERI_instala(int porta, int tipo) {
    struct Forma {
        int id;
        bool fluxo;
    };
    Forma f{};
    switch (tipo) {
        case 1: f = {1, true}; break;
        case 2: f = {2, true}; break;
        case 3: f = {1, false}; break;
        case 4: f = {3, false}; break;
        default: return 1;
    }
    if (SERIPC_tratamento_especial(porta, f.id) != 0) return 1;
    if (f.fluxo) SERIPC_controla_fluxo(porta, 1);
    TecSerial_programa_porta(porta, tipo);
    return 0;
}

// Negative values are ignored. With codigo 2, the key lock sees the byte before the card reader
// does, and only bytes that neither takes are translated with table B. Codigo 3 also swallows 'D',
// 'E', 'H' and 'P'. Any other codigo drops the byte.
void SERIPC_trata_byte_recebido(int codigo, int byte) {
    if (byte < 0) return;
    switch (codigo) {
        case 1: traduz(kTabelaA, byte); break;
        case 2:
            if (ECF9CHAV_tratou(byte) != 0 || ECF9_tratou_mag_serial(byte) != 0) return;
            traduz(kTabelaB, byte);
            break;
        case 3:
            if (ECF9_tratou_mag_serial(byte) != 0) return;
            if (byte == 'D' || byte == 'E' || byte == 'H' || byte == 'P') return;
            traduz(kTabelaB, byte);
            break;
        default: break;
    }
}

// Only codes 1 and 2 report the BIOS keyboard buffer; its answers 1 and 2 pass through, and
// anything else becomes 0.
int SERIPC_buffer_enchendo(int codigo) {
    if (codigo != 1 && codigo != 2) return 0;
    const int r = BIOSTEC_buffer_enchendo();
    return r == 1 || r == 2 ? r : 0;
}

// Returns 1 when it consumes the byte. A position counts only as the first byte after the prefix
// and within 1000 ms: '!' followed by '2' half a second later sets valor to 3. A late or unknown
// byte clears the wait and returns 0, so the caller still translates it.
int ECF9CHAV_tratou(int byte) {
    if (ECF9CHAV_tipo != 1 && ECF9CHAV_tipo != 2) return 0;
    const int prefixo = ECF9CHAV_tipo == 1 ? '!' : 0xCC;
    if (g_chave.esperando) {
        g_chave.esperando = false;
        const int valor = posicao(byte);
        if (valor == 0 || pvperiph::agora_ms() - g_chave.prefixo_ms > 1000) return 0;
        g_chave.valor = valor;
        ECF9CHAV_chave_mudou = 1;
        return 1;
    }
    if (byte != prefixo) return 0;
    g_chave.esperando = true;
    g_chave.prefixo_ms = pvperiph::agora_ms();
    return 1;
}

// Before any position arrives, valor is 0 and the level is 4, the same level that '0' gives.
int nivelchave(void) {
    if (ECF9CHAV_tipo != 1 && ECF9CHAV_tipo != 2) return 0;
    return g_chave.valor == 0 ? 4 : g_chave.valor - 1;
}

}  // extern "C"

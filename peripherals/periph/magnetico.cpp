// The magnetic stripe reader: one parser for the card bytes that come as keys, from a serial keyboard or from
// a polled vendor call, writing the tracks in a fixed layout into the application's buffer.
#include <cstring>

#include "periph_internal.h"
#include "pos4000.h"
#include "pvclock.h"

// Port of the on and off commands of reader types 2, 3 and 6, read anew at each switch.
int ECF9MAG_porta = 0;

namespace {

// Highest type with a row in kSentinelas; analisa takes nothing above it and MAGreset sets it back
// to 0.
constexpr int kMaxTipo = 12;
constexpr int kCR = 13;
constexpr int kTamArea = 240;
constexpr uint32_t kPrazo = 30;

// The numeric order of the parser states matters: ECF9MAG_em_andamento takes 1..6 as a read in
// progress, and MAGleit reports every state up to 6 as status 0.
enum Estado : int {
    kOcioso = 0,
    kPrefixo = 1,
    kTrilha1 = 2,
    kTrilha2 = 3,
    kFimTrilha = 4,
    kFimTrilha1 = 5,   // types 1 and 6
    kCRTrilha1 = 6,
    kCompleto = 7,
    kCheio = 8,
    kExpirou = 9,
    kInvalido = 10,
};

// The bytes that open and close track 1 and track 2 for one reader type. A nonzero prefixo must
// come before the first track start, and only type 7 has one.
struct Sentinelas {
    int t1_inicio, t1_fim, t2_inicio, t2_fim, prefixo;  // prefixo 0: none
};

constexpr Sentinelas kSentinelas[kMaxTipo + 1] = {
    {0x04, 0x05, 0x01, 0x02, 0},   {'{', '}', '[', ']', 0},     {0x04, 0x05, 0x01, 0x02, 0},
    {0x04, 0x05, 0x01, 0x02, 0},   {0x04, 0x05, 0x01, 0x02, 0}, {0x04, 0x05, 0x01, 0x02, 0},
    {0xFF, 0xFF, 0x02, 0x03, 0},   {'1', ']', '2', ']', '['},   {'{', '}', '[', ']', 0},
    {0xFF, 0xFF, 0x01, 0x02, 0},   {0xFF, 0xFF, 0x01, 0x02, 0}, {0xFF, 0xFF, '[', ']', 0},
    {0xFF, 0xFF, '[', ']', 0},
};

struct Leitor {
    uint8_t *buffer;   // byte 0 status, byte 1 count, data from byte 2
    int capacidade;
    int estado;
    int trilha;        // characters stored since the last track letter
    uint32_t prazo;
};
Leitor g;

const Sentinelas &s() { return kSentinelas[ECF9MAG_tipo <= kMaxTipo ? ECF9MAG_tipo : 0]; }
uint32_t agora() { return BIOSRTC_instante(); }
int conta() { return g.buffer != nullptr ? g.buffer[1] : 0; }
bool falhou() { return g.estado == kCheio || g.estado == kInvalido; }

void liga_desliga(bool liga) {
    const int porta = ECF9MAG_porta;
    switch (ECF9MAG_tipo) {
        case 2: GertecSerial_env_esc_byte(porta, liga ? 'O' : 'P'); break;
        case 3: pvperiph::envia_quadro(porta, liga ? "Q40" : "Q41", 3); break;
        case 6: KT44Serial_env_um_byte(porta, liga ? 0xA7 : 0xA6); break;
        case 8: ECF9MAGL_gtec44usb_le_cartao(liga ? 1 : 0); break;
        case 9:
            if (ECF9POS4000_ativo == 0) break;
            if (liga) ECF9POS4000_abre();
            K4ClrBuf(K4_CARTAO);
            if (!liga) K4ClosKt();
            break;
        case 11:
            if (liga) ECF9MAGL_itec55usb_habilita();
            else ECF9MAGL_itec55usb_limpa();
            break;
        case 12: ECF9MAGL_gertec_tec_habilita_desabilita(21, liga ? 1 : 0); break;
        default: break;
    }
}

// Every end of a read, good or bad, passes here, so the reader is switched off as the read stops.
void termina(int estado) {
    g.estado = estado;
    liga_desliga(false);
}

// Stores one character and counts it in byte 1 and in trilha. A byte outside 32..122 other than CR
// ends the read as invalid. With capacity 10 and 10 bytes stored, the next character gives kCheio
// and the count stays 10.
void guarda(int x) {
    if (!((x >= 32 && x <= 122) || x == kCR)) {
        termina(kInvalido);
        return;
    }
    if (g.buffer == nullptr) return;
    if (conta() == 0) g.prazo = agora() + kPrazo;
    if (conta() < g.capacidade) {
        g.buffer[2 + conta()] = static_cast<uint8_t>(x);
        ++g.buffer[1];
        ++g.trilha;
    } else {
        termina(kCheio);
    }
}

// True (state 9, reader off) once the deadline passed.
bool expirou() {
    if (agora() <= g.prazo) return false;
    termina(kExpirou);
    return true;
}

void limpa_buffer() {
    if (g.buffer != nullptr) g.buffer[0] = g.buffer[1] = 0;
    g.estado = kOcioso;
}

// A track start stores the letter 'I' (track 1) or 'A' (track 2) and then zeroes trilha, so the
// letter is not counted as track data. Any other byte returns false and changes nothing.
bool inicio_trilha(int b, bool limpa) {
    if (b != s().t1_inicio && b != s().t2_inicio) return false;
    if (limpa) limpa_buffer();
    const bool primeira = b == s().t1_inicio;
    g.estado = primeira ? kTrilha1 : kTrilha2;
    guarda(primeira ? 'I' : 'A');
    g.trilha = 0;
    return true;
}

bool eh_inicio_cartao(int b) {
    return s().prefixo != 0 ? b == s().prefixo : b == s().t1_inicio || b == s().t2_inicio;
}

bool inicio_cartao(int b, bool limpa) {
    if (s().prefixo == 0) return inicio_trilha(b, limpa);
    if (b != s().prefixo) return false;
    if (limpa) limpa_buffer();
    g.estado = kPrefixo;
    g.prazo = agora() + kPrazo;
    return true;
}

// For types 1 and 6, a track whose only data character is 'E' or 'F' loses that character before
// the CR. For example, type 1 with 'I' and 'E' stored and then an end byte leaves 'I' followed by
// CR.
void fim_trilha() {
    const int letra = ECF9MAG_tipo == 1 ? 'E' : ECF9MAG_tipo == 6 ? 'F' : 0;
    if (letra != 0 && g.buffer != nullptr && conta() > 1 && g.trilha == 1 && g.buffer[2 + conta() - 1] == letra)
        --g.buffer[1];
    guarda(kCR);
}

int maiuscula(int b) { return b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b; }

// Between tracks: a new card start continues the read (unless its deadline passed); anything else is invalid.
int entre_trilhas(int b) {
    if (!eh_inicio_cartao(b)) {
        termina(kInvalido);
        return 1;
    }
    // A deadline that passes between tracks ends the read with status 1 and leaves the byte
    // untaken.
    if (expirou()) return 0;
    inicio_cartao(b, false);
    return 1;
}

// Runs one byte through the state machine. Returns 1 when the byte was taken as card data, and 0
// when it was not, as for an expired deadline or a byte that starts no card.
int analisa(int b) {
    if (ECF9MAG_tipo > kMaxTipo) return 0;
    const bool tipo10 = ECF9MAG_tipo == 10;
    switch (g.estado) {
        case kOcioso: return inicio_cartao(b, true) ? 1 : 0;
        case kPrefixo:
            if (expirou()) return 0;
            if (!inicio_trilha(b, false)) termina(kInvalido);
            return 1;
        case kTrilha1:
            if (expirou()) return 0;
            if (b == s().t1_fim) {
                fim_trilha();
                if (!falhou()) g.estado = ECF9MAG_tipo == 1 || ECF9MAG_tipo == 6 ? kFimTrilha1 : kFimTrilha;
            } else {
                guarda(maiuscula(b));
            }
            return 1;
        case kTrilha2:
            if (expirou()) return 0;
            if (tipo10 && (b == 0x01 || b == '>' || b == '?' || b == 'F')) return 1;
            // Bytes ':'..'?' are moved up by 7 to 'A'..'F' before the end check, so '=' (61) is
            // stored as 'D' (68).
            if (b >= ':' && b <= '?') b += 7;
            if (b == s().t2_fim) {
                fim_trilha();
                if (!falhou()) g.estado = kFimTrilha;
            } else {
                guarda(maiuscula(b));
            }
            return 1;
        // After a track, a CR completes the card and a new card start continues with the next
        // track. No deadline check comes before the CR.
        case kFimTrilha:
            if (tipo10 && b == 0x02) return 1;
            if (b == kCR) {
                termina(kCompleto);
                return 1;
            }
            return entre_trilhas(b);
        case kFimTrilha1:
            if (expirou()) return 0;
            if (b == kCR) g.estado = kCRTrilha1;
            else termina(kInvalido);
            return 1;
        case kCRTrilha1: return entre_trilhas(b);
        // After completion, full, timeout or invalid, the data stays readable until a new card
        // start clears it; other bytes are not taken.
        default: return inicio_cartao(b, true) ? 1 : 0;
    }
}

void alimenta(const char *texto) {
    for (; *texto != '\0'; ++texto) analisa(static_cast<uint8_t>(*texto));
}

// The POS4000 card data: only its first track reaches the parser, as track 2 ending in 'F'.
void le_pos4000() {
    // The conversion scans the whole area: what the read leaves unwritten is 0.
    char area[kTamArea] = {};
    uint16_t info = 0;
    K4Read(K4_CARTAO, &info, area);
    char saida[kTamArea];
    int k = 0;
    const auto poe = [&](char c) {
        if (k < kTamArea - 1) saida[k++] = c;
    };
    // Each pass writes 0x01, the area bytes up to the next 'F' (which is skipped), then 'F', 0x02,
    // CR and NUL; that first NUL ends what alimenta reads. With an area of "1234F", a type 9 read
    // stores "A1234F" and CR and ends complete.
    int p = -1;
    while (p < kTamArea - 2) {
        poe(0x01);
        while (++p < kTamArea) {
            if (area[p] == 'F') {
                ++p;
                break;
            }
            poe(area[p]);
        }
        poe('F');
        poe(0x02);
        poe('\r');
        poe('\0');
    }
    poe('\r');
    saida[k] = '\0';
    alimenta(saida);
}

}  // namespace

extern "C" {

int MAGbuff(uint8_t *buffer, int len) {
    if (len <= 9 || buffer == nullptr) return -1;
    g.buffer = buffer;
    g.capacidade = len < 255 ? len : 255;
    MAGreset();
    return 0;
}

int MAGreset(void) {
    g.estado = kOcioso;
    if (g.buffer != nullptr) g.buffer[0] = g.buffer[1] = 0;
    if (ECF9MAG_tipo > kMaxTipo) ECF9MAG_tipo = 0;
    else liga_desliga(true);
    return 0;
}

// For the polled types 9, 11 and 12, each call first fetches any waiting card, so polling MAGleit
// drives the read.
int MAGleit(void) {
    if (ECF9MAG_tipo == 9 || ECF9MAG_tipo == 11 || ECF9MAG_tipo == 12) ECF9MAG_escalador();
    if (g.buffer == nullptr) return 0;
    int status = 9;
    if (g.estado <= kCRTrilha1) status = 0;
    else if (g.estado == kCompleto) status = 7;
    else if (g.estado == kCheio || g.estado == kExpirou) status = 1;
    else if (g.estado == kInvalido) status = 17;
    g.buffer[0] = static_cast<uint8_t>(status);
    return status;
}

int ECF9MAG_em_andamento(void) { return g.estado >= kPrefixo && g.estado <= kCRTrilha1 ? 1 : 0; }

// Types 2 and 6 take card bytes only from the serial path below; every other type takes them here,
// low byte only.
int ECF9_tratou_magnetico(int caracter) {
    if (ECF9MAG_tipo == 2 || ECF9MAG_tipo == 6) return 0;
    return analisa(caracter & 0xFF);
}

int ECF9_tratou_mag_serial(int byte) {
    if (ECF9MAG_tipo != 2 && ECF9MAG_tipo != 6) return 0;
    return analisa(byte & 0xFF);
}

int ECF9MAG_escalador(void) {
    switch (ECF9MAG_tipo) {
        case 9: {
            if (ECF9POS4000_ativo == 0) break;
            ECF9POS4000_abre();
            uint8_t flag = 0;
            K4Buffer(K4_CARTAO, &flag);
            if (flag == 1) le_pos4000();
            break;
        }
        case 11: {
            char saida[kTamArea];
            if (ECF9MAGL_itec55usb_verificou() != 0 && ECF9MAGL_itec55usb_leu_cartao(saida, sizeof saida) == 1)
                alimenta(saida);
            break;
        }
        case 12: {
            char saida[kTamArea];
            if (ECF9MAGL_gertec_tec_leu_cartao(21, 1, saida, sizeof saida) == 1) alimenta(saida);
            break;
        }
        default: break;
    }
    return 0;
}

}  // extern "C"

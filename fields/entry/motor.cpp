// The entry engine: key handling on a window record, the entry text, and the drawing of the window.
#include "pventry.h"

#include "entry_internal.h"
#include "periferico.h"

#include <cstring>

// Results of the last reading entry; calls without ZMODO_LE return before setting them, so earlier
// values stay.
int tecinic = 255;
int tecfim = 255;
int nantes = 0;
int ndepois = 0;
int ndigit = 0;
int _dispsint = 0;

namespace {

constexpr uint8_t kNenhuma = 255;
// At most this many characters are drawn; the buffer adds room for the trailing blank.
constexpr size_t kMaxMostrado = 70;
// Room for what a formatter makes of a full entry text (thousands groups, sign, currency).
constexpr size_t kFormatado = 512;
// An end-key list longer than this is not closed by 255.
constexpr int kMaxFins = 256;

// Positions in the 11-code special table; positions 5 to 7 match but do nothing, without a beep.
enum Especial { kLimpa, kApaga, kDoisZeros, kTresZeros, kPonto, kRolaMenos = 8, kRolaMais = 9, kSinal = 10 };

bool eh_texto(const JANELA *j) { return (j->modo & ZMODO_TEXTO) != 0; }

// Position of code in a key table of n codes; unused positions (255) never match.
int posicao(const uint8_t *tabela, int n, uint8_t codigo) {
    if (tabela == nullptr || codigo == kNenhuma) return -1;
    for (int i = 0; i < n; ++i)
        if (tabela[i] == codigo) return i;
    return -1;
}

bool eh_fim(const JANELA *j, uint16_t codigo) {
    // A code whose high byte is 1 ends the entry whatever the end-key list holds; otherwise its
    // low byte is looked up in the list.
    if ((codigo >> 8) == 1) return true;
    const uint8_t c = static_cast<uint8_t>(codigo & 0xFF);
    if (j->teclas_fim == nullptr || c == kNenhuma) return false;
    for (int i = 0; i < kMaxFins && j->teclas_fim[i] != kNenhuma; ++i)
        if (j->teclas_fim[i] == c) return true;
    return false;
}

// Draws the text right-aligned with the prompt from the left: with largura 10, "123" plus its
// blank (len 4) and deslocamento 0, columns 6 to 9 show "123 " and columns 0 to 5 show the prompt
// as far as it reaches; a deslocamento of 1 moves the text one column left.
void desenha(const JANELA *j, const char *texto) {
    if ((j->modo_saida & ZSAIDA_DESENHA) == 0 || j->exibe == nullptr) return;
    char mostra[kMaxMostrado + 2];
    size_t n = std::strlen(texto);
    if (n > kMaxMostrado) n = kMaxMostrado;
    std::memcpy(mostra, texto, n);
    if (j->modo & ZMODO_OCULTO) {
        const ZFORMDEF *r = _ptrformato != nullptr ? _ptrformato : &ZZdefform;
        const unsigned char eco = static_cast<unsigned char>(r->car_eco);
        // An echo code below '!' shows nothing, not even the trailing blank.
        if (eco < '!') n = 0;
        std::memset(mostra, eco, n);
    }
    if (n > 0) mostra[n++] = ' ';
    const int len = static_cast<int>(n);
    const int largura = j->largura;
    const size_t tam_prompt = (j->modo & ZMODO_PROMPT) && j->prompt != nullptr ? std::strlen(j->prompt) : 0;
    for (int i = 0; i < largura; ++i) {
        const int k = len + i - largura - j->deslocamento;
        unsigned char c = ' ';
        if (k >= 0 && k < len)
            c = static_cast<unsigned char>(mostra[k]);
        else if (static_cast<size_t>(i) < tam_prompt)
            c = static_cast<unsigned char>(j->prompt[i]);
        j->exibe(j->posicao + i, c);
    }
    // Every drawing ends with a call at position -1.
    j->exibe(-1, 0);
}

// The preloaded text until the first key of the entry, then the entry text through the formatter.
void redesenha(const JANELA *j) {
    // The preloaded text is shown unformatted until the first key is recorded, while the entry
    // text is empty.
    if ((j->modo & ZMODO_PRIMEIRA) == 0 && j->texto[0] == '\0') {
        desenha(j, j->pre_carregado);
        return;
    }
    char formatado[kFormatado];
    if (j->formatador != nullptr) {
        char texto[JANELA_TEXTO + 1];
        std::memcpy(texto, j->texto, sizeof texto);
        j->formatador(formatado, texto);
        // Terminated here whatever the formatter wrote into the kFormatado buffer.
        formatado[kFormatado - 1] = '\0';
    } else {
        std::memcpy(formatado, j->texto, sizeof j->texto);
    }
    desenha(j, formatado);
}

void recomeca(JANELA *j) {
    j->texto[0] = '\0';
    j->cont_antes = 0;
    j->cont_depois = 0;
    j->primeira_tecla = kNenhuma;
    j->deslocamento = 0;
    // Clears only the bits the engine keeps; the caller's mode bits stay.
    j->modo &= ~static_cast<uint32_t>(ZMODO_PRIMEIRA | ZMODO_DECIMAIS | ZMODO_FIM);
}

void registra_primeira(JANELA *j, uint8_t codigo) {
    // Only the first recorded key counts, until recomeca clears the bit.
    if (j->modo & ZMODO_PRIMEIRA) return;
    j->primeira_tecla = codigo;
    j->modo |= ZMODO_PRIMEIRA;
}

bool ha_lugar(const JANELA *j) {
    // A number past its point counts decimals against max_depois; anything else counts cont_antes
    // against max_antes.
    if (!eh_texto(j) && (j->modo & ZMODO_DECIMAIS)) return j->cont_depois < j->max_depois;
    return j->cont_antes < j->max_antes;
}

bool cheio(const JANELA *j) {
    // Texts and numbers without a point are full at max_antes; with a point only full decimals
    // count, so with limits 3 and 2 "123" goes on and "123.45" is full.
    if (eh_texto(j) || (j->modo & ZMODO_PONTO) == 0) return j->cont_antes >= j->max_antes;
    // A number with decimals is full once its decimals are.
    return (j->modo & ZMODO_DECIMAIS) && j->cont_depois >= j->max_depois;
}

void acrescenta(JANELA *j, char c) {
    size_t n = std::strlen(j->texto);
    // At JANELA_TEXTO characters the oldest is dropped, the rest and the terminator moving one
    // place left, so the text keeps its last characters.
    if (n >= JANELA_TEXTO) {
        std::memmove(j->texto, j->texto + 1, n);
        --n;
    }
    j->texto[n] = c;
    j->texto[n + 1] = '\0';
    const bool numero = !eh_texto(j);
    // A number's point is not counted; in a text it counts as a character.
    if (!(numero && c == '.')) {
        if (numero && (j->modo & ZMODO_DECIMAIS))
            ++j->cont_depois;
        else
            ++j->cont_antes;
    }
    if ((j->modo & ZMODO_AUTO_FIM) && cheio(j)) j->modo |= ZMODO_FIM;
    redesenha(j);
}

void apaga(JANELA *j) {
    const size_t n = std::strlen(j->texto);
    if (n == 0) {
        bip();
        return;
    }
    const char c = j->texto[n - 1];
    j->texto[n - 1] = '\0';
    const bool numero = !eh_texto(j);
    // Removing a number's point returns to the integer part; a lone sign counts nothing.
    if (numero && c == '.') {
        j->modo &= ~static_cast<uint32_t>(ZMODO_DECIMAIS);
    } else if (!(numero && c == '-')) {
        uint8_t &cont = numero && (j->modo & ZMODO_DECIMAIS) ? j->cont_depois : j->cont_antes;
        if (cont > 0) --cont;
    }
    redesenha(j);
}

void zeros(JANELA *j, uint8_t codigo, int quantos) {
    // Beeps only when no zero fits; otherwise adds up to quantos zeros while room remains, so with
    // a maximum of 4 and "12", three zeros give "1200".
    if (!ha_lugar(j)) {
        bip();
        return;
    }
    registra_primeira(j, codigo);
    for (int i = 0; i < quantos && !(j->modo & ZMODO_FIM) && ha_lugar(j); ++i) acrescenta(j, '0');
}

void ponto(JANELA *j, uint8_t codigo) {
    // A number takes one point only; a text takes it as a character while there is room.
    const bool pode = (j->modo & ZMODO_PONTO) && (eh_texto(j) ? ha_lugar(j) : (j->modo & ZMODO_DECIMAIS) == 0);
    if (!pode) {
        bip();
        return;
    }
    registra_primeira(j, codigo);
    if (!eh_texto(j)) j->modo |= ZMODO_DECIMAIS;
    acrescenta(j, '.');
}

void sinal(JANELA *j, uint8_t codigo) {
    const size_t n = std::strlen(j->texto);
    // Toggles a leading '-', which no count includes; a full text without a sign has no room for
    // it.
    if (eh_texto(j) || (j->texto[0] != '-' && n >= JANELA_TEXTO)) {
        bip();
        return;
    }
    registra_primeira(j, codigo);
    if (j->texto[0] == '-') {
        std::memmove(j->texto, j->texto + 1, n);
    } else {
        std::memmove(j->texto + 1, j->texto, n + 1);
        j->texto[0] = '-';
    }
    redesenha(j);
}

void rola(JANELA *j, int passo) {
    const int d = j->deslocamento + passo;
    // Steps beyond the int8_t range of deslocamento are ignored, but the window is still redrawn.
    if (d >= -128 && d <= 127) j->deslocamento = static_cast<int8_t>(d);
    redesenha(j);
}

void especial(JANELA *j, int p, uint8_t codigo) {
    switch (p) {
    case kLimpa:
        // Clearing shows the preloaded text again.
        recomeca(j);
        desenha(j, j->pre_carregado);
        break;
    case kApaga: apaga(j); break;
    case kDoisZeros: zeros(j, codigo, 2); break;
    case kTresZeros: zeros(j, codigo, 3); break;
    case kPonto: ponto(j, codigo); break;
    case kRolaMenos: rola(j, -1); break;
    case kRolaMais: rola(j, 1); break;
    case kSinal: sinal(j, codigo); break;
    default: break;
    }
}

void trata(JANELA *j, uint16_t tecla) {
    const uint8_t c = static_cast<uint8_t>(tecla & 0xFF);
    // Order matters: a code in several tables acts as end key first, then as special, digit and
    // character key.
    if (eh_fim(j, tecla)) {
        registra_primeira(j, c);
        j->tecla_fim = c;
        j->modo |= ZMODO_FIM;
        return;
    }
    int p = posicao(j->teclas_especiais, ZTECLAS_ESPECIAIS, c);
    if (p >= 0) {
        especial(j, p, c);
        return;
    }
    p = posicao(j->teclas_digito, (j->modo & ZMODO_HEXA) ? 16 : 10, c);
    if (p >= 0) {
        if (!ha_lugar(j)) {
            bip();
            return;
        }
        registra_primeira(j, c);
        // Position p in the digit table types the p-th of 0 to 9, or of 0 to F with ZMODO_HEXA.
        acrescenta(j, "0123456789ABCDEF"[p]);
        return;
    }
    p = eh_texto(j) ? posicao(j->teclas_carac, ZTECLAS_CARAC, c) : -1;
    if (p >= 0) {
        if (j->cont_antes >= j->max_antes) {
            bip();
            return;
        }
        // A text typed with letters has a first key too: callers tell "nothing typed" by it.
        registra_primeira(j, c);
        // Position p in the character table types code 32 + p, so 95 positions cover 32 to 126.
        acrescenta(j, static_cast<char>(32 + p));
        return;
    }
    bip();
}

}  // namespace

int SINT_manip_info(JANELA *j, int modo) {
    if (j == nullptr) return 0;
    // ZMODO_FIM is always cleared so a read can start; the first-key and decimals bits survive
    // only when the entry goes on without ZMODO_RECOMECA.
    const uint32_t mantidos = j->modo & (ZMODO_PRIMEIRA | ZMODO_DECIMAIS);
    j->modo = static_cast<uint32_t>(modo) & ~static_cast<uint32_t>(ZMODO_PRIMEIRA | ZMODO_DECIMAIS | ZMODO_FIM);
    if (modo & ZMODO_RECOMECA) {
        recomeca(j);
        desenha(j, j->pre_carregado);
    } else {
        // The entry goes on where it was.
        j->modo |= mantidos;
        // An empty text draws only the prompt, or blanks, not the entry text.
        desenha(j, "");
    }
    if ((modo & ZMODO_LE) == 0) return 0;
    j->tecla_fim = kNenhuma;
    while ((j->modo & ZMODO_FIM) == 0 && j->leitor != nullptr) {
        const uint16_t tecla = j->leitor();
        // A key with high byte 3 stops reading without ending the entry, so tecfim stays 255.
        if ((tecla >> 8) == 3) break;
        trata(j, tecla);
    }
    tecinic = j->primeira_tecla;
    tecfim = j->tecla_fim;
    nantes = j->cont_antes;
    ndepois = j->cont_depois;
    ndigit = nantes + ndepois;
    return ndigit;
}

int _manip_info(int janela, int modo) { return SINT_manip_info(pventry::janela(janela), modo); }

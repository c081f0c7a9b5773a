// The push parser's character classes, transition table and actions, one character per step.
#include "jparser.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pvjson.h"

namespace {

using pvjson::Parser;

// Character classes: the columns of the transition table.
constexpr int8_t C_SPACE = 0, C_WHITE = 1, C_LCURB = 2, C_RCURB = 3, C_LSQRB = 4, C_RSQRB = 5, C_COLON = 6,
                 C_COMMA = 7, C_QUOTE = 8, C_BACKS = 9, C_SLASH = 10, C_PLUS = 11, C_MINUS = 12, C_POINT = 13,
                 C_ZERO = 14, C_DIGIT = 15, C_LOW_A = 16, C_LOW_B = 17, C_LOW_C = 18, C_LOW_D = 19, C_LOW_E = 20,
                 C_LOW_F = 21, C_LOW_L = 22, C_LOW_N = 23, C_LOW_R = 24, C_LOW_S = 25, C_LOW_T = 26, C_LOW_U = 27,
                 C_ABCDF = 28, C_E = 29, C_ETC = 30, C_STAR = 31;
constexpr int kClasses = 32;

// States: the rows of the transition table.
constexpr int8_t GO = 0, OK = 1, OB = 2, KE = 3, CO = 4, VA = 5, AR = 6, ST = 7, ES = 8, U1 = 9, U2 = 10,
                 U3 = 11, U4 = 12, MI = 13, ZE = 14, IN = 15, FR = 16, E1 = 17, E2 = 18, E3 = 19, T1 = 20,
                 T2 = 21, T3 = 22, F1 = 23, F2 = 24, F3 = 25, F4 = 26, N1 = 27, N2 = 28, N3 = 29, C1 = 30,
                 C2 = 31, C3 = 32, FX = 33, D1 = 34, D2 = 35;
constexpr int kEstados = 36;

// Refusal (__) and the actions.
constexpr int8_t __ = -1;
constexpr int8_t CL = -2;   // colon
constexpr int8_t CM = -3;   // comma
constexpr int8_t SE = -4;   // string end
constexpr int8_t AB = -5;   // open array
constexpr int8_t OS = -6;   // open object
constexpr int8_t AE = -7;   // close array
constexpr int8_t OE = -8;   // close object
constexpr int8_t EO = -9;   // empty object end
constexpr int8_t CB = -10;  // comment begin
constexpr int8_t CE = -11;  // comment end
constexpr int8_t FA = -12;  // false
constexpr int8_t TR = -13;  // true
constexpr int8_t NU = -14;  // null
constexpr int8_t DE = -15;  // exponent
constexpr int8_t DF = -16;  // fraction point
constexpr int8_t SB = -17;  // string begin
constexpr int8_t MX = -18;  // number minus
constexpr int8_t ZX = -19;  // number zero
constexpr int8_t IX = -20;  // number digit
constexpr int8_t EX = -21;  // escape
constexpr int8_t UC = -22;  // unicode done

// Classes of the characters below 128 (__: a control character that is refused wherever it appears).
constexpr std::array<int8_t, 128> kClasseAscii = {
    __, __, __, __, __, __, __, __,
    __, C_WHITE, C_WHITE, __, __, C_WHITE, __, __,
    __, __, __, __, __, __, __, __,
    __, __, __, __, __, __, __, __,
    C_SPACE, C_ETC, C_QUOTE, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC,
    C_ETC, C_ETC, C_STAR, C_PLUS, C_COMMA, C_MINUS, C_POINT, C_SLASH,
    C_ZERO, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT,
    C_DIGIT, C_DIGIT, C_COLON, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC,
    C_ETC, C_ABCDF, C_ABCDF, C_ABCDF, C_ABCDF, C_E, C_ABCDF, C_ETC,
    C_ETC, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC,
    C_ETC, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC, C_ETC,
    C_ETC, C_ETC, C_ETC, C_LSQRB, C_BACKS, C_RSQRB, C_ETC, C_ETC,
    C_ETC, C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D, C_LOW_E, C_LOW_F, C_ETC,
    C_ETC, C_ETC, C_ETC, C_ETC, C_LOW_L, C_ETC, C_LOW_N, C_ETC,
    C_ETC, C_ETC, C_LOW_R, C_LOW_S, C_LOW_T, C_LOW_U, C_ETC, C_ETC,
    C_ETC, C_ETC, C_ETC, C_LCURB, C_ETC, C_RCURB, C_ETC, C_ETC,
};

// Next state (0 and up) or action (negative) by state and class.
constexpr std::array<std::array<int8_t, kClasses>, kEstados> kTransicoes = {{
    /* class   sp wh {  }  [  ]  :  ,  "  \  /  +  -  .  0  19 a  b  c  d  e  f  l  n  r  s  t  u  AF E  ot * */
    /* GO */ {{GO,GO,OS,__,AB,__,__,__,__,__,CB,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // start
    /* OK */ {{OK,OK,__,OE,__,AE,__,CM,__,__,CB,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // value-done
    /* OB */ {{OB,OB,__,EO,__,__,__,__,SB,__,CB,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // object-open
    /* KE */ {{KE,KE,__,__,__,__,__,__,SB,__,CB,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // key-expected
    /* CO */ {{CO,CO,__,__,__,__,CL,__,__,__,CB,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // colon-expected
    /* VA */ {{VA,VA,OS,__,AB,__,__,__,SB,__,CB,__,MX,__,ZX,IX,__,__,__,__,__,FA,__,NU,__,__,TR,__,__,__,__,__}},  // value-expected
    /* AR */ {{AR,AR,OS,__,AB,AE,__,__,SB,__,CB,__,MX,__,ZX,IX,__,__,__,__,__,FA,__,NU,__,__,TR,__,__,__,__,__}},  // array-open
    /* ST */ {{ST,__,ST,ST,ST,ST,ST,ST,SE,EX,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST}},  // string
    /* ES */ {{__,__,__,__,__,__,__,__,ST,ST,ST,__,__,__,__,__,__,ST,__,__,__,ST,__,ST,ST,__,ST,U1,__,__,__,__}},  // escape
    /* U1 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,U2,U2,U2,U2,U2,U2,U2,U2,__,__,__,__,__,__,U2,U2,__,__}},  // hex-1
    /* U2 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,U3,U3,U3,U3,U3,U3,U3,U3,__,__,__,__,__,__,U3,U3,__,__}},  // hex-2
    /* U3 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,U4,U4,U4,U4,U4,U4,U4,U4,__,__,__,__,__,__,U4,U4,__,__}},  // hex-3
    /* U4 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,UC,UC,UC,UC,UC,UC,UC,UC,__,__,__,__,__,__,UC,UC,__,__}},  // hex-4
    /* MI */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,ZE,IN,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // minus
    /* ZE */ {{OK,OK,__,OE,__,AE,__,CM,__,__,CB,__,__,DF,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // zero
    /* IN */ {{OK,OK,__,OE,__,AE,__,CM,__,__,CB,__,__,DF,IN,IN,__,__,__,__,DE,__,__,__,__,__,__,__,__,DE,__,__}},  // integer
    /* FR */ {{OK,OK,__,OE,__,AE,__,CM,__,__,CB,__,__,__,FR,FR,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__,__}},  // fraction
    /* E1 */ {{__,__,__,__,__,__,__,__,__,__,__,E2,E2,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // exponent-mark
    /* E2 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // exponent-sign
    /* E3 */ {{OK,OK,__,OE,__,AE,__,CM,__,__,__,__,__,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // exponent-digits
    /* T1 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,T2,__,__,__,__,__,__,__}},  // t
    /* T2 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,T3,__,__,__,__}},  // tr
    /* T3 */ {{__,__,__,__,__,__,__,__,__,__,CB,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__,__,__,__}},  // tru
    /* F1 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F2,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // f
    /* F2 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F3,__,__,__,__,__,__,__,__,__}},  // fa
    /* F3 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F4,__,__,__,__,__,__}},  // fal
    /* F4 */ {{__,__,__,__,__,__,__,__,__,__,CB,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__,__,__,__}},  // fals
    /* N1 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,N2,__,__,__,__}},  // n
    /* N2 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,N3,__,__,__,__,__,__,__,__,__}},  // nu
    /* N3 */ {{__,__,__,__,__,__,__,__,__,__,CB,__,__,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__,__}},  // nul
    /* C1 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,C2}},  // comment-slash
    /* C2 */ {{C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C3}},  // comment
    /* C3 */ {{C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,CE,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C2,C3}},  // comment-star
    /* FX */ {{OK,OK,__,OE,__,AE,__,CM,__,__,__,__,__,__,FR,FR,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__,__}},  // fraction-point
    /* D1 */ {{__,__,__,__,__,__,__,__,__,D2,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__}},  // surrogate-backslash
    /* D2 */ {{__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,U1,__,__,__,__}},  // surrogate-u
}};

static_assert(kTransicoes[GO][C_LCURB] == OS && kTransicoes[D2][C_LOW_U] == U1, "rows and columns in order");

constexpr int classe_de(int ch) { return ch >= 128 ? C_ETC : kClasseAscii[static_cast<size_t>(ch)]; }

// For each state, the bytes whose step leaves the state as it is (blanks between tokens, plain string bytes,
// digits, comment text): the whole-text path takes a run of them at once. Derived from the two tables above.
constexpr std::array<std::array<bool, 256>, kEstados> kFica = [] {
    std::array<std::array<bool, 256>, kEstados> fica{};
    for (int estado = 0; estado < kEstados; ++estado) {
        for (int ch = 0; ch < 256; ++ch) {
            const int classe = classe_de(ch);
            fica[static_cast<size_t>(estado)][static_cast<size_t>(ch)] =
                classe >= 0 && kTransicoes[static_cast<size_t>(estado)][static_cast<size_t>(classe)] == estado;
        }
    }
    return fica;
}();

// The same, of blanks only: while no value is in progress, blanks are the bytes a run may skip.
constexpr std::array<std::array<bool, 256>, kEstados> kFicaBranco = [] {
    std::array<std::array<bool, 256>, kEstados> fica = kFica;
    for (auto &linha : fica)
        for (int ch = 0; ch < 256; ++ch)
            if (classe_de(ch) != C_SPACE && classe_de(ch) != C_WHITE) linha[static_cast<size_t>(ch)] = false;
    return fica;
}();

// A run never meets an escape (the escape state has no byte that keeps it) nor the end of the text.
constexpr bool nenhum_fica(const std::array<bool, 256> &linha) {
    for (const bool fica : linha)
        if (fica) return false;
    return true;
}
static_assert(nenhum_fica(kFica[ES]), "the escape state is left by every byte");
constexpr bool nul_sai(const std::array<std::array<bool, 256>, kEstados> &fica) {
    for (const auto &linha : fica)
        if (linha[0]) return false;
    return true;
}
static_assert(nul_sai(kFica), "the terminating NUL ends every run");

// The code a refused character leaves in the current state.
uint8_t erro_do_estado(int estado, int classe) {
    switch (estado) {
        case GO:
            return classe == C_LCURB || classe == C_RCURB || classe == C_LSQRB || classe == C_RSQRB
                       ? ZJPARSER_ERRO_INCOMPLETO
                       : ZJPARSER_ERRO_CARACTER;
        case OB:
        case KE: return ZJPARSER_ERRO_CHAVE;
        case CO: return ZJPARSER_ERRO_DOIS_PONTOS;
        case AR: return ZJPARSER_ERRO_INCOMPLETO;
        case U1:
        case U2:
        case U3:
        case U4:
        case D1:
        case D2: return ZJPARSER_ERRO_UNICODE;
        default: break;
    }
    if (estado >= T1 && estado <= N3) return ZJPARSER_ERRO_PALAVRA;
    if (estado >= MI && estado <= E3) return ZJPARSER_ERRO_NUMERO;
    return ZJPARSER_ERRO_CARACTER;
}

// Refuses the current character with a code; the parser then refuses everything after it.
bool recusa(Parser &p, uint8_t codigo) {
    p.erro = codigo;
    p.recusou = 1;
    return false;
}

bool recusado(const Parser &p) { return p.recusou != 0; }

bool recusa_no_estado(Parser &p, int classe) { return recusa(p, erro_do_estado(p.estado, classe)); }

// ---- Parse buffer ----------------------------------------------------------------------------------------

void limpa_buffer(Parser &p) {
    p.parse_buffer_count = 0;
    p.buffer[0] = '\0';
}

void tira_ultimo(Parser &p) {
    if (p.parse_buffer_count > 0) p.buffer[--p.parse_buffer_count] = '\0';
}

// Callers make sure there is room for the byte and the terminating NUL.
void acrescenta(Parser &p, char c) {
    p.buffer[p.parse_buffer_count++] = c;
    p.buffer[p.parse_buffer_count] = '\0';
}

bool cresce_buffer(Parser &p) {
    if (p.capacidade_buffer > INT32_MAX / 2) return false;
    const int32_t nova = p.capacidade_buffer * 2;
    char *b = nullptr;
    if (p.buffer == p.buffer_interno) {
        b = static_cast<char *>(std::malloc(static_cast<size_t>(nova)));
        if (b != nullptr) std::memcpy(b, p.buffer, static_cast<size_t>(p.parse_buffer_count) + 1);
    } else {
        b = static_cast<char *>(std::realloc(p.buffer, static_cast<size_t>(nova)));
    }
    if (b == nullptr) return false;
    p.buffer = b;
    p.capacidade_buffer = nova;
    return true;
}

// The character's effect on the parse buffer, before the table moves the state.
bool guarda(Parser &p, int ch, int classe) {
    if (p.capacidade_buffer - p.parse_buffer_count < 2 && !cresce_buffer(p))
        return recusa(p, ZJPARSER_ERRO_MEMORIA);
    if (p.escapado) {
        p.escapado = 0;
        tira_ultimo(p);
        switch (ch) {
            case '"':
            case '/':
            case '\\': acrescenta(p, static_cast<char>(ch)); break;
            case 'b': acrescenta(p, '\b'); break;
            case 'f': acrescenta(p, '\f'); break;
            case 'n': acrescenta(p, '\n'); break;
            case 'r': acrescenta(p, '\r'); break;
            case 't': acrescenta(p, '\t'); break;
            case 'u':
                // Decoded once its fourth hexadecimal digit arrives.
                acrescenta(p, '\\');
                acrescenta(p, 'u');
                break;
            default: return recusa(p, ZJPARSER_ERRO_ESCAPE);
        }
        return true;
    }
    if (p.em_comentario) return true;
    if ((classe == C_SPACE || classe == C_WHITE) && p.tipo == ZJSONPAR_T_NENHUM) return true;
    acrescenta(p, static_cast<char>(ch));
    return true;
}

// ---- Unicode escapes ---------------------------------------------------------------------------------------

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void acrescenta_utf8(Parser &p, uint32_t cp) {
    if (cp < 0x80) {
        acrescenta(p, static_cast<char>(cp));
    } else if (cp < 0x800) {
        acrescenta(p, static_cast<char>(0xC0 | (cp >> 6)));
        acrescenta(p, static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        acrescenta(p, static_cast<char>(0xE0 | (cp >> 12)));
        acrescenta(p, static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        acrescenta(p, static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        acrescenta(p, static_cast<char>(0xF0 | (cp >> 18)));
        acrescenta(p, static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        acrescenta(p, static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        acrescenta(p, static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Replaces the six bytes \uXXXX at the end of the buffer by what they stand for; at most four bytes come
// back in their place.
bool decodifica_unicode(Parser &p) {
    if (p.parse_buffer_count < 6) return false;
    const char *s = p.buffer + p.parse_buffer_count - 6;
    uint32_t u = 0;
    for (int i = 2; i < 6; ++i) {
        const int h = valor_hex(s[i]);
        if (s[0] != '\\' || s[1] != 'u' || h < 0) return false;
        u = u * 16 + static_cast<uint32_t>(h);
    }
    p.parse_buffer_count -= 6;
    p.buffer[p.parse_buffer_count] = '\0';
    const bool baixo = u >= 0xDC00 && u <= 0xDFFF;
    if (p.surrogate_alto != 0) {
        // A high surrogate must be followed by its low half; anything else is a lone surrogate.
        if (!baixo) return false;
        acrescenta_utf8(p, 0x10000 + (((uint32_t{p.surrogate_alto} * 1024) & 0xFFFFF) | (u & 0x3FF)));
        p.surrogate_alto = 0;
    } else if (p.escapes_latin1 && u >= 128 && u <= 255) {
        acrescenta(p, static_cast<char>(u));
    } else if (u >= 0xD800 && u <= 0xDBFF) {
        p.surrogate_alto = static_cast<uint16_t>(u);
    } else if (baixo) {
        return false;
    } else {
        acrescenta_utf8(p, u);
    }
    return true;
}

// ---- Modes and reports -----------------------------------------------------------------------------------

int modo_no_topo(const Parser &p) { return p.topo >= 0 ? p.pilha[p.topo] : 0; }

bool empilha(Parser &p, uint8_t modo) {
    if (p.topo >= p.profundidade_max || p.topo + 1 >= p.capacidade_pilha) return false;
    p.pilha[++p.topo] = modo;
    return true;
}

bool desempilha(Parser &p, uint8_t modo) {
    if (p.topo < 0 || p.pilha[p.topo] != modo) return false;
    --p.topo;
    return true;
}

bool reporta(Parser &p, int tipo) {
    return p.retorno == nullptr || p.retorno(p.contexto, tipo, nullptr, p.topo) != 0;
}

// Reports the scalar in progress, if any, and starts afresh.
bool reporta_pendente(Parser &p) {
    if (p.retorno != nullptr && p.tipo != ZJSONPAR_T_NENHUM) {
        const bool com_texto =
            p.tipo == ZJSONPAR_T_INTEIRO || p.tipo == ZJSONPAR_T_FLOAT || p.tipo == ZJSONPAR_T_STRING;
        const char *texto = p.buffer;
        if (p.retorno(p.contexto, p.tipo, com_texto ? &texto : nullptr, p.topo) == 0) return false;
    }
    p.tipo = ZJSONPAR_T_NENHUM;
    limpa_buffer(p);
    return true;
}

bool muda(Parser &p, int estado) {
    p.estado = estado;
    return true;
}

bool valor(Parser &p, int tipo, int estado) {
    p.tipo = static_cast<int8_t>(tipo);
    return muda(p, estado);
}

bool abre(Parser &p, int classe, int tipo, uint8_t modo, int estado) {
    tira_ultimo(p);
    if (!reporta(p, tipo)) return recusa_no_estado(p, classe);
    if (!empilha(p, modo)) return recusa(p, ZJPARSER_ERRO_PROFUNDIDADE);
    return muda(p, estado);
}

bool fecha(Parser &p, int classe, int tipo, uint8_t modo) {
    tira_ultimo(p);
    if (!reporta_pendente(p) || !reporta(p, tipo)) return recusa_no_estado(p, classe);
    if (!desempilha(p, modo)) return recusa(p, ZJPARSER_ERRO_INCOMPLETO);
    p.tipo = ZJSONPAR_T_NENHUM;
    return muda(p, OK);
}

// Inlined into the step, as the step is into the whole-text loop.
[[gnu::always_inline]] inline bool executa(Parser &p, int acao, int classe) {
    switch (acao) {
        case CL:
            tira_ultimo(p);
            if (!desempilha(p, pvjson::kModoChave) || !empilha(p, pvjson::kModoObjeto))
                return recusa(p, ZJPARSER_ERRO_INCOMPLETO);
            return muda(p, VA);
        case CM:
            tira_ultimo(p);
            if (!reporta_pendente(p)) return recusa_no_estado(p, classe);
            switch (modo_no_topo(p)) {
                case pvjson::kModoObjeto:
                    desempilha(p, pvjson::kModoObjeto);
                    empilha(p, pvjson::kModoChave);
                    return muda(p, KE);
                case pvjson::kModoArray: return muda(p, VA);
                default: return recusa_no_estado(p, classe);
            }
        case SE:
            tira_ultimo(p);
            switch (modo_no_topo(p)) {
                case pvjson::kModoChave: {
                    p.estado = CO;
                    p.tipo = ZJSONPAR_T_NENHUM;
                    const char *texto = p.buffer;
                    if (p.retorno != nullptr && p.retorno(p.contexto, ZJSONPAR_T_CHAVE, &texto, p.topo) == 0)
                        return recusa_no_estado(p, classe);
                    limpa_buffer(p);
                    return true;
                }
                case pvjson::kModoArray:
                case pvjson::kModoObjeto:
                    if (!reporta_pendente(p)) return recusa_no_estado(p, classe);
                    return muda(p, OK);
                default: return recusa_no_estado(p, classe);
            }
        case AB: return abre(p, classe, ZJSONPAR_T_ARRAY_INICIO, pvjson::kModoArray, AR);
        case OS: return abre(p, classe, ZJSONPAR_T_OBJETO_INICIO, pvjson::kModoChave, OB);
        case AE: return fecha(p, classe, ZJSONPAR_T_ARRAY_FIM, pvjson::kModoArray);
        case OE: return fecha(p, classe, ZJSONPAR_T_OBJETO_FIM, pvjson::kModoObjeto);
        case EO:
            limpa_buffer(p);
            if (!reporta(p, ZJSONPAR_T_OBJETO_FIM)) return recusa_no_estado(p, classe);
            if (!desempilha(p, pvjson::kModoChave)) return recusa(p, ZJPARSER_ERRO_INCOMPLETO);
            return muda(p, OK);
        case CB: {
            if (!p.permite_comentarios) return recusa_no_estado(p, classe);
            tira_ultimo(p);
            if (!reporta_pendente(p)) return recusa_no_estado(p, classe);
            const int modo = modo_no_topo(p);
            if (modo == pvjson::kModoArray || modo == pvjson::kModoChave || modo == pvjson::kModoObjeto) {
                p.estado_apos_comentario = p.estado == VA || p.estado == AR ? p.estado : OK;
            } else {
                p.estado_apos_comentario = p.estado;
            }
            p.em_comentario = 1;
            return muda(p, C1);
        }
        case CE:
            p.em_comentario = 0;
            return muda(p, p.estado_apos_comentario);
        case FA: return valor(p, ZJSONPAR_T_FALSE, F1);
        case TR: return valor(p, ZJSONPAR_T_TRUE, T1);
        case NU: return valor(p, ZJSONPAR_T_NULL, N1);
        case DE: return valor(p, ZJSONPAR_T_FLOAT, E1);
        case DF: return valor(p, ZJSONPAR_T_FLOAT, FX);
        case SB:
            limpa_buffer(p);
            return valor(p, ZJSONPAR_T_STRING, ST);
        case MX: return valor(p, ZJSONPAR_T_INTEIRO, MI);
        case ZX: return valor(p, ZJSONPAR_T_INTEIRO, ZE);
        case IX: return valor(p, ZJSONPAR_T_INTEIRO, IN);
        case EX:
            p.escapado = 1;
            return muda(p, ES);
        case UC:
            if (!decodifica_unicode(p)) return recusa(p, ZJPARSER_ERRO_UNICODE);
            return muda(p, p.surrogate_alto != 0 ? D1 : ST);
        default: return recusa_no_estado(p, classe);
    }
}

// One step for ch; inlined into the whole-text loop, which takes it for every byte outside a run.
[[gnu::always_inline]] inline bool passo(Parser &p, int ch) {
    if (recusado(p)) return false;
    p.caracter = ch;
    if (ch < 0 || ch > 255) return recusa(p, ZJPARSER_ERRO_CARACTER);
    const int classe = classe_de(ch);
    if (classe < 0) return recusa_no_estado(p, classe);
    if (!guarda(p, ch, classe)) return false;
    const int proximo = kTransicoes[static_cast<size_t>(p.estado)][static_cast<size_t>(classe)];
    if (proximo >= 0) return muda(p, proximo);
    if (proximo == __) return recusa_no_estado(p, classe);
    return executa(p, proximo, classe);
}

// Takes the bytes from s on that keep the state as it is, each with the effect its own step would have on the
// buffer: nothing inside a comment, nothing for blanks while no value is in progress, else the byte itself.
// Returns the first byte not taken; s itself when the first byte needs a step of its own. When the buffer
// cannot grow, the byte that found it full is refused with error 10, as its own step would be.
const unsigned char *corrida(Parser &p, const unsigned char *s) {
    // A step makes room in the buffer even for a byte it does not add.
    if (p.capacidade_buffer - p.parse_buffer_count < 2 && !cresce_buffer(p)) {
        recusa(p, ZJPARSER_ERRO_MEMORIA);
        return s;
    }
    if (p.em_comentario || p.tipo == ZJSONPAR_T_NENHUM) {
        const std::array<bool, 256> &fica = (p.em_comentario ? kFica : kFicaBranco)[static_cast<size_t>(p.estado)];
        while (fica[*s]) ++s;
        return s;
    }
    const std::array<bool, 256> &fica = kFica[static_cast<size_t>(p.estado)];
    while (fica[*s]) {
        // A step adds its byte while two bytes are free: one for it and one for the NUL.
        if (p.capacidade_buffer - p.parse_buffer_count < 2 && !cresce_buffer(p)) {
            recusa(p, ZJPARSER_ERRO_MEMORIA);
            break;
        }
        char *destino = p.buffer + p.parse_buffer_count;
        const int32_t cabem = p.capacidade_buffer - p.parse_buffer_count - 1;
        int32_t n = 0;
        while (n < cabem && fica[*s]) destino[n++] = static_cast<char>(*s++);
        destino[n] = '\0';
        p.parse_buffer_count += n;
    }
    return s;
}

}  // namespace

namespace pvjson {

void inicia_parser(Parser &p, int profundidade_max, bool comentarios, bool latin1, RetornoParser retorno,
                   void *contexto) {
    static_assert(kPilhaInterna > 40, "the inline mode stack holds the builder's 40 levels");
    p.retorno = retorno;
    p.contexto = contexto;
    p.estado = GO;
    p.estado_apos_comentario = GO;
    p.tipo = ZJSONPAR_T_NENHUM;
    p.escapado = 0;
    p.em_comentario = 0;
    p.permite_comentarios = comentarios ? 1 : 0;
    p.escapes_latin1 = latin1 ? 1 : 0;
    p.erro = ZJPARSER_OK;
    p.recusou = 0;
    p.surrogate_alto = 0;
    p.caracter = 0;
    p.profundidade_max = profundidade_max < kPilhaInterna - 1 ? profundidade_max : kPilhaInterna - 1;
    p.topo = -1;
    p.capacidade_pilha = kPilhaInterna;
    p.pilha = p.pilha_interna;
    p.buffer = p.buffer_interno;
    p.capacidade_buffer = kBufferInterno;
    limpa_buffer(p);
    empilha(p, kModoFeito);
}

void libera_parser(Parser &p) {
    if (p.buffer != p.buffer_interno) std::free(p.buffer);
    p.buffer = p.buffer_interno;
    p.capacidade_buffer = kBufferInterno;
    limpa_buffer(p);
}

bool trata_caracter(Parser &p, int ch) { return passo(p, ch); }

Leitura trata_texto(Parser &p, const char *texto, size_t *lidos) {
    const auto *inicio = reinterpret_cast<const unsigned char *>(texto);
    const unsigned char *s = inicio;
    Leitura leitura = Leitura::incompleta;
    while (*s != 0) {
        if (kFica[static_cast<size_t>(p.estado)][*s]) {
            s = corrida(p, s);
            if (recusado(p)) {
                leitura = Leitura::recusada;
                break;
            }
            // The byte that ended the run takes a step of its own; the NUL ends the text.
            if (*s == 0) break;
        }
        if (!passo(p, *s)) {
            leitura = Leitura::recusada;
            break;
        }
        ++s;
        // A run keeps the state, so the value can only have ended at a step; and only in state value-done.
        if (p.estado == OK && parser_terminou(p)) {
            leitura = Leitura::completa;
            break;
        }
    }
    // The last byte fed, as feeding one at a time leaves it.
    if (leitura == Leitura::recusada) {
        p.caracter = *s;
    } else if (s != inicio) {
        p.caracter = s[-1];
    }
    *lidos = static_cast<size_t>(s - inicio);
    return leitura;
}

bool parser_terminou(Parser &p) {
    if (p.estado == OK && !recusado(p) && desempilha(p, kModoFeito)) return true;
    // A refused parser keeps the code of the character it refused.
    if (!recusado(p)) p.erro = ZJPARSER_ERRO_INCOMPLETO;
    return false;
}

}  // namespace pvjson

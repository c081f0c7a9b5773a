// Dumps of binary data into a log: as text, as hexadecimal, and as hexadecimal with the characters beside it.
#include "pvlog.h"

#include "log_internal.h"

#include <cstring>

namespace pvlog {
namespace {

// Each byte of a text dump can grow to four characters ("[LF]", "[1B]"), so the text buffer in
// dump_texto holds four times this many plus the terminator.
constexpr int kTextoPorLinha = 120;
// Widest hex line: 32 bytes give 64 digits and three dashes, well inside the 97-character digit
// buffer of dump_hex.
constexpr int kHexPorLinha = 32;
constexpr int kMistoPorLinha = 24;

// The format attribute lets the compiler check every call's arguments against its printf format.
void linha(LOGGEN_DEF *d, const char *formato, ...) __attribute__((format(printf, 2, 3)));

void linha(LOGGEN_DEF *d, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    escreve_linha_formatada(d, formato, args);
    va_end(args);
}

// Bytes of one text-style output line: up to 120, ending early after a line feed.
int bytes_da_linha_texto(const uint8_t *p, int resta) {
    // The line feed is counted in the line it ends: for "ab\ncd" with resta 5 this returns 3.
    int n = 0;
    while (n < resta && n < kTextoPorLinha) {
        if (p[n++] == '\n') break;
    }
    return n;
}

// The text form of n bytes into out (4 characters a byte at most); returns its length.
int texto_de(const uint8_t *p, int n, char *out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        // Printable ASCII is kept as is, CR and LF become tags, and any other byte becomes its hex
        // pair in brackets.
        if (c >= 32 && c <= 126) {
            out[k++] = static_cast<char>(c);
        } else if (c == '\n' || c == '\r') {
            memcpy(out + k, c == '\n' ? "[LF]" : "[CR]", 4);
            k += 4;
        } else {
            out[k++] = '[';
            out[k++] = kHex[c >> 4];
            out[k++] = kHex[c & 0x0F];
            out[k++] = ']';
        }
    }
    out[k] = '\0';
    return k;
}

void dump_texto(LOGGEN_DEF *d, const char *t1, const char *t2, const uint8_t *p, int tamanho) {
    char texto[kTextoPorLinha * 4 + 1];
    const int primeira = bytes_da_linha_texto(p, tamanho);
    // A single line holds the whole dump only when it has at most 120 bytes and no line feed
    // before its last byte.
    if (primeira == tamanho) {
        texto_de(p, tamanho, texto);
        linha(d, "%s%s[%d]%s", t1, t2, tamanho, texto);
        return;
    }
    // Longer dumps are framed by a "[N*i]" line and a "[N*f]" line, with each chunk of up to 120
    // bytes on its own line between them.
    linha(d, "%s%s[%d*i]", t1, t2, tamanho);
    for (int i = 0; i < tamanho;) {
        const int n = bytes_da_linha_texto(p + i, tamanho - i);
        const int k = texto_de(p + i, n, texto);
        // Passed as raw bytes with the descriptor's prefix, so a '%' in the data is never taken as
        // a format.
        escreve_linha(d, d->formato, texto, static_cast<size_t>(k));
        i += n;
    }
    linha(d, "%s%s[%d*f]", t1, t2, tamanho);
}

// Upper-case hexadecimal pairs with a "-" between groups of eight; padded with blanks to the width of
// por_linha bytes when pad is set. Returns the length.
int hex_de(const uint8_t *p, int n, int por_linha, bool pad, char *out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    int k = 0;
    for (int i = 0; i < por_linha; ++i) {
        // A separator comes before each group of eight after the first: a dash while bytes remain,
        // a blank while padding. For n=10 with pad at 24 a line is 16 digits, a dash, 4 digits and
        // then blanks, always 50 characters wide.
        if (i > 0 && i % 8 == 0 && (i < n || pad)) out[k++] = i < n ? '-' : ' ';
        if (i < n) {
            out[k++] = kHex[p[i] >> 4];
            out[k++] = kHex[p[i] & 0x0F];
        } else if (pad) {
            out[k++] = ' ';
            out[k++] = ' ';
        } else {
            // Without padding the line ends right after the last byte, with no trailing blanks.
            break;
        }
    }
    out[k] = '\0';
    return k;
}

// ";%d/%d", wider as the count grows; empty for a dump of one line.
void contador(int linha_atual, int linhas, char *out, size_t tam) {
    // The width follows the total count, so "; 7/12" and ";12/12" line up; 150 lines give ";
    // 7/150".
    if (linhas == 1) {
        out[0] = '\0';
    } else if (linhas >= 100) {
        snprintf(out, tam, ";%3d/%d", linha_atual, linhas);
    } else if (linhas >= 10) {
        snprintf(out, tam, ";%2d/%d", linha_atual, linhas);
    } else {
        snprintf(out, tam, ";%d/%d", linha_atual, linhas);
    }
}

void dump_hex(LOGGEN_DEF *d, const char *t1, const char *t2, const uint8_t *p, int tamanho, bool caracteres) {
    const int por_linha = caracteres ? kMistoPorLinha : kHexPorLinha;
    // Rounded up: 50 bytes at 24 a line make 3 lines, the last holding 50 - 48 = 2 bytes.
    const int linhas = (tamanho + por_linha - 1) / por_linha;
    char digitos[kHexPorLinha * 3 + 1];
    char chars[kMistoPorLinha + 1];
    char cont[32];
    for (int l = 0; l < linhas; ++l) {
        const uint8_t *q = p + l * por_linha;
        const int n = (l == linhas - 1) ? tamanho - l * por_linha : por_linha;
        contador(l + 1, linhas, cont, sizeof cont);
        if (!caracteres) {
            hex_de(q, n, por_linha, false, digitos);
            linha(d, "%s%s[%d%s]%s", t1, t2, tamanho, cont, digitos);
            continue;
        }
        // Only a dump of several lines is padded, so its character column lines up; a single line
        // gets no trailing blanks.
        hex_de(q, n, por_linha, linhas > 1, digitos);
        for (int i = 0; i < n; ++i) chars[i] = (q[i] >= 32 && q[i] <= 126) ? static_cast<char>(q[i]) : '.';
        chars[n] = '\0';
        linha(d, "%s%s[%d%s]%s %s", t1, t2, tamanho, cont, digitos, chars);
    }
}

int dump(LOGGEN_DEF *d, const char *t1, const char *t2, const void *dados, int tamanho, int estilo) {
    // When the lock cannot be taken nothing is written and the result is still 0.
    if (!d || !trava(d)) return 0;
    t1 = t1 ? t1 : "";
    t2 = t2 ? t2 : "";
    const auto *p = static_cast<const uint8_t *>(dados);
    // Null data or a size of zero or less gives one "[t=0]." line.
    if (!p || tamanho <= 0) {
        linha(d, "%s%s[t=%d].", t1, t2, 0);
    } else if (estilo & 1) {
        dump_texto(d, t1, t2, p, tamanho);
    } else {
        dump_hex(d, t1, t2, p, tamanho, !(estilo & 2));
    }
    // Flushed, and closed when asked, before the lock is let go.
    conclui(d, LOGGENLOCAL_FLUSH | LOGGENLOCAL_FECHA_SE_PEDIDO);
    destrava(d);
    return 0;
}

int dump_nivel(LOGGEN_DEF *d, uint8_t bit, const char *t1, const char *t2, const void *dados, int tamanho,
               int estilo) {
    // A disabled level returns its bit, non-zero, without locking or writing anything.
    if (d && (d->desabilita & bit)) return bit;
    return dump(d, t1, t2, dados, tamanho, estilo);
}

}  // namespace
}  // namespace pvlog

using namespace pvlog;

extern "C" {

int LOGGEN_dump(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho) {
    return dump(d, texto1, texto2, dados, tamanho, 0);
}

int LOGGEN_opc_dump(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                    int estilo) {
    return dump(d, texto1, texto2, dados, tamanho, estilo);
}

int LOGGEN_dump0(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho) {
    return dump_nivel(d, LOGGEN_DES_NIVEL0, texto1, texto2, dados, tamanho, 0);
}

int LOGGEN_dump1(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho) {
    return dump_nivel(d, LOGGEN_DES_NIVEL1, texto1, texto2, dados, tamanho, 0);
}

int LOGGEN_dump2(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho) {
    return dump_nivel(d, LOGGEN_DES_NIVEL2, texto1, texto2, dados, tamanho, 0);
}

int LOGGEN_opc_dump0(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                     int estilo) {
    return dump_nivel(d, LOGGEN_DES_NIVEL0, texto1, texto2, dados, tamanho, estilo);
}

int LOGGEN_opc_dump1(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                     int estilo) {
    return dump_nivel(d, LOGGEN_DES_NIVEL1, texto1, texto2, dados, tamanho, estilo);
}

int LOGGEN_opc_dump2(LOGGEN_DEF *d, const char *texto1, const char *texto2, const void *dados, int tamanho,
                     int estilo) {
    return dump_nivel(d, LOGGEN_DES_NIVEL2, texto1, texto2, dados, tamanho, estilo);
}

}  // extern "C"

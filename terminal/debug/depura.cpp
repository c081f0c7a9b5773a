// The debug areas: each call opens its area as the console window, writes, and gives the caller's window,
// cursor and attribute back.
#include "pvdebug.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kAtributos[18] = {0x7F, 0x70, 0x0E, 0x0F, 0x5E, 0x5F, 0x4E, 0x4F, 0x4A,
                                    0x4B, 0x1E, 0x1F, 0x1A, 0x1C, 0x2E, 0x2F, 0x2A, 0x2C};

// Codes 0 to 17 index kAtributos; any other code gets 0x8F.
int atributo(int codigo) { return codigo >= 0 && codigo < 18 ? kAtributos[codigo] : 0x8F; }

// Pointers to the area's exported position and size, so a change the application makes to them
// counts from the next call.
struct Area {
    int *x0, *y0, *colunas, *linhas;
    ZDEPURA_ESTADO *estado;
};

void abre(const Area &a, int codigo) {
    // Origin and size to window corners: area 1 3 80 13 opens as window 1 3 80 15.
    zdepura_ativa(codigo, *a.x0, *a.y0, *a.x0 + *a.colunas - 1, *a.y0 + *a.linhas - 1, a.estado);
}

void formata(const Area &a, int codigo, const char *formato, va_list args) {
    char texto[512];
    // Formatted before the area opens; a text over 511 characters is cut, and a null format
    // formats as empty.
    std::vsnprintf(texto, sizeof texto, formato != nullptr ? formato : "", args);
    abre(a, codigo);
    cputs(texto);
    zdepura_desativa(a.estado);
}

void caracter(const Area &a, int codigo_hex, int codigo_texto, int c) {
    c &= 0xFF;
    // A nonprintable byte, or any byte when both codes are equal, is written as two hex digits
    // with the hex code; otherwise as the character with the text code. Example with differing
    // codes: 10 shows as 0a, 65 as A.
    if (codigo_hex == codigo_texto || std::isprint(c) == 0) {
        abre(a, codigo_hex);
        cprintf("%02x", c);
    } else {
        abre(a, codigo_texto);
        cprintf("%c", c);
    }
    zdepura_desativa(a.estado);
}

}  // namespace

// Each area gets its four position and size globals, a zero-initialised state and functions that
// open the area, write, and give the caller's window back; only its ativa_depuracao leaves the
// area open, until its desativa_depuracao.
#define ZDEPURA_DEFINE(F, X0, Y0, COLUNAS, LINHAS)                                                          \
    int F##_x0 = X0;                                                                                         \
    int F##_y0 = Y0;                                                                                         \
    int F##_colunas = COLUNAS;                                                                               \
    int F##_linhas = LINHAS;                                                                                 \
    namespace {                                                                                              \
    ZDEPURA_ESTADO F##_estado;                                                                               \
    const Area F##_area{&F##_x0, &F##_y0, &F##_colunas, &F##_linhas, &F##_estado};                           \
    }                                                                                                        \
    void F##_ativa_depuracao(int codigo) { abre(F##_area, codigo); }                                         \
    void F##_desativa_depuracao(void) { zdepura_desativa(&F##_estado); }                                     \
    void F##_home(int codigo) {                                                                              \
        abre(F##_area, codigo);                                                                              \
        gotoxy(1, 1);                                                                                        \
        zdepura_desativa(&F##_estado);                                                                       \
    }                                                                                                        \
    void F##_caracter(int codigo_hex, int codigo_texto, int c) { caracter(F##_area, codigo_hex, codigo_texto, c); } \
    void F##_separacao(int codigo, const char *texto) {                                                      \
        abre(F##_area, codigo);                                                                              \
        cputs(texto);                                                                                        \
        zdepura_desativa(&F##_estado);                                                                       \
    }                                                                                                        \
    void F##_sequencia(int codigo, const char *bytes, int tamanho) {                                         \
        abre(F##_area, codigo);                                                                              \
        for (int i = 0; bytes != nullptr && i < tamanho; ++i) putch(static_cast<unsigned char>(bytes[i]));   \
        zdepura_desativa(&F##_estado);                                                                       \
    }                                                                                                        \
    void F##_formata(int codigo, const char *formato, va_list args) { formata(F##_area, codigo, formato, args); } \
    void F##_print(int codigo, const char *formato, ...) {                                                   \
        va_list args;                                                                                        \
        va_start(args, formato);                                                                             \
        formata(F##_area, codigo, formato, args);                                                            \
        va_end(args);                                                                                        \
    }

extern "C" {

void zdepura_ativa(int codigo, int left, int top, int right, int bottom, ZDEPURA_ESTADO *estado) {
    if (estado == nullptr) return;
    // The caller's window, cursor and attribute are saved before the window changes.
    gettextinfo(&estado->salvo);
    window(left, top, right, bottom);
    // coluna 0 means the area has not been written yet: it is then cleared in the code's
    // attribute, set first so the cleared cells take its background, and writing starts at 1,1;
    // later opens go back to where the last write ended.
    if (estado->coluna != 0) {
        gotoxy(estado->coluna, estado->linha);
        zdepura_muda_atributo(codigo);
    } else {
        zdepura_muda_atributo(codigo);
        clrscr();
        estado->coluna = 1;
        estado->linha = 1;
    }
}

void zdepura_desativa(ZDEPURA_ESTADO *estado) {
    if (estado == nullptr) return;
    // The area's cursor is saved before leaving, for the next open.
    estado->coluna = wherex();
    estado->linha = wherey();
    const conio_window_info &s = estado->salvo;
    // The window is restored before gotoxy, whose position is relative to it, and textattr comes
    // last because a new window draws in the terminal's colours.
    window(s.winleft, s.wintop, s.winright, s.winbottom);
    gotoxy(s.curx, s.cury);
    textattr(s.attribute);
}

void zdepura_muda_atributo(int codigo) { textattr(atributo(codigo)); }

int zdepura_delay(int milissegundos) {
    // Milliseconds to microseconds; zero or less returns without waiting.
    if (milissegundos > 0) usleep(static_cast<useconds_t>(milissegundos) * 1000);
    return 0;
}

const char *zdepura_descreve_errno(void) {
    static char texto[160];
    const int e = errno;
    // strerrordesc_np gives null for an unknown number, which is then shown as errno=N. The text
    // lives in one static buffer that the next call overwrites.
    const char *mensagem = strerrordesc_np(e);
    if (mensagem != nullptr)
        std::snprintf(texto, sizeof texto, "(%s) ", mensagem);
    else
        std::snprintf(texto, sizeof texto, "(errno=%d) ", e);
    return texto;
}

char *zdepura_ultoa(unsigned valor, char *buffer, int, int) {
    static const char kDigitos[] = "0123456789abcdefghijklmnopqrstuvwxyz@ABCDEFGHIJKLMNOPQRSTUVWXYZ#$%&'";
    static_assert(sizeof kDigitos == 69, "68 digits");
    if (buffer == nullptr) return nullptr;
    char *p = buffer;
    // Digits go out least significant first and are not reversed; the last two parameters are
    // unused. Example: 68 gives 0 then 1, the text 01.
    do {
        *p++ = kDigitos[valor % 68];
        valor /= 68;
    } while (valor != 0);
    *p = '\0';
    return buffer;
}

const char *zdepura_descreve_ponteiro(unsigned valor) {
    static char texto[8];
    // 8 bytes hold a 32-bit value, which takes at most 6 base-68 digits, and the end mark; the
    // buffer is shared by every call.
    return zdepura_ultoa(valor, texto, 0, 0);
}

ZDEPURA_DEFINE(zdepura0, 1, 1, 80, 1)
ZDEPURA_DEFINE(zdepura1, 1, 2, 80, 1)
ZDEPURA_DEFINE(zdepura2, 1, 3, 80, 13)
ZDEPURA_DEFINE(zdepuraXY, 1, 1, 80, 15)

}  // extern "C"

// pvterm's calls of the console.
#include "pvconsole.h"
#include "pvterm_comandos.h"

namespace pvterm {

namespace {

// The answer of every command whose call returns nothing.
const std::string kVazio;

// Each entry pairs a command word with a lambda; the lambda reads the command's arguments by
// position from 1 and turns the call's result into answer text.
const Comando kComandos[] = {
    {"initconio", [](const Args &) { initconio(); return kVazio; }},
    {"doneconio", [](const Args &) { doneconio(); return kVazio; }},
    {"textmode", [](const Args &) { textmode(); return kVazio; }},
    {"window", [](const Args &a) { return n(window(a.i(1), a.i(2), a.i(3), a.i(4))); }},
    {"clrscr", [](const Args &) { clrscr(); return kVazio; }},
    {"clreol", [](const Args &) { clreol(); return kVazio; }},
    {"insline", [](const Args &) { insline(); return kVazio; }},
    {"delline", [](const Args &) { delline(); return kVazio; }},
    {"gotoxy", [](const Args &a) { gotoxy(a.i(1), a.i(2)); return kVazio; }},
    {"wherex", [](const Args &) { return n(wherex()); }},
    {"wherey", [](const Args &) { return n(wherey()); }},
    {"putch", [](const Args &a) { return n(putch(a.i(1))); }},
    {"cputs", [](const Args &a) { cputs(a.s(1).c_str()); return kVazio; }},
    {"cprintf", [](const Args &a) { return n(cprintf(a.s(1).c_str(), a.s(2).c_str())); }},
    {"cgets", [](const Args &a) {
         // buf[0] carries the maximum length, one byte, so at most 255; the call leaves the count
         // read in buf[1], and the answer is that count and the hex of that many bytes from r.
         char buf[260] = {};
         buf[0] = static_cast<char>(a.i(1));
         const char *r = cgets(buf);
         return n(static_cast<unsigned char>(buf[1])) + " " + hex(r, static_cast<unsigned char>(buf[1]));
     }},
    {"getch_", [](const Args &) { return n(getch_()); }},
    {"getche", [](const Args &) { return n(getche()); }},
    {"kbhit", [](const Args &) { return n(kbhit()); }},
    {"textattr", [](const Args &a) { textattr(a.i(1)); return kVazio; }},
    {"textcolor", [](const Args &a) { textcolor(a.i(1)); return kVazio; }},
    {"textbackground", [](const Args &a) { textbackground(a.i(1)); return kVazio; }},
    {"highvideo", [](const Args &) { highvideo(); return kVazio; }},
    {"lowvideo", [](const Args &) { lowvideo(); return kVazio; }},
    {"normvideo", [](const Args &) { normvideo(); return kVazio; }},
    {"cursor", [](const Args &) { cursor(); return kVazio; }},
    {"nocursor", [](const Args &) { nocursor(); return kVazio; }},
    {"gettextinfo", [](const Args &) {
         conio_window_info info{};
         const int r = gettextinfo(&info);
         // The return code, then the whole structure's bytes in hex.
         return n(r) + " " + hex(&info, sizeof info);
     }},
    {"Zgettext", [](const Args &a) {
         // A zero-filled buffer of 2 × 25 × 80 × 4 = 16000 bytes receives the rectangle.
         std::string buf(static_cast<size_t>(2 * 25 * 80 * 4), '\0');
         const int l = a.i(1), t = a.i(2), r = a.i(3), b = a.i(4);
         // Two bytes per cell are shown: l=1, t=1, r=80, b=25 gives 2000 cells and 4000 bytes; a
         // reversed rectangle gives 0 cells and no bytes.
         const int celulas = (r >= l && b >= t) ? (r - l + 1) * (b - t + 1) : 0;
         const int res = Zgettext(l, t, r, b, &buf[0]);
         return n(res) + " " + hex(buf.data(), static_cast<size_t>(celulas) * 2);
     }},
    {"Zputtext", [](const Args &a) {
         // The fifth argument word is hex; when it is absent the data are empty.
         const std::string dados = de_hex(a.w.size() > 5 ? a.w[5] : "");
         return n(Zputtext(a.i(1), a.i(2), a.i(3), a.i(4), dados.data()));
     }},
    {"conio_scr", [](const Args &) { return n(conio_scr != nullptr); }},
};

}  // namespace

// External linkage lets the command table be found by name outside this file.
extern const Tabela kTabelaConsole = tabela(kComandos);

}  // namespace pvterm

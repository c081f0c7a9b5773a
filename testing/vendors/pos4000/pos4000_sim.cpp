// The simulated POS4000 library: a queue of data per device, the key map, a 2 x 40 display, the drawer,
// failures on demand and a journal, all under one lock so that a reader thread may call it beside the
// application's thread.
#include "pos4000_sim.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

// Simulates a POS terminal's keyboard, data devices, 2 x 40 display and cash drawer for tests. One
// heap-allocated Estado holds every queue, map and counter, and each exported call takes its
// mutex, acts, then records itself through anota. Input is queued with K4SIM_tecla, K4SIM_dado and
// K4SIM_peso and drained by K4InKb and K4Read. Failures armed with K4SIM_falha are used up one
// call at a time by falha. K4Read sleeps its configured pause with the lock released, so control
// calls from another thread can go on meanwhile.
constexpr size_t kLinhasDiario = 256;

// An armed failure: the code to answer and how many more calls get it; vezes of zero or less means
// it no longer fires.
struct Falha {
    int resultado = 0;
    int vezes = 0;
};

// Everything the simulator knows. Each read or write of a member happens with trava held, in the
// K4 calls and in the K4SIM_ controls alike.
struct Estado {
    std::mutex trava;
    bool aberto = false;
    std::map<int, int> mapa;              // key number -> character
    std::deque<int> teclas;               // key numbers
    // Texts waiting per device, one entry per read. operator[] is used on it, so a lookup of an
    // unknown device adds an empty queue for it.
    std::map<int, std::deque<std::string>> dados;
    std::map<int, int> pausas;            // device -> ms
    // Keyed by the exported function's name, as K4OpenKt, K4Read and K4StatGv look them up.
    std::map<std::string, Falha> falhas;
    char visor[81];
    // Index into visor, kept between 0 and 79 by K4GotoXY's range check and K4Write's wrap.
    int cursor = 0;
    bool cursor_ligado = false;
    int status_gaveta = 0;
    int aberturas_gaveta = 0;
    bool tem_peso = false;
    std::string peso;
    // Counts every call by name, K4Buffer included, even though K4Buffer never reaches the
    // journal.
    std::map<std::string, int> chamadas;
    std::deque<std::string> diario;
    // Backing store for the pointer K4SIM_diario returns; it is rebuilt on each call to that
    // function.
    std::string texto_diario;

    Estado() { limpa_visor(); }
    // Blanks all 80 cells, restores the terminator and homes the cursor; cursor_ligado is left as
    // it is.
    void limpa_visor() {
        std::memset(visor, ' ', 80);
        visor[80] = '\0';
        cursor = 0;
    }
};

// Never destroyed: a reader thread may still call in while the process ends.
Estado &estado() {
    // A function-local static is initialised exactly once even when the first calls come from
    // several threads at once.
    static Estado *e = new Estado;
    return *e;
}

// The printf format attribute lets the compiler check each call's format string against its
// arguments.
void anota(Estado &e, const char *funcao, int resultado, const char *formato, ...)
    __attribute__((format(printf, 4, 5)));

// Counts the call first and only then skips the journal for K4Buffer, so polling shows in
// K4SIM_chamadas without crowding the journal. Arguments are cut to 255 characters and the line to
// 319. Example: anota(e, "K4GotoXY", 3, "%d,%d,%d", 0, 41, 1) journals "K4GotoXY(0,41,1)=3".
void anota(Estado &e, const char *funcao, int resultado, const char *formato, ...) {
    ++e.chamadas[funcao];
    if (std::strcmp(funcao, "K4Buffer") == 0) return;
    char args[256];
    va_list ap;
    va_start(ap, formato);
    std::vsnprintf(args, sizeof args, formato, ap);
    va_end(ap);
    char linha[320];
    std::snprintf(linha, sizeof linha, "%s(%s)=%d", funcao, args, resultado);
    e.diario.emplace_back(linha);
    // Drops the oldest line once the journal passes 256, so after 257 journaled calls the first
    // one is gone.
    if (e.diario.size() > kLinhasDiario) e.diario.pop_front();
}

// A failure asked for by the test: true (and its result) while it lasts.
bool falha(Estado &e, const char *funcao, int *resultado) {
    auto it = e.falhas.find(funcao);
    if (it == e.falhas.end() || it->second.vezes <= 0) return false;
    --it->second.vezes;
    *resultado = it->second.resultado;
    return true;
}

}  // namespace

extern "C" {

int16_t K4OpenKt(int a, int b, int c, int d) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    int r = 0;
    // An injected result, even 0, leaves aberto as it was, so a failed open never marks the link
    // open.
    if (!falha(e, "K4OpenKt", &r)) e.aberto = true;
    anota(e, "K4OpenKt", r, "%d,%d,%d,%d", a, b, c, d);
    return static_cast<int16_t>(r);
}

// Always succeeds, whether or not the link was open.
int16_t K4ClosKt(void) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    e.aberto = false;
    anota(e, "K4ClosKt", 0, "%s", "");
    return 0;
}

int16_t K4ASCUp(int tecla, int caracter) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Only the low byte is kept: a character of 0x141 is stored as 0x41, while the journal still
    // shows 321.
    e.mapa[tecla] = caracter & 0xFF;
    anota(e, "K4ASCUp", 0, "%d,%d", tecla, caracter);
    return 0;
}

int16_t K4Buffer(int dispositivo, uint8_t *flag) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // The keyboard's queue is teclas; every other device uses its queue in dados. The return is
    // always 0, and the answer travels only through flag.
    const bool tem = dispositivo == K4_TECLADO ? !e.teclas.empty() : !e.dados[dispositivo].empty();
    if (flag != nullptr) *flag = tem ? 1 : 0;
    anota(e, "K4Buffer", 0, "%d", dispositivo);
    return 0;
}

int16_t K4InKb(uint8_t *numero, uint8_t *caracter) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // An empty queue answers 1 and writes neither output.
    if (e.teclas.empty()) {
        anota(e, "K4InKb", 1, "%s", "");
        return 1;
    }
    const int n = e.teclas.front();
    e.teclas.pop_front();
    const auto it = e.mapa.find(n);
    if (numero != nullptr) *numero = static_cast<uint8_t>(n);
    // An unmapped key hands back its own number as the character, whereas K4SIM_caracter answers
    // -1 for it.
    if (caracter != nullptr) *caracter = static_cast<uint8_t>(it != e.mapa.end() ? it->second : n);
    anota(e, "K4InKb", 0, "%d", n);
    return 0;
}

int16_t K4Read(int dispositivo, uint16_t *info, char *texto) {
    Estado &e = estado();
    int pausa = 0;
    {
        std::lock_guard<std::mutex> t(e.trava);
        // Reads the pause under the lock, sleeps with the lock released, then locks again, so
        // other threads can queue data or poll during the sleep.
        pausa = e.pausas[dispositivo];
    }
    if (pausa > 0) usleep(static_cast<useconds_t>(pausa) * 1000);
    std::lock_guard<std::mutex> t(e.trava);
    auto &fila = e.dados[dispositivo];
    int r = 0;
    // The failure check comes before the empty check and the pop below still runs, so an injected
    // failure uses up the waiting entry without handing it over.
    const bool falhou = falha(e, "K4Read", &r);
    const bool balanca = dispositivo == K4_BALANCA && e.tem_peso;
    // Code 2 means nothing to read: no queued text, no scale weight and no injected failure.
    if (fila.empty() && !balanca && !falhou) r = 2;
    std::string lido;
    // The scale's weight is used only once its queue is empty and is never consumed, so every
    // later read returns the same weight until K4SIM_peso changes it.
    if (fila.empty() && balanca) {
        lido = e.peso.substr(0, K4_TAM_LEITURA - 1);
    } else if (!fila.empty()) {
        // Texts are cut to K4_TAM_LEITURA - 1 characters so they fit with their NUL in a
        // K4_TAM_LEITURA buffer.
        lido = fila.front().substr(0, K4_TAM_LEITURA - 1);
        fila.pop_front();
    }
    // Outputs are written only on success; the copy includes the NUL, and info gets the length
    // without it.
    if (r == 0) {
        if (texto != nullptr) std::memcpy(texto, lido.c_str(), lido.size() + 1);
        if (info != nullptr) *info = static_cast<uint16_t>(lido.size());
    }
    anota(e, "K4Read", r, "%d", dispositivo);
    return static_cast<int16_t>(r);
}

int16_t K4ClrBuf(int dispositivo) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Clears the queue but not the scale weight, which K4Read still returns afterwards.
    if (dispositivo == K4_TECLADO) e.teclas.clear();
    else e.dados[dispositivo].clear();
    anota(e, "K4ClrBuf", 0, "%d", dispositivo);
    return 0;
}

int16_t K4Cursor(int visor) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // The cursor is only ever switched on here; only K4SIM_reinicia switches it off.
    e.cursor_ligado = true;
    anota(e, "K4Cursor", 0, "%d", visor);
    return 0;
}

int16_t K4GotoXY(int visor, int coluna, int linha) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    int r = 0;
    if (coluna >= 1 && coluna <= 40 && linha >= 1 && linha <= 2) e.cursor = (linha - 1) * 40 + coluna - 1;
    else r = 3;
    anota(e, "K4GotoXY", r, "%d,%d,%d", visor, coluna, linha);
    return static_cast<int16_t>(r);
}

int16_t K4Write(int visor, const char *texto) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    const std::string s = texto != nullptr ? texto : "";
    // Writes run from the cursor across the line boundary and wrap after cell 79 to cell 0.
    // Example: with the cursor at 78, "abc" fills cells 78, 79 and 0 and leaves the cursor at 1.
    for (char c : s) {
        e.visor[e.cursor] = c;
        e.cursor = (e.cursor + 1) % 80;
    }
    anota(e, "K4Write", 0, "%d,\"%s\"", visor, s.c_str());
    return 0;
}

int16_t K4ClrScr(int visor) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Blanks the cells and homes the cursor, but a cursor switched on stays on.
    e.limpa_visor();
    anota(e, "K4ClrScr", 0, "%d", visor);
    return 0;
}

int16_t K4OpenGv(int gaveta) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Only counts the opening: status_gaveta keeps whatever K4SIM_status_gaveta set.
    ++e.aberturas_gaveta;
    anota(e, "K4OpenGv", 0, "%d", gaveta);
    return 0;
}

int16_t K4StatGv(int gaveta, uint8_t *status) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    int r = 0;
    // On an injected failure status is left untouched and the failure code is returned.
    if (!falha(e, "K4StatGv", &r) && status != nullptr) *status = static_cast<uint8_t>(e.status_gaveta);
    anota(e, "K4StatGv", r, "%d", gaveta);
    return static_cast<int16_t>(r);
}

// ---- Control --------------------------------------------------------------------------------------------------

void K4SIM_reinicia(void) {
    // Resets every field to its starting value; texto_diario is left as it is, but K4SIM_diario
    // rebuilds it before use anyway.
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    e.aberto = false;
    e.mapa.clear();
    e.teclas.clear();
    e.dados.clear();
    e.pausas.clear();
    e.falhas.clear();
    e.limpa_visor();
    e.cursor_ligado = false;
    e.status_gaveta = 0;
    e.aberturas_gaveta = 0;
    e.tem_peso = false;
    e.peso.clear();
    e.chamadas.clear();
    e.diario.clear();
}

void K4SIM_tecla(int numero) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Control calls like this one neither count nor journal themselves.
    e.teclas.push_back(numero);
}

void K4SIM_peso(const char *texto) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // NULL removes the weight; an empty string is still a weight, so scale reads then succeed with
    // an empty text.
    e.tem_peso = texto != nullptr;
    e.peso = texto != nullptr ? texto : "";
}

void K4SIM_dado(int dispositivo, const char *texto) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // NULL queues an empty text, which is still one successful read of length 0.
    e.dados[dispositivo].emplace_back(texto != nullptr ? texto : "");
}

int K4SIM_pendentes(int dispositivo) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Looking up an unknown device through dados[] adds an empty queue for it and answers 0.
    return static_cast<int>(dispositivo == K4_TECLADO ? e.teclas.size() : e.dados[dispositivo].size());
}

int K4SIM_caracter(int numero) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    const auto it = e.mapa.find(numero);
    return it != e.mapa.end() ? it->second : -1;
}

void K4SIM_falha(const char *funcao, int resultado, int n) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Replaces any earlier setting for the same name, and n of 0 or less disarms it. Any name is
    // accepted, but only K4OpenKt, K4Read and K4StatGv consult the map.
    e.falhas[funcao] = Falha{resultado, n};
}

void K4SIM_pausa_leitura(int dispositivo, int ms) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Kept until K4SIM_reinicia; ms of 0 or less means no pause.
    e.pausas[dispositivo] = ms;
}

const char *K4SIM_visor(void) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // One static copy shared by every caller: the pointer stays readable without the lock, but
    // each call overwrites what earlier callers hold.
    static char copia[81];
    std::memcpy(copia, e.visor, sizeof copia);
    return copia;
}

int K4SIM_cursor_ligado(void) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    return e.cursor_ligado ? 1 : 0;
}

int K4SIM_aberto(void) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    return e.aberto ? 1 : 0;
}

void K4SIM_status_gaveta(int status) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    e.status_gaveta = status;
}

int K4SIM_aberturas_gaveta(void) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    return e.aberturas_gaveta;
}

int K4SIM_chamadas(const char *funcao) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    const auto it = e.chamadas.find(funcao);
    return it != e.chamadas.end() ? it->second : 0;
}

const char *K4SIM_diario(void) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Joins the journal with line feeds and no trailing one; the pointer stays valid until the
    // next K4SIM_diario call rebuilds the string.
    e.texto_diario.clear();
    for (const std::string &l : e.diario) {
        if (!e.texto_diario.empty()) e.texto_diario += '\n';
        e.texto_diario += l;
    }
    return e.texto_diario.c_str();
}

void K4SIM_limpa_diario(void) {
    Estado &e = estado();
    std::lock_guard<std::mutex> t(e.trava);
    // Clears the call counts as well as the journal, so K4SIM_chamadas restarts from 0.
    e.diario.clear();
    e.chamadas.clear();
}

}  // extern "C"

// The USB keyboard model shared by the four makers' layers: open state, a 2 x 40 display with its cursor, the
// keys and card data it holds, scripted answers and the call journal.
#include "tecusb_sim.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// One scripted LEC_Leitura, taken in order by tecusb_leitura_gertec.
struct LeituraGertec {
    int resultado;
    std::string area1, area2;
};

// The one keyboard. TECUSB_reinicia replaces it with a freshly constructed one.
struct Estado {
    bool aberto = false;
    char visor[81];
    int cursor = 0;
    // -1 means never set. leitor uses -1 the same way.
    int modo_cursor = -1;
    int leitor = -1;
    std::string teclas;
    std::string cartao;
    std::deque<LeituraGertec> leituras;
    // A first-in, first-out queue of scripted answers per function name.
    std::map<std::string, std::deque<int>> resultados;
    std::map<std::string, int> chamadas;
    std::vector<std::string> diario;
    // Holds the joined journal, so the pointer from TECUSB_diario stays valid until the next
    // TECUSB_diario or reset.
    std::string texto;

    Estado() { limpa(); }
    // Blanks all 80 cells and puts the cursor at 0. The cursor mode is left as it was.
    void limpa() {
        std::memset(visor, ' ', 80);
        visor[80] = '\0';
        cursor = 0;
    }
};

Estado &estado() {
    static Estado e;
    return e;
}

}  // namespace

extern "C" {

// Clears everything, including scripts, keys, card data and journal, and empties the text behind
// an earlier TECUSB_diario pointer.
void TECUSB_reinicia(void) { estado() = Estado(); }

// operator[] creates the queue on first use. Each call adds one answer to the back.
void TECUSB_resultado(const char *funcao, int resultado) { estado().resultados[funcao].push_back(resultado); }

// Keys add to those already held. TECUSB_cartao replaces the card data instead.
void TECUSB_teclas(const char *texto) { estado().teclas += texto; }

void TECUSB_cartao(const char *dados) { estado().cartao = dados; }

void TECUSB_leitura_gertec(int resultado, const char *area1, const char *area2) {
    estado().leituras.push_back(LeituraGertec{resultado, area1 != nullptr ? area1 : "", area2 != nullptr ? area2 : ""});
}

int TECUSB_aberto(void) { return estado().aberto ? 1 : 0; }
const char *TECUSB_visor(void) { return estado().visor; }
int TECUSB_modo_cursor(void) { return estado().modo_cursor; }
int TECUSB_leitor(void) { return estado().leitor; }

int TECUSB_chamadas(const char *funcao) {
    // find is used so that asking about an unknown name adds no entry and answers 0.
    const auto it = estado().chamadas.find(funcao);
    return it != estado().chamadas.end() ? it->second : 0;
}

const char *TECUSB_diario(void) {
    Estado &e = estado();
    // The joined text is rebuilt on every call from the lines kept.
    e.texto.clear();
    for (const std::string &l : e.diario) {
        if (!e.texto.empty()) e.texto += '\n';
        e.texto += l;
    }
    return e.texto.c_str();
}

void TECUSB_limpa_diario(void) {
    estado().diario.clear();
    estado().chamadas.clear();
}

int tecusb_resposta(const char *funcao, int padrao) {
    // Each scripted answer is used once, in the order it was scripted. Afterwards padrao returns.
    auto &fila = estado().resultados[funcao];
    if (fila.empty()) return padrao;
    const int r = fila.front();
    fila.pop_front();
    return r;
}

void tecusb_anota(const char *funcao, int resultado, const char *formato, ...) {
    char args[256];
    va_list ap;
    va_start(ap, formato);
    // The arguments are truncated to 255 characters.
    std::vsnprintf(args, sizeof args, formato, ap);
    va_end(ap);
    // Every call is counted and journaled, whatever its result.
    ++estado().chamadas[funcao];
    estado().diario.push_back(std::string(funcao) + "(" + args + ")=" + std::to_string(resultado));
}

void tecusb_abre(int aberto) { estado().aberto = aberto != 0; }

void tecusb_limpa_visor(void) { estado().limpa(); }

int tecusb_posiciona(int linha, int coluna) {
    // 2 lines of 40 cells: (1,5) gives cell 45. Out of range, the cursor stays where it was and
    // the answer is 0.
    if (linha < 0 || linha > 1 || coluna < 0 || coluna > 39) return 0;
    estado().cursor = linha * 40 + coluna;
    return 1;
}

void tecusb_escreve(const char *texto, int n) {
    Estado &e = estado();
    for (int i = 0; i < n && texto[i] != '\0'; ++i) {
        e.visor[e.cursor] = texto[i];
        e.cursor = (e.cursor + 1) % 80;
    }
}

void tecusb_cursor(int modo) { estado().modo_cursor = modo; }

void tecusb_liga_leitor(int liga) { estado().leitor = liga != 0 ? 1 : 0; }

int tecusb_pega_teclas(char *saida, int max) {
    std::string &t = estado().teclas;
    // Takes min(held, max) bytes from the front. The rest stays for later reads.
    const int n = static_cast<int>(t.size()) < max ? static_cast<int>(t.size()) : max;
    std::memcpy(saida, t.data(), static_cast<size_t>(n));
    t.erase(0, static_cast<size_t>(n));
    return n;
}

int tecusb_pega_cartao(char *saida, int max) {
    std::string &c = estado().cartao;
    // Copies at most max bytes but always clears all the card data.
    const int n = static_cast<int>(c.size()) < max ? static_cast<int>(c.size()) : max;
    std::memcpy(saida, c.data(), static_cast<size_t>(n));
    c.clear();
    return n;
}

int tecusb_tem_teclas(void) { return estado().teclas.empty() ? 0 : 1; }
int tecusb_tem_cartao(void) { return estado().cartao.empty() ? 0 : 1; }

int tecusb_leitura_gertec(char *area1, char *area2) {
    auto &f = estado().leituras;
    // Zeroed first, so the areas come back empty when nothing is scripted. Copying at most 239
    // bytes keeps byte 239 zero, so both areas stay terminated.
    std::memset(area1, 0, 240);
    std::memset(area2, 0, 240);
    if (f.empty()) return 0;
    const LeituraGertec l = f.front();
    f.pop_front();
    std::strncpy(area1, l.area1.c_str(), 239);
    std::strncpy(area2, l.area2.c_str(), 239);
    return l.resultado;
}

}  // extern "C"

// The call families of the keyboard entry: messages, shown values, numbers, numbers with decimals and texts.
#include "pventry.h"

#include "entry_internal.h"

#include <cstdlib>

namespace {

// The display-only modes lack ZMODO_LE, so the engine draws and returns without reading keys;
// kMensagem also lacks ZMODO_RECOMECA, so the entry state is kept.
constexpr int kMensagem = ZMODO_PROMPT;
constexpr int kValor = ZMODO_RECOMECA;
constexpr int kMensagemValor = ZMODO_PROMPT | ZMODO_RECOMECA;
// The Sl forms leave out ZMODO_PROMPT and the Sg forms add ZMODO_OCULTO; numbers with decimals add
// ZMODO_PONTO and texts add ZMODO_TEXTO on top of that, so text entries also take the point key.
constexpr int kNumeroSl = ZMODO_RECOMECA | ZMODO_LE;
constexpr int kNumero = kNumeroSl | ZMODO_PROMPT;
constexpr int kNumeroSg = kNumero | ZMODO_OCULTO;
constexpr int kDoubSl = kNumeroSl | ZMODO_PONTO;
constexpr int kDoub = kNumero | ZMODO_PONTO;
constexpr int kDoubSg = kNumeroSg | ZMODO_PONTO;
constexpr int kCharSl = kDoubSl | ZMODO_TEXTO;
constexpr int kChar = kDoub | ZMODO_TEXTO;
constexpr int kCharSg = kDoubSg | ZMODO_TEXTO;

// Zero-filled static byte returned as an empty text when no window table is installed.
char g_vazio[1];

const char *ou_vazio(const char *t) { return t != nullptr ? t : ""; }

// Clamps to the uint8_t range of the window limits: 300 becomes 255 and -5 becomes 0.
uint8_t byte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// What the window will show before the first key.
struct Preload {
    // Selects which of the other fields holds the value; the rest stay zero or NULL.
    enum class Tipo { nenhum, inteiro, duplo, texto } tipo;
    int inteiro;
    // May be NULL; pre_carrega then formats a local zero instead.
    const double *duplo;
    int casas;
    const char *texto;
};

constexpr Preload nenhum() { return {Preload::Tipo::nenhum, 0, nullptr, 0, nullptr}; }
constexpr Preload de_int(int v) { return {Preload::Tipo::inteiro, v, nullptr, 0, nullptr}; }
constexpr Preload de_double(const double *v, int casas) { return {Preload::Tipo::duplo, 0, v, casas, nullptr}; }
constexpr Preload de_texto(const char *t) { return {Preload::Tipo::texto, 0, nullptr, 0, t}; }

// The nenhum kind empties the preloaded text; each other kind hands its value to the window's
// formatting helper for that type.
void pre_carrega(JANELA *j, const Preload &p) {
    switch (p.tipo) {
    case Preload::Tipo::nenhum: j->pre_carregado[0] = '\0'; break;
    case Preload::Tipo::inteiro: _form_inti(j, p.inteiro); break;
    case Preload::Tipo::duplo: {
        // Its address is used only during the _form_doubi call, which ends before this scope does.
        const double zero = 0.0;
        _form_doubi(j, p.duplo != nullptr ? p.duplo : &zero, p.casas);
        break;
    }
    case Preload::Tipo::texto: pventry::pre_carrega(j, p.texto); break;
    }
}

// Fills the window for one entry and runs the engine; NULL when the table has no windows.
JANELA *roda(int janela, const char *prompt, const Preload &p, int antes, int depois, const uint8_t *fins,
             ZFORMATADOR formatador, int modo) {
    JANELA *j = pventry::janela(janela);
    if (j == nullptr) return nullptr;
    // A NULL prompt becomes empty here, unlike mostra, which keeps the window's previous prompt.
    j->prompt = prompt != nullptr ? prompt : "";
    pre_carrega(j, p);
    j->max_antes = byte(antes);
    j->max_depois = byte(depois);
    j->teclas_fim = fins;
    j->formatador = formatador;
    // The limits, end keys and formatter must be in the record before the engine runs, since it
    // reads them on every key; callers read j->texto only after this returns.
    SINT_manip_info(j, modo);
    return j;
}

// Message and display calls change neither the limits nor the formatter of the window.
char *mostra(int janela, const char *prompt, const Preload &p, int modo) {
    JANELA *j = pventry::janela(janela);
    if (j == nullptr) return g_vazio;
    // NULL keeps the previous prompt; the value calls pass NULL, and their mode lacks
    // ZMODO_PROMPT, so it is not drawn anyway.
    if (prompt != nullptr) j->prompt = prompt;
    if (p.tipo != Preload::Tipo::nenhum) pre_carrega(j, p);
    SINT_manip_info(j, modo);
    // The text the engine left in the window: with ZMODO_RECOMECA it has just been emptied.
    return j->texto;
}

long inteiro(int janela, const char *prompt, const Preload &p, int maximo, const uint8_t *fins, ZFORMATADOR f,
             int modo) {
    const JANELA *j = roda(janela, prompt, p, maximo, 0, fins, f, modo);
    // strtol stops at the first non-digit after an optional sign, so "-42" gives -42 and "12.5"
    // gives 12; a missing window gives 0.
    return j != nullptr ? std::strtol(j->texto, nullptr, 10) : 0;
}

char *doub(int janela, const char *prompt, const Preload &p, int antes, int depois, const uint8_t *fins,
           ZFORMATADOR f, int modo) {
    JANELA *j = roda(janela, prompt, p, antes, depois, fins, f, modo);
    // The returned text belongs to the window and changes at its next entry.
    return j != nullptr ? j->texto : g_vazio;
}

char *texto(int janela, const char *prompt, const Preload &p, int maximo, const uint8_t *fins, ZFORMATADOR f,
            int modo) {
    // A text is a doub entry without decimals: maximo goes to max_antes and max_depois is 0.
    return doub(janela, prompt, p, maximo, 0, fins, f, modo);
}

// Unlike roda, leaves the prompt and the preloaded text as they are, so the caller sets them first
// if needed; returns the engine's ndigit.
int comum(JANELA *j, int maximo, const uint8_t *fins, int modo, ZFORMATADOR formatador) {
    if (j == nullptr) return 0;
    j->formatador = formatador;
    j->max_antes = byte(maximo);
    j->max_depois = 0;
    j->teclas_fim = fins;
    return SINT_manip_info(j, modo);
}

}  // namespace

char *Zmsg(int janela, const char *t) { return mostra(janela, ou_vazio(t), nenhum(), kMensagem); }
char *_Zmsgi(int janela, const char *t, int v) { return mostra(janela, ou_vazio(t), de_int(v), kMensagemValor); }
char *_Zmsgd(int janela, const char *t, const double *v, int casas) {
    return mostra(janela, ou_vazio(t), de_double(v, casas), kMensagemValor);
}
char *_Zmsgc(int janela, const char *t, const char *v) {
    return mostra(janela, ou_vazio(t), de_texto(v), kMensagemValor);
}
// The window keeps its prompt; the preloaded value is shown after the restart.
char *Zi(int janela, int v) { return mostra(janela, nullptr, de_int(v), kValor); }
char *_Zd(int janela, const double *v, int casas) { return mostra(janela, nullptr, de_double(v, casas), kValor); }
char *Zc(int janela, const char *v) { return mostra(janela, nullptr, de_texto(v), kValor); }

// nenhum() clears the preloaded text, so the field starts blank; the result is 0 both for a typed
// "0" and for nothing typed, which ndigit tells apart.
long Zint(int janela, const char *prompt, int maximo, const uint8_t *fins) {
    return inteiro(janela, prompt, nenhum(), maximo, fins, Zformint, kNumero);
}
long Zintsl(int janela, int maximo, const uint8_t *fins) {
    return inteiro(janela, nullptr, nenhum(), maximo, fins, Zformint, kNumeroSl);
}
long Zintsg(int janela, const char *prompt, int maximo, const uint8_t *fins) {
    return inteiro(janela, prompt, nenhum(), maximo, fins, Zformint, kNumeroSg);
}
long _Zinti(int janela, const char *prompt, int v, int maximo, const uint8_t *fins) {
    return inteiro(janela, prompt, de_int(v), maximo, fins, Zformint, kNumero);
}
long _Zintd(int janela, const char *prompt, const double *v, int casas, int maximo, const uint8_t *fins) {
    return inteiro(janela, prompt, de_double(v, casas), maximo, fins, Zformint, kNumero);
}
long _Zintc(int janela, const char *prompt, const char *v, int maximo, const uint8_t *fins) {
    return inteiro(janela, prompt, de_texto(v), maximo, fins, Zformint, kNumero);
}
long _Zintisl(int janela, int v, int maximo, const uint8_t *fins) {
    return inteiro(janela, nullptr, de_int(v), maximo, fins, Zformint, kNumeroSl);
}
long _Zintdsl(int janela, const double *v, int casas, int maximo, const uint8_t *fins) {
    return inteiro(janela, nullptr, de_double(v, casas), maximo, fins, Zformint, kNumeroSl);
}
long _Zintcsl(int janela, const char *v, int maximo, const uint8_t *fins) {
    return inteiro(janela, nullptr, de_texto(v), maximo, fins, Zformint, kNumeroSl);
}
// The formatter only changes how the entry text is drawn; the number is still read from the raw
// entry text.
long Zintform(int janela, const char *prompt, int maximo, const uint8_t *fins, ZFORMATADOR formatador) {
    return inteiro(janela, prompt, nenhum(), maximo, fins, formatador, kNumero);
}

// antes and depois bound the digits before and after the point, each clamped to 255.
char *_Zdoub(int janela, const char *prompt, int antes, int depois, const uint8_t *fins) {
    return doub(janela, prompt, nenhum(), antes, depois, fins, Zformdoub, kDoub);
}
char *_Zdoubsl(int janela, int antes, int depois, const uint8_t *fins) {
    return doub(janela, nullptr, nenhum(), antes, depois, fins, Zformdoub, kDoubSl);
}
char *_Zdoubsg(int janela, const char *prompt, int antes, int depois, const uint8_t *fins) {
    return doub(janela, prompt, nenhum(), antes, depois, fins, Zformdoub, kDoubSg);
}
char *_Zdoubi(int janela, const char *prompt, int v, int antes, int depois, const uint8_t *fins) {
    return doub(janela, prompt, de_int(v), antes, depois, fins, Zformdoub, kDoub);
}
char *_Zdoubd(int janela, const char *prompt, const double *v, int casas, int antes, int depois,
              const uint8_t *fins) {
    return doub(janela, prompt, de_double(v, casas), antes, depois, fins, Zformdoub, kDoub);
}
char *_Zdoubc(int janela, const char *prompt, const char *v, int antes, int depois, const uint8_t *fins) {
    return doub(janela, prompt, de_texto(v), antes, depois, fins, Zformdoub, kDoub);
}
char *_Zdoubisl(int janela, int v, int antes, int depois, const uint8_t *fins) {
    return doub(janela, nullptr, de_int(v), antes, depois, fins, Zformdoub, kDoubSl);
}
char *_Zdoubdsl(int janela, const double *v, int casas, int antes, int depois, const uint8_t *fins) {
    return doub(janela, nullptr, de_double(v, casas), antes, depois, fins, Zformdoub, kDoubSl);
}
char *_Zdoubcsl(int janela, const char *v, int antes, int depois, const uint8_t *fins) {
    return doub(janela, nullptr, de_texto(v), antes, depois, fins, Zformdoub, kDoubSl);
}
char *_Zdoubform(int janela, const char *prompt, int antes, int depois, const uint8_t *fins,
                 ZFORMATADOR formatador) {
    return doub(janela, prompt, nenhum(), antes, depois, fins, formatador, kDoub);
}

// Characters come from the window's character table, one position per code from 32 upward.
char *Zchar(int janela, const char *prompt, int maximo, const uint8_t *fins) {
    return texto(janela, prompt, nenhum(), maximo, fins, Zformchar, kChar);
}
char *Zcharsl(int janela, int maximo, const uint8_t *fins) {
    return texto(janela, nullptr, nenhum(), maximo, fins, Zformchar, kCharSl);
}
char *Zcharsg(int janela, const char *prompt, int maximo, const uint8_t *fins) {
    return texto(janela, prompt, nenhum(), maximo, fins, Zformchar, kCharSg);
}
char *_Zchari(int janela, const char *prompt, int v, int maximo, const uint8_t *fins) {
    return texto(janela, prompt, de_int(v), maximo, fins, Zformchar, kChar);
}
char *_Zchard(int janela, const char *prompt, const double *v, int casas, int maximo, const uint8_t *fins) {
    return texto(janela, prompt, de_double(v, casas), maximo, fins, Zformchar, kChar);
}
char *_Zcharc(int janela, const char *prompt, const char *v, int maximo, const uint8_t *fins) {
    return texto(janela, prompt, de_texto(v), maximo, fins, Zformchar, kChar);
}
char *_Zcharisl(int janela, int v, int maximo, const uint8_t *fins) {
    return texto(janela, nullptr, de_int(v), maximo, fins, Zformchar, kCharSl);
}
char *_Zchardsl(int janela, const double *v, int casas, int maximo, const uint8_t *fins) {
    return texto(janela, nullptr, de_double(v, casas), maximo, fins, Zformchar, kCharSl);
}
char *_Zcharcsl(int janela, const char *v, int maximo, const uint8_t *fins) {
    return texto(janela, nullptr, de_texto(v), maximo, fins, Zformchar, kCharSl);
}
char *Zcharform(int janela, const char *prompt, int maximo, const uint8_t *fins, ZFORMATADOR formatador) {
    return texto(janela, prompt, nenhum(), maximo, fins, formatador, kChar);
}

// The window is taken as a record; the numbered forms reduce the number modulo _maxjan, a negative
// number counting from the end.
int SINT_comum_int(JANELA *j, int maximo, const uint8_t *fins, int modo) {
    return comum(j, maximo, fins, modo, Zformint);
}

int _comum_int(int janela, int maximo, const uint8_t *fins, int modo) {
    return SINT_comum_int(pventry::janela(janela), maximo, fins, modo);
}

// Character keys are only read when modo carries ZMODO_TEXTO; this only sets the text formatter.
int SINT_comum_char(JANELA *j, int maximo, const uint8_t *fins, int modo) {
    return comum(j, maximo, fins, modo, Zformchar);
}

int _comum_char(int janela, int maximo, const uint8_t *fins, int modo) {
    return SINT_comum_char(pventry::janela(janela), maximo, fins, modo);
}

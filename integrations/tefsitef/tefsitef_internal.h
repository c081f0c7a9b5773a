// Inside libpvtefsitef: the library state, the log helpers every operation uses, the dialogue loop, and the
// configuration file with its secrets.
#ifndef TEFSITEF_INTERNAL_H
#define TEFSITEF_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "pvdict.h"
#include "pvtefsitef.h"

namespace tefsitef {

// ---- State (estado.cpp) ----------------------------------------------------------------------------------------

struct Estado {
    int32_t modo = ZCLISTF_MODO_ATIVO;
    char servidor[181] = {};
    char host[181] = {};
    int32_t porta = 0;
    char codigo1[9] = {};
    char codigo2[9] = {};
    int32_t n = 0;
    int32_t flags_config = 0;
    char versao1 = '0';
    char versao2 = '0';
    int32_t pin_porta = 1;
    int32_t pin_veloc = 8;
    ZCLISTF_escalador_t escalador = nullptr;
    ZCLISTF_exibidor_t exibidor = nullptr;
    int32_t log_opcoes = 0;
};

Estado &estado();
inline bool ativo() { return estado().modo == ZCLISTF_MODO_ATIVO; }

// ---- Log (log.cpp) -----------------------------------------------------------------------------------------------

// The buffer trace shows at most this much of the dialogue buffer.
constexpr int kMaxBuffer = 88;

bool log_ligado(int bit = ZCLISTF_LOG_OPERACOES);
// The line with the dialogue buffer's text appended (ZCLISTF_log_buf_print with max 88).
void log_com_buffer(const ZCLISTF_info *info, const char *formato, ...) __attribute__((format(printf, 2, 3)));

// Brackets a CliSiTef call with the call trace (log option bit 7): a dump of a 24-byte area of the bracketing
// frame before (phase 0) and after (phase 1) the call.
class Rastro {
public:
    explicit Rastro(const char *funcao);
    ~Rastro();
    Rastro(const Rastro &) = delete;
    Rastro &operator=(const Rastro &) = delete;

private:
    const char *funcao_;
    unsigned char area_[24];
};

// "%s()=%ld." with the name and result, under log option bit 0.
void log_resultado(const char *funcao, long resultado);

// A text as the entry lines show it: "NULL" or the text itself (callers put the quotes).
inline const char *ou_nulo(const char *t) { return t != nullptr ? t : "NULL"; }
inline const char *ou_vazio(const char *t) { return t != nullptr ? t : ""; }

// The document's three texts ("" for a NULL record).
struct Documento {
    const char *documento;
    const char *data;
    const char *hora;
};
Documento documento_de(const ZCLISTF_informacoes *doc);

// ---- The dialogue (dialogo.cpp) -----------------------------------------------------------------------------------

// The loop entry: a start result of ZCLISTF_CONTINUA runs the dialogue until it returns to the application.
int entra_no_laco(ZCLISTF_info *info, int resultado);

// A start operation after its entry line: the mode test, the CliSiTef call (chamada returns its result) within
// the call trace, its result line, and the loop entry.
template <typename Chamada>
int inicia(ZCLISTF_info *info, const char *funcao, Chamada chamada) {
    if (!ativo()) return ZCLISTF_INATIVO;
    int r;
    {
        Rastro rastro(funcao);
        r = chamada();
    }
    log_resultado(funcao, r);
    return entra_no_laco(info, r);
}

// ---- Configuration file (configuracao.cpp) -----------------------------------------------------------------------

// Function code of the banking-agent start (never matched by CHAVEPINPAD).
constexpr int kCodigoCorrespondente = -1234;

// The additional text to send for a start operation: the application's own (not copied), or a new one with the
// PIN-pad entries, which the caller hands to descarta_adicionais after the call. *novo tells which.
const char *adicionais_para(int codigo, const char *adicionais, bool *novo);
// Overwrites a new text with '_' and frees it.
void descarta_adicionais(const char *texto);

// A secret's plain copy, overwritten with zeros when it goes.
class Segredo {
public:
    Segredo() = default;
    ~Segredo() { apaga(); }
    Segredo(const Segredo &) = delete;
    Segredo &operator=(const Segredo &) = delete;
    // Takes a copy of at most max characters (NULL: none); false when memory runs out.
    bool guarda(const char *valor, size_t max);
    void apaga();
    bool tem() const { return texto_ != nullptr; }
    // The text, or "" when none.
    const char *texto() const { return texto_ != nullptr ? texto_ : ""; }

private:
    char *texto_ = nullptr;
};

// "ZCLISTF0.CFG" of the working folder, read when made (keys in any case); its copies are wiped when it goes.
class Configuracao {
public:
    Configuracao();
    ~Configuracao();
    Configuracao(const Configuracao &) = delete;
    Configuracao &operator=(const Configuracao &) = delete;
    // The lines the file gave (0 when it is missing or empty).
    int linhas() const { return linhas_; }
    // A plain value, or NULL.
    const char *valor(const char *chave) const;
    // A secret stored scrambled under chave + "_cript", copied (cut to max characters) into destino; false when
    // the file holds no such value.
    bool segredo(const char *chave, size_t max, Segredo *destino) const;

private:
    ZDIC *dic_;
    int linhas_;
};

// Names of the settings.
extern const char kChaveColeta[];        // the PIN-pad collection key, up to 18 characters
extern const char kChaveAcessoColeta[];  // the PIN-pad collection access key, up to 280 characters
extern const char kCredencialCartao[];
extern const char kChaveSecreta[];
extern const char kBibliotecaSeguranca[];
constexpr size_t kMaxChaveColeta = 18;
constexpr size_t kMaxChaveAcesso = 280;
// Room for a secret read from the file (the dictionary's longest scrambled value is shorter).
constexpr size_t kMaxSegredo = 400;

}  // namespace tefsitef

#endif  // TEFSITEF_INTERNAL_H

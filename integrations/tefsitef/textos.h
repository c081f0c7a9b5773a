// The texts libpvtefsitef parses and builds, apart from the library state (built into the library, its tests
// and the fuzz targets): the additional-parameter object ParamAdic, the optional-field collection texts, the
// direct PIN answer and the escaping of the buffer trace.
#ifndef TEFSITEF_TEXTOS_H
#define TEFSITEF_TEXTOS_H

#include <cstddef>

#include "pvdict.h"
#include "pvobj.h"
#include "pvtefsitef.h"

namespace tefsitef {

// ---- ParamAdic: a bracketed list of numbers and a brace block of key=value pairs --------------------------------

struct ParamAdic {
    ZOb ob;
    ZVetor *codigos;   // the numbers, in order (made on first use)
    ZDIC *entradas;    // keys without regard to case, wiped when freed (made on first use)
    ZStream *texto;    // the serialised text, in secure mode; dropped on every change
};

// Where the parser's exceptions say they come from, and their lines.
extern const char kFonteParamAdic[];
constexpr int kLinhaChaveMalFormada = 119;
constexpr int kLinhaAspasAbertas = 133;
constexpr int kLinhaValorMalFormado = 144;

const ZDefinicaoRtti *ParamAdic_rtti(void);
// Takes every number list and brace block of the text (NULL as empty). Throws ZExc on a malformed block, and
// the framework's exception when memory runs out.
void ParamAdic_le(ParamAdic *p, const char *texto);
void ParamAdic_poe_codigo(ParamAdic *p, int codigo);
// Stores or replaces the entry.
void ParamAdic_poe(ParamAdic *p, const char *chave, const char *valor);
// The serialised text, owned by the object until its next change.
const char *ParamAdic_texto(ParamAdic *p);

// ---- Optional-field collection ------------------------------------------------------------------------------------

constexpr int kMaxCamposColeta = 5;
// Room for the input text of 5 fields with their extra texts, and its NUL.
constexpr size_t kTamEntradaColeta = 2 + kMaxCamposColeta * (4 + 32 + 16 + 17) + 1;
// The input text of ObtemDadoPinPadEx for n fields (at most 5 used); saida holds kTamEntradaColeta. Returns
// its length.
size_t monta_entrada_coleta(int n, const ZCLISTF_campo_coleta *campos, int opcoes, char *saida);
// ZCLISTF_coleta_extrai.
int extrai_campos(const char *resposta, ZCLISTF_campo_extraido *campos, int max);

// ---- Direct PIN answer --------------------------------------------------------------------------------------------

// The answer area of the security library's direct PIN: 40 characters.
constexpr int kTamRespostaDireta = 40;
// Reads "LL" and L characters from the area; 0 with the characters and a NUL in saida (capacidade + 1
// bytes), ZCLISTF_SEG_RESPOSTA_INVALIDA or ZCLISTF_SEG_TAMANHO_ERRADO (*tamanho then holds L).
int le_resposta_direta(const char *area, int capacidade, char *saida, int *tamanho);

// ---- Buffer trace ---------------------------------------------------------------------------------------------------

// The buffer trace never shows more than this much of a text.
constexpr int kMaxEscapado = 120;
// Room for an escaped text: the limit, one escape that starts at it, "..." and the NUL.
constexpr size_t kTamEscapado = kMaxEscapado + 1 + 3 + 1;
// The text with CR, LF, tab, ESC and backslash escaped, cut after max output characters (at most 120) with
// "..."; saida holds kTamEscapado. Returns saida.
char *escapa(const char *texto, int max, char *saida);

}  // namespace tefsitef

#endif  // TEFSITEF_TEXTOS_H

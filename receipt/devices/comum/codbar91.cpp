// "CODBAR91.CFG", the barcode settings file of the ESC/POS and SI-300 layers.
#include "dispimp_comum.h"
#include "pvargs.h"

namespace dispimp {

namespace {

// The callback for TRATARG_le_arquivo: its two pointers are the settings and the smallest width
// passed by le_codbar91. It answers 1 for a word that held a key, else 0.
int trata_palavra(char *palavra, void *ajustes, void *largura_minima, int) {
  return trata_codbar91(*static_cast<AjustesCodbar91 *>(ajustes), palavra, *static_cast<int *>(largura_minima)) ? 1
                                                                                                                 : 0;
}

}  // namespace

// Each key reaches its field through a member pointer, and the first key the word holds ends the
// search. A value outside its range keeps the field as it was: ALTURA_CODBAR=0 leaves altura
// unchanged, and so does any BARRA_CODBAR= above 6.
bool trata_codbar91(AjustesCodbar91 &a, const char *palavra, int largura_minima) {
  const struct {
    const char *chave;
    int AjustesCodbar91::*campo;
    int minimo, maximo;
  } kChaves[] = {{"ALTURA_CODBAR=", &AjustesCodbar91::altura, 1, 255},
                 {"BARRA_CODBAR=", &AjustesCodbar91::largura, largura_minima, 6},
                 {"FONTE_CODBAR=", &AjustesCodbar91::fonte, 0, 1},
                 {"POSTXT_CODBAR=", &AjustesCodbar91::posicao, 0, 3}};
  for (const auto &k : kChaves) {
    int v = 0;
    if (TRATARG_pegou_int(&v, palavra, k.chave, TRATARG_MAIUSCULAS) != 0) {
      a.*k.campo = na_faixa(v, k.minimo, k.maximo, a.*k.campo);
      return true;
    }
  }
  return false;
}

// The defaults come in by value; the callback overwrites them key by key, and that copy is
// returned.
AjustesCodbar91 le_codbar91(AjustesCodbar91 padrao, int largura_minima) {
  TRATARG_le_arquivo(TRATARG_SO_PRIMEIRA, "CODBAR91.CFG", "REM", trata_palavra, &padrao, &largura_minima);
  return padrao;
}

}  // namespace dispimp

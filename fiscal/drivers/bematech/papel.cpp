// Line feed and paper cut at the end of a report or linked receipt, and the fiscal-memory entries this
// driver answers without the printer.
#include "bematech_internal.h"

namespace bema {

namespace {

constexpr int kAcionaGuilhotinaMfd = 14;
constexpr int kAcionaGuilhotinaCv0909 = 15;
constexpr int kLinhasDeFim = 3;

// The model's paper cut: 0, a failure code, or 15 on a model without a cutter command.
int aciona_guilhotina() {
  int r = abre_porta();
  if (r != 0) return r;
  switch (familia()) {
    case 6: case 7: case 9: case 13: case 15: {
      FnInteiro corta;
      r = pega_funcao(&corta, kAcionaGuilhotinaMfd, "Bematech_FI_AcionaGuilhotinaMFD");
      return r != 0 ? r : mapeia_resultado(corta(0), "Bematech_FI_AcionaGuilhotinaMFD");
    }
    case 10: case 11: {
      FnVazia corta;
      r = pega_funcao(&corta, kAcionaGuilhotinaCv0909, "Bematech_FI_AcionaGuilhotinaCV0909");
      return r != 0 ? r : mapeia_resultado(corta(), "Bematech_FI_AcionaGuilhotinaCV0909");
    }
    default:
      return ECFIF_NAO_SUPORTADO;
  }
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  const Bloco &b = bloco();
  if (b.dia != DIA_ABERTO || (b.documento != DOC_RELATORIO && b.documento != DOC_VINCULADO)) {
    log(LOG_RESULTADO, "espaceja(%d), tratado como OK.", linhas);
    return 0;
  }
  const int n = linhas < 1 ? kLinhasDeFim : linhas;
  int r = 0;
  for (int i = 0; i < n && r == 0; ++i) r = ECFIF_imprime_linha(nullptr);
  // The end of the document: what is pending is printed, then the paper cut. Lines that cannot be printed stay
  // pending and the paper is not cut under them; a failed cut does not fail the request.
  if (r == 0 && linhas < 1) {
    r = descarrega_pendentes();
    if (r == 0 && opcoes().desativa_corte == 0) {
      const int c = aciona_guilhotina();
      if (c != 0) log(LOG_FORNECEDOR, "aciona_guilhotina()=%d, tratado como OK.", c);
    }
  }
  log(LOG_RESULTADO, "espaceja(%d)=%d.", linhas, r);
  return r;
}

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return ECFIF_NAO_SUPORTADO; }

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"

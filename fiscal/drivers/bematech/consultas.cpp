// What the printer allows before and during a sale: cancellation of the previous receipt, item discounts,
// the free fiscal-memory day, item limits and the application identification; and the plain vendor calls
// that the reading sources share.
#include <cstring>

#include "leituras.h"

using namespace bema;
using fpcomum::ou_null;

namespace bema {
namespace leituras {

int chama_sem_argumento(int slot, const char *nome) {
  FnVazia funcao = nullptr;
  const int r = pega_funcao(&funcao, slot, nome);
  return r != 0 ? r : mapeia_resultado(funcao(), nome);
}

int consulta_texto(int slot, const char *nome, char *saida, int tamanho, bool registra) {
  FnTexto funcao = nullptr;
  std::memset(saida, 0, static_cast<std::size_t>(tamanho));
  int r = pega_funcao(&funcao, slot, nome);
  if (r != 0) return r;
  r = mapeia_resultado(funcao(saida), nome);
  saida[tamanho - 1] = '\0';
  if (registra) log(LOG_STATUS, "%s(%s)=%d.", nome, saida, r);
  return r;
}

}  // namespace leituras
}  // namespace bema

namespace {

bool g_id_programado = false;

// The port-open step, then the answer of the model group: first-generation models and a closed port give
// the first answer.
int pelo_grupo(const char *nome, int primeira, int outras) {
  log(LOG_ENTRADA, "%s()...", nome);
  const int r = abre_porta() != 0 || primeira_geracao() ? primeira : outras;
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  return r;
}

}  // namespace

extern "C" {

int ECFIF_pode_canc_anterior(void) {
  log(LOG_ENTRADA, "pode_canc_anterior()...");
  int16_t flags = 0;
  if (abre_porta() != 0) {
    log(LOG_RESULTADO, "pode_canc_anterior()=%d.", 1);
    return 1;
  }
  const int r = le_flags_fiscais(&flags);
  if (r >= ECFIF_ERRO_LIGACAO) {
    log(LOG_RESULTADO, "pode_canc_anterior()=%d.", 1);
    return 1;
  }
  if (r != 0) {
    log(LOG_RESULTADO, "pode_canc_anterior()=%d, tratado como OK.", r);
    return 0;
  }
  const int pode = (flags & 0x20) != 0 ? 0 : 1;
  log(LOG_RESULTADO, "pode_canc_anterior()=%d.", pode);
  return pode;
}

int ECFIF_pode_desc_item(void) { return pelo_grupo("pode_desc_item", 1, 0); }

int ECFIF_pode_acres_item(void) { return pelo_grupo("pode_acres_item", 1, 0); }

int ECFIF_suporta_desc_item_pos(void) { return pelo_grupo("suporta_desc_item_pos", 0, 1); }

int ECFIF_max_itens_anteriores(void) { return pelo_grupo("max_itens_anteriores", 100, 300); }

int ECFIF_mf_dia_livre(void) {
  log(LOG_ENTRADA, "mf_dia_livre()...");
  int16_t flags = 0;
  int r = abre_porta();
  if (r == 0) r = le_flags_fiscais(&flags);
  int livre = 0;
  if (r != 0) {
    log(LOG_RESULTADO, "mf_dia_livre()=%d, tratado como OK.", r);
  } else if ((flags & 0x80) != 0) {
    livre = 5;
  }
  log(LOG_RESULTADO, "mf_dia_livre()=%d.", livre);
  return livre;
}

int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s)...", ou_null(texto));
  if (g_id_programado || texto == nullptr) {
    const int r = g_id_programado ? 0 : ECFIF_ERRO_ARGUMENTO;
    log(LOG_RESULTADO, "id_aplicacao()=%d.", r);
    return r;
  }
  char id[85] = {};
  std::strncpy(id, texto, sizeof id - 1);
  int r = programa_id_aplicativo(id);
  if (r == ECFIF_NAO_SUPORTADO) {
    log(LOG_RESULTADO, "id_aplicacao()=%d, tratado como OK.", r);
    g_id_programado = true;
    return 0;
  }
  if (r == 0) g_id_programado = true;
  log(LOG_RESULTADO, "id_aplicacao()=%d.", r);
  return r;
}

}  // extern "C"

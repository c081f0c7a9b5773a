// Steps shared by the openings and closings of non-fiscal receipts, linked receipts and management reports.
#include <cstring>

#include "documentos_internal.h"

namespace bema {

// An empty block field is passed as null, so formata_consumidor treats it as not given rather than
// as an empty text.
void consumidor_formatado(Consumidor *c) {
  const Bloco &b = bloco();
  auto ou_ausente = [](const char *campo) { return campo[0] != '\0' ? campo : nullptr; };
  fpcomum::formata_consumidor(c->documento, c->nome, c->endereco, ou_ausente(b.cons_documento),
                              ou_ausente(b.cons_nome), ou_ausente(b.cons_endereco));
}

// Appends, in table order, only the publicity lines whose usada is 1, each at the running offset
// returned by linha_da_mensagem. With no such line the result is an empty string. saida must hold
// kTamMensagem bytes.
void mensagem_de_fechamento(char *saida) {
  int n = 0;
  saida[0] = '\0';
  for (const Linha &l : bloco().publicidade) {
    if (l.usada == 1) n += linha_da_mensagem(saida + n, l.texto);
  }
}

// Models outside the first generation are checked first by the stored extended status. When that
// does not match, the printer state is read, and a failed state read counts as not done.
bool fechamento_dado_por_feito(bool aceita_101) {
  if (!primeira_geracao()) {
    const int32_t st3 = ultimo_status_estendido();
    if (st3 == 66 || (aceita_101 && st3 == 101)) return true;
  }
  uint8_t estado = 0;
  if (ECFIF_le_estado_do_ecf(&estado) != 0) return false;
  return estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE || estado == ECFIF_ESTADO_RZ_FEITA ||
         estado == ECFIF_ESTADO_INCERTO;
}

int sem_argumentos(const Funcao &f) {
  FnVazia comando;
  const int r = pega_funcao(&comando, f.slot, f.nome);
  if (r != 0) return r;
  return mapeia_resultado(comando(), f.nome);
}

}  // namespace bema

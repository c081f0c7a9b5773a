// The extended sale of the test adapter under the model "SIMULADO": the sale goes through the maker's library
// as EnviarDadosVenda does, and its answer into the caller's payments document. The extension number names a
// payment layout: the adapter knows those above 0, and for the others leaves the answer out.
#include "pvsatadapter.h"
#include "pvxml.h"

extern "C" int ZSAT_EnvDadosVendaEstendido(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda,
                                           int extensao, ZXML *pagamentos) {
  const char *resposta = ZSAT_EnviarDadosVenda(numeroSessao, codigoDeAtivacao, dadosVenda);
  if (resposta == nullptr) return 1;
  // No "pagamentos" under the root: nothing is written, and the caller finds no answer.
  if (ZXML_posiciona_em_tag(pagamentos, 0, -1, "pagamentos") != 0) return 0;
  if (ZXML_posiciona_em_tag(pagamentos, 1, 0, "EnviarDadosVenda") != 0 &&
      (ZXML_adiciona_tag(pagamentos, 0, "EnviarDadosVenda", "") != 0 ||
       ZXML_posiciona_em_tag(pagamentos, 1, 0, "EnviarDadosVenda") != 0))
    return 2;
  if (extensao <= 0) return 0;
  return ZXML_adiciona_tag(pagamentos, 1, "resposta", resposta) == 0 ? 0 : 2;
}

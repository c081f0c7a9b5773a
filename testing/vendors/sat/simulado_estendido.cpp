// The extended sale of the test adapter under the model "SIMULADO": the sale goes through the maker's library
// as EnviarDadosVenda does, and its answer into the caller's payments document. The extension number names a
// payment layout: the adapter knows those above 0, and for the others leaves the answer out.
#include <string>

#include "pvsatadapter.h"
#include "pvxml.h"

namespace {

// The answer (ISO-8859-1) as the document holds text, in UTF-8.
std::string utf8(const char *latin1) {
  std::string t;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(latin1); *p != 0; ++p) {
    if (*p < 0x80) {
      t += static_cast<char>(*p);
    } else {
      t += static_cast<char>(0xC0 | (*p >> 6));
      t += static_cast<char>(0x80 | (*p & 0x3F));
    }
  }
  return t;
}

}  // namespace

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
  return ZXML_adiciona_tag(pagamentos, 1, "resposta", utf8(resposta).c_str()) == 0 ? 0 : 2;
}

// What the non-fiscal receipt, linked receipt and management report sources share: their vendor slots, the
// consumer identification as the opening commands take it and the closings' common steps.
#ifndef BEMATECH_DOCUMENTOS_INTERNAL_H
#define BEMATECH_DOCUMENTOS_INTERNAL_H

#include "venda_internal.h"

namespace bema {

enum SlotDocumentos : int {
  S_ABRE_COMPROVANTE_VINCULADO = 3, S_ABRE_COMPROVANTE_VINCULADO_MFD = 4, S_ABRE_COMPROVANTE_VINCULADO_CV0909 = 5,
  S_ABRE_RECEBIMENTO_NAO_FISCAL_MFD = 9, S_ABRE_RECEBIMENTO_NAO_FISCAL_CV0909 = 10,
  S_ABRE_RELATORIO_GERENCIAL_MFD = 11, S_ABRE_RELATORIO_GERENCIAL_CV0909 = 12,
  S_FECHA_COMPROVANTE_VINCULADO = 20, S_FECHA_RECEBIMENTO_NAO_FISCAL_MFD = 63,
  S_FECHA_RECEBIMENTO_NAO_FISCAL_CV0909 = 64, S_FECHA_RELATORIO_GERENCIAL = 65,
  S_FECHA_RELATORIO_GERENCIAL_CV0909 = 66, S_REIMPRESSAO_VINCULADO_MFD = 116, S_REIMPRESSAO_VINCULADO_CV0909 = 125,
  S_RECEBIMENTO_NAO_FISCAL = 126, S_SANGRIA = 130, S_SANGRIA_CV0909 = 131, S_SEGUNDA_VIA_VINCULADO_MFD = 117,
  S_SEGUNDA_VIA_VINCULADO_CV0909 = 133, S_SUPRIMENTO = 134, S_SUPRIMENTO_CV0909 = 135,
  S_VERIFICA_TOTALIZADORES_NAO_FISCAIS = 166, S_VERIFICA_TOTALIZADORES_NAO_FISCAIS_MFD = 167,
  S_VERIFICA_TOTALIZADORES_NAO_FISCAIS_CV0909 = 168
};

// The block's consumer identification padded to 20, 30 and 79 characters (a field never given stays empty).
struct Consumidor {
  char documento[21];
  char nome[31];
  char endereco[80];
};
void consumidor_formatado(Consumidor *c);

// The closing message built from the publicity lines: 8 lines and their CR LF.
constexpr int kTamMensagem = 8 * (fpcomum::kTamSlotLinha + 3) + 1;
void mensagem_de_fechamento(char *saida);

// A refused closing that the printer shows done: extended status 66 (or 101 when aceita_101) on the models
// that report it, else a printer state of no open document (1, 2, 51, 52).
bool fechamento_dado_por_feito(bool aceita_101);

// A vendor function without arguments, bound and mapped.
int sem_argumentos(const Funcao &f);

}  // namespace bema

#endif

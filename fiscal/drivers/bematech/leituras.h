// What the reading, reduction and information sources of the driver share: their vendor slots, a plain call
// of a vendor query and the block update of a closed day.
#ifndef BEMATECH_LEITURAS_H
#define BEMATECH_LEITURAS_H

#include <cstdint>

#include "bematech_internal.h"

namespace bema {
namespace leituras {

enum SlotLeitura : int {
  S_ACRESCIMOS = 16, S_CANCELAMENTOS = 25, S_CGC_IE = 32, S_CNPJ_MFD = 33, S_CLICHE_PROPRIETARIO = 34,
  S_CONTADOR_COMPROVANTES_CREDITO = 42, S_CONTADOR_CUPOM_FISCAL = 43, S_CONTADOR_CUPOM_FISCAL_MFD = 44,
  S_CONTADOR_RELATORIOS_GERENCIAIS_MFD = 46, S_DADOS_ULTIMA_REDUCAO = 47, S_DADOS_ULTIMA_REDUCAO_MFD = 48,
  S_DADOS_ULTIMA_REDUCAO_CV0909 = 49, S_DESCONTOS = 52, S_FLAGS_FISCAIS_3_MFD = 69, S_GRANDE_TOTAL = 70,
  S_INSCRICAO_ESTADUAL_MFD = 76, S_INSCRICAO_MUNICIPAL = 77, S_INSCRICAO_MUNICIPAL_MFD = 78, S_LEITURA_X = 92,
  S_LEITURA_X_SERIAL = 93, S_MARCA_MODELO_TIPO_MFD = 94, S_NUMERO_CAIXA = 102, S_NUMERO_INTERVENCOES = 106,
  S_NUMERO_OPERACOES_NAO_FISCAIS = 107, S_NUMERO_OPERACOES_NAO_FISCAIS_CV0909 = 108, S_NUMERO_REDUCOES = 109,
  S_NUMERO_SERIE = 110, S_NUMERO_SERIE_MFD = 111, S_NUMERO_SERIE_CV0909 = 112,
  S_NUMERO_SUBSTITUICOES_PROPRIETARIO = 114, S_PERCENTUAL_LIVRE_MFD = 115, S_REDUCAO_Z = 122,
  S_REDUCAO_Z_CV0909 = 123, S_SUBTOTAL = 140, S_SUBTOTAL_CNF_MFD = 141, S_VENDA_BRUTA = 151,
  S_VERIFICA_TOTALIZADORES_PARCIAIS = 169, S_VERIFICA_TOTALIZADORES_PARCIAIS_MFD = 170
};

// Binds the function, calls it with no argument and maps its result.
int chama_sem_argumento(int slot, const char *nome);
// Binds the function and calls it into saida (cleared first, tamanho bytes), mapping the result; logs
// "<nome>(<answer>)=<result>." on the status bit when registra is set.
int consulta_texto(int slot, const char *nome, char *saida, int tamanho, bool registra = true);

// After a Z reduction (or its data read): no payments, no open document, the day reduced, block changed.
void marca_dia_reduzido();

}  // namespace leituras
}  // namespace bema

#endif

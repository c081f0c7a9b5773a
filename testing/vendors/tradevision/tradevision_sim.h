/* Control interface of the simulated sale-tracking library (libTradeVisionClient.so): a test loads a build by
   its path and reaches these by name. The library keeps a receipt (opened, items discounted or cancelled,
   closed or cancelled), answers with scripted texts and results, reports "," as its decimal separator and
   keeps a journal of its calls. The build tradevision_sim_parcial.so lacks TradeVision_CancelaItem. */
#ifndef TRADEVISION_SIM_H
#define TRADEVISION_SIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Version "3.2.1", separator ",", the customer, product list, discounts and final message below, no receipt,
   empty journal. */
void TVSIM_reinicia(void);
/* The next call of that function (its name without "TradeVision_") returns ret, whatever it would have. */
void TVSIM_retorno(const char *funcao, int ret);
/* The texts of GetDllVersion and GetDecimals (null: the function returns null). */
void TVSIM_versao(const char *texto);
void TVSIM_decimais(const char *texto);
/* What the queries write: the customer, the product list and the final message of the closing. */
void TVSIM_cliente(const char *texto);
void TVSIM_produtos(const char *texto);
void TVSIM_mensagem_final(const char *texto);
/* What TradeVision_Retorno writes: item number (null: the one of the last discount asked), unit and total. */
void TVSIM_descontos(const char *item, const char *unitario, const char *total);
/* "Name(args)" per call, texts in double quotes, joined by line feeds. */
const char *TVSIM_diario(void);

#ifdef __cplusplus
}
#endif

#endif

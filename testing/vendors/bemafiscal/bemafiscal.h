/* The simulated Bematech fiscal library's vendor functions (32-bit int results: 1 accepted, 0 no answer,
   negative the library's own errors), declared as the driver calls them. */
#ifndef BEMAFISCAL_H
#define BEMAFISCAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Port, model and status. */
int Bematech_FI_AbrePortaSerial(void);
int Bematech_FI_FechaPortaSerial(void);
int Bematech_FI_ModeloImpressora(char *modelo);
/* Reports through caller-owned int16_t out-parameters; a BEMASIM_FALHA with com_status set
   supplies its ack, st1 and st2 as the status words of the failed call. */
int Bematech_FI_RetornoImpressora(int16_t *ack, int16_t *st1, int16_t *st2);
/* The MFD form adds st3, which matches the fourth status word a BEMASIM_FALHA can carry. */
int Bematech_FI_RetornoImpressoraMFD(int16_t *ack, int16_t *st1, int16_t *st2, int16_t *st3);
int Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char *flag);
int Bematech_FI_VerificaEstadoImpressora(int16_t *ack, int16_t *st1, int16_t *st2);
int Bematech_FI_VersaoFirmware(char *versao);
int Bematech_FI_VersaoFirmwareMFD(char *versao);
int Bematech_FI_VersaoFirmwareCV0909(char *versao);

/* Fiscal day and clock. */
int Bematech_FI_AberturaDoDia(const char *valor, const char *forma);
int Bematech_FI_FlagsFiscais(int16_t *flags);
int Bematech_FI_DataMovimento(char *data);
int Bematech_FI_DataHoraImpressora(char *data, char *hora);
int Bematech_FI_VerificaZPendente(int16_t *pendente);
int Bematech_FI_ProgramaHorarioVerao(void);
int Bematech_FI_ProgramaHorarioVeraoCV0909(int entra);
int Bematech_FI_ProgramaIdAplicativoMFD(const char *id);
int Bematech_FI_ProgramaIdAplicativoCV0909(const char *id);

/* Counters. */
int Bematech_FI_NumeroCupom(char *coo);
int Bematech_FI_NumeroCupomCV0909(char *coo);
int Bematech_FI_UltimoItemVendido(char *item);

/* Sensors. */
int Bematech_FI_AcionaGaveta(void);
int Bematech_FI_VerificaEstadoGaveta(int16_t *estado);
int Bematech_FI_VerificaModoOperacao(char *modo);

/* Report and linked-receipt lines. */
int Bematech_FI_RelatorioGerencial(const char *texto);
int Bematech_FI_UsaRelatorioGerencialMFD(const char *texto);
int Bematech_FI_UsaRelatorioGerencialCV0909(const char *texto);
int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const char *texto);

/* Readings, reductions and their data; counters, totals and owner data. */
int Bematech_FI_LeituraX(void);
int Bematech_FI_LeituraXSerial(void);
int Bematech_FI_ReducaoZ(const char *data, const char *hora);
int Bematech_FI_ReducaoZCV0909(const char *data, const char *hora, int sefaz);
int Bematech_FI_FechamentoDoDia(void);
int Bematech_FI_DadosUltimaReducao(char *dados);
int Bematech_FI_DadosUltimaReducaoMFD(char *dados);
int Bematech_FI_DadosUltimaReducaoCV0909(char *dados);
int Bematech_FI_GrandeTotal(char *gt);
int Bematech_FI_VendaBruta(char *venda);
int Bematech_FI_SubTotal(char *subtotal);
int Bematech_FI_SubTotalComprovanteNaoFiscalMFD(char *subtotal);
int Bematech_FI_FlagsFiscais3MFD(int16_t *flags);
int Bematech_FI_NumeroCaixa(char *caixa);
int Bematech_FI_NumeroSerie(char *serie);
int Bematech_FI_NumeroSerieMFD(char *serie);
int Bematech_FI_NumeroSerieCV0909(char *serie);
int Bematech_FI_MarcaModeloTipoImpressoraMFD(char *marca, char *modelo, char *tipo);
int Bematech_FI_NumeroSubstituicoesProprietario(char *n);
int Bematech_FI_CGC_IE(char *cgc, char *ie);
int Bematech_FI_CNPJMFD(char *cnpj);
int Bematech_FI_InscricaoEstadualMFD(char *ie);
int Bematech_FI_InscricaoMunicipal(char *im);
int Bematech_FI_InscricaoMunicipalMFD(char *im);
int Bematech_FI_ClicheProprietario(char *cliche);
int Bematech_FI_PercentualLivreMFD(char *livre);
int Bematech_FI_NumeroReducoes(char *n);
int Bematech_FI_NumeroIntervencoes(char *n);
int Bematech_FI_ContadorCupomFiscal(char *n);
int Bematech_FI_ContadorCupomFiscalMFD(char *n);
int Bematech_FI_NumeroOperacoesNaoFiscais(char *n);
int Bematech_FI_NumeroOperacoesNaoFiscaisCV0909(char *n);
int Bematech_FI_ContadorRelatoriosGerenciaisMFD(char *n);
int Bematech_FI_ContadorComprovantesCredito(char *n);
int Bematech_FI_VerificaTotalizadoresParciais(char *texto);
int Bematech_FI_VerificaTotalizadoresParciaisMFD(char *texto);
int Bematech_FI_Cancelamentos(char *valor);
int Bematech_FI_Descontos(char *valor);
int Bematech_FI_Acrescimos(char *valor);

/* Tax rates, reductions left and the fiscal-memory files. */
int Bematech_FI_ReducoesRestantesMFD(char *restantes);
int Bematech_FI_RetornoAliquotas(char *aliquotas);
int Bematech_FI_VerificaAliquotasIss(char *aliquotas);
/* Prints a fiscal-memory reading of a date range; inicio and fim are required (null answers -2)
   and appear in the reading exactly as given, with no date parsing. */
int Bematech_FI_LeituraMemoriaFiscalData(const char *inicio, const char *fim);
/* The MFD and CV0909 forms take forma: text starting with s or S asks for the simplified layout,
   and anything else or null asks for the complete one. The forms differ only in the name they
   leave in the journal. */
int Bematech_FI_LeituraMemoriaFiscalDataMFD(const char *inicio, const char *fim, const char *forma);
int Bematech_FI_LeituraMemoriaFiscalDataCV0909(const char *inicio, const char *fim, const char *forma);
/* By reduction number: inicio and fim are read as integers, and one REDUCAO line is added per
   number from max(1, inicio) up to min(fim, the reduction counter). */
int Bematech_FI_LeituraMemoriaFiscalReducao(const char *inicio, const char *fim);
int Bematech_FI_LeituraMemoriaFiscalReducaoMFD(const char *inicio, const char *fim, const char *forma);
int Bematech_FI_LeituraMemoriaFiscalReducaoCV0909(const char *inicio, const char *fim, const char *forma);
/* The Serial forms write the same text to Retorno.txt in the working directory, replacing that
   file, instead of printing it; a failed write answers -2. */
int Bematech_FI_LeituraMemoriaFiscalSerialData(const char *inicio, const char *fim);
int Bematech_FI_LeituraMemoriaFiscalSerialDataMFD(const char *inicio, const char *fim, const char *forma);
int Bematech_FI_LeituraMemoriaFiscalSerialDataCV0909(const char *inicio, const char *fim, const char *forma);
int Bematech_FI_LeituraMemoriaFiscalSerialReducao(const char *inicio, const char *fim);
int Bematech_FI_LeituraMemoriaFiscalSerialReducaoMFD(const char *inicio, const char *fim, const char *forma);
int Bematech_FI_LeituraMemoriaFiscalSerialReducaoCV0909(const char *inicio, const char *fim, const char *forma);
/* Writes arquivo as a header line, the whole printed tape and an EAD signature line made with
   modulo and the private exponente, each exactly 256 uppercase hex digits; the journal shows the
   exponent only as <privada>. */
int Bematech_FI_EspelhoMFD(const char *arquivo, const char *inicio, const char *fim, const char *tipo,
                           const char *usuario, const char *modulo, const char *expoente);
/* Same signed layout, but the header is an E01 line holding the serial number in 20 columns, then
   tipo, inicio, fim, usuario and geracao; origem and unico are journaled with the call. */
int Bematech_FI_ArquivoMFDPath(const char *origem, const char *arquivo, const char *inicio, const char *fim,
                               const char *tipo, const char *usuario, int geracao, const char *modulo,
                               const char *expoente, int unico);
/* Binary dumps start with an 8-byte mark, the 20-byte serial number, CRZ, CRO and COO as 32-bit
   little-endian, and the grand total as 64-bit little-endian. The MF forms use the mark BEMA-MF,
   and the CV0909 form appends the tipo text. */
int Bematech_FI_MFDownload(const char *arquivo);
int Bematech_FI_MFDownloadCV0909(const char *arquivo, const char *tipo, const char *inicio, const char *fim);
/* The MFD dumps use the mark BEMAMFD and append tipo|inicio|fim|usuario| followed by the printed
   tape; arquivo, tipo, inicio and fim are all required. */
int Bematech_FI_MFDDownload(const char *arquivo, const char *tipo, const char *inicio, const char *fim,
                            const char *usuario);
/* Like MFDDownload, with the usuario field left empty. */
int Bematech_FI_MFDDownloadCV0909(const char *arquivo, const char *tipo, const char *inicio, const char *fim);

/* Paper cutter, document slot and bar codes. */
int Bematech_FI_AcionaGuilhotinaMFD(int modo);
int Bematech_FI_AcionaGuilhotinaCV0909(void);
int Bematech_FI_ImprimeCheque(const char *banco, const char *valor, const char *favorecido, const char *cidade,
                              const char *data, const char *mensagem);
int Bematech_FI_ImprimeChequeMFD(const char *banco, const char *valor, const char *favorecido, const char *cidade,
                                 const char *data, const char *mensagem, const char *p1, const char *p2);
int Bematech_FI_ImprimeChequeMFDEx(const char *banco, const char *valor, const char *favorecido,
                                   const char *cidade, const char *data, const char *mensagem, const char *p1);
int Bematech_FI_CancelaImpressaoCheque(void);
int Bematech_FI_LeituraChequeMFD(char *cmc7);
int Bematech_FI_Autenticacao(void);
int Bematech_FI_AutenticacaoMFD(const char *vezes, const char *texto);
int Bematech_FI_ConfiguraCodigoBarrasMFD(int altura, int largura, int posicao, int fonte, int margem);
int Bematech_FI_CodigoBarrasEAN8MFD(const char *codigo);
int Bematech_FI_CodigoBarrasEAN13MFD(const char *codigo);
int Bematech_FI_CodigoBarrasCODE39MFD(const char *codigo);
int Bematech_FI_CodigoBarrasCODE128MFD(const char *codigo);
int Bematech_FI_CodigoBarrasCODABARMFD(const char *codigo);
int Bematech_FI_CodigoBarrasITFMFD(const char *codigo);

/* Identity, counters and tables of the regulatory file. */
int Bematech_FI_NumeroSerieMemoriaMFD(char *serie);
int Bematech_FI_ContadorFitaDetalheMFD(char *n);
int Bematech_FI_SimboloMoeda(char *simbolo);
int Bematech_FI_VerificaRecebimentoNaoFiscal(char *tabela);
int Bematech_FI_VerificaRecebimentoNaoFiscalMFD(char *tabela);
int Bematech_FI_VerificaRecebimentoNaoFiscalCV0909(char *lista);
/* Fills nomes with one space-padded 20-character slot per possible non-fiscal totalizer,
   BEMASIM_MAX_NAO_FISCAIS slots with no separators, then a NUL. The buffer must hold that many
   bytes plus one. */
int Bematech_FI_VerificaTotalizadoresNaoFiscaisCV0909(char *nomes);
int Bematech_FI_VerificaFormasPagamento(char *tabela);
int Bematech_FI_VerificaFormasPagamentoMFD(char *tabela);
int Bematech_FI_VerificaFormasPagamentoCV0909(char *valores);

/* Non-fiscal receipts, linked receipts and their copies, management reports. */
int Bematech_FI_AbreRecebimentoNaoFiscalMFD(const char *cpf_cnpj, const char *nome, const char *endereco);
/* Both forms pass the customer document, name and address to the simulated core unchanged; only
   their journal names differ. */
int Bematech_FI_AbreRecebimentoNaoFiscalCV0909(const char *cpf_cnpj, const char *nome, const char *endereco);
int Bematech_FI_FechaRecebimentoNaoFiscalMFD(const char *mensagem);
/* corte is journaled with the message, and the close then goes the same way as in the MFD form. */
int Bematech_FI_FechaRecebimentoNaoFiscalCV0909(const char *mensagem, int corte);
/* Prints a whole receipt in one command; valor is parsed with two decimal places, and the core
   gets the amount together with the running withdrawal or supply total. Suprimento also passes its
   payment form. */
int Bematech_FI_Sangria(const char *valor);
int Bematech_FI_Suprimento(const char *valor, const char *forma);
/* The CV0909 forms take a message instead of a payment form; the message is journaled, and the
   core is given no form. */
int Bematech_FI_SangriaCV0909(const char *valor, const char *mensagem);
int Bematech_FI_SuprimentoCV0909(const char *valor, const char *mensagem);
/* indice is the 1-based totalizer number as text; null, zero, negative or non-numeric text becomes
   BEMASIM_MAX_NAO_FISCAIS + 1, one past the table. */
int Bematech_FI_RecebimentoNaoFiscal(const char *indice, const char *valor, const char *forma);
/* Gives the same fixed-width table as the CV0909 form; only the journal name differs. */
int Bematech_FI_VerificaTotalizadoresNaoFiscais(char *nomes);
int Bematech_FI_VerificaTotalizadoresNaoFiscaisMFD(char *nomes);
/* forma must exactly match the name of a known payment form that allows linked receipts, otherwise
   the core gets index -1; no customer data is passed. */
int Bematech_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *coo);
int Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD(const char *forma, const char *valor, const char *coo,
                                                     const char *cpf_cnpj, const char *nome, const char *endereco);
/* Here forma is the 1-based number of the payment form as text, so "2" picks the second form if
   that form allows linked receipts. */
int Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909(int sequencia, const char *forma, int parcelas, int parcela,
                                                        const char *cpf_cnpj, const char *nome,
                                                        const char *endereco);
int Bematech_FI_FechaComprovanteNaoFiscalVinculado(void);
/* Reimpressao asks the core for a reprint and SegundaVia for a second copy; none of these forms
   take arguments. */
int Bematech_FI_ReimpressaoNaoFiscalVinculadoMFD(void);
int Bematech_FI_ReimpressaoNaoFiscalVinculadoCV0909(void);
int Bematech_FI_SegundaViaNaoFiscalVinculadoMFD(void);
int Bematech_FI_SegundaViaNaoFiscalVinculadoCV0909(void);
/* tipo is the report number as text, read with atoi, with null counting as 0. */
int Bematech_FI_AbreRelatorioGerencialMFD(const char *tipo);
int Bematech_FI_AbreRelatorioGerencialCV0909(const char *tipo);
int Bematech_FI_FechaRelatorioGerencial(void);
/* corte is journaled, and the close itself goes the same way as in FechaRelatorioGerencial. */
int Bematech_FI_FechaRelatorioGerencialCV0909(int corte);

#ifdef __cplusplus
}
#endif

#endif

/* The Sweda command library (libconvecf.so.0) as the driver calls it: every function answers 1 when the printer
   carried the command out (or answered the query) and another value otherwise, after which
   ECF_RetornoImpressoraMFD tells the printer's ACK, ST1, ST2 and ST3. Texts are NUL-terminated; an output text is a
   caller's buffer of the size given beside it. */
#ifndef CONVECF_H
#define CONVECF_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Port, model and status ----------------------------------------------------------------------------------- */

int ECF_AbrePortaSerial(void);
int ECF_FechaPortaSerial(void);
int ECF_VerificaModeloEcf(void);                                   /* 1 to 6, 0 on failure */
int ECF_RetornoImpressoraMFD(int *ack, int *st1, int *st2, int *st3);
int ECF_PalavraStatus(char *palavra);                              /* 13: 12 hexadecimal digits */
int ECF_StatusEstendidoMFD(int *estendido);
int ECF_TipoUltimoDocumento(char *tipo);                           /* 4: "CF ", "RG ", ... */
int ECF_FlagsFiscais(int *flags);
int ECF_FlagsFiscais3MFD(int *flags);
int ECF_VerificaDiaAberto(char *texto);                            /* 20: '0' no, other yes */
int ECF_VerificaZPendente(char *texto);                            /* 20 */
int ECF_ProgramaOperador(const char *operador);
int ECF_VersaoFirmwareMFD(char *versao);                           /* 7: six digits */

/* ---- Counters, totals and identity ------------------------------------------------------------------------ */

int ECF_COO(char *inicial, char *atual);                           /* 7 each */
int ECF_RetornaCOO(char *atual);                                   /* 7 */
int ECF_UltimoItemVendido(char *item);                             /* 5 */
int ECF_SubTotal(char *subtotal);                                  /* 15: 14 digits, cents */
int ECF_GrandeTotal(char *total);                                  /* 19: 18 digits */
int ECF_VendaBruta(char *venda);                                   /* 19 */
int ECF_NumeroCaixa(char *caixa);                                  /* 5 */
int ECF_DataMovimento(char *data);                                 /* 7: DDMMYY */
int ECF_MarcaModeloTipoImpressoraMFD(char *marca, char *modelo, char *tipo); /* 21 each */
int ECF_NumeroSubstituicoesProprietario(char *texto);              /* 5 */
int ECF_NumeroReducoes(char *texto);                               /* 5 */
int ECF_ReducoesRestantesMFD(char *texto);                         /* 5 */
int ECF_NumeroSerieMFD(char *serie);                               /* 21 */
int ECF_NumeroIntervencoes(char *texto);                           /* 5 */
int ECF_NumeroCuponsCancelados(char *texto);                       /* 5 */
int ECF_ContadorCupomFiscalMFD(char *texto);                       /* 7 */
int ECF_NumeroOperacoesNaoFiscais(char *texto);                    /* 7 */
int ECF_ContadorRelatoriosGerenciaisMFD(char *texto);              /* 7 */
int ECF_ContadorComprovantesCreditoMFD(char *texto);               /* 5 */
int ECF_CNPJMFD(char *cnpj);                                       /* 21 */
int ECF_InscricaoEstadualMFD(char *ie);                            /* 21 */
/* DD/MM/YYYY HH:MM:SS of the user's and of the basic software's recording (21 each), the additional memory's
   letter (6). */
int ECF_DataHoraGravacaoUsuarioSWBasicoMFAdicional(char *usuario, char *software, char *adicional);
int ECF_TamanhoTotalMFD(char *texto);                              /* 11 */
int ECF_TotalLivreMFD(char *texto);                                /* 11 */
/* The library's folder (256), where ECF_CapturaDocumentos writes: without a trailing '/'. */
int ECF_RetornaPath(char *caminho);
/* A reading captured into a text file of the library's folder: type "0" (the whole fiscal memory), "1"-"4" (the
   fiscal memory by reductions or dates, mode 0 or 1), "5" (the tape memory by COO), "6" (by dates); one byte follows
   each line feed. -8 when the capture cannot be made. */
int ECF_CapturaDocumentos(const char *tipo, const char *inicio, const char *fim, const char *arquivo,
                          const char *opcao);
/* Binary dumps of the fiscal memory and of the tape memory (kind "1" by dates DDMMYY, "2" by COO) into a file of
   the working folder. */
int ECF_DownloadMF(const char *arquivo);
int ECF_DownloadMFD(const char *arquivo, const char *tipo, const char *inicio, const char *fim, const char *usuario);
/* Printed readings of the fiscal memory, "C" complete or "S" simplified. */
int ECF_LeituraMemoriaFiscalDataMFD(const char *inicio, const char *fim, const char *tipo);
int ECF_LeituraMemoriaFiscalReducaoMFD(const char *inicio, const char *fim, const char *tipo);
/* The Ato COTEPE file of the dates (DD/MM/YYYY) written into texto from the binary dump of the fiscal memory. */
int ECF_ReproduzirMemoriaFiscalMFD(const char *tipo, const char *inicio, const char *fim, const char *texto,
                                   const char *binario);
int ECF_GeraRFD(char *texto);

/* ---- Document station and bar codes --------------------------------------------------------------------- */

int ECF_ProgramaMoedaSingular(const char *moeda);
int ECF_ProgramaMoedaPlural(const char *moeda);
int ECF_VerificaDocAutenticacao(void);                             /* 1: a document in the station; 0: none */
int ECF_ImprimeChequeMFD(const char *banco, const char *valor, const char *favorecido, const char *cidade,
                         const char *data, const char *mensagem, const char *ano, const char *extra);
int ECF_VerificaStatusCheque(int *status);                         /* 2, 3, 4: the cheque still being handled */
int ECF_CancelaImpressaoCheque(void);
int ECF_LeituraChequeMFD(char *cmc7);                              /* 64 */
int ECF_AutenticacaoMFD(const char *linhas, const char *texto);
int ECF_ConfiguraCodigoBarrasMFD(int altura, int largura, int posicao, int fonte, int margem);
int ECF_CodigoBarrasEAN8MFD(const char *codigo);
int ECF_CodigoBarrasEAN13MFD(const char *codigo);
int ECF_CodigoBarrasCODE39MFD(const char *codigo);
int ECF_CodigoBarrasCODABARMFD(const char *codigo);
int ECF_CodigoBarrasITFMFD(const char *codigo);                                      /* 56 at least */
int ECF_VerificaTotalizadoresParciaisMFD(char *texto);             /* 891 */
int ECF_VerificaTotalizadoresNaoFiscaisMFD(char *texto);           /* 621: 20 characters a totalizer */
int ECF_LerAliquotasComIndice(char *texto);                        /* 211: 7 characters a rate */
int ECF_DadosUltimaReducaoMFD(char *texto);                        /* 1300 */
int ECF_VerificaFormasPagamentoMFD(char *formas);                  /* 921: 20 records of 46 characters */
int ECF_DataHoraImpressora(char *data, char *hora);                /* 7 each: DDMMYY, HHMMSS */
int ECF_VerificaHorarioVerao(char *texto);                         /* 2: '1' on */
int ECF_VerificaTruncamento(char *texto);                          /* 2: '0' rounds */

/* ---- Settings --------------------------------------------------------------------------------------------- */

int ECF_ProgramaFormaPagamentoMFD(const char *nome, const char *vincula);
int ECF_ProgramaTruncamento(void);
int ECF_ProgramaArredondamento(void);
int ECF_ProgramaHorarioVerao(void);
int ECF_UsaUnidadeMedida(const char *unidade);

/* ---- Commands --------------------------------------------------------------------------------------------- */

int ECF_AberturaDoDia(const char *valor, const char *forma);
int ECF_AbreCupomMFD(const char *cpf, const char *nome, const char *endereco);
int ECF_AumentaDescricaoItem(const char *descricao);
int ECF_VendeItem(const char *codigo, const char *descricao, const char *aliquota, const char *tipo_quantidade,
                  const char *quantidade, int casas_decimais, const char *valor_unitario, const char *tipo_desconto,
                  const char *desconto);
int ECF_AcrescimoDescontoItemMFD(const char *item, const char *acrescimo_desconto, const char *tipo,
                                 const char *valor);
int ECF_AcrescimoDescontoSubtotalMFD(const char *acrescimo_desconto, const char *tipo, const char *valor);
int ECF_CancelaItemGenerico(const char *item);
int ECF_CancelaCupom(void);
int ECF_EfetuaFormaPagamentoMFD(const char *forma, const char *valor, const char *parcelas, const char *texto);
int ECF_TerminaFechamentoCupom(const char *mensagem);
int ECF_AbreRecebimentoNaoFiscalMFD(const char *cpf, const char *nome, const char *endereco);
int ECF_EfetuaRecebimentoNaoFiscalMFD(const char *indice, const char *valor);
int ECF_FechaRecebimentoNaoFiscalMFD(const char *mensagem);
int ECF_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *coo);
int ECF_UsaComprovanteNaoFiscalVinculado(const char *texto);
int ECF_FechaComprovanteNaoFiscalVinculado(void);
int ECF_ReimpressaoNaoFiscalVinculadoMFD(void);
int ECF_AbreRelatorioGerencialMFD(const char *indice);
int ECF_UsaRelatorioGerencialMFD(const char *texto);
int ECF_FechaRelatorioGerencial(void);
int ECF_AcionaGaveta(void);
int ECF_AtivaDesativaCorteProximoMFD(int ativa);
int ECF_LeituraX(void);
int ECF_ReducaoZ(const char *data, const char *hora);

#ifdef __cplusplus
}
#endif

#endif

/* The simulated Epson fiscal library's vendor functions (int results, 0 success), declared as the driver
   calls them: texts in, caller buffers out, numbers of the second family ("EPSON_SCU_") as decimal texts. */
#ifndef INTERFACEEPSON_H
#define INTERFACEEPSON_H

#ifdef __cplusplus
extern "C" {
#endif

/* Port, log and status. */
int EPSON_Serial_Abrir_PortaEX(void);
/* Clears the open-port flag that EPSON_Serial_Abrir_PortaEX sets; in both calls a blocked call
   returns its code and leaves the flag as it was. */
int EPSON_Serial_Fechar_Porta(void);
/* nivel becomes the simulator's active log level; texto goes into the record of the call. */
int EPSON_Sys_Log(const char *texto, unsigned int nivel);
int EPSON_Obter_Estado_ImpressoraEX(char *impressora, char *fiscal, char *codigo, char *texto);
int EPSON_Obter_Dados_Impressora(char *dados);
int EPSON_Obter_Caracteres_Linha(char *colunas);
int EPSON_Obter_Casas_Decimais(char *casas);
/* The group and the index arrive as texts, and the answer is written into the caller's buffer. */
int EPSON_SCU_Obter_Dados(const char *grupo, const char *indice, char *resposta);

/* Counters, totals, tables and identity. */
int EPSON_Obter_Contadores(char *contadores);
int EPSON_Obter_Numero_Ultimo_Item(char *item);
int EPSON_Obter_Estado_Cupom(char *estado);
int EPSON_Obter_Informacao_Ultimo_Documento(char *informacao);
int EPSON_Obter_Tabela_Pagamentos(char *tabela);
int EPSON_Obter_Tabela_NaoFiscais(char *tabela);
int EPSON_Obter_Tabela_Aliquotas(char *tabela);
int EPSON_Obter_Arredonda_Trunca_Fabricacao(char *arredonda, char *fabricacao);
int EPSON_Obter_GT(char *gt);
int EPSON_Obter_Total_Bruto(char *total);
int EPSON_Obter_Venda_Bruta(char *primeiro, char *segundo);
int EPSON_Obter_Total_Cancelado(char *total);
int EPSON_Obter_Total_Descontos(char *total);
int EPSON_Obter_Total_Acrescimos(char *total);
int EPSON_Obter_Desconto_Iss(char *desconto);
int EPSON_Obter_Numero_ECF_Loja(char *numero);
int EPSON_Obter_Versao_SWBasicoEX(char *versao, char *data, char *hora);
int EPSON_Obter_Numero_Usuario(char *usuario);
int EPSON_Obter_Dados_Usuario(char *dados);
int EPSON_Obter_Cliche_UsuarioEX(char *cliche);
int EPSON_Obter_Estado_MFD(char *estado);
int EPSON_Obter_Estado_Memoria_Fiscal(char *estado);
int EPSON_Obter_Dados_Jornada(char *jornada);
int EPSON_Obter_Data_Hora_Jornada(char *data_hora);
int EPSON_Obter_Hora_Relogio(char *relogio);
/* This is the one query in this group that answers through an int instead of a text buffer. */
int EPSON_Obter_Estado_Horario_Verao(int *verao);
int EPSON_Obter_Dados_Ultima_RZ(char *dados);

/* Day, summer time, drawer and paper. */
int EPSON_RelatorioFiscal_Abrir_Jornada(void);
/* Takes no argument and flips the summer-time flag on each call, so two calls restore it; the SCU
   form below sets the flag outright. */
int EPSON_Config_Horario_Verao(void);
/* Accepts exactly "1" (on) or "0" (off); a null or any other text is refused as a bad argument and
   the flag is left alone. */
int EPSON_SCU_Config_Horario_Verao(const char *entra);
int EPSON_Impressora_Abrir_Gaveta(void);
/* Both drawer calls set the same drawer flag, but the non-SCU one is not built when
   EPSONSIM_SEM_GAVETA is defined. */
int EPSON_SCU_Impressora_Abrir_Gaveta(void);
int EPSON_Impressora_Cortar_Papel(void);
int EPSON_SCU_Impressora_Cortar_Papel(void);

/* Sale receipt. */
int EPSON_Fiscal_Abrir_Cupom(const char *documento, const char *nome, const char *linha1, const char *linha2,
                             unsigned int modo);
/* Takes the address as one text, where the non-SCU form takes two lines and joins them with
   nothing between. */
int EPSON_SCU_Fiscal_Abrir_CupomEX(const char *documento, const char *nome, const char *endereco);
/* Quantity and price are texts with their decimal places given apart; a receipt must be open and
   in its item phase, which is checked before the texts are judged. */
int EPSON_Fiscal_Vender_Item(const char *codigo, const char *descricao, const char *quantidade,
                             unsigned int casas_quantidade, const char *unidade, const char *preco,
                             unsigned int casas_preco, const char *aliquota, unsigned int linhas);
int EPSON_Fiscal_Vender_Item_AD(const char *codigo, const char *descricao, const char *quantidade,
                                unsigned int casas_quantidade, const char *unidade, const char *preco,
                                unsigned int casas_preco, const char *aliquota, unsigned int linhas,
                                unsigned int arredonda, unsigned int fabricacao);
/* Here the decimal places also arrive as decimal texts and are read with atoi, so a null or
   non-numeric count is 0. */
int EPSON_SCU_Fiscal_Vender_ItemEX(const char *codigo, const char *descricao, const char *aliquota,
                                   const char *unidade, const char *quantidade, const char *casas_quantidade,
                                   const char *preco, const char *casas_preco, const char *arredonda);
/* Acts on the last item sold; desconto 1 means a discount and any other value a surcharge. */
int EPSON_Fiscal_Desconto_Acrescimo_Item(const char *valor, unsigned int casas, int desconto, int percentual);
/* item is a 1-based number as text; a value below 1 is passed on as -1, so it never falls back to
   the last item. */
int EPSON_Fiscal_Desconto_Acrescimo_ItemEX(const char *item, const char *valor, unsigned int casas, int desconto,
                                           int percentual);
/* acrescimo reading as 0 (including null or non-numeric) means a discount; the value uses the
   printer's price decimal places. */
int EPSON_SCU_Desconto_Acrescimo_ItemEX(const char *acrescimo, const char *tipo, const char *valor,
                                        const char *item);
/* desconto 1 is a discount on the subtotal, any other value a surcharge. */
int EPSON_Fiscal_Desconto_Acrescimo_Subtotal(const char *valor, unsigned int casas, int desconto, int percentual);
int EPSON_SCU_Desconto_Acrescimo_SubtotalEX(const char *acrescimo, const char *tipo, const char *valor);
/* The first payment of a receipt totals it and ends its items; forma is the payment-form number as
   text. */
int EPSON_Fiscal_Pagamento(const char *forma, const char *valor, unsigned int casas, const char *texto1,
                           const char *texto2);
/* Pays the non-fiscal receipt when one is open, otherwise the sale receipt, with the printer's
   price decimal places. */
int EPSON_SCU_Fiscal_PagamentoEX(const char *forma, const char *valor, const char *parcelas, const char *texto,
                                 const char *linhas);
/* Keeps the message for the next close of a sale or non-fiscal receipt; refused when neither is
   open. */
int EPSON_Fiscal_Imprimir_MensagemEX(const char *mensagem);
/* Closes the sale receipt with the message last stored by EPSON_Fiscal_Imprimir_MensagemEX. */
int EPSON_Fiscal_Fechar_Cupom(int corta, int adicional);
int EPSON_Fiscal_Cancelar_Item(const char *item);
int EPSON_SCU_Fiscal_Cancelar_ItemEX(const char *item);
int EPSON_Fiscal_Cancelar_Cupom(void);
/* coo is read with atoi; a null coo is passed on as -1, as the non-SCU form always does. */
int EPSON_SCU_Fiscal_Cancelar_Cupom(const char *coo);
/* Cancels the non-fiscal receipt when that is the open document, otherwise the sale receipt. */
int EPSON_SCU_Cancela_Cupom_Fiscal_Nao_Fiscal(void);

/* Non-fiscal receipts, linked receipts, management reports and lines. */
int EPSON_NaoFiscal_Abrir_Comprovante(const char *documento, const char *nome, const char *linha1,
                                      const char *linha2, unsigned int modo);
int EPSON_SCU_NaoFiscal_Abrir_ComprovanteEX(const char *documento, const char *nome, const char *endereco);
/* totalizador is a number text naming the non-fiscal totalizer. */
int EPSON_NaoFiscal_Vender_Item(const char *totalizador, const char *valor, unsigned int casas);
int EPSON_SCU_NaoFiscal_Vender_ItemEX(const char *totalizador, const char *valor);
int EPSON_NaoFiscal_Pagamento(const char *forma, const char *valor, unsigned int casas, const char *texto1,
                              const char *texto2);
/* Closes with the stored message, the same one EPSON_Fiscal_Imprimir_MensagemEX sets for sale
   receipts. */
int EPSON_NaoFiscal_Fechar_Comprovante(int corta);
int EPSON_SCU_NaoFiscal_Fechar_ComprovanteEX(const char *corta, const char *mensagem);
int EPSON_NaoFiscal_Cancelar_Comprovante(void);
int EPSON_NaoFiscal_Sangria(const char *valor, unsigned int casas);
int EPSON_NaoFiscal_Fundo_Troco(const char *valor, unsigned int casas);
/* tipo "2" is a withdrawal and "1" a cash float; any other tipo is refused. */
int EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX(const char *tipo, const char *valor, const char *mensagem);
/* forma must name, by 1-based number, a payment form marked as linkable; otherwise the open is
   asked for with -1. */
int EPSON_NaoFiscal_Abrir_CCD(const char *forma, const char *valor, unsigned int casas, const char *parcelas);
int EPSON_SCU_NaoFiscal_Abrir_CCDEX(const char *sequencia, const char *forma, const char *parcelas,
                                    const char *parcela, const char *documento, const char *nome,
                                    const char *endereco);
int EPSON_NaoFiscal_Fechar_CCD(int corta);
/* Closes a management report when one is open, otherwise a linked receipt. */
int EPSON_SCU_NaoFiscal_Fechar_CCD_RGEX(const char *corta);
/* Reprinting and a new copy both copy the last linked receipt, differing in the flag they pass. */
int EPSON_NaoFiscal_Reimprimir_CCD(void);
int EPSON_SCU_NaoFiscal_Reimprimir_CCD(void);
int EPSON_NaoFiscal_Nova_Via_CCD(void);
int EPSON_SCU_NaoFiscal_Nova_Via_CCD(void);
int EPSON_NaoFiscal_Abrir_Relatorio_Gerencial(const char *tipo);
int EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX(const char *tipo);
int EPSON_NaoFiscal_Fechar_Relatorio_Gerencial(int corta);
/* Prints the text as given, while the non-EX form below adds a newline; both need an open
   management report or linked receipt. */
int EPSON_NaoFiscal_Imprimir_LinhaEX(const char *linhas);
int EPSON_NaoFiscal_Imprimir_Linha(const char *linha);

/* Readings. */
int EPSON_RelatorioFiscal_LeituraX(void);
int EPSON_SCU_RelatorioFiscal_LeituraX(void);
/* data "ddmmyyyy" and hora "hhmmss", each empty or null for the printer's clock; on success
   resposta gets "00" and a verao of 0 or 1 sets summer time. */
int EPSON_RelatorioFiscal_RZ(const char *data, const char *hora, unsigned int verao, char *resposta);
/* transmite is read as a number and stored only after a successful reduction. */
int EPSON_SCU_RelatorioFiscal_RZEX(const char *data, const char *hora, const char *transmite);

/* Fiscal memory, tape memory and their files (written into the working folder). */
int EPSON_RelatorioFiscal_Leitura_MF(const char *inicio, const char *fim, int modo, char *buffer, const char *arquivo,
                                     unsigned int *tamanho, int tamanho_buffer);
/* Prints a reading without writing a file; faixa must be "1" or "2" and the buffer is only
   emptied. */
int EPSON_SCU_RelatorioFiscal_Leitura_MF(const char *reservado, const char *tipo, const char *faixa,
                                         const char *inicio, const char *fim, char *buffer);
/* habilita 0 switches the signature line off in the files written later; any other value switches
   it on. */
int EPSON_Config_Habilita_EAD(int habilita);
/* formato 0 writes the tape mirror and 22 or 23 the Ato COTEPE file, named from prefixo; faixa
   must be 0 or 2. */
int EPSON_Obter_Dados_MF_MFD(const char *inicio, const char *fim, int faixa, int bloco, int formato, int reservado,
                             const char *prefixo);
/* The low three bits of faixa become a one-digit type; the dump goes to trabalho, when given, and
   then to destino. */
int EPSON_Obter_Arquivos_Binarios(const char *inicio, const char *fim, int faixa, const char *trabalho,
                                  const char *destino);
int EPSON_Obter_Arquivo_Binario_MF(const char *destino);
int EPSON_SCU_Obter_Binario_MF(const char *tipo, const char *inicio, const char *fim, const char *destino);
int EPSON_SCU_Obter_Binario_MFD(const char *tipo, const char *inicio, const char *fim, const char *destino);
/* chave receives a fixed prefix, the cash-register number and the COO zero-padded to 18 digits. */
int EPSON_ESC_ECF_Obter_Chave_Busca_CFE(const char *coo, char *chave);
/* Right-aligned in at least four characters, "R$" when no symbol is set. */
int EPSON_Obter_Simbolo_Moeda(char *simbolo);
/* The change total as 17 zero-padded digits. */
int EPSON_Obter_Total_Troco(char *troco);

/* Document station and bar codes. */
int EPSON_Cheque_Configurar_Moeda(const char *singular, const char *plural);
/* The fields are joined with '|' and handed to the simulated cheque printer. */
int EPSON_Cheque_ImprimirEX(const char *numero, const char *valor, unsigned int casas, const char *texto1,
                            const char *texto2, const char *data, const char *extra);
int EPSON_Cheque_Cancelar_Impressao(void);
int EPSON_Cheque_Ejetar_Endosso(void);
int EPSON_Cheque_Endosso_EstacaoCFG(const char *posicao, const char *rotacao, unsigned int fonte, const char *texto,
                                    int ejeta);
/* micr is written only when the read succeeds. */
int EPSON_Cheque_Ler_MICR(char *micr);
int EPSON_Autenticar_Imprimir(const char *texto);
/* Prints the last authentication text again. */
int EPSON_Autenticar_Reimprimir(void);
/* tipo is passed on as a decimal text; the sizes, position and font are kept in the state. */
int EPSON_NaoFiscal_Imprimir_Codigo_Barras(int tipo, int altura, int largura, int posicao, int fonte,
                                           const char *codigo);

#ifdef __cplusplus
}
#endif

#endif

/* The CliSiTef client library (libclisitef.so) as its callers use it: configuration, the interactive
   functions and their dialogue step, the PIN-pad calls, the direct exchange and the version query; and the
   two functions of the security library that a caller opens by name. Texts are NUL-terminated; integers
   marked int16_t are the library's 16-bit arguments. */
#ifndef CLISITEF_H
#define CLISITEF_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The result of a start call (and of a step) when a dialogue step follows. */
#define CLISITEF_CONTINUA 10000

/* ---- Configuration ------------------------------------------------------------------------------------------ */

int ConfiguraIntSiTefInterativo(const char *endereco, const char *loja, const char *terminal, int16_t reservado);
int ConfiguraIntSiTefInterativoEx(const char *endereco, const char *loja, const char *terminal, int16_t reservado,
                                  const char *parametros);

/* ---- Interactive functions: the result, or CLISITEF_CONTINUA when the dialogue goes on ---------------------- */

int IniciaFuncaoSiTefInterativo(int funcao, const char *valor, const char *cupom, const char *data,
                                const char *hora, const char *operador, const char *parametros);
int IniciaFuncaoAASiTefInterativo(int funcao, const char *valor, const char *cupom, const char *data,
                                  const char *hora, const char *operador, int n, const char *parametros);
int CorrespondenteBancarioSiTefInterativo(const char *cupom, const char *data, const char *hora,
                                          const char *operador, const char *parametros);
int IniciaFuncaoSiTefInterativoConsultaPBM(const char *t1, const char *t2, const char *cupom, const char *data,
                                           const char *hora, const char *operador, const char *t3);
int IniciaFuncaoSiTefInterativoConsultaVidalink(const char *t1, const char *t2, const char *cupom,
                                                const char *data, const char *hora, const char *operador);
int IniciaFuncaoSiTefInterativoVendaVidalink(const char *t1, int16_t n, const char *cupom, const char *data,
                                             const char *hora, const char *operador);
int IniciaFuncaoSiTefInterativoCancelamentoVidalink(int16_t k1, int16_t k2, const char *cupom_venda,
                                                    const char *data_venda, const char *t1, const char *t2,
                                                    const char *cupom, const char *data, const char *hora,
                                                    const char *t3);
int InformaProdutoVendaVidalink(int16_t k1, const char *t1, int16_t k2, const char *t2);
int InformaProdutoCancelamentoVidalink(int16_t k1, const char *t1, int16_t k2);
int ConsultaQtdeDescontoSocioTorcedor(const char *t1, int32_t n, const char *t2, const char *t3);
int RemoveDescontoSocioTorcedor(const char *t1, int32_t n);
int RegistraDescontoSocioTorcedorSequencial(const char *t1, const char *t2, const char *t3, const char *t4,
                                            const char *t5, const char *t6, int32_t n);
int LeCartaoInterativo(const char *mensagem);
int LeSenhaInterativo(const char *seguranca);
int ObtemDadoPinPadEx(const char *chave_acesso, const char *chave, const char *entrada);
int EscreveMensagemPermanentePinPad(const char *mensagem);
int ValidaCampoCodigoEmBarras(const char *codigo, int16_t *tipo);

/* One dialogue step: writes the command, the field type, the lengths and a text of at most capacidade bytes
   (its NUL counted) into buffer, after reading the text the caller left there. */
int ContinuaFuncaoSiTefInterativo(int32_t *comando, int32_t *tipo_campo, int16_t *tam_minimo,
                                  int16_t *tam_maximo, char *buffer, int32_t capacidade, int32_t continua);

/* End of a transaction; the results carry nothing. */
int FinalizaTransacaoSiTefInterativo(int16_t confirma, const char *cupom, const char *data, const char *hora);
int FinalizaFuncaoSiTefInterativo(int16_t confirma, const char *cupom, const char *data, const char *hora,
                                  const char *parametros);

/* ---- PIN pad, direct exchange, version ------------------------------------------------------------------- */

int LeSimNaoPinPad(const char *mensagem);
/* 1 when a PIN pad answers. */
int VerificaPresencaPinPad(void);
/* The count of bytes received into dados_rx (at most tam_max_rx), or 0 or less. */
int EnviaRecebeSiTefDireto(int16_t rede, int16_t funcao, int16_t deslocamento, const char *dados_tx,
                           int16_t tam_tx, char *dados_rx, int16_t tam_max_rx, int16_t *codigo_resposta,
                           int16_t tempo_espera, const char *cupom, const char *data, const char *hora,
                           const char *operador, int16_t tipo_transacao);
/* Two texts of at most 80 bytes each (NULs counted); 0 when both were written. */
int ObtemVersao(char *versao1, char *versao2);

/* ---- The security library (opened by its file name) --------------------------------------------------------- */

/* Fills the 80-byte security area and a two-character status ("00" success). */
typedef void (*SEObtemChaveSeguranca_t)(char *seguranca, const char *credencial, const char *chave_secreta,
                                        char *status);
/* Writes into the 40-byte answer area two decimal digits L and L characters of the customer's PIN data. */
typedef void (*SEObtemSenhaClienteDireto_t)(char *resposta, int32_t n, const char *seguranca,
                                            const char *chave_secreta, char *status);

#ifdef __cplusplus
}
#endif

#endif

/* The SAT adapters (libpvsat_<model>.so.rh9): the ZSAT_* entry points over one maker's SAT library, which the
   adapter binds by file name at run time. ZSAT_<function> takes the parameters and gives the result of the
   maker's function of that name; its answer text belongs to the maker's library and the next call replaces it.
   Every adapter offers ZSAT_inicializa, ZSAT_termina and the fifteen functions every SAT library has; which of
   the others it offers depends on its maker. */
#ifndef PVSATADAPTER_H
#define PVSATADAPTER_H

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

struct ZXMLREG; /* the record behind an XML handle of libpvxml (ZXML, pvxml.h) */

/* Results of ZSAT_inicializa and ZSAT_CodigoErro. */
#define ZSAT_ERRO_CRIAR_LIGACAO 23501  /* no binding handle */
#define ZSAT_ERRO_REGISTRAR_BIBLIOTECA 23502
#define ZSAT_ERRO_CODIGO_ERRO 23503     /* the maker's CodigoErro cannot be bound */

/* Prepares the binding of the maker's library (opened at the first call that needs it): 0, 23501 or 23502. */
int ZSAT_inicializa(void);
/* Closes the maker's library and drops the binding. */
void ZSAT_termina(void);

/* The fifteen; NULL when the maker's function cannot be bound or answers NULL. */
char *ZSAT_AtivarSAT(int numeroSessao, int subComando, const char *codigoDeAtivacao, const char *CNPJ, int cUF);
char *ZSAT_ComunicarCertificadoICPBRASIL(int numeroSessao, const char *codigoDeAtivacao, const char *certificado);
char *ZSAT_EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda);
char *ZSAT_CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao, const char *chave,
                               const char *dadosCancelamento);
char *ZSAT_ConsultarSAT(int numeroSessao);
char *ZSAT_TesteFimAFim(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda);
char *ZSAT_ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao);
char *ZSAT_ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao, int cNumeroDeSessao);
char *ZSAT_ConfigurarInterfaceDeRede(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao);
char *ZSAT_AssociarAssinatura(int numeroSessao, const char *codigoDeAtivacao, const char *CNPJvalue,
                              const char *assinaturaCNPJs);
char *ZSAT_AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao);
char *ZSAT_ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao);
char *ZSAT_BloquearSAT(int numeroSessao, const char *codigoDeAtivacao);
char *ZSAT_DesbloquearSAT(int numeroSessao, const char *codigoDeAtivacao);
char *ZSAT_TrocarCodigoDeAtivacao(int numeroSessao, const char *codigoDeAtivacao, int opcao, const char *novoCodigo,
                                  const char *confNovoCodigo);

/* Offered where the maker's library has them (MFE devices and some others). */
char *ZSAT_ConsultarUltimaSessaoFiscal(int numeroSessao, const char *codigoDeAtivacao);
char *ZSAT_ConsultarStatusOperacionalMFE(int numeroSessao, const char *codigoDeAtivacao);
char *ZSAT_ConfigurarInterfaceDeRedeMFE(int numeroSessao, const char *codigoDeAtivacao,
                                        const char *dadosConfiguracao);

/* The sale with an extension (offered by no delivered adapter): the answer goes into the payments document, an
   XML handle of libpvxml (ZXML *, pvxml.h), as the text of the element "resposta" under the root's
   "pagamentos" and its "EnviarDadosVenda"; 0, or an error of the adapter. */
int ZSAT_EnvDadosVendaEstendido(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda, int extensao,
                                struct ZXMLREG **pagamentos);

/* Passes a code to the maker's CodigoErro: 0, or 23503 when it cannot be bound. */
int ZSAT_CodigoErro(int codigo);

/* The adapter's answer to an information query of the SAT core ("" for a type it does not answer):
   1 layout versions ("|"-separated), 2 "1" when the core should query busy answers again, 3 the maker's library
   version, 4 "1" with the extended sale, 5 "1" when the adapter must not be reloaded, 6 the wait before a
   reload in ms, 7 "1" with the last-fiscal-session recovery. */
const char *ZSAT_le_info(int tipo);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif /* PVSATADAPTER_H */

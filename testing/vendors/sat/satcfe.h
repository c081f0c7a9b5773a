/* The SAT-CF-e library functions as the published interface has them (and the MFE additions), as each maker's
   library offers them; here for the simulated SAT device. Every answer is a "|"-separated text owned by the
   library, which the next call overwrites. */
#ifndef SATCFE_H
#define SATCFE_H

#ifdef __cplusplus
extern "C" {
#endif

char *AtivarSAT(int numeroSessao, int subComando, const char *codigoDeAtivacao, const char *CNPJ, int cUF);
char *ComunicarCertificadoICPBRASIL(int numeroSessao, const char *codigoDeAtivacao, const char *certificado);
char *EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda);
char *CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao, const char *chave,
                          const char *dadosCancelamento);
char *ConsultarSAT(int numeroSessao);
char *TesteFimAFim(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda);
char *ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao);
char *ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao, int cNumeroDeSessao);
char *ConfigurarInterfaceDeRede(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao);
char *AssociarAssinatura(int numeroSessao, const char *codigoDeAtivacao, const char *CNPJvalue,
                         const char *assinaturaCNPJs);
char *AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao);
char *ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao);
char *BloquearSAT(int numeroSessao, const char *codigoDeAtivacao);
char *DesbloquearSAT(int numeroSessao, const char *codigoDeAtivacao);
char *TrocarCodigoDeAtivacao(int numeroSessao, const char *codigoDeAtivacao, int opcao, const char *novoCodigo,
                             const char *confNovoCodigo);

/* MFE additions. */
char *ConsultarUltimaSessaoFiscal(int numeroSessao, const char *codigoDeAtivacao);
char *ConsultarStatusOperacionalMFE(int numeroSessao, const char *codigoDeAtivacao);
char *ConfigurarInterfaceDeRedeMFE(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao);

/* Makers' own: the library's version, and the text of an error code. */
char *VersaoLib(void);
char *VersaoDLL(void);
char *CodigoErro(int codigo);

#ifdef __cplusplus
}
#endif

#endif /* SATCFE_H */

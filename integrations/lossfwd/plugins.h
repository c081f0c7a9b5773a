/* The functions of the two loss-prevention plug-in libraries that libpvlossfwd calls, with their argument
   types, in one list each: the library builds its function-pointer types from them, and the test stand-ins of
   the plug-ins declare their definitions from the same lists, so an argument type cannot differ between the
   caller and the library it calls. Private to the library and its stand-ins; not installed. */
#ifndef LOSSFWD_PLUGINS_H
#define LOSSFWD_PLUGINS_H

/* GateCash, libGCPlug.so: X(name, parameter list). Texts NUL-terminated ISO-8859-1; amounts and quantities in
   currency units; every function answers 0 when done. */
#define LOSSFWD_FUNCOES_GATECASH(X)                                                                      \
    X(GATECASH_InicializaEx, (const char *diretorio, const char *endereco, int caixa))                    \
    X(GATECASH_Finaliza, (void))                                                                          \
    X(GATECASH_AbrePdv, (const char *operador))                                                           \
    X(GATECASH_FechaPdv, (void))                                                                          \
    X(GATECASH_Suprimento, (const char *complemento, const char *vazio, double valor))                    \
    X(GATECASH_Sangria, (const char *complemento, double valor))                                          \
    X(GATECASH_Operacao, (const char *complemento, const char *vazio, double valor))                      \
    X(GATECASH_Gaveta, (int gaveta))                                                                      \
    X(GATECASH_AbreCupom, (int coo))                                                                      \
    X(GATECASH_FechaDocumento, (void))                                                                    \
    X(GATECASH_CancelaCupom, (void))                                                                      \
    X(GATECASH_CancelaCupomEx, (int coo))                                                                 \
    X(GATECASH_InformaCliente, (const char *cliente))                                                     \
    X(GATECASH_DiferencaCupom, (double valor))                                                            \
    X(GATECASH_VendeItem, (int posicao, const char *codigo, const char *descricao, double quantidade,     \
                           double preco, int coo))                                                        \
    X(GATECASH_ConsultaProduto, (const char *codigo, const char *descricao, double preco))                \
    X(GATECASH_CancelaItem, (int posicao))                                                                \
    X(GATECASH_DiferencaItem, (int posicao, double valor))                                                \
    X(GATECASH_FormaPagamento, (const char *descricao, const char *vazio, double valor))

/* TopCash, libCash.so: X(name, parameter list). Only the start-up (1 when started) and the finalisation
   (non-zero when done) answer anything the caller reads. */
#define LOSSFWD_FUNCOES_TOPCASH(X)                                                                        \
    X(TOPCASH_Inicializacao, (const char *endereco, int porta, int caixa))                                \
    X(TOPCASH_Finalizacao, (void))                                                                        \
    X(TOPCASH_AberturaCaixa, (const char *operador, const char *nome, double total))                      \
    X(TOPCASH_FechamentoCaixa, (const char *operador, const char *nome, double total))                    \
    X(TOPCASH_FundoCaixa, (const char *operador, const char *nome, double total))                         \
    X(TOPCASH_SangriaCaixa, (const char *operador, const char *nome, double total))                       \
    X(TOPCASH_TipoCaixa, (int codigo, const char *complemento))                                           \
    X(TOPCASH_TipoOperacao, (int codigo, const char *complemento, double total))                          \
    X(TOPCASH_EventoPdv, (int codigo, const char *complemento))                                           \
    X(TOPCASH_AberturaCupom, (const char *operacao, const char *nome))                                    \
    X(TOPCASH_FechamentoCupom, (const char *operacao, const char *nome, double total))                    \
    X(TOPCASH_CancelamentoCupom, (const char *operacao, const char *nome, double total))                  \
    X(TOPCASH_CancelamentoVenda, (const char *operacao, const char *nome, double total))                  \
    X(TOPCASH_DescontoCupom, (const char *operacao, const char *nome, double percentual, double valor))   \
    X(TOPCASH_AcrescimoCupom, (const char *operacao, const char *nome, double percentual, double valor))  \
    X(TOPCASH_IdentificacaoCliente, (const char *codigo, const char *nome))                               \
    X(TOPCASH_IdentificacaoVendedor, (const char *codigo, const char *nome))                              \
    X(TOPCASH_IdentificacaoAutorizador, (const char *codigo, const char *nome))                           \
    X(TOPCASH_InclusaoItem, (const char *codigo, const char *descricao, double quantidade,                \
                             const char *unidade, double preco, double total, int modo, int pesado))      \
    X(TOPCASH_CancelamentoItem, (const char *codigo, const char *descricao, double quantidade,            \
                                 const char *unidade, double preco, double total))                        \
    X(TOPCASH_ConsultaItem, (const char *codigo, const char *descricao, const char *unidade, double preco, \
                             int modo, int pesado))                                                       \
    X(TOPCASH_DescontoItem, (const char *codigo, const char *descricao, const char *unidade, double valor)) \
    X(TOPCASH_AcrescimoItem, (const char *texto1, const char *texto2, const char *unidade, double valor)) \
    X(TOPCASH_DepartamentoItem, (const char *codigo, const char *departamento))                           \
    X(TOPCASH_ItemNaoCadastrado, (const char *codigo))                                                    \
    X(TOPCASH_LiberaItemManual, (const char *codigo))                                                     \
    X(TOPCASH_SubTotal, (const char *operacao, const char *nome, double total))                           \
    X(TOPCASH_Pagamento, (int classe, const char *texto, double total))                                   \
    X(TOPCASH_Troco, (int classe, const char *texto, double total))                                       \
    X(TOPCASH_AberturaGaveta, (void))                                                                     \
    X(TOPCASH_PesoBalanca, (double peso))

/* The pointer type of each function: GATECASH_AbrePdv_f and so on. */
#define LOSSFWD_TIPO_FUNCAO(nome, parametros) typedef int(*nome##_f) parametros;
/* Each X(name, parameters) entry expands to typedef int(*name_f) parameters;. For example,
   X(GATECASH_Gaveta, (int gaveta)) becomes typedef int(*GATECASH_Gaveta_f)(int gaveta);. The
   parenthesised list in the entry becomes the pointer's parameter list, and every function is
   typed as returning int. The helper macro is undefined right after, so only the typedefs remain
   visible to includers. */
LOSSFWD_FUNCOES_GATECASH(LOSSFWD_TIPO_FUNCAO)
LOSSFWD_FUNCOES_TOPCASH(LOSSFWD_TIPO_FUNCAO)
#undef LOSSFWD_TIPO_FUNCAO

#endif /* LOSSFWD_PLUGINS_H */

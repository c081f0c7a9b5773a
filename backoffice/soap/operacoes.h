// The back office's SOAP services: every port and every operation, with its action, its request elements in
// order and its result. This is the one place that names them; the exports fill requests by position.
#ifndef PVSOAP_OPERACOES_H
#define PVSOAP_OPERACOES_H

#include "operacao.h"

namespace soap::op {

using R = Resultado;
using T = Tipo;

// ---- Ports ------------------------------------------------------------------------------------------------------

inline constexpr Porta halvern{"halvern", "halvernPortType", "/halvern/halvern_webservices.php5"};
// giftcard has its own namespace and port type, but its service path sits under the same
// "/halvern/" folder as halvern.
inline constexpr Porta giftcard{"giftcard", "giftcardPortType", "/halvern/giftcard_autorizador.php5"};
// A nullptr path means the configured path followed by the port-type name, here "Paf". The
// retaguarda, receitawsdl and consulta_preco ports work the same way.
inline constexpr Porta paf{"Paf-Paf", "Paf", nullptr};
inline constexpr Porta retaguarda{"Retaguarda-Retaguarda", "Retaguarda", nullptr};
inline constexpr Porta saas{"saas_redirect", "saas_redirectPortType", "/halvern_saas/saas_redirect.php5"};
// mensagens shares halvern's namespace and service path. Only its port type differs.
inline constexpr Porta mensagens{"halvern", "WSMSGPDVPortType", "/halvern/halvern_webservices.php5"};
inline constexpr Porta sat{"halvernSAT", "WSSATPortType", "/halvern/web_services/ws_sat/server.php5"};
inline constexpr Porta receitawsdl{"receitawsdl", "receitawsdlPortType", nullptr};
inline constexpr Porta consulta_preco{"TerminalDeConsulta", "TerminalDeConsulta", nullptr};
inline constexpr Porta fidelizacao{"nsfideliz", "WSFidelizPDVPortType", "/halvern/web_services/fideliz/server.php5"};
inline constexpr Porta nf{"halvernnfpdv", "WSNfPDVPortType", "/halvern/web_services/ws_nf_pdv/server.php5"};
// arquivos_fiscais also reuses the "halvern" namespace, with its own port type and path.
inline constexpr Porta arquivos_fiscais{"halvern", "wsArquivosFiscaisPortType",
                                        "/halvern/web_services/ws_mov_fiscal/server.php5"};

// ---- halvern ------------------------------------------------------------------------------------------------------

inline constexpr Elemento eAtualizaDadosPDV[] = {
    {"AXML", T::texto}, {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
// Exports fill requests by index, so inserting or reordering an element shifts every later value.
// argumentosConferem catches only a change in count or kind, not two swapped texts.
inline constexpr Elemento eRecuperaCupom[] = {
    {"ACodLoja", T::inteiro}, {"ANumPDV", T::inteiro},       {"AData", T::texto},
    {"ACOO", T::inteiro},     {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
// Every halvern row ends with ACodLojaTrans and ACodPDVTrans as its last two integers. This row
// has ten elements.
inline constexpr Elemento eGravaBinarioMovimento[] = {
    {"APK", T::texto},        {"ACodLoja", T::inteiro},   {"ANumPDV", T::inteiro},
    {"AData", T::texto},      {"AFlg37", T::texto},       {"APKInicial", T::texto},
    {"ADados", T::texto},     {"ACOO", T::inteiro},       {"ACodLojaTrans", T::inteiro},
    {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento eAtualizaMovimento[] = {
    {"AXMLMovimento", T::texto}, {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
// AValor is text here but real in ePremiacao. The row, not the element name, sets the kind.
inline constexpr Elemento eAvisoPDV[] = {
    {"ACodLoja", T::inteiro}, {"ANumPDV", T::inteiro},       {"AAviso", T::inteiro},
    {"AValor", T::texto},     {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento eSolicitaRegistroPorChave[] = {
    {"ACodArquivo", T::inteiro}, {"ACodLoja", T::inteiro},    {"AChave", T::texto},
    {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
// ACodPedido is carried as text, and ATipoPedido as an integer.
inline constexpr Elemento eConsultaPedidoExterno[] = {
    {"ACodLoja", T::inteiro},      {"ACodPedido", T::texto},     {"ATipoPedido", T::inteiro},
    {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
// ConsultaPedido, ConsultaComanda, bloquearComanda and desbloquearComanda all share this row.
// Changing it changes all four requests.
inline constexpr Elemento eConsultaPedido[] = {
    {"ACodLoja", T::inteiro}, {"ACodPedido", T::texto}, {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
// The one real element comes first, so a filling for Premiacao passes a double first, which
// TipoDe<double> accepts.
inline constexpr Elemento ePremiacao[] = {
    {"AValor", T::real},         {"ATipoVenda", T::inteiro},      {"ANumPDV", T::inteiro},
    {"ANumCupom", T::inteiro},   {"ACodLoja", T::inteiro},        {"AClienteVenda", T::texto},
    {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento eConsultaVasilhame[] = {
    {"ACodLoja", T::inteiro}, {"ACodVasilhame", T::texto}, {"ACodLojaTrans", T::inteiro},
    {"ACodPDVTrans", T::inteiro}};
// ConsultaValeTroca and CancelaEmpenhoValeTroca share this row.
inline constexpr Elemento eConsultaValeTroca[] = {
    {"ACodLoja", T::inteiro}, {"ACodValeTroca", T::texto}, {"ACodLojaTrans", T::inteiro},
    {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento eEmpenhaValeTroca[] = {
    {"ACodLoja", T::inteiro},          {"ACodValeTroca", T::texto},     {"ANumPDV", T::inteiro},
    {"ACodLojaReceptora", T::inteiro}, {"ACodLojaTrans", T::inteiro},   {"ACodPDVTrans", T::inteiro}};
// This row holds one XML text plus the two trailing integers. The three "2" vale-troca operations
// share it.
inline constexpr Elemento eValeTroca2[] = {
    {"Axml_envio", T::texto}, {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento eTrocaSenha[] = {
    {"ACodLoja", T::inteiro},      {"ACodFuncionario", T::texto}, {"ANovaSenha", T::texto},
    {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento eConsultaLogin[] = {
    {"ACodLoja", T::inteiro},   {"ACodFuncionario", T::texto},  {"ATipoLogin", T::inteiro},
    {"ANumPDV", T::inteiro},    {"ACodLojaTrans", T::inteiro},  {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento evalidarCargaPDV[] = {
    {"ACodLoja", T::inteiro},     {"ANumPDV", T::inteiro},       {"ASequencia841", T::texto},
    {"ASequencia842", T::texto},  {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
// ADtaUnixProcessamento travels as an int32_t integer, like every inteiro element.
inline constexpr Elemento eNotificaCargaPDV[] = {
    {"ACodLoja", T::inteiro},               {"ANumPDV", T::inteiro},       {"ASequencia", T::texto},
    {"ADtaUnixProcessamento", T::inteiro},  {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};

// The request element is "ns:AtualizaDadosPDV". The result is read as a boolean from the "return"
// child, the default result element.
inline constexpr Operacao AtualizaDadosPDV =
    operacao(halvern, "AtualizaDadosPDV", "#AtualizaDadosPDV", eAtualizaDadosPDV, R::booleano);
inline constexpr Operacao RecuperaCupom =
    operacao(halvern, "RecuperaCupom", "#RecuperaCupom", eRecuperaCupom, R::texto);
// This row and AtualizaDadosPDV are the only halvern rows with a boolean result. All the others
// read text.
inline constexpr Operacao GravaBinarioMovimento =
    operacao(halvern, "GravaBinarioMovimento", "#GravaBinarioMovimento", eGravaBinarioMovimento, R::booleano);
inline constexpr Operacao AtualizaMovimento =
    operacao(halvern, "AtualizaMovimento", "#AtualizaMovimento", eAtualizaMovimento, R::texto);
inline constexpr Operacao AvisoPDV = operacao(halvern, "AvisoPDV", "#AvisoPDV", eAvisoPDV, R::texto);
inline constexpr Operacao SolicitaRegistroPorChave =
    operacao(halvern, "SolicitaRegistroPorChave", "#SolicitaRegistroPorChave", eSolicitaRegistroPorChave, R::texto);
inline constexpr Operacao ConsultaPedidoExterno =
    operacao(halvern, "ConsultaPedidoExterno", "#ConsultaPedidoExterno", eConsultaPedidoExterno, R::texto);
inline constexpr Operacao ConsultaPedido =
    operacao(halvern, "ConsultaPedido", "#ConsultaPedido", eConsultaPedido, R::texto);
// ConsultaComanda differs from ConsultaPedido only in name and action. The request elements are
// the same.
inline constexpr Operacao ConsultaComanda =
    operacao(halvern, "ConsultaComanda", "#ConsultaComanda", eConsultaPedido, R::texto);
inline constexpr Operacao bloquearComanda =
    operacao(halvern, "bloquearComanda", "#bloquearComanda", eConsultaPedido, R::texto);
inline constexpr Operacao desbloquearComanda =
    operacao(halvern, "desbloquearComanda", "#desbloquearComanda", eConsultaPedido, R::texto);
inline constexpr Operacao Premiacao = operacao(halvern, "Premiacao", "#Premiacao", ePremiacao, R::texto);
inline constexpr Operacao ConsultaVasilhame =
    operacao(halvern, "ConsultaVasilhame", "#ConsultaVasilhame", eConsultaVasilhame, R::texto);
inline constexpr Operacao ConsultaValeTroca =
    operacao(halvern, "ConsultaValeTroca", "#ConsultaValeTroca", eConsultaValeTroca, R::texto);
inline constexpr Operacao EmpenhaValeTroca =
    operacao(halvern, "EmpenhaValeTroca", "#EmpenhaValeTroca", eEmpenhaValeTroca, R::texto);
// The cancel operation takes the same four elements as the query, from the shared row.
inline constexpr Operacao CancelaEmpenhoValeTroca =
    operacao(halvern, "CancelaEmpenhoValeTroca", "#CancelaEmpenhoValeTroca", eConsultaValeTroca, R::texto);
inline constexpr Operacao Consulta2ValeTroca =
    operacao(halvern, "Consulta2ValeTroca", "#Consulta2ValeTroca", eValeTroca2, R::texto);
inline constexpr Operacao Empenha2ValeTroca =
    operacao(halvern, "Empenha2ValeTroca", "#Empenha2ValeTroca", eValeTroca2, R::texto);
inline constexpr Operacao Cancela2EmpenhoValeTroca =
    operacao(halvern, "Cancela2EmpenhoValeTroca", "#Cancela2EmpenhoValeTroca", eValeTroca2, R::texto);
inline constexpr Operacao TrocaSenha = operacao(halvern, "TrocaSenha", "#TrocaSenha", eTrocaSenha, R::texto);
inline constexpr Operacao ConsultaLogin =
    operacao(halvern, "ConsultaLogin", "#ConsultaLogin", eConsultaLogin, R::texto);
inline constexpr Operacao validarCargaPDV =
    operacao(halvern, "validarCargaPDV", "#validarCargaPDV", evalidarCargaPDV, R::texto);
inline constexpr Operacao NotificaCargaPDV =
    operacao(halvern, "NotificaCargaPDV", "#NotificaCargaPDV", eNotificaCargaPDV, R::texto);

// ---- Gift card, Paf, Retaguarda -----------------------------------------------------------------------------------

inline constexpr Elemento eAutorizador[] = {{"strXML", T::texto}};
inline constexpr Elemento eEstoque[] = {{"path", T::texto}};
inline constexpr Elemento eEstoque2[] = {{"path", T::texto}, {"loja", T::inteiro}, {"pdv", T::inteiro}};
inline constexpr Elemento eFinalizadoras[] = {
    {"cnpj", T::texto}, {"pdv", T::inteiro}, {"inicio", T::inteiro}, {"fim", T::inteiro}};
inline constexpr Elemento eFinalizadoras2[] = {
    {"cnpj", T::texto}, {"pdv", T::inteiro}, {"inicio", T::inteiro}, {"fim", T::inteiro}, {"loja", T::inteiro}};
inline constexpr Elemento eDestroi[] = {{"eu", T::texto}};
inline constexpr Elemento eacessaRetaguarda[] = {
    {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}, {"ACodLoja", T::inteiro}, {"entrada", T::texto}};

// The gift card port has this single operation, taking one text element.
inline constexpr Operacao Autorizador = operacao(giftcard, "Autorizador", "#Autorizador", eAutorizador, R::texto);
// A nenhum result only consumes the response element, and the Retorno stays an empty text and
// false.
inline constexpr Operacao geraArquivoDeEstoque =
    operacao(paf, "geraArquivoDeEstoque", "#geraArquivoDeEstoque", eEstoque, R::nenhum);
inline constexpr Operacao gera2ArquivoDeEstoque =
    operacao(paf, "gera2ArquivoDeEstoque", "#gera2ArquivoDeEstoque", eEstoque2, R::nenhum);
inline constexpr Operacao gera2Arquivo2DeEstoque =
    operacao(paf, "gera2Arquivo2DeEstoque", "#gera2Arquivo2DeEstoque", eEstoque2, R::nenhum);
// The result is read from the child "path" instead of "return". The same holds for the "2" variant
// below.
inline constexpr Operacao geraRelatorioDeFinalizadoras =
    operacao(paf, "geraRelatorioDeFinalizadoras", "#geraRelatorioDeFinalizadoras", eFinalizadoras, R::texto, "path");
inline constexpr Operacao gera2RelatorioDeFinalizadoras = operacao(
    paf, "gera2RelatorioDeFinalizadoras", "#gera2RelatorioDeFinalizadoras", eFinalizadoras2, R::texto, "path");
// Built with the overload that takes no elements, so quantos is 0. The request is an empty
// "ns:constroi", and only a filling with no arguments passes argumentosConferem.
inline constexpr Operacao constroi = operacao(paf, "constroi", "#constroi", R::texto);
inline constexpr Operacao destroi = operacao(paf, "destroi", "#destroi", eDestroi, R::nenhum);
// eacessaRetaguarda puts the two trans codes first, unlike the halvern rows.
inline constexpr Operacao acessaRetaguarda =
    operacao(retaguarda, "acessaRetaguarda", "#acessaRetaguarda", eacessaRetaguarda, R::texto);

// ---- SaaS session, messages, SAT, receita, price lookup, loyalty ---------------------------------------------------

inline constexpr Elemento eautenticarUsuario[] = {
    {"chave", T::texto}, {"senha", T::texto}, {"nome_aplicacao", T::texto}, {"identificador", T::texto}};
// This row has the same shape as eValeTroca2 but is a separate array. It is used by
// buscarMensagemPDV, FidelizAcesso and most nf rows.
inline constexpr Elemento eDocumentoDoPdv[] = {
    {"Axml_envio", T::texto}, {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}};
inline constexpr Elemento emetodoSatGenerico[] = {{"strXML", T::texto}};
inline constexpr Elemento ereceita[] = {{"mercadorias", T::texto}};
// All three elements are text, the store code included, unlike halvern's integer ACodLoja.
inline constexpr Elemento ebuscarPreco[] = {
    {"_cod_loja", T::texto}, {"_cod_mercadoria", T::texto}, {"_ip", T::texto}};

inline constexpr Operacao autenticarUsuario =
    operacao(saas, "autenticarUsuario", "#autenticarUsuario", eautenticarUsuario, R::texto);
inline constexpr Operacao buscarMensagemPDV =
    operacao(mensagens, "buscarMensagemPDV", "#buscarMensagemPDV", eDocumentoDoPdv, R::texto);
inline constexpr Operacao metodoSatGenerico =
    operacao(sat, "metodoSatGenerico", "#metodoSatGenerico", emetodoSatGenerico, R::texto);
// The result is read from the child "volta".
inline constexpr Operacao receita = operacao(receitawsdl, "receita", "#receita", ereceita, R::texto, "volta");
inline constexpr Operacao buscarPreco = operacao(consulta_preco, "buscarPreco", "#buscarPreco", ebuscarPreco, R::texto);
inline constexpr Operacao FidelizAcesso =
    operacao(fidelizacao, "FidelizAcesso", "#FidelizAcesso", eDocumentoDoPdv, R::texto);

// ---- NF ------------------------------------------------------------------------------------------------------------

inline constexpr Elemento epreEfetivarNf[] = {
    {"ACodLojaTrans", T::inteiro}, {"ACodPDVTrans", T::inteiro}, {"ANumNota", T::texto},
    {"ASerieNota", T::texto},      {"ATipoNota", T::texto},      {"AIdTemp", T::texto},
    {"ACodControle", T::inteiro},  {"Axml_envio", T::texto}};

inline constexpr Operacao validarClienteNf =
    operacao(nf, "validarClienteNf", "#validarClienteNf", eDocumentoDoPdv, R::texto);
inline constexpr Operacao calcularTotalOperacaoNf =
    operacao(nf, "calcularTotalOperacaoNf", "#calcularTotalOperacaoNf", eDocumentoDoPdv, R::texto);
// The action is "halvern#efetivarNf", not "#" plus the name. verificarStatusNf and preEfetivarNf
// do the same, and each action is passed to the port call as given.
inline constexpr Operacao efetivarNf = operacao(nf, "efetivarNf", "halvern#efetivarNf", eDocumentoDoPdv, R::texto);
inline constexpr Operacao verificarStatusNf =
    operacao(nf, "verificarStatusNf", "halvern#verificarStatusNf", eDocumentoDoPdv, R::texto);
inline constexpr Operacao pegarPDFDANf = operacao(nf, "pegarPDFDANf", "#pegarPDFDANf", eDocumentoDoPdv, R::texto);
inline constexpr Operacao pegarNumeroSerieRPS =
    operacao(nf, "pegarNumeroSerieRPS", "#pegarNumeroSerieRPS", eDocumentoDoPdv, R::texto);
inline constexpr Operacao pegarDadosOFFLine =
    operacao(nf, "pegarDadosOFFLine", "#pegarDadosOFFLine", eDocumentoDoPdv, R::texto);
inline constexpr Operacao subirXMLNota = operacao(nf, "subirXMLNota", "#subirXMLNota", eDocumentoDoPdv, R::texto);
inline constexpr Operacao CancelarDocumentoNf =
    operacao(nf, "CancelarDocumentoNf", "#CancelarDocumentoNf", eDocumentoDoPdv, R::texto);
inline constexpr Operacao PermissaoCancelamentoNf =
    operacao(nf, "PermissaoCancelamentoNf", "#PermissaoCancelamentoNf", eDocumentoDoPdv, R::texto);
inline constexpr Operacao extrairTributNf =
    operacao(nf, "extrairTributNf", "#extrairTributNf", eDocumentoDoPdv, R::texto);
inline constexpr Operacao tratarVersaoModulo =
    operacao(nf, "tratarVersaoModulo", "#tratarVersaoModulo", eDocumentoDoPdv, R::texto);
// preEfetivarNf has its own eight-element row, with the trans codes first and Axml_envio last.
inline constexpr Operacao preEfetivarNf =
    operacao(nf, "preEfetivarNf", "halvern#preEfetivarNf", epreEfetivarNf, R::texto);
// cancelarNf and CancelarDocumentoNf are separate rows that differ only in name and action.
inline constexpr Operacao cancelarNf = operacao(nf, "cancelarNf", "#cancelarNf", eDocumentoDoPdv, R::texto);

// ---- Fiscal files -------------------------------------------------------------------------------------------------

inline constexpr Elemento eRegistroFiscal[] = {
    {"xml_entrada", T::texto}, {"loja", T::inteiro}, {"pdv", T::inteiro}, {"sessao", T::texto}};
// The two leading integers precede the date text, and the session text comes last.
inline constexpr Elemento ebloquearProcesso[] = {
    {"forcar_ultimo", T::inteiro}, {"bloquear", T::inteiro}, {"data", T::texto},
    {"loja", T::inteiro},          {"pdv", T::inteiro},      {"sessao", T::texto}};

// gravarRegistroFiscal and four more arquivos_fiscais rows share eRegistroFiscal.
inline constexpr Operacao gravarRegistroFiscal =
    operacao(arquivos_fiscais, "gravarRegistroFiscal", "#gravarRegistroFiscal", eRegistroFiscal, R::texto);
inline constexpr Operacao gerarArquivoFiscal =
    operacao(arquivos_fiscais, "gerarArquivoFiscal", "#gerarArquivoFiscal", eRegistroFiscal, R::texto);
inline constexpr Operacao verificarGeracaoArquivo =
    operacao(arquivos_fiscais, "verificarGeracaoArquivo", "#verificarGeracaoArquivo", eRegistroFiscal, R::texto);
inline constexpr Operacao retornarArquivoFiscal =
    operacao(arquivos_fiscais, "retornarArquivoFiscal", "#retornarArquivoFiscal", eRegistroFiscal, R::texto);
inline constexpr Operacao buscarUltimaReducao =
    operacao(arquivos_fiscais, "buscarUltimaReducao", "#buscarUltimaReducao", eRegistroFiscal, R::texto);
// bloquearProcesso is the only arquivos_fiscais row whose result is a boolean.
inline constexpr Operacao bloquearProcesso =
    operacao(arquivos_fiscais, "bloquearProcesso", "#bloquearProcesso", ebloquearProcesso, R::booleano);

}  // namespace soap::op

#endif  // PVSOAP_OPERACOES_H

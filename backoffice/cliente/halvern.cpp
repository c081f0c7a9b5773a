// The exports of the halvern service: one row each (operation, configuration numbers, time-out, reply kind,
// envelope root, refusal mapping, trace file, departures), then the exports, which only place their arguments
// in the order of the operation's elements.
#include "pvbackoffice.h"
#include "operacoes.h"
#include "retaguarda.h"

namespace {

namespace op = soap::op;
using retaguarda::Contador;
using retaguarda::Documento;
using retaguarda::Exportacao;
using retaguarda::Mapa;
using retaguarda::Resposta;
using retaguarda::Saidas;
using retaguarda::TextoInteiro;
using retaguarda::TextoReal;
using retaguarda::chama;
using retaguarda::comHandle;
using retaguarda::comMensagem;
using retaguarda::kComHandle;
using retaguarda::kFalsoRecusaGravacao;
using retaguarda::kMensagemNaAvaliacao;
using retaguarda::kPremio;
using retaguarda::kSemRastro;
using retaguarda::kSimplifica;
using retaguarda::rastroDoCampo;
using retaguarda::rastroFixo;
using retaguarda::rastroNumerado;

// Only kTxMov numbers its trace files with this counter, so its sequence is not shared with any
// other export.
Contador contadorDeMovimentos;

using R = Resposta;
using M = Mapa;
// The three second-generation voucher rows combine a reply handle with the message taken during
// evaluation.
constexpr unsigned kVoucher2 = kComHandle | kMensagemNaAvaliacao;
// A fixed name means every call through that row writes under the same trace name. The five order
// and command rows below all share pedido.XML.
constexpr retaguarda::Rastro fixo(const char *nome) { return rastroFixo(nome); }

// Each row: the operation, the configuration group and item, the time-out in seconds, the reply kind, the
// envelope's root and the mapping of refusals; then the trace file and the departures from the shape.
// clang-format off
constexpr Exportacao kNotificaAtividade{&op::AtualizaDadosPDV,  11, 2, 5, R::booleano, nullptr, M::nenhum,
                    kSemRastro,                                             0};
// The same operation as kNotificaAtividade, told apart only by configuration item 1 instead of 2.
// Both have boolean replies and no trace.
constexpr Exportacao kTxInventario{&op::AtualizaDadosPDV,       11, 1, 5, R::booleano, nullptr, M::nenhum,
                    kSemRastro,                                             0};
// The movement group (10) uses a 9-second time-out. The CUPOM envelope is read into the caller's
// handle.
constexpr Exportacao kRecupmov{&op::RecuperaCupom,              10, 3, 9, R::envelope, "CUPOM", M::nenhum,
                    fixo("recupmov.XML"),                                   kComHandle};
// The only row with kFalsoRecusaGravacao. Its reply is a boolean and nothing is traced.
constexpr Exportacao kTx2Binmov{&op::GravaBinarioMovimento,     10, 1, 9, R::booleano, nullptr, M::nenhum,
                    kSemRastro,                                             kFalsoRecusaGravacao};
// The trace name takes three digits from contadorDeMovimentos, for example movDB007.XML. No
// departures are set even though PDVJQWS_tx_mov hands chama a reply handle.
constexpr Exportacao kTxMov{&op::AtualizaMovimento,             10, 2, 9, R::documento, nullptr, M::nenhum,
                    rastroNumerado("movDB%03u.XML", contadorDeMovimentos, 1000), 0};
// No kComHandle here, and PDVSAAS_aviso passes empty outputs, so only the return code reaches the
// caller.
constexpr Exportacao kAviso{&op::AvisoPDV,                       8, 1, 5, R::envelope, "AVISO", M::nenhum,
                    kSemRastro,                                             0};
// The only row that simplifies entities and the only one whose trace name comes from
// rastroDoCampo. Refusals go through the chave mapping.
constexpr Exportacao kPorChave{&op::SolicitaRegistroPorChave,    7, 1, 5, R::envelope, "REGISTRO", M::chave,
                    rastroDoCampo("pesq%02d.XML", 0),                       kComHandle | kSimplifica};
// Rows 6/3, 6/1, 6/2, 6/4 and 6/5 share root PEDIDO, the pedido mapping and the trace name
// pedido.XML. They differ only in operation and item.
constexpr Exportacao kPedidoExterno{&op::ConsultaPedidoExterno,  6, 3, 5, R::envelope, "PEDIDO", M::pedido,
                    fixo("pedido.XML"),                                     kComHandle};
constexpr Exportacao kPedido{&op::ConsultaPedido,                6, 1, 5, R::envelope, "PEDIDO", M::pedido,
                    fixo("pedido.XML"),                                     kComHandle};
constexpr Exportacao kComanda{&op::ConsultaComanda,              6, 2, 5, R::envelope, "PEDIDO", M::pedido,
                    fixo("pedido.XML"),                                     kComHandle};
constexpr Exportacao kDesbloqueia{&op::desbloquearComanda,       6, 4, 5, R::envelope, "PEDIDO", M::pedido,
                    fixo("pedido.XML"),                                     kComHandle};
constexpr Exportacao kBloqueia{&op::bloquearComanda,             6, 5, 5, R::envelope, "PEDIDO", M::pedido,
                    fixo("pedido.XML"),                                     kComHandle};
// No reply handle. The message is taken during evaluation, and the prize goes to the pointer that
// PDVSAAS_premiacao places in Saidas.
constexpr Exportacao kPremiacao{&op::Premiacao,                  5, 1, 5, R::envelope, "PREMIACAO", M::nenhum,
                    kSemRastro,                                             kMensagemNaAvaliacao | kPremio};
// The only row mapping refusals as nao_encontrado.
constexpr Exportacao kVasilhame{&op::ConsultaVasilhame,          4, 1, 5, R::envelope, "VASILHAME", M::nao_encontrado,
                    fixo("vasi.XML"),                                       kComHandle};
// Group 3 holds the vouchers: item 1 consults, 2 pledges, 3 cancels. Each item has its own fixed
// trace voucher0, voucher1 or voucher2.
constexpr Exportacao kVoucherConsulta{&op::ConsultaValeTroca,    3, 1, 5, R::envelope, "VALE_TROCA", M::nenhum,
                    fixo("voucher0.XML"),                                   kComHandle};
constexpr Exportacao kVoucherEmpenha{&op::EmpenhaValeTroca,      3, 2, 5, R::envelope, "VALE_TROCA", M::nenhum,
                    fixo("voucher1.XML"),                                   kComHandle};
constexpr Exportacao kVoucherCancela{&op::CancelaEmpenhoValeTroca, 3, 3, 5, R::envelope, "VALE_TROCA", M::nenhum,
                    fixo("voucher2.XML"),                                   kComHandle};
// The second-generation rows reuse the group, item and trace name of the matching first-generation
// row. A consult of either kind therefore reads configuration 3/1 and writes voucher0.XML.
constexpr Exportacao kVoucher2Consulta{&op::Consulta2ValeTroca,  3, 1, 5, R::documento_e_envelope, "VALE_TROCA",
                    M::nenhum, fixo("voucher0.XML"),                        kVoucher2};
constexpr Exportacao kVoucher2Empenha{&op::Empenha2ValeTroca,    3, 2, 5, R::documento_e_envelope, "VALE_TROCA",
                    M::nenhum, fixo("voucher1.XML"),                        kVoucher2};
constexpr Exportacao kVoucher2Cancela{&op::Cancela2EmpenhoValeTroca, 3, 3, 5, R::documento_e_envelope, "VALE_TROCA",
                    M::nenhum, fixo("voucher2.XML"),                        kVoucher2};
// Group 2 is the employee group: item 2 changes the password and item 1 checks the login. Neither
// writes a trace.
constexpr Exportacao kTrocaSenha{&op::TrocaSenha,                2, 2, 5, R::envelope, "SENHA", M::nenhum,
                    kSemRastro,                                             0};
constexpr Exportacao kConsultaLogin{&op::ConsultaLogin,          2, 1, 5, R::envelope, "FUNCIONARIO", M::nenhum,
                    kSemRastro,                                             0};
// Group 1 is the load group. Only the validation maps refusals through the carga mapping.
constexpr Exportacao kValidaCarga{&op::validarCargaPDV,          1, 2, 5, R::envelope, "VALIDA_CARGA_PDV", M::carga,
                    kSemRastro,                                             0};
constexpr Exportacao kNotificaCarga{&op::NotificaCargaPDV,       1, 1, 5, R::envelope, "CARGA_PDV", M::nenhum,
                    kSemRastro,                                             0};
// clang-format on

// Longest prefixed key, and room of a prefixed voucher code with its terminator.
constexpr int kMaiorChave = 50;
// The voucher buffer includes the terminator, so a joined voucher code is at most 49 characters.
// The key buffer in PDVSAAS_solicita_por_prefixo_chave is kMaiorChave + 1, so it allows 50.
constexpr int kTamanhoVoucher = 50;

// The voucher code with the prefix (if any) in front: false when the two exceed 49 characters.
bool prefixa(const char *voucher, const char *prefixo, char (&junta)[kTamanhoVoucher]) {
    // The array-reference parameter fixes the buffer at kTamanhoVoucher, so a caller cannot pass a
    // smaller one. juntaPrefixo answers 0 on success.
    return retaguarda::juntaPrefixo(voucher, prefixo, junta, kTamanhoVoucher) == 0;
}


}  // namespace

// The second and third parameters are ignored. The first element goes out as an empty string,
// followed by the store and terminal.
int PDVSAAS_notifica_atividade(const char *sessao, int, int, int loja, int pdv) {
    return chama<kNotificaAtividade>(sessao, {}, "", loja, pdv);
}
// The ignored values are passed through untouched, with no session.
int PDVJQWS_notifica_atividade(int ignorado1, int ignorado2, int loja, int pdv) {
    return PDVSAAS_notifica_atividade(nullptr, ignorado1, ignorado2, loja, pdv);
}

// The inventory document is the only element before the store and terminal.
int PDVSAAS_tx_inventario(const char *sessao, int loja, int pdv, ZXML *documento) {
    return chama<kTxInventario>(sessao, {}, Documento{documento}, loja, pdv);
}
int PDVJQWS_tx_inventario(int loja, int pdv, ZXML *documento) {
    return PDVSAAS_tx_inventario(nullptr, loja, pdv, documento);
}

// cod_loja and num_pdv name the movement being recovered, while loja and pdv, sent last, are the
// caller's own. The coupon number is wrapped in TextoInteiro rather than sent as plain text.
int PDVSAAS_recupmov(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja, int num_pdv,
                     const char *data, const char *coo) {
    return chama<kRecupmov>(sessao, comHandle(resposta), cod_loja, num_pdv, data, TextoInteiro{coo}, loja, pdv);
}
int PDVJQWS_recupmov(int loja, int pdv, ZXML *resposta, int cod_loja, int num_pdv, const char *data,
                     const char *coo) {
    return PDVSAAS_recupmov(nullptr, loja, pdv, resposta, cod_loja, num_pdv, data, coo);
}

// flag becomes "S" for any nonzero value and "N" for zero. A null coo becomes an empty text before
// it is wrapped.
int PDVSAAS_tx_2binmov(const char *sessao, int loja, int pdv, const char *pk, int cod_loja, int num_pdv,
                       const char *data, const char *coo, int flag, const char *pk_inicial, const char *dados) {
    return chama<kTx2Binmov>(sessao, {}, pk, cod_loja, num_pdv, data, flag != 0 ? "S" : "N", pk_inicial, dados,
                             TextoInteiro{coo != nullptr ? coo : ""}, loja, pdv);
}
int PDVJQWS_tx_2binmov(int loja, int pdv, const char *pk, int cod_loja, int num_pdv, const char *data,
                       const char *coo, int flag, const char *pk_inicial, const char *dados) {
    return PDVSAAS_tx_2binmov(nullptr, loja, pdv, pk, cod_loja, num_pdv, data, coo, flag, pk_inicial, dados);
}
// The older form has no coupon number and passes null, which PDVSAAS_tx_2binmov turns into an
// empty text.
int PDVJQWS_tx_binmov(int loja, int pdv, const char *pk, int cod_loja, int num_pdv, const char *data, int flag,
                      const char *pk_inicial, const char *dados) {
    return PDVJQWS_tx_2binmov(loja, pdv, pk, cod_loja, num_pdv, data, nullptr, flag, pk_inicial, dados);
}

// There is only a PDVJQWS_ form, and it always calls without a session.
int PDVJQWS_tx_mov(int loja, int pdv, ZXML *documento, ZXML *resposta) {
    return chama<kTxMov>(nullptr, comHandle(resposta), Documento{documento}, loja, pdv);
}

// The notice number and its value follow the movement's store and terminal.
int PDVSAAS_aviso(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv, int aviso, const char *valor) {
    return chama<kAviso>(sessao, {}, cod_loja, num_pdv, aviso, valor, loja, pdv);
}
int PDVJQWS_aviso(int loja, int pdv, int cod_loja, int num_pdv, int aviso, const char *valor) {
    return PDVSAAS_aviso(nullptr, loja, pdv, cod_loja, num_pdv, aviso, valor);
}

// The operation takes the file code before the store code, the reverse of the parameter order.
int PDVSAAS_solicita_por_chave(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                               int cod_arquivo, const char *chave) {
    return chama<kPorChave>(sessao, comHandle(resposta), cod_arquivo, cod_loja, chave, loja, pdv);
}
int PDVJQWS_solicita_por_chave(int loja, int pdv, ZXML *resposta, int cod_loja, int cod_arquivo,
                               const char *chave) {
    return PDVSAAS_solicita_por_chave(nullptr, loja, pdv, resposta, cod_loja, cod_arquivo, chave);
}
// With a null key, or a null or empty prefix, the key is sent as given. Otherwise the joined key
// must fit 50 characters, or the call returns PDVJQWS_ARGUMENTO_INVALIDO without sending anything.
int PDVSAAS_solicita_por_prefixo_chave(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                                       int cod_arquivo, const char *chave, const char *prefixo) {
    if (chave == nullptr || prefixo == nullptr || *prefixo == '\0') {
        return PDVSAAS_solicita_por_chave(sessao, loja, pdv, resposta, cod_loja, cod_arquivo, chave);
    }
    char junta[kMaiorChave + 1];
    if (retaguarda::juntaPrefixo(chave, prefixo, junta, sizeof junta) != 0) return PDVJQWS_ARGUMENTO_INVALIDO;
    return PDVSAAS_solicita_por_chave(sessao, loja, pdv, resposta, cod_loja, cod_arquivo, junta);
}

// Only the external order carries an order type, after the order code.
int PDVSAAS_consulta_pedido_externo(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                                    const char *pedido, int tipo_pedido) {
    return chama<kPedidoExterno>(sessao, comHandle(resposta), cod_loja, pedido, tipo_pedido, loja, pdv);
}
// The order and command lookups send the store code and then the code looked up.
int PDVSAAS_pedido_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                            const char *pedido) {
    return chama<kPedido>(sessao, comHandle(resposta), cod_loja, pedido, loja, pdv);
}
int PDVJQWS_pedido_consulta(int loja, int pdv, ZXML *resposta, int cod_loja, const char *pedido) {
    return PDVSAAS_pedido_consulta(nullptr, loja, pdv, resposta, cod_loja, pedido);
}
int PDVSAAS_comanda_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                             const char *comanda) {
    return chama<kComanda>(sessao, comHandle(resposta), cod_loja, comanda, loja, pdv);
}
// Unblocking and blocking have only PDVSAAS_ forms.
int PDVSAAS_desbloquear_comanda(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                                const char *comanda) {
    return chama<kDesbloqueia>(sessao, comHandle(resposta), cod_loja, comanda, loja, pdv);
}
int PDVSAAS_bloquear_comanda(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                             const char *comanda) {
    return chama<kBloqueia>(sessao, comHandle(resposta), cod_loja, comanda, loja, pdv);
}

// The message buffer comes with no reply handle, and the prize pointer is added afterwards. The
// elements start with the value as TextoReal, then sale type, terminal, coupon and store, which is
// not the parameter order.
int PDVSAAS_premiacao(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv, int num_cupom,
                      int tipo_venda, const char *valor, const char *cliente, int *premio, char *mensagem,
                      int tamanho) {
    Saidas saidas = comMensagem(nullptr, mensagem, tamanho);
    saidas.premio = premio;
    return chama<kPremiacao>(sessao, saidas, TextoReal{valor}, tipo_venda, num_pdv, num_cupom, cod_loja, cliente,
                             loja, pdv);
}
int PDVJQWS_premiacao(int loja, int pdv, int cod_loja, int num_pdv, int num_cupom, int tipo_venda,
                      const char *valor, const char *cliente, int *premio, char *mensagem, int tamanho) {
    return PDVSAAS_premiacao(nullptr, loja, pdv, cod_loja, num_pdv, num_cupom, tipo_venda, valor, cliente, premio,
                             mensagem, tamanho);
}

int PDVSAAS_vasilhame_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                               const char *vasilhame) {
    return chama<kVasilhame>(sessao, comHandle(resposta), cod_loja, vasilhame, loja, pdv);
}
int PDVJQWS_vasilhame_consulta(int loja, int pdv, ZXML *resposta, int cod_loja, const char *vasilhame) {
    return PDVSAAS_vasilhame_consulta(nullptr, loja, pdv, resposta, cod_loja, vasilhame);
}

// There is no separate store code, so loja is sent twice: as the operation's first element and
// again in the trailing store position.
int PDVSAAS_voucher_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, const char *voucher,
                             char *mensagem, int tamanho) {
    return chama<kVoucherConsulta>(sessao, comMensagem(resposta, mensagem, tamanho), loja, voucher, loja, pdv);
}
int PDVJQWS_voucher_consulta(int loja, int pdv, ZXML *resposta, const char *voucher, char *mensagem, int tamanho) {
    return PDVSAAS_voucher_consulta(nullptr, loja, pdv, resposta, voucher, mensagem, tamanho);
}
// cod_loja is sent twice, as the first and fourth elements, with the voucher and num_pdv between
// them.
int PDVSAAS_voucher_empenha(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv, ZXML *resposta,
                            const char *voucher, char *mensagem, int tamanho) {
    return chama<kVoucherEmpenha>(sessao, comMensagem(resposta, mensagem, tamanho), cod_loja, voucher, num_pdv,
                                  cod_loja, loja, pdv);
}
int PDVJQWS_voucher_empenha(int loja, int pdv, int cod_loja, int num_pdv, ZXML *resposta, const char *voucher,
                            char *mensagem, int tamanho) {
    return PDVSAAS_voucher_empenha(nullptr, loja, pdv, cod_loja, num_pdv, resposta, voucher, mensagem, tamanho);
}
// Cancelling a pledge sends the store code and voucher only, without a terminal number.
int PDVSAAS_voucher_cancela_empenho(const char *sessao, int loja, int pdv, int cod_loja, ZXML *resposta,
                                    const char *voucher, char *mensagem, int tamanho) {
    return chama<kVoucherCancela>(sessao, comMensagem(resposta, mensagem, tamanho), cod_loja, voucher, loja, pdv);
}
int PDVJQWS_voucher_cancela_empenho(int loja, int pdv, int cod_loja, ZXML *resposta, const char *voucher,
                                    char *mensagem, int tamanho) {
    return PDVSAAS_voucher_cancela_empenho(nullptr, loja, pdv, cod_loja, resposta, voucher, mensagem, tamanho);
}

// A null voucher skips the joining and stays null. A non-null voucher that cannot be joined within
// 49 characters refuses the call before anything is sent.
int PDVSAAS_voucher_consulta_por_prefixo(const char *sessao, int loja, int pdv, ZXML *resposta,
                                         const char *voucher, char *mensagem, int tamanho, const char *prefixo) {
    char junta[kTamanhoVoucher];
    if (voucher != nullptr && !prefixa(voucher, prefixo, junta)) return PDVJQWS_ARGUMENTO_INVALIDO;
    return PDVSAAS_voucher_consulta(sessao, loja, pdv, resposta, voucher != nullptr ? junta : nullptr, mensagem,
                                    tamanho);
}
// Same rule as the consult: the joined code, or null, replaces the voucher, and the other
// arguments pass through.
int PDVSAAS_voucher_empenha_por_prefixo(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                                        ZXML *resposta, const char *voucher, char *mensagem, int tamanho,
                                        const char *prefixo) {
    char junta[kTamanhoVoucher];
    if (voucher != nullptr && !prefixa(voucher, prefixo, junta)) return PDVJQWS_ARGUMENTO_INVALIDO;
    return PDVSAAS_voucher_empenha(sessao, loja, pdv, cod_loja, num_pdv, resposta, voucher != nullptr ? junta : nullptr,
                                   mensagem, tamanho);
}
// Same rule again, for cancelling a pledge.
int PDVSAAS_voucher_cancela_empenho_por_prefixo(const char *sessao, int loja, int pdv, int cod_loja,
                                                ZXML *resposta, const char *voucher, char *mensagem, int tamanho,
                                                const char *prefixo) {
    char junta[kTamanhoVoucher];
    if (voucher != nullptr && !prefixa(voucher, prefixo, junta)) return PDVJQWS_ARGUMENTO_INVALIDO;
    return PDVSAAS_voucher_cancela_empenho(sessao, loja, pdv, cod_loja, resposta,
                                           voucher != nullptr ? junta : nullptr, mensagem, tamanho);
}

// The second-generation voucher calls send only the terminal's document. The reply fills both the
// handle and the message.
int PDVSAAS_voucher2_consulta(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta,
                              char *mensagem, int tamanho) {
    return chama<kVoucher2Consulta>(sessao, comMensagem(resposta, mensagem, tamanho), Documento{documento}, loja, pdv);
}
int PDVSAAS_voucher2_empenha(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta,
                             char *mensagem, int tamanho) {
    return chama<kVoucher2Empenha>(sessao, comMensagem(resposta, mensagem, tamanho), Documento{documento}, loja, pdv);
}
int PDVSAAS_voucher2_cancela_empenho(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta,
                                     char *mensagem, int tamanho) {
    return chama<kVoucher2Cancela>(sessao, comMensagem(resposta, mensagem, tamanho), Documento{documento}, loja, pdv);
}

// The employee and the new password follow the store code. The outcome text comes back through the
// message buffer.
int PDVSAAS_troca_senha(const char *sessao, int loja, int pdv, int cod_loja, const char *funcionario,
                        const char *nova_senha, char *mensagem, int tamanho) {
    return chama<kTrocaSenha>(sessao, comMensagem(nullptr, mensagem, tamanho), cod_loja, funcionario, nova_senha,
                              loja, pdv);
}
int PDVJQWS_troca_senha(int loja, int pdv, int cod_loja, const char *funcionario, const char *nova_senha,
                        char *mensagem, int tamanho) {
    return PDVSAAS_troca_senha(nullptr, loja, pdv, cod_loja, funcionario, nova_senha, mensagem, tamanho);
}

// The login type comes before the terminal number in the operation, the reverse of the parameter
// order.
int PDVSAAS_consulta_login(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                           const char *funcionario, int tipo_login, char *mensagem, int tamanho) {
    return chama<kConsultaLogin>(sessao, comMensagem(nullptr, mensagem, tamanho), cod_loja, funcionario, tipo_login,
                                 num_pdv, loja, pdv);
}
int PDVJQWS_consulta_login(int loja, int pdv, int cod_loja, int num_pdv, const char *funcionario, int tipo_login,
                           char *mensagem, int tamanho) {
    return PDVSAAS_consulta_login(nullptr, loja, pdv, cod_loja, num_pdv, funcionario, tipo_login, mensagem, tamanho);
}

// Both sequences are passed as texts, after the store and terminal codes.
int PDVSAAS_valida_idcarga(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                           const char *sequencia841, const char *sequencia842, char *mensagem, int tamanho) {
    return chama<kValidaCarga>(sessao, comMensagem(nullptr, mensagem, tamanho), cod_loja, num_pdv, sequencia841,
                               sequencia842, loja, pdv);
}
int PDVJQWS_valida_idcarga(int loja, int pdv, int cod_loja, int num_pdv, const char *sequencia841,
                           const char *sequencia842, char *mensagem, int tamanho) {
    return PDVSAAS_valida_idcarga(nullptr, loja, pdv, cod_loja, num_pdv, sequencia841, sequencia842, mensagem,
                                  tamanho);
}

// The Unix time goes through TextoInteiro, as the coupon numbers do.
int PDVSAAS_tx_notif_carga(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                           const char *sequencia, const char *data_unix) {
    return chama<kNotificaCarga>(sessao, {}, cod_loja, num_pdv, sequencia, TextoInteiro{data_unix}, loja, pdv);
}
int PDVJQWS_tx_notif_carga(int loja, int pdv, int cod_loja, int num_pdv, const char *sequencia,
                           const char *data_unix) {
    return PDVSAAS_tx_notif_carga(nullptr, loja, pdv, cod_loja, num_pdv, sequencia, data_unix);
}
// The caller's own store and terminal also stand in as the notified store and terminal.
int PDVSAAS_notifica_carga(const char *sessao, int loja, int pdv, const char *sequencia, const char *data_unix) {
    return PDVSAAS_tx_notif_carga(sessao, loja, pdv, loja, pdv, sequencia, data_unix);
}
// The same substitution, through the session-less form.
int PDVJQWS_notifica_carga(int loja, int pdv, const char *sequencia, const char *data_unix) {
    return PDVJQWS_tx_notif_carga(loja, pdv, loja, pdv, sequencia, data_unix);
}

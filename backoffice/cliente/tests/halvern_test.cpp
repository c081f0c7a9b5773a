// The halvern exports through the public header against the loopback back office: every export in both forms
// in one table (the Body, SOAPAction and path it sends, the configuration numbers proved by an address that
// only the export's own file holds), the installation marker, the replies and faults against their codes, the
// reply handles and messages, the trace files and calls from eight threads at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "teste_retaguarda.h"

namespace {

using pvtest::RetaguardaSoap;
using teste_retaguarda::como_texto;
using teste_retaguarda::Documento;
using teste_retaguarda::configura;
using teste_retaguarda::existe;
using teste_retaguarda::grava;
using teste_retaguarda::servidor;
using teste_retaguarda::so_o_arquivo;

// Target of each export without a session, and the saas_service header value when a session is
// given.
constexpr const char *kCaminho = "/halvern/halvern_webservices.php5";
constexpr const char *kRedirecionador = "/halvern_saas/saas_redirect.php5";
// A negative marker outside every expected code, so the loop skips a form the export does not have
// and never calls its null function.
constexpr int kSemForma = -1000;

// An export called in its forms: PDVJQWS_ (kSemForma when it has none), PDVSAAS_ with a session, PDVSAAS_ with
// an empty one, with the codes each gives against the back office's state so far.
struct Exportacao {
    const char *nome;
    // Made the only configuration file present before the export runs.
    const char *arquivo;
    const char *operacao;
    // Expected Body contents, compared with what RetaguardaSoap::corpo extracts from the request.
    std::string corpo;
    std::function<int()> jqws;
    std::function<int(const char *)> saas;
    // Indexed by form: 0 for PDVJQWS_, 1 for PDVSAAS_ with a session, 2 for PDVSAAS_ with an empty
    // one.
    int codigos[3];
};

struct Dados {
    // Declares ISO-8859-1 and carries Latin-1 bytes and an entity, so the expected AXML is
    // whatever como_texto writes for it.
    Documento inventario{"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><INVENTARIO><ITEM>Caf\xE9 &amp; ch\xE1"
                         "</ITEM></INVENTARIO>"};
    Documento movimento{"<MOVIMENTO><LOJA>12</LOJA><PDV>3</PDV><DATA>20261214</DATA><COO>77</COO>"
                        "<TOTAL>10.00</TOTAL></MOVIMENTO>"};
    Documento vale{"<VALE_TROCA><CODIGO>VT100</CODIGO></VALE_TROCA>"};
    // Reply handle shared by the exports that return a document; limpa discards it and hands out
    // its address, so each call starts from an empty handle, and the destructor frees the last
    // reply.
    ZXML resposta = nullptr;
    // 64 bytes, matching the length every call below passes with it.
    char mensagem[64] = "";
    // Starts at -1 so a write by the prize check can be seen.
    int premio = -1;
    ~Dados() { ZXML_descarta(&resposta); }
    ZXML *limpa() {
        ZXML_descarta(&resposta);
        return &resposta;
    }
};

// The lambdas capture d by reference and point into its documents and buffer, so they are valid
// only while d lives.
std::vector<Exportacao> exportacoes(Dados &d) {
    const std::string inventario = como_texto(d.inventario);
    const std::string movimento = como_texto(d.movimento);
    const std::string vale = como_texto(d.vale);
    // Each body ends with the calling terminal's store 12 and terminal 3, even where the call
    // addresses store 15 and terminal 4, as voucher_empenha shows.
    const std::string trans = "<ACodLojaTrans>12</ACodLojaTrans><ACodPDVTrans>3</ACodPDVTrans>";
    // Returns the buffer's address when the export is called, for the exports that write a
    // message.
    auto m = [&d] { return d.mensagem; };
    // The codes depend on state built by earlier calls in this order: repeating a reservation, a
    // cancellation, a password change or a comanda lock or unlock gets a different code, so
    // entries and forms must not be reordered; tx_notif_carga also shows that trailing text after
    // the number's digits is not sent.
    return {
        {"notifica_atividade", "JQWS1102.CFG", "AtualizaDadosPDV",
         "<ns:AtualizaDadosPDV><AXML></AXML>" + trans + "</ns:AtualizaDadosPDV>",
         [] { return PDVJQWS_notifica_atividade(1, 2, 12, 3); },
         [](const char *s) { return PDVSAAS_notifica_atividade(s, 1, 2, 12, 3); }, {0, 0, 0}},
        {"tx_inventario", "JQWS1101.CFG", "AtualizaDadosPDV",
         "<ns:AtualizaDadosPDV><AXML>" + inventario + "</AXML>" + trans + "</ns:AtualizaDadosPDV>",
         [&d] { return PDVJQWS_tx_inventario(12, 3, &d.inventario.h); },
         [&d](const char *s) { return PDVSAAS_tx_inventario(s, 12, 3, &d.inventario.h); }, {0, 0, 0}},
        {"tx_2binmov", "JQWS1001.CFG", "GravaBinarioMovimento",
         "<ns:GravaBinarioMovimento><APK>PK1</APK><ACodLoja>12</ACodLoja><ANumPDV>3</ANumPDV><AData>20261213</AData>"
         "<AFlg37>S</AFlg37><APKInicial>PK0</APKInicial><ADados>D&lt;&amp;&gt;&#xE7;</ADados><ACOO>1234</ACOO>" +
             trans + "</ns:GravaBinarioMovimento>",
         [] { return PDVJQWS_tx_2binmov(12, 3, "PK1", 12, 3, "20261213", "1234", 2, "PK0", "D<&>\xE7"); },
         [](const char *s) {
             // The data's markup characters go out as entities and the Latin-1 byte as a character
             // reference, as the expected ADados shows.
             return PDVSAAS_tx_2binmov(s, 12, 3, "PK1", 12, 3, "20261213", "1234", 2, "PK0", "D<&>\xE7");
         },
         {0, 0, 0}},
        {"tx_binmov", "JQWS1001.CFG", "GravaBinarioMovimento",
         "<ns:GravaBinarioMovimento><APK>PK2</APK><ACodLoja>12</ACodLoja><ANumPDV>3</ANumPDV><AData>20261213</AData>"
         "<AFlg37>N</AFlg37><APKInicial>PK0</APKInicial><ADados></ADados><ACOO>0</ACOO>" +
             trans + "</ns:GravaBinarioMovimento>",
         [] { return PDVJQWS_tx_binmov(12, 3, "PK2", 12, 3, "20261213", 0, "PK0", ""); }, nullptr,
         {0, kSemForma, kSemForma}},
        {"recupmov", "JQWS1003.CFG", "RecuperaCupom",
         "<ns:RecuperaCupom><ACodLoja>12</ACodLoja><ANumPDV>3</ANumPDV><AData>20261213</AData><ACOO>1234</ACOO>" +
             trans + "</ns:RecuperaCupom>",
         [&d] { return PDVJQWS_recupmov(12, 3, d.limpa(), 12, 3, "20261213", "1234"); },
         [&d](const char *s) { return PDVSAAS_recupmov(s, 12, 3, d.limpa(), 12, 3, "20261213", "1234"); }, {0, 0, 0}},
        {"tx_mov", "JQWS1002.CFG", "AtualizaMovimento",
         "<ns:AtualizaMovimento><AXMLMovimento>" + movimento + "</AXMLMovimento>" + trans + "</ns:AtualizaMovimento>",
         [&d] { return PDVJQWS_tx_mov(12, 3, &d.movimento.h, d.limpa()); }, nullptr, {0, kSemForma, kSemForma}},
        {"aviso", "JQWS0801.CFG", "AvisoPDV",
         "<ns:AvisoPDV><ACodLoja>12</ACodLoja><ANumPDV>3</ANumPDV><AAviso>9</AAviso>"
         "<AValor>R$ 10,00 caf&#xE9; \"x\"</AValor>" +
             trans + "</ns:AvisoPDV>",
         [] { return PDVJQWS_aviso(12, 3, 12, 3, 9, "R$ 10,00 caf\xE9 \"x\""); },
         [](const char *s) { return PDVSAAS_aviso(s, 12, 3, 12, 3, 9, "R$ 10,00 caf\xE9 \"x\""); }, {0, 0, 0}},
        {"solicita_por_chave", "JQWS0701.CFG", "SolicitaRegistroPorChave",
         "<ns:SolicitaRegistroPorChave><ACodArquivo>5</ACodArquivo><ACodLoja>12</ACodLoja>"
         "<AChave>7891000100103</AChave>" +
             trans + "</ns:SolicitaRegistroPorChave>",
         [&d] { return PDVJQWS_solicita_por_chave(12, 3, d.limpa(), 12, 5, "7891000100103"); },
         [&d](const char *s) { return PDVSAAS_solicita_por_chave(s, 12, 3, d.limpa(), 12, 5, "7891000100103"); },
         {0, 0, 0}},
        {"solicita_por_prefixo_chave", "JQWS0701.CFG", "SolicitaRegistroPorChave",
         "<ns:SolicitaRegistroPorChave><ACodArquivo>5</ACodArquivo><ACodLoja>12</ACodLoja>"
         "<AChave>7891000100103</AChave>" +
             trans + "</ns:SolicitaRegistroPorChave>",
         nullptr,
         [&d](const char *s) {
             // Key first and prefix last, joined prefix first: "7891000" plus "100103" gives the
             // AChave 7891000100103, the same Body as solicita_por_chave.
             return PDVSAAS_solicita_por_prefixo_chave(s, 12, 3, d.limpa(), 12, 5, "100103", "7891000");
         },
         {kSemForma, 0, 0}},
        {"consulta_pedido_externo", "JQWS0603.CFG", "ConsultaPedidoExterno",
         "<ns:ConsultaPedidoExterno><ACodLoja>12</ACodLoja><ACodPedido>P1</ACodPedido><ATipoPedido>2</ATipoPedido>" +
             trans + "</ns:ConsultaPedidoExterno>",
         nullptr, [&d](const char *s) { return PDVSAAS_consulta_pedido_externo(s, 12, 3, d.limpa(), 12, "P1", 2); },
         {kSemForma, 0, 0}},
        {"pedido_consulta", "JQWS0601.CFG", "ConsultaPedido",
         "<ns:ConsultaPedido><ACodLoja>12</ACodLoja><ACodPedido>P1</ACodPedido>" + trans + "</ns:ConsultaPedido>",
         [&d] { return PDVJQWS_pedido_consulta(12, 3, d.limpa(), 12, "P1"); },
         [&d](const char *s) { return PDVSAAS_pedido_consulta(s, 12, 3, d.limpa(), 12, "P1"); }, {0, 0, 0}},
        {"comanda_consulta", "JQWS0602.CFG", "ConsultaComanda",
         "<ns:ConsultaComanda><ACodLoja>12</ACodLoja><ACodPedido>C10</ACodPedido>" + trans + "</ns:ConsultaComanda>",
         nullptr, [&d](const char *s) { return PDVSAAS_comanda_consulta(s, 12, 3, d.limpa(), 12, "C10"); },
         {kSemForma, 0, 0}},
        {"bloquear_comanda", "JQWS0605.CFG", "bloquearComanda",
         "<ns:bloquearComanda><ACodLoja>12</ACodLoja><ACodPedido>C10</ACodPedido>" + trans + "</ns:bloquearComanda>",
         nullptr, [&d](const char *s) { return PDVSAAS_bloquear_comanda(s, 12, 3, d.limpa(), 12, "C10"); },
         {kSemForma, 0, 71}},
        {"desbloquear_comanda", "JQWS0604.CFG", "desbloquearComanda",
         "<ns:desbloquearComanda><ACodLoja>12</ACodLoja><ACodPedido>C10</ACodPedido>" + trans +
             "</ns:desbloquearComanda>",
         nullptr, [&d](const char *s) { return PDVSAAS_desbloquear_comanda(s, 12, 3, d.limpa(), 12, "C10"); },
         {kSemForma, 0, 72}},
        {"premiacao", "JQWS0501.CFG", "Premiacao",
         "<ns:Premiacao><AValor>150.500000</AValor><ATipoVenda>1</ATipoVenda><ANumPDV>3</ANumPDV>"
         "<ANumCupom>555</ANumCupom><ACodLoja>12</ACodLoja><AClienteVenda>&#xC1;vila &amp; filhos</AClienteVenda>" +
             trans + "</ns:Premiacao>",
         [m, &d] { return PDVJQWS_premiacao(12, 3, 12, 3, 555, 1, "150.5", "\xC1vila & filhos", &d.premio, m(), 64); },
         [m, &d](const char *s) {
             // "150.5" goes out with six decimals as 150.500000, and the Latin-1 name with "&" as
             // "&#xC1;vila &amp; filhos".
             return PDVSAAS_premiacao(s, 12, 3, 12, 3, 555, 1, "150.5", "\xC1vila & filhos", &d.premio, m(), 64);
         },
         {0, 0, 0}},
        {"vasilhame_consulta", "JQWS0401.CFG", "ConsultaVasilhame",
         "<ns:ConsultaVasilhame><ACodLoja>12</ACodLoja><ACodVasilhame>CX01</ACodVasilhame>" + trans +
             "</ns:ConsultaVasilhame>",
         [&d] { return PDVJQWS_vasilhame_consulta(12, 3, d.limpa(), 12, "CX01"); },
         [&d](const char *s) { return PDVSAAS_vasilhame_consulta(s, 12, 3, d.limpa(), 12, "CX01"); }, {0, 0, 0}},
        {"voucher_consulta", "JQWS0301.CFG", "ConsultaValeTroca",
         "<ns:ConsultaValeTroca><ACodLoja>12</ACodLoja><ACodValeTroca>VT100</ACodValeTroca>" + trans +
             "</ns:ConsultaValeTroca>",
         [m, &d] { return PDVJQWS_voucher_consulta(12, 3, d.limpa(), "VT100", m(), 64); },
         [m, &d](const char *s) { return PDVSAAS_voucher_consulta(s, 12, 3, d.limpa(), "VT100", m(), 64); },
         {0, 0, 0}},
        {"voucher_empenha", "JQWS0302.CFG", "EmpenhaValeTroca",
         "<ns:EmpenhaValeTroca><ACodLoja>15</ACodLoja><ACodValeTroca>VT200</ACodValeTroca><ANumPDV>4</ANumPDV>"
         "<ACodLojaReceptora>15</ACodLojaReceptora>" +
             trans + "</ns:EmpenhaValeTroca>",
         [m, &d] { return PDVJQWS_voucher_empenha(12, 3, 15, 4, d.limpa(), "VT200", m(), 64); },
         [m, &d](const char *s) { return PDVSAAS_voucher_empenha(s, 12, 3, 15, 4, d.limpa(), "VT200", m(), 64); },
         {0, 51, 51}},
        {"voucher_cancela_empenho", "JQWS0303.CFG", "CancelaEmpenhoValeTroca",
         "<ns:CancelaEmpenhoValeTroca><ACodLoja>15</ACodLoja><ACodValeTroca>VT200</ACodValeTroca>" + trans +
             "</ns:CancelaEmpenhoValeTroca>",
         [m, &d] { return PDVJQWS_voucher_cancela_empenho(12, 3, 15, d.limpa(), "VT200", m(), 64); },
         [m, &d](const char *s) { return PDVSAAS_voucher_cancela_empenho(s, 12, 3, 15, d.limpa(), "VT200", m(), 64); },
         {0, 51, 51}},
        {"voucher_consulta_por_prefixo", "JQWS0301.CFG", "ConsultaValeTroca",
         "<ns:ConsultaValeTroca><ACodLoja>12</ACodLoja><ACodValeTroca>LJ-VT300</ACodValeTroca>" + trans +
             "</ns:ConsultaValeTroca>",
         nullptr,
         [m, &d](const char *s) {
             // Here the prefix is the last argument: "LJ-" plus "VT300" gives the ACodValeTroca
             // LJ-VT300.
             return PDVSAAS_voucher_consulta_por_prefixo(s, 12, 3, d.limpa(), "VT300", m(), 64, "LJ-");
         },
         {kSemForma, 0, 0}},
        {"voucher_empenha_por_prefixo", "JQWS0302.CFG", "EmpenhaValeTroca",
         "<ns:EmpenhaValeTroca><ACodLoja>15</ACodLoja><ACodValeTroca>LJ-VT300</ACodValeTroca><ANumPDV>4</ANumPDV>"
         "<ACodLojaReceptora>15</ACodLojaReceptora>" +
             trans + "</ns:EmpenhaValeTroca>",
         nullptr,
         [m, &d](const char *s) {
             // The session form reserves LJ-VT300 first, so the empty-session repeat of the same
             // reservation gets 51.
             return PDVSAAS_voucher_empenha_por_prefixo(s, 12, 3, 15, 4, d.limpa(), "VT300", m(), 64, "LJ-");
         },
         {kSemForma, 0, 51}},
        {"voucher_cancela_empenho_por_prefixo", "JQWS0303.CFG", "CancelaEmpenhoValeTroca",
         "<ns:CancelaEmpenhoValeTroca><ACodLoja>15</ACodLoja><ACodValeTroca>LJ-VT300</ACodValeTroca>" + trans +
             "</ns:CancelaEmpenhoValeTroca>",
         nullptr,
         [m, &d](const char *s) {
             // Once the session form has cancelled the reservation, the repeat by the
             // empty-session form gets 51.
             return PDVSAAS_voucher_cancela_empenho_por_prefixo(s, 12, 3, 15, d.limpa(), "VT300", m(), 64, "LJ-");
         },
         {kSemForma, 0, 51}},
        {"voucher2_consulta", "JQWS0301.CFG", "Consulta2ValeTroca",
         "<ns:Consulta2ValeTroca><Axml_envio>" + vale + "</Axml_envio>" + trans + "</ns:Consulta2ValeTroca>", nullptr,
         [m, &d](const char *s) { return PDVSAAS_voucher2_consulta(s, 12, 3, &d.vale.h, d.limpa(), m(), 64); },
         {kSemForma, 0, 0}},
        {"voucher2_empenha", "JQWS0302.CFG", "Empenha2ValeTroca",
         "<ns:Empenha2ValeTroca><Axml_envio>" + vale + "</Axml_envio>" + trans + "</ns:Empenha2ValeTroca>", nullptr,
         [m, &d](const char *s) { return PDVSAAS_voucher2_empenha(s, 12, 3, &d.vale.h, d.limpa(), m(), 64); },
         {kSemForma, 0, 51}},
        {"voucher2_cancela_empenho", "JQWS0303.CFG", "Cancela2EmpenhoValeTroca",
         "<ns:Cancela2EmpenhoValeTroca><Axml_envio>" + vale + "</Axml_envio>" + trans +
             "</ns:Cancela2EmpenhoValeTroca>",
         nullptr,
         [m, &d](const char *s) { return PDVSAAS_voucher2_cancela_empenho(s, 12, 3, &d.vale.h, d.limpa(), m(), 64); },
         {kSemForma, 0, 51}},
        {"troca_senha", "JQWS0202.CFG", "TrocaSenha",
         "<ns:TrocaSenha><ACodLoja>12</ACodLoja><ACodFuncionario>101</ACodFuncionario>"
         "<ANovaSenha>s3nh@&lt;x&gt;</ANovaSenha>" +
             trans + "</ns:TrocaSenha>",
         [m] { return PDVJQWS_troca_senha(12, 3, 12, "101", "s3nh@<x>", m(), 64); },
         [m](const char *s) { return PDVSAAS_troca_senha(s, 12, 3, 12, "101", "s3nh@<x>", m(), 64); }, {0, 51, 51}},
        {"consulta_login", "JQWS0201.CFG", "ConsultaLogin",
         "<ns:ConsultaLogin><ACodLoja>12</ACodLoja><ACodFuncionario>101</ACodFuncionario><ATipoLogin>2</ATipoLogin>"
         "<ANumPDV>4</ANumPDV>" +
             trans + "</ns:ConsultaLogin>",
         [m] { return PDVJQWS_consulta_login(12, 3, 12, 4, "101", 2, m(), 64); },
         [m](const char *s) { return PDVSAAS_consulta_login(s, 12, 3, 12, 4, "101", 2, m(), 64); }, {0, 0, 0}},
        {"valida_idcarga", "JQWS0102.CFG", "validarCargaPDV",
         "<ns:validarCargaPDV><ACodLoja>12</ACodLoja><ANumPDV>3</ANumPDV><ASequencia841>841-1</ASequencia841>"
         "<ASequencia842>842-1</ASequencia842>" +
             trans + "</ns:validarCargaPDV>",
         [m] { return PDVJQWS_valida_idcarga(12, 3, 12, 3, "841-1", "842-1", m(), 64); },
         [m](const char *s) { return PDVSAAS_valida_idcarga(s, 12, 3, 12, 3, "841-1", "842-1", m(), 64); },
         {0, 0, 0}},
        {"tx_notif_carga", "JQWS0101.CFG", "NotificaCargaPDV",
         "<ns:NotificaCargaPDV><ACodLoja>15</ACodLoja><ANumPDV>4</ANumPDV><ASequencia>SEQ-9</ASequencia>"
         "<ADtaUnixProcessamento>1765584000</ADtaUnixProcessamento>" +
             trans + "</ns:NotificaCargaPDV>",
         [] { return PDVJQWS_tx_notif_carga(12, 3, 15, 4, "SEQ-9", "1765584000x"); },
         [](const char *s) { return PDVSAAS_tx_notif_carga(s, 12, 3, 15, 4, "SEQ-9", "1765584000x"); }, {0, 0, 0}},
        {"notifica_carga", "JQWS0101.CFG", "NotificaCargaPDV",
         "<ns:NotificaCargaPDV><ACodLoja>12</ACodLoja><ANumPDV>3</ANumPDV><ASequencia>SEQ-9</ASequencia>"
         "<ADtaUnixProcessamento>1765584000</ADtaUnixProcessamento>" +
             trans + "</ns:NotificaCargaPDV>",
         [] { return PDVJQWS_notifica_carga(12, 3, "SEQ-9", "1765584000"); },
         [](const char *s) { return PDVSAAS_notifica_carga(s, 12, 3, "SEQ-9", "1765584000"); }, {0, 0, 0}},
    };
}

// The one request of the call, checked for the export's path, action and Body, with or without the session.
void confere_pedido(const Exportacao &e, const char *sessao) {
    // Exactly one request per call; ASSERT stops before pedidos[0] is read from an empty list.
    const auto pedidos = servidor().pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    const pvtest::Pedido &p = pedidos[0];
    EXPECT_EQ(p.cabecalho("SOAPAction"), std::string("\"urn:halvern#") + e.operacao + "\"");
    EXPECT_EQ(RetaguardaSoap::corpo(p), e.corpo);
    // A null session and an empty one both go direct; only a non-empty one goes to the redirector,
    // carrying the session and the real service path in SAAS headers.
    if (sessao != nullptr && *sessao != '\0') {
        EXPECT_EQ(p.caminho, kRedirecionador);
        EXPECT_EQ(p.consulta, "sou_pdv=1");
        EXPECT_EQ(RetaguardaSoap::cabecalho_saas(p, "service_sessao_saas"), sessao);
        EXPECT_EQ(RetaguardaSoap::cabecalho_saas(p, "saas_service"), kCaminho);
    } else {
        EXPECT_EQ(p.alvo, kCaminho);
        // A direct request must carry no AuthenticationInfo anywhere in its raw body.
        EXPECT_EQ(p.corpo.find("AuthenticationInfo"), std::string::npos);
    }
}

TEST(Halvern, EveryExportSendsItsBodyInBothFormsWithItsOwnConfiguration) {
    Dados d;
    // The redirector answers only for a session it has opened, so the session-7 forms need this
    // first.
    servidor().abre_sessao("sessao-7");
    for (const Exportacao &e : exportacoes(d)) {
        SCOPED_TRACE(e.nome);
        so_o_arquivo(e.arquivo);
        // Lined up with codigos: index 0 is never passed, because form 0 calls jqws.
        const char *sessoes[3] = {nullptr, "sessao-7", ""};
        for (int forma = 0; forma < 3; ++forma) {
            if (e.codigos[forma] == kSemForma) continue;
            SCOPED_TRACE(forma);
            // Clears the requests of the previous form, so confere_pedido sees only this call's.
            servidor().limpa();
            const int rc = forma == 0 ? e.jqws() : e.saas(sessoes[forma]);
            EXPECT_EQ(rc, e.codigos[forma]);
            confere_pedido(e, sessoes[forma]);
        }
    }
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Halvern, TheInstallationMarkerAndTheThirdLayerNameTheFiles) {
    so_o_arquivo("JQWS0801.CFG");
    // With this marker the library looks for JQAA-named files, so the JQWS file left by
    // so_o_arquivo is not read and nothing is sent.
    grava("JQAASERV.TXT", "JQAA");
    // The address now stands in the other installation's file only.
    EXPECT_EQ(PDVJQWS_aviso(12, 3, 12, 3, 1, "x"), PDVJQWS_FALHA_HTTP);
    EXPECT_TRUE(servidor().pedidos().empty());
    configura("JQAA0801.CFG");
    EXPECT_EQ(PDVJQWS_aviso(12, 3, 12, 3, 1, "x"), 0);
    // Removing the marker sends the following calls, and later tests, back to the JQWS names.
    std::remove("JQAASERV.TXT");
    // Layers (8,0), (8,99) and (8,1) in that order: the HTTP version of the middle one is in force.
    so_o_arquivo("JQWS0801.CFG");
    grava("JQWS0899.CFG", "flags=1\n");
    servidor().limpa();
    EXPECT_EQ(PDVJQWS_aviso(12, 3, 12, 3, 1, "x"), 0);
    ASSERT_EQ(servidor().pedidos().size(), 1u);
    EXPECT_EQ(servidor().pedidos()[0].versao, "HTTP/1.0");
}

// ---- Replies and faults -------------------------------------------------------------------------------------------

struct Caso {
    const char *injecao;
    std::function<int(Dados &)> chama;
    int codigo;
};

// Each helper exercises one kind of reply: a plain value, a boolean, a document and a message.
int aviso(Dados &) { return PDVJQWS_aviso(12, 3, 12, 3, 1, "x"); }
int atividade(Dados &) { return PDVJQWS_notifica_atividade(0, 0, 12, 3); }
int pedido(Dados &d) { return PDVJQWS_pedido_consulta(12, 3, d.limpa(), 12, "P1"); }
int carga(Dados &d) { return PDVJQWS_valida_idcarga(12, 3, 12, 3, "841", "842", d.mensagem, 64); }

TEST(Respostas, RepliesAndFaultsGiveTheirCodes) {
    // Worked numbers: nok codes 20, 25 and 39 give 70, 75 and 89, that is 50 added; 40 falls to
    // RECUSADO and 3 to NAO_ENCONTRADO, while the login check maps a null code or 0 to
    // NAO_ENCONTRADO and 5 to RECUSADO; the "[]" cases with keys "XX", "BLOQUEADA" and "nenhuma"
    // rely on the server's own answers for those keys.
    const Caso casos[] = {
        {"[]", aviso, 0},
        {R"([{"tipo": "fault200"}])", aviso, PDVJQWS_FALHA_SOAP},
        {R"([{"tipo": "fault500"}])", aviso, PDVJQWS_FALHA_HTTP},
        {R"([{"tipo": "http404"}])", aviso, PDVJQWS_FALHA_HTTP},
        {R"([{"tipo": "fecha"}])", aviso, PDVJQWS_FALHA_HTTP},
        {R"([{"tipo": "truncado"}])", aviso, PDVJQWS_RESPOSTA_TRUNCADA},
        {R"([{"tipo": "sem_body"}])", aviso, PDVJQWS_RESPOSTA_TRUNCADA},
        {R"([{"tipo": "outra_raiz"}])", aviso, PDVJQWS_OUTRA_RAIZ},
        {R"([{"tipo": "resultado", "texto": "ok"}])", aviso, PDVJQWS_RESULTADO_INVALIDO},
        {R"([{"tipo": "retorno", "texto": "isto n\u00e3o \u00e9 XML"}])", aviso, PDVJQWS_RESPOSTA_INVALIDA},
        {R"([{"tipo": "outro_filho"}])", aviso, PDVJQWS_RESPOSTA_INVALIDA},
        {R"([{"tipo": "dois_returns", "primeiro": "lixo"}])", aviso, 0},
        {R"([{"tipo": "outro_prefixo"}])", aviso, 0},
        {R"([{"tipo": "base64"}])", aviso, 0},
        {R"([{"tipo": "nok", "codigo": 7, "msg": "recusado"}])", aviso, PDVJQWS_RECUSADO},
        {R"([{"tipo": "booleano", "texto": "1"}])", atividade, PDVJQWS_BOOLEANO_INVALIDO},
        {R"([{"tipo": "booleano", "texto": "false"}])", atividade, PDVJQWS_RECUSADO},
        {R"([{"tipo": "booleano", "texto": "false"}])",
         [](Dados &) { return PDVJQWS_tx_binmov(12, 3, "PK", 12, 3, "20261213", 1, "PK0", "D"); },
         PDVJQWS_MOVIMENTO_RECUSADO},
        {"[]", [](Dados &d) { return PDVJQWS_vasilhame_consulta(12, 3, d.limpa(), 12, "XX"); }, PDVJQWS_NAO_ENCONTRADO},
        {"[]", [](Dados &d) { return PDVJQWS_solicita_por_chave(12, 3, d.limpa(), 12, 1, "BLOQUEADA"); },
         PDVJQWS_CHAVE_BLOQUEADA},
        {"[]", [](Dados &d) { return PDVJQWS_solicita_por_chave(12, 3, d.limpa(), 12, 1, "nenhuma"); },
         PDVJQWS_NAO_ENCONTRADO},
        {R"([{"tipo": "nok", "codigo": 3}])", pedido, PDVJQWS_NAO_ENCONTRADO},
        {R"([{"tipo": "nok", "codigo": 20}])", pedido, 70},
        {R"([{"tipo": "nok", "codigo": 25}])", pedido, 75},
        {R"([{"tipo": "nok", "codigo": 39}])", pedido, 89},
        {R"([{"tipo": "nok", "codigo": 40}])", pedido, PDVJQWS_RECUSADO},
        {R"([{"tipo": "nok", "codigo": 4}])", aviso, PDVJQWS_RECUSADO},
        {R"([{"tipo": "nok", "codigo": null, "msg": null}])", carga, PDVJQWS_NAO_ENCONTRADO},
        {R"([{"tipo": "nok", "codigo": 0}])", carga, PDVJQWS_NAO_ENCONTRADO},
        {R"([{"tipo": "nok", "codigo": 5}])", carga, PDVJQWS_RECUSADO},
        {R"([{"tipo": "nok", "codigo": 3}])",
         [](Dados &d) { return PDVJQWS_vasilhame_consulta(12, 3, d.limpa(), 12, "CX01"); }, PDVJQWS_NAO_ENCONTRADO},
    };
    so_o_arquivo("JQWS0000.CFG");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.injecao);
        servidor().injeta(c.injecao);
        // Fresh Dados per case, so no reply handle or message carries over into the next case.
        Dados d;
        EXPECT_EQ(c.chama(d), c.codigo);
    }
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Respostas, ARefusalLeavesItsDocumentInTheHandleAndItsMessageCutInTheBuffer) {
    so_o_arquivo("JQWS0000.CFG");
    const std::string longa(300, 'm');
    // A 300-character refusal message, three times the buffer below.
    servidor().injeta(R"([{"tipo": "nok", "codigo": 7, "msg": ")" + longa + R"("}])");
    Dados d;
    char mensagem[100];
    EXPECT_EQ(PDVJQWS_voucher_consulta(12, 3, d.limpa(), "VT100", mensagem, sizeof mensagem), PDVJQWS_RECUSADO);
    // A 100-byte buffer holds 99 characters and the terminator.
    EXPECT_EQ(std::string(mensagem), longa.substr(0, 99));
    // The refusal's own document stays in the reply handle.
    ASSERT_NE(d.resposta, nullptr);
    EXPECT_EQ(ZXML_root_igual(&d.resposta, "VALE_TROCA"), 1);
    // The server's own refusal, accented as it sends it.
    EXPECT_EQ(PDVJQWS_voucher_consulta(12, 3, d.limpa(), "nenhum", mensagem, sizeof mensagem), PDVJQWS_RECUSADO);
    // The server's UTF-8 bytes reach the buffer unchanged.
    EXPECT_STREQ(mensagem, "Vale-troca n\xC3\xA3o encontrado");
    // A call that fails leaves the handle empty and the message emptied.
    servidor().injeta(R"([{"tipo": "fault200"}])");
    EXPECT_EQ(PDVJQWS_voucher_consulta(12, 3, d.limpa(), "VT100", mensagem, sizeof mensagem), PDVJQWS_FALHA_SOAP);
    EXPECT_EQ(d.resposta, nullptr);
    EXPECT_STREQ(mensagem, "");
    // The answer of a record request names its accented letters; they come back plain.
    EXPECT_EQ(PDVJQWS_solicita_por_chave(12, 3, d.limpa(), 12, 1, "7891000100103"), 0);
    Documento registro;
    // registro takes over the reply, and d.resposta is set to null so the Dados destructor does
    // not discard it a second time.
    registro.h = d.resposta;
    d.resposta = nullptr;
    EXPECT_EQ(registro.filho("DESCRICAO"), "Pao de acucar");
}

TEST(Respostas, ThePrizeFlagAndTheMessageOfThePrizeCheck) {
    so_o_arquivo("JQWS0501.CFG");
    struct Premio {
        const char *valor;
        int premio;
    };
    // The message is read on refusals only.
    const Premio casos[] = {{"150.5", 1}, {"99.99", 0}};
    for (const Premio &c : casos) {
        int premio = -1;
        // Prefilled so the check below shows that a successful call empties the message.
        char mensagem[32] = "sujo";
        EXPECT_EQ(PDVJQWS_premiacao(12, 3, 12, 3, 1, 1, c.valor, "", &premio, mensagem, sizeof mensagem), 0);
        EXPECT_EQ(premio, c.premio) << c.valor;
        EXPECT_STREQ(mensagem, "") << c.valor;
    }
    // A failed call leaves the message as it was; the flag is cleared first.
    servidor().injeta(R"([{"tipo": "fault200"}])");
    int premio = 1;
    char mensagem[32] = "anterior";
    EXPECT_EQ(PDVJQWS_premiacao(12, 3, 12, 3, 1, 1, "500", "", &premio, mensagem, sizeof mensagem), PDVJQWS_FALHA_SOAP);
    EXPECT_EQ(premio, 0);
    EXPECT_STREQ(mensagem, "anterior");
}

TEST(Respostas, TransportFailuresGiveTheirExceptionCodes) {
    // Nothing listens on that port.
    grava("JQWS0801.CFG", "endereco=127.0.0.1:" + std::to_string(pvtest::porta_livre()) + "\n");
    // The free port gives the connection code, while with no configuration at all the next call
    // gives FALHA_HTTP and logs the ZURL failure.
    EXPECT_EQ(PDVJQWS_aviso(12, 3, 12, 3, 1, "x"), PDVJQWS_FALHA_CONEXAO);
    // No configuration at all.
    std::remove("JQWS0801.CFG");
    EXPECT_EQ(PDVJQWS_aviso(12, 3, 12, 3, 1, "x"), PDVJQWS_FALHA_HTTP);
    EXPECT_TRUE(teste_retaguarda::log_tem("):13[falha em ZURL].")) << teste_retaguarda::log_inteiro();
}

TEST(Respostas, AnAnswerLaterThanTheTimeOutGivesThirty) {
    // The timeout of 3 is shorter than the 6-second delay injected next.
    so_o_arquivo("JQWS0801.CFG", "timeout=3\n");
    servidor().injeta(R"([{"tipo": "atraso", "segundos": 6}])");
    EXPECT_EQ(PDVJQWS_aviso(12, 3, 12, 3, 1, "x"), PDVJQWS_TIMEOUT);
}

TEST(Respostas, NullTextsAreRefusedBeforeAnythingIsSent) {
    so_o_arquivo("JQWS0000.CFG");
    Dados d;
    // Each entry is a call with one null text, all made before any check; none may reach the
    // server.
    const int codigos[] = {
        PDVJQWS_aviso(12, 3, 12, 3, 1, nullptr),
        PDVJQWS_recupmov(12, 3, d.limpa(), 12, 3, "20261213", nullptr),
        PDVJQWS_recupmov(12, 3, d.limpa(), 12, 3, nullptr, "1"),
        PDVJQWS_tx_2binmov(12, 3, nullptr, 12, 3, "20261213", "1", 0, "PK0", "D"),
        PDVJQWS_premiacao(12, 3, 12, 3, 1, 1, nullptr, "", nullptr, nullptr, 0),
        PDVJQWS_troca_senha(12, 3, 12, "101", nullptr, nullptr, 0),
        PDVJQWS_tx_notif_carga(12, 3, 12, 3, "S", nullptr),
        PDVSAAS_solicita_por_prefixo_chave(nullptr, 12, 3, d.limpa(), 12, 1, nullptr, "P"),
        PDVSAAS_voucher_consulta_por_prefixo(nullptr, 12, 3, d.limpa(), nullptr, nullptr, 0, "P"),
    };
    for (int c : codigos) EXPECT_EQ(c, PDVJQWS_ARGUMENTO_INVALIDO);
    // Prefixed codes that do not fit.
    EXPECT_EQ(PDVSAAS_solicita_por_prefixo_chave(nullptr, 12, 3, d.limpa(), 12, 1, std::string(40, 'k').c_str(),
                                                 "01234567890"),
              PDVJQWS_ARGUMENTO_INVALIDO);
    // A 50-character voucher code is refused even without a prefix, while 49 with an empty prefix
    // is sent below.
    EXPECT_EQ(PDVSAAS_voucher_consulta_por_prefixo(nullptr, 12, 3, d.limpa(), std::string(50, 'v').c_str(), nullptr,
                                                   0, nullptr),
              PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_TRUE(servidor().pedidos().empty());
    // An input document that cannot be written as text.
    ZXML vazio = nullptr;
    // An empty handle and a null handle pointer give the same code.
    EXPECT_EQ(PDVJQWS_tx_inventario(12, 3, &vazio), PDVJQWS_DOCUMENTO_INVALIDO);
    EXPECT_EQ(PDVJQWS_tx_inventario(12, 3, nullptr), PDVJQWS_DOCUMENTO_INVALIDO);
    EXPECT_TRUE(servidor().pedidos().empty());
    // A key of 40 characters with a prefix of 10 fits; a voucher code of 49 too.
    EXPECT_EQ(PDVSAAS_solicita_por_prefixo_chave(nullptr, 12, 3, d.limpa(), 12, 1, std::string(40, 'k').c_str(),
                                                 "0123456789"),
              PDVJQWS_NAO_ENCONTRADO);
    EXPECT_EQ(PDVSAAS_voucher_consulta_por_prefixo(nullptr, 12, 3, d.limpa(), std::string(49, 'v').c_str(), nullptr,
                                                   0, ""),
              PDVJQWS_RECUSADO);
    // Only the two calls that fit reached the server.
    EXPECT_EQ(servidor().pedidos().size(), 2u);
}

// ---- State kept by the back office --------------------------------------------------------------------------------

TEST(Estado, MovementsSentComeBackAndDocumentsReachTheHandle) {
    so_o_arquivo("JQWS0000.CFG");
    Dados d;
    // Nothing has been sent for COO 77 yet, so recovery is refused.
    EXPECT_EQ(PDVJQWS_recupmov(12, 3, d.limpa(), 12, 3, "20261214", "77"), PDVJQWS_RECUSADO);
    // The movement document carries store 12, terminal 3, date 20261214 and COO 77, which the
    // recovery at 843 then finds.
    EXPECT_EQ(PDVJQWS_tx_mov(12, 3, &d.movimento.h, d.limpa()), 0);
    Documento retorno;
    // swap hands the reply to retorno, which owns and releases it, and leaves d.resposta with
    // retorno's empty handle.
    std::swap(retorno.h, d.resposta);
    EXPECT_EQ(ZXML_root_igual(&retorno.h, "MOVIMENTO_RETORNO"), 1);
    EXPECT_EQ(retorno.filho("PROTOCOLO"), "1");
    EXPECT_EQ(retorno.filho("MSG"), "Movimento recebido \xC3\xA0s 10h");
    EXPECT_EQ(PDVJQWS_recupmov(12, 3, d.limpa(), 12, 3, "20261214", "77"), 0);
    Documento cupom;
    std::swap(cupom.h, d.resposta);
    EXPECT_EQ(cupom.filho("TOTAL"), "10.00");
    // A document reply that is no document leaves the handle empty.
    servidor().injeta(R"([{"tipo": "retorno", "texto": ""}])");
    // The reply is an empty text, not a document, so the handle must end up null.
    EXPECT_EQ(PDVJQWS_tx_mov(12, 3, &d.movimento.h, d.limpa()), PDVJQWS_RESPOSTA_INVALIDA);
    EXPECT_EQ(d.resposta, nullptr);
}

TEST(Estado, VoucherReservationsAndPasswords) {
    so_o_arquivo("JQWS0000.CFG");
    Dados d;
    char msg[64];
    // Reserves VT100, which the consulta then reports as EMPENHADO.
    EXPECT_EQ(PDVJQWS_voucher_empenha(12, 3, 12, 3, d.limpa(), "VT100", msg, sizeof msg), 0);
    EXPECT_EQ(PDVJQWS_voucher_consulta(12, 3, d.limpa(), "VT100", msg, sizeof msg), 0);
    Documento consulta;
    std::swap(consulta.h, d.resposta);
    EXPECT_EQ(consulta.filho("SITUACAO"), "EMPENHADO");
    // d.vale names VT100, so reserving it again through the document form is refused.
    EXPECT_EQ(PDVSAAS_voucher2_empenha(nullptr, 12, 3, &d.vale.h, d.limpa(), msg, sizeof msg), PDVJQWS_RECUSADO);
    EXPECT_STREQ(msg, "Vale-troca j\xC3\xA1 empenhado");
    EXPECT_EQ(PDVSAAS_voucher2_cancela_empenho(nullptr, 12, 3, &d.vale.h, d.limpa(), msg, sizeof msg), 0);
    // The document form has already cancelled the reservation, so cancelling by code finds none to
    // cancel.
    EXPECT_EQ(PDVJQWS_voucher_cancela_empenho(12, 3, 12, d.limpa(), "VT100", msg, sizeof msg), PDVJQWS_RECUSADO);

    EXPECT_EQ(PDVJQWS_troca_senha(12, 3, 12, "102", "nova", msg, sizeof msg), 0);
    // The same new password a second time is refused.
    EXPECT_EQ(PDVJQWS_troca_senha(12, 3, 12, "102", "nova", msg, sizeof msg), PDVJQWS_RECUSADO);
    EXPECT_STREQ(msg, "Senha inv\xC3\xA1lida: repetida ou vazia");
    EXPECT_EQ(PDVJQWS_consulta_login(12, 3, 12, 3, "999", 1, msg, sizeof msg), PDVJQWS_RECUSADO);
    EXPECT_STREQ(msg, "Funcion\xC3\xA1rio n\xC3\xA3o encontrado");
}

TEST(Estado, ThePasswordIsMaskedInTheRequestDump) {
    // opcoes=4 writes the request to the log; the check then finds the operation there but not the
    // new password.
    so_o_arquivo("JQWS0202.CFG", "opcoes=4\n");
    char msg[64];
    EXPECT_EQ(PDVJQWS_troca_senha(12, 3, 12, "101", "segredo-novo", msg, sizeof msg), 0);
    const std::string log = teste_retaguarda::log_inteiro();
    EXPECT_NE(log.find("TrocaSenha"), std::string::npos) << log;
    EXPECT_EQ(log.find("segredo-novo"), std::string::npos) << log;
}

// ---- Trace files ----------------------------------------------------------------------------------------------------

TEST(Rastros, SuccessfulRepliesAreTracedWhenTheServersOptionsAskForIt) {
    so_o_arquivo("JQWS0000.CFG", "opcoes=8\n");
    Dados d;
    char msg[64];
    struct Rastro {
        std::function<int()> chama;
        int codigo;
        const char *arquivo;
    };
    // Worked names: tx_mov numbers its traces movDB001 and movDB002; a record request names its
    // trace by the file code in two digits, pesq05 and pesq17; a code-69 reply is still traced,
    // while a code-50 reply leaves no pesq18.XML; tx_2binmov and aviso write none.
    const Rastro casos[] = {
        {[&] { return PDVJQWS_tx_2binmov(12, 3, "PK", 12, 3, "20261213", "5", 1, "PK0", "D"); }, 0, nullptr},
        {[&] { return PDVJQWS_recupmov(12, 3, d.limpa(), 12, 3, "20261213", "5"); }, 0, "recupmov.XML"},
        {[&] { return PDVJQWS_tx_mov(12, 3, &d.movimento.h, d.limpa()); }, 0, "movDB001.XML"},
        {[&] { return PDVJQWS_tx_mov(12, 3, &d.movimento.h, d.limpa()); }, 0, "movDB002.XML"},
        {[&] { return PDVJQWS_solicita_por_chave(12, 3, d.limpa(), 12, 5, "7891000100103"); }, 0, "pesq05.XML"},
        {[&] { return PDVJQWS_solicita_por_chave(12, 3, d.limpa(), 12, 17, "BLOQUEADA"); }, 69, "pesq17.XML"},
        {[&] { return PDVJQWS_solicita_por_chave(12, 3, d.limpa(), 12, 18, "nenhuma"); }, 50, nullptr},
        {[&] { return PDVJQWS_pedido_consulta(12, 3, d.limpa(), 12, "P1"); }, 0, "pedido.XML"},
        {[&] { return PDVJQWS_vasilhame_consulta(12, 3, d.limpa(), 12, "CX01"); }, 0, "vasi.XML"},
        {[&] { return PDVJQWS_voucher_consulta(12, 3, d.limpa(), "VT100", msg, 64); }, 0, "voucher0.XML"},
        {[&] { return PDVJQWS_voucher_empenha(12, 3, 12, 3, d.limpa(), "VT100", msg, 64); }, 0, "voucher1.XML"},
        {[&] { return PDVSAAS_voucher2_cancela_empenho(nullptr, 12, 3, &d.vale.h, d.limpa(), msg, 64); }, 0,
         "voucher2.XML"},
        {[&] { return PDVJQWS_aviso(12, 3, 12, 3, 1, "x"); }, 0, nullptr},
    };
    for (const Rastro &c : casos) {
        EXPECT_EQ(c.chama(), c.codigo);
        if (c.arquivo != nullptr) {
            EXPECT_TRUE(existe(c.arquivo)) << c.arquivo;
            // Each trace is removed once seen, so the check after the loop proves that no later
            // call wrote it again.
            std::remove(c.arquivo);
        }
    }
    // Only two tx_mov calls were made, so movDB003.XML must not exist.
    for (const char *arquivo : {"pesq18.XML", "recupmov.XML", "pedido.XML", "movDB003.XML"}) {
        EXPECT_FALSE(existe(arquivo)) << arquivo;
    }
    // The options in force are the server's: the library's own word does not ask for traces by itself.
    so_o_arquivo("JQWS0000.CFG", "opcoes=0\n");
    // The library's own word is set to 8 while the server's file says 0; no trace must follow.
    PDVJQWS_log_opcoes = 8;
    EXPECT_EQ(PDVJQWS_vasilhame_consulta(12, 3, d.limpa(), 12, "CX01"), 0);
    EXPECT_FALSE(existe("vasi.XML"));
}

// ---- Threads ---------------------------------------------------------------------------------------------------------

TEST(Concorrencia, EightThreadsCallAtOnce) {
    so_o_arquivo("JQWS0000.CFG", "opcoes=8\n");
    constexpr int kThreads = 8;
    constexpr int kChamadas = 4;
    std::vector<int> resultados(kThreads * kChamadas, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread owns its movement document and writes only its own slots t*kChamadas to
        // t*kChamadas+3, so no two threads write one element.
        threads.emplace_back([t, &resultados] {
            Documento movimento("<MOVIMENTO><PDV>" + std::to_string(t) + "</PDV></MOVIMENTO>");
            for (int i = 0; i < kChamadas; ++i) {
                ZXML resposta = nullptr;
                // Even calls send a notice and odd calls send a movement: 2 movements per thread,
                // 16 in all.
                resultados[t * kChamadas + i] = i % 2 == 0 ? PDVJQWS_aviso(12, t, 12, t, i, "paralelo")
                                                           : PDVJQWS_tx_mov(12, t, &movimento.h, &resposta);
                ZXML_descarta(&resposta);
            }
        });
    }
    for (std::thread &t : threads) t.join();
    for (size_t i = 0; i < resultados.size(); ++i) EXPECT_EQ(resultados[i], 0) << i;
    // 32 calls, one request each.
    EXPECT_EQ(servidor().pedidos().size(), static_cast<size_t>(kThreads * kChamadas));
    // Each movement reply has a trace number of its own.
    for (int n = 1; n <= kThreads * kChamadas / 2; ++n) {
        char nome[16];
        // "movDB016.XML" is 12 characters, so it fits the 16-byte buffer with its terminator.
        std::snprintf(nome, sizeof nome, "movDB%03d.XML", n);
        EXPECT_TRUE(existe(nome)) << nome;
    }
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

}  // namespace

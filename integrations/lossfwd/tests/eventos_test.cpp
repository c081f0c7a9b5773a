// The event mapping that the GateCash calls and the Intelbras messages share: which call, which values, their
// defaults and scaling, as the call's log line and the message show them; and the Intelbras link text.
#include <gtest/gtest.h>

#include <string>

#include "perdas_teste.h"
#include "textos.h"

namespace {

using lossfwd::Evento;
using lossfwd::ValoresEvento;

// Holds the mapping's return code together with the values it filled in.
struct Mapeado {
    int resultado;
    ValoresEvento v;
};

// Both trees are destroyed before returning, and the callers read only the returned values after
// that.
Mapeado mapeia(unsigned acao, const std::string &cab, const std::string &arg) {
    ZJSON *c = perdas::json(cab);
    ZJSON *a = perdas::json(arg);
    Mapeado m;
    m.resultado = lossfwd::mapeia_evento(c, acao, a, &m.v);
    ZJSON_destroi(c);
    ZJSON_destroi(a);
    return m;
}

// The item argument shows the scaling. "1500" becomes 15.00, "399" becomes 3.99 and "2.5" becomes
// 2.500. PosItem 0 becomes position 1. The 13-digit code appears with its last digit dropped. The
// Intelbras messages keep the exact spacing of each format, double spaces included.
TEST(Eventos, ChamadaValoresEMensagemDeCadaAcao) {
    // The header gives the operator 345 with name ANA and the coupon number 123 that appear in the
    // lines below.
    const std::string cab = perdas::cabecalho();
    const std::string item =
        "{\"PosItem\":0,\"Codigo\":\"7891234567890\",\"Descricao\":\"ARROZ\",\"Quantidade\":\"2.5\","
        "\"ValorUnitario\":\"399\",\"ValorTotal\":\"1500\",\"ValorDesconto\":\"50\",\"Complemento\":\"ABCDEFG\"}";
    const struct {
        unsigned acao;
        std::string arg;
        int slot;
        const char *linha;     // the GateCash line, without the result
        const char *mensagem;  // the Intelbras message, without the separator
    } casos[] = {
        {ZPPERDAS_ACAO_ABERT_CAIXA, "{}", 2, "GATECASH_AbrePdv(345-ANA)=", "AbrePdv func:345-ANA "},
        {ZPPERDAS_ACAO_FECHA_CAIXA, "{}", 14, "GATECASH_FechaPdv()=", "FechaPdv"},
        {ZPPERDAS_ACAO_FUNDO_CAIXA, item, 25, "GATECASH_Suprimento(ABCDEFG,,15.00)=",
         "Suprimento: ABCDEFG -  valor:15.00"},
        {ZPPERDAS_ACAO_SANGR_CAIXA, item, 24, "GATECASH_Sangria(ABCDEFG,15.00)=", "Sangria: ABCDEFG valor:15.00"},
        // The checkout event's complement is cut to 4 characters.
        {ZPPERDAS_ACAO_EVENTO_PDV, item, 23, "GATECASH_Operacao(ABCD,,15.00)=", "Operacao: ABCD -  valor:15.00"},
        {ZPPERDAS_ACAO_ABERT_CUPOM, "{}", 0, "GATECASH_AbreCupom(123)=", "AbreCupom: coo:123"},
        {ZPPERDAS_ACAO_FECHA_CUPOM, "{}", 13, "GATECASH_FechaDocumento()=", "FechaDocumento"},
        {ZPPERDAS_ACAO_CANC_CUPOM, "{}", 3, "GATECASH_CancelaCupom()=", "CancelaCupom"},
        {ZPPERDAS_ACAO_CANC_VENDA, "{}", 4, "GATECASH_CancelaCupomEx(123)=", "CancelaCupomEx coo:123"},
        {ZPPERDAS_ACAO_IDENT_CLIENTE, "{\"Codigo\":123}", 18, "GATECASH_InformaCliente(123)=", "Cliente :123 "},
        // A coupon discount negated, the change not.
        {ZPPERDAS_ACAO_DESC_CUPOM, item, 10, "GATECASH_DiferencaCupom(-15.00)=", "DiferencaCupom: -15.00"},
        {ZPPERDAS_ACAO_TROCO, item, 10, "GATECASH_DiferencaCupom(15.00)=", "DiferencaCupom: 15.00"},
        {ZPPERDAS_ACAO_CANC_ITEM, "{\"PosItem\":3}", 5, "GATECASH_CancelaItem(4)=", "CancelaItem: 00004"},
        {ZPPERDAS_ACAO_INCLUSAO_ITEM, item, 26,
         "GATECASH_VendeItem(p=1,789123456789,\"ARROZ\",q=2.500,v=3.99,coo=123)=",
         "Item: 1 - 789123456789 - ARROZ qtd:2.500 valor:3.99"},
        {ZPPERDAS_ACAO_CONSULTA_ITEM, item, 9, "GATECASH_ConsultaProduto(789123456789,ARROZ,3.99)=",
         "ConsultaProduto: 789123456789 - ARROZ valor:3.99"},
        {ZPPERDAS_ACAO_DESC_ITEM, item, 11, "GATECASH_DiferencaItem(1,-0.50)=", "DiferencaItem: 1 diferenca:-0.50"},
        {ZPPERDAS_ACAO_PAGAMENTO, "{\"Descricao\":\"DINHEIRO\",\"ValorTotal\":2000}", 16,
         "GATECASH_FormaPagamento(DINHEIRO,,20.00)=", "FormaPagamento: DINHEIRO -  valor: 20.00"},
        {ZPPERDAS_ACAO_ABERT_GAVETA, "{}", 17, "GATECASH_Gaveta(1)=", "Gaveta aberta: 1"},
    };
    // Each action is checked three ways: the slot it maps to, the GateCash log line and the
    // Intelbras message built from the same values.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        const Mapeado m = mapeia(c.acao, cab, c.arg);
        // A failed ASSERT returns from the test body, so the remaining cases are skipped rather
        // than read from unmapped values.
        ASSERT_EQ(m.resultado, 0);
        EXPECT_EQ(m.v.slot, c.slot);
        EXPECT_EQ(lossfwd::linha_do_evento("GATECASH", m.v), c.linha);
        EXPECT_EQ(lossfwd::mensagem_intelbras(m.v), c.mensagem);
    }
}

// Every value missing: the defaults of the mapping.
TEST(Eventos, ValoresPadraoSemCampos) {
    // The defaults are shown in the table. A missing operator number or name leaves that side of
    // "345-ANA" empty, a missing coupon number is 0, a missing PosItem gives position 1, and a
    // missing code is 0 in an item but empty for a customer.
    const struct {
        unsigned acao;
        const char *cab;
        const char *linha;
        const char *mensagem;
    } casos[] = {
        {ZPPERDAS_ACAO_ABERT_CAIXA, "{\"Operador\":345}", "GATECASH_AbrePdv(345-)=", "AbrePdv func:345- "},
        {ZPPERDAS_ACAO_ABERT_CAIXA, "{\"NomeOperador\":\"ANA\"}", "GATECASH_AbrePdv(-ANA)=", "AbrePdv func:-ANA "},
        {ZPPERDAS_ACAO_FUNDO_CAIXA, "{}", "GATECASH_Suprimento(,,0.00)=", "Suprimento:  -  valor:0.00"},
        {ZPPERDAS_ACAO_ABERT_CUPOM, "{}", "GATECASH_AbreCupom(0)=", "AbreCupom: coo:0"},
        {ZPPERDAS_ACAO_IDENT_CLIENTE, "{}", "GATECASH_InformaCliente()=", "Cliente : "},
        {ZPPERDAS_ACAO_CANC_ITEM, "{}", "GATECASH_CancelaItem(1)=", "CancelaItem: 00001"},
        {ZPPERDAS_ACAO_INCLUSAO_ITEM, "{}", "GATECASH_VendeItem(p=1,0,\"\",q=0.000,v=0.00,coo=0)=",
         "Item: 1 - 0 -  qtd:0.000 valor:0.00"},
        {ZPPERDAS_ACAO_CONSULTA_ITEM, "{}", "GATECASH_ConsultaProduto(0,,0.00)=", "ConsultaProduto: 0 -  valor:0.00"},
        {ZPPERDAS_ACAO_TROCO, "{}", "GATECASH_DiferencaCupom(0.00)=", "DiferencaCupom: 0.00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.linha);
        const Mapeado m = mapeia(c.acao, c.cab, "{}");
        ASSERT_EQ(m.resultado, 0);
        EXPECT_EQ(lossfwd::linha_do_evento("GATECASH", m.v), c.linha);
        EXPECT_EQ(lossfwd::mensagem_intelbras(m.v), c.mensagem);
    }
}

// Actions 5, 6, 14 and 30 succeed but produce no event and no message, and the rest of the
// unmapped set returns 6. Action 30 also falls in the range 24 and up, so testing sem_chamada
// first is what keeps it at 0.
TEST(Eventos, AcoesSemChamadaOuSemMapa) {
    for (unsigned acao = 0; acao <= 40; ++acao) {
        const Mapeado m = mapeia(acao, "{}", "{}");
        SCOPED_TRACE(acao);
        const bool sem_chamada = acao == 5 || acao == 6 || acao == 14 || acao == 30;
        const bool sem_mapa = acao == 0 || acao == 15 || acao == 20 || acao >= 24;
        if (sem_chamada) {
            EXPECT_EQ(m.resultado, 0);
            EXPECT_EQ(m.v.evento, Evento::Nenhum);
            EXPECT_EQ(lossfwd::mensagem_intelbras(m.v), "");
        } else if (sem_mapa) {
            EXPECT_EQ(m.resultado, 6);
        } else {
            EXPECT_EQ(m.resultado, 0);
            EXPECT_NE(m.v.evento, Evento::Nenhum);
        }
    }
    ValoresEvento v;
    ZJSON *o = perdas::json("{}");
    // A null header or a null argument is refused with 9 before any action is looked at.
    EXPECT_EQ(lossfwd::mapeia_evento(nullptr, 1, o, &v), 9);
    EXPECT_EQ(lossfwd::mapeia_evento(o, 1, nullptr, &v), 9);
    ZJSON_destroi(o);
}

// The first character of the text is the separator, and the four fields after it are the remote
// address, remote port, local address and local port. A port keeps its leading digits and wraps at
// 65536, so 70000 becomes 4464 and 65536 becomes 0. "x5" has no leading digit and gives 0. Missing
// fields stay empty or 0, and an empty text leaves the separator '\0'.
TEST(Eventos, TextoDoLinkIntelbras) {
    const std::string quarenta(40, '7');
    const struct {
        const char *texto;
        char separador;
        std::string remoto;
        unsigned porta_remota;
        std::string local;
        unsigned porta_local;
    } casos[] = {
        {"|192.168.0.10|9000|192.168.0.20|9001", '|', "192.168.0.10", 9000, "192.168.0.20", 9001},
        {";10.0.0.1;70000;10.0.0.2;65536", ';', "10.0.0.1", 4464, "10.0.0.2", 0},
        {"|a|1234567890123456789012345|b|x5", '|', "a", 33045, "b", 0},
        {"|1.2.3.4|80", '|', "1.2.3.4", 80, "", 0},
        {"|", '|', "", 0, "", 0},
        {"", '\0', "", 0, "", 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const lossfwd::ConfigIntelbras k = lossfwd::le_config_intelbras(c.texto);
        EXPECT_EQ(k.separador, c.separador);
        EXPECT_EQ(k.remoto, c.remoto);
        EXPECT_EQ(k.porta_remota, c.porta_remota);
        EXPECT_EQ(k.local, c.local);
        EXPECT_EQ(k.porta_local, c.porta_local);
    }
    // An address of 40 characters keeps its first 29, and the fields after it are still read.
    const std::string longo = "|" + quarenta + "|9000|127.0.0.2|9001";
    const lossfwd::ConfigIntelbras k = lossfwd::le_config_intelbras(longo.c_str());
    EXPECT_EQ(k.remoto, std::string(29, '7'));
    EXPECT_EQ(k.porta_remota, 9000u);
    EXPECT_EQ(k.local, "127.0.0.2");
    EXPECT_EQ(k.porta_local, 9001u);
    // A null text is read like an empty one and leaves the separator '\0'.
    EXPECT_EQ(lossfwd::le_config_intelbras(nullptr).separador, '\0');
}

}  // namespace

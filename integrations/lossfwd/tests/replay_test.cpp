// A whole checkout replayed through the exports with the four back ends configured together: the cash register
// opened, a coupon with two items (entry mode 3, quantity 1.500), an item discount and an item cancellation, a
// coupon discount, a payment of class 13 and its change, the coupon closed, the drawer, the register closed and
// the end. Every datagram byte for byte (the first one the record of checkout 12's opening by operator 345,
// ANA, with 15000 and ABERTURA), the GateCash and TopCash journals, the Intelbras bytes up to "Finaliza", the
// TopCash dump files, and the log by option bits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "perdas_teste.h"
#include "pvtest_conteudo.h"
#include "pvtest_receptores.h"

namespace {

using ::testing::ElementsAreArray;

// NumOperacao "4711" comes back as the operation field of every record and as A of the coupon
// actions. It is also the coo that GateCash and Intelbras see.
const char *const kCabecalho = "{\"NumPDV\":12,\"Operador\":345,\"NomeOperador\":\"ANA\",\"NumOperacao\":\"4711\"}";
// Values are cents written as strings, and the quantity has three decimals. ModoCodigo 3 becomes
// "099" with "SELECAO EM LISTA" in the record and 3 in the TopCash call, and Pesado reaches
// TopCash's last argument. GateCash and Intelbras receive only the code's first 12 digits, and
// their item number is PosItem + 1.
const char *const kLeite =
    "{\"PosItem\":0,\"Codigo\":\"7891000100103\",\"Descricao\":\"LEITE INTEGRAL 1L\",\"Quantidade\":\"1.500\","
    "\"Unidade\":\"UN\",\"ValorUnitario\":\"459\",\"ValorTotal\":\"689\",\"ModoCodigo\":3,\"Pesado\":0}";
// The 7-digit code is zero-padded to 13 in the record's A field but reaches the plug-ins as given.
const char *const kBanana =
    "{\"PosItem\":1,\"Codigo\":\"2000012\",\"Descricao\":\"BANANA PRATA\",\"Quantidade\":\"1.500\","
    "\"Unidade\":\"KG\",\"ValorUnitario\":\"599\",\"ValorTotal\":\"899\",\"ModoCodigo\":3,\"Pesado\":1}";

// The code is the integer argument of the export; only the drawer uses it, with 1.
struct Passo {
    unsigned acao;
    int codigo;
    const char *argumento;
};

// Twelve steps, each expected to return 0 with all four back ends answering. The order is kept by
// every expected list below.
const Passo kVenda[] = {
    {ZPPERDAS_ACAO_ABERT_CAIXA, 0, "{\"ValorTotal\":\"15000\",\"Complemento\":\"ABERTURA\"}"},
    {ZPPERDAS_ACAO_ABERT_CUPOM, 0, "{}"},
    {ZPPERDAS_ACAO_INCLUSAO_ITEM, 0, kLeite},
    {ZPPERDAS_ACAO_INCLUSAO_ITEM, 0, kBanana},
    {ZPPERDAS_ACAO_DESC_ITEM, 0,
     "{\"PosItem\":1,\"Codigo\":\"2000012\",\"Descricao\":\"BANANA PRATA\",\"Unidade\":\"KG\","
     "\"ValorDesconto\":\"100\"}"},
    {ZPPERDAS_ACAO_CANC_ITEM, 0, kLeite},
    {ZPPERDAS_ACAO_DESC_CUPOM, 0, "{\"ValorTotal\":\"50\",\"ValorDesconto\":\"50\"}"},
    {ZPPERDAS_ACAO_PAGAMENTO, 0, "{\"ClassePagto\":13,\"Descricao\":\"DINHEIRO\",\"ValorTotal\":\"1000\"}"},
    {ZPPERDAS_ACAO_TROCO, 0, "{\"ClassePagto\":13,\"Complemento\":\"TROCO\",\"ValorTotal\":\"251\"}"},
    {ZPPERDAS_ACAO_FECHA_CUPOM, 0, "{\"ValorTotal\":\"749\"}"},
    {ZPPERDAS_ACAO_ABERT_GAVETA, 1, "{}"},
    {ZPPERDAS_ACAO_FECHA_CAIXA, 0, "{\"ValorTotal\":\"15749\",\"Complemento\":\"FIM\"}"},
};

// The text must not be longer than the width, since the blank count is an unsigned difference.
std::string esq(const std::string &t, size_t largura) { return t + std::string(largura - t.size(), ' '); }

// A record from its fields (checkout, action code, A, B, quantity, unit, value 1, value 2, operation, entry mode,
// text), each given at its full width but B and the text, which are padded here.
std::string registro(const std::string &codigo, const std::string &a, const std::string &b,
                     const std::string &quantidade, const std::string &unidade, const std::string &v1,
                     const std::string &v2, const std::string &modo = "   ", const std::string &texto = "") {
    // The checkout and the operation are fixed here because every step shares kCabecalho.
    return "000012" + codigo + a + esq(b, 25) + quantidade + unidade + v1 + v2 + "0000000004711" + modo +
           esq(texto, 44);
}

const std::string kZero8 = "00000000";
const std::string kZero10 = "0000000000";

// One datagram per step, in order. The coupon discount carries ValorTotal 50 in value 2, and the
// change carries "TROCO TOTAL" in B although it was given Complemento "TROCO". Class 13 gives A 99
// with Descricao in B, and the cancellation has neither an entry mode nor a text.
std::vector<std::string> datagramas_esperados() {
    return {
        registro("001001", "0000000000345", "ANA", kZero8, "  ", kZero10, "0000015000", "   ", "ABERTURA"),
        registro("002001", "0000000004711", "ANA", kZero8, "  ", kZero10, kZero10),
        registro("003004", "7891000100103", "LEITE INTEGRAL 1L", "00001500", "UN", "0000000459", "0000000689", "099",
                 "SELECAO EM LISTA"),
        registro("003004", "0000002000012", "BANANA PRATA", "00001500", "KG", "0000000599", "0000000899", "099",
                 "SELECAO EM LISTA"),
        registro("003006", "0000002000012", "BANANA PRATA", kZero8, "KG", "0000000100", kZero10),
        registro("003003", "7891000100103", "LEITE INTEGRAL 1L", "00001500", "UN", "0000000459", "0000000689"),
        registro("002006", "0000000004711", "ANA", kZero8, "  ", kZero10, "0000000050"),
        registro("004001", "0000000000099", "DINHEIRO", kZero8, "  ", kZero10, "0000001000"),
        registro("004002", "0000000000099", "TROCO TOTAL", kZero8, "  ", kZero10, "0000000251"),
        registro("002002", "0000000004711", "ANA", kZero8, "  ", kZero10, "0000000749"),
        registro("005001", "0000000000001", "", kZero8, "  ", kZero10, kZero10),
        registro("001002", "0000000000345", "ANA", kZero8, "  ", kZero10, "0000015749", "   ", "FIM"),
    };
}

// Fourteen lines: the start, the twelve steps and the end. Cents become two decimals (459 becomes
// 4.59), the item discount of 100 becomes -1.00 and the coupon discount of 50 becomes -0.50. The
// change of 251 is sent as DiferencaCupom(2.51), and the start takes the endereco of
// "ZPPERD02.CFG" and checkout 12.
const char *const kGateCash[] = {
    "GATECASH_InicializaEx(\".\",\"gc.loja:7000\",12)=0",
    "GATECASH_AbrePdv(\"345-ANA\")=0",
    "GATECASH_AbreCupom(4711)=0",
    "GATECASH_VendeItem(1,\"789100010010\",\"LEITE INTEGRAL 1L\",1.50,4.59,4711)=0",
    "GATECASH_VendeItem(2,\"2000012\",\"BANANA PRATA\",1.50,5.99,4711)=0",
    "GATECASH_DiferencaItem(2,-1.00)=0",
    "GATECASH_CancelaItem(1)=0",
    "GATECASH_DiferencaCupom(-0.50)=0",
    "GATECASH_FormaPagamento(\"DINHEIRO\",\"\",10.00)=0",
    "GATECASH_DiferencaCupom(2.51)=0",
    "GATECASH_FechaDocumento()=0",
    "GATECASH_Gaveta(1)=0",
    "GATECASH_FechaPdv()=0",
    "GATECASH_Finaliza()=0",
};

const char *const kTopCash[] = {
    "TOPCASH_Inicializacao(\"10.1.1.1\",9300,12)=1",
    "TOPCASH_AberturaCaixa(\"345\",\"ANA\",150.00)=0",
    "TOPCASH_AberturaCupom(\"4711\",\"ANA\")=0",
    "TOPCASH_InclusaoItem(\"7891000100103\",\"LEITE INTEGRAL 1L\",1.50,\"UN\",4.59,6.89,3,0)=0",
    "TOPCASH_InclusaoItem(\"2000012\",\"BANANA PRATA\",1.50,\"KG\",5.99,8.99,3,1)=0",
    "TOPCASH_DescontoItem(\"2000012\",\"BANANA PRATA\",\"KG\",1.00)=0",
    "TOPCASH_CancelamentoItem(\"7891000100103\",\"LEITE INTEGRAL 1L\",1.50,\"UN\",4.59,6.89)=0",
    "TOPCASH_DescontoCupom(\"4711\",\"ANA\",0.00,0.50)=0",
    "TOPCASH_Pagamento(13,\"DINHEIRO\",10.00)=0",
    "TOPCASH_Troco(13,\"TROCO\",2.51)=0",
    "TOPCASH_FechamentoCupom(\"4711\",\"ANA\",7.49)=0",
    "TOPCASH_AberturaGaveta()=0",
    "TOPCASH_FechamentoCaixa(\"345\",\"ANA\",157.49)=0",
    "TOPCASH_Finalizacao()=1",
};

// The bytes read from the Intelbras connection, each message ended by "|", up to "Finaliza".
const char *const kIntelbras =
    "AbrePdv func:345-ANA |AbreCupom: coo:4711|"
    "Item: 1 - 789100010010 - LEITE INTEGRAL 1L qtd:1.500 valor:4.59|"
    "Item: 2 - 2000012 - BANANA PRATA qtd:1.500 valor:5.99|DiferencaItem: 2 diferenca:-1.00|CancelaItem: 00001|"
    "DiferencaCupom: -0.50|FormaPagamento: DINHEIRO -  valor: 10.00|DiferencaCupom: 2.51|FechaDocumento|"
    "Gaveta aberta: 1|FechaPdv|Finaliza|";

// Counts the lines that contain the text. The exact counts further down use std::count instead, to
// tell "=0" from "=0.".
size_t conta(const std::vector<std::string> &log, const std::string &texto) {
    size_t n = 0;
    for (const auto &l : log) n += l.find(texto) != std::string::npos ? 1 : 0;
    return n;
}

// The parameter is the value written as OPCOES_LOG.
class Replay : public ::testing::TestWithParam<int> {};

TEST_P(Replay, QuatroIntegracoesJuntas) {
    const int bits = GetParam();
    pvtest::Simulado gc = perdas::gatecash();
    pvtest::Simulado tc = perdas::topcash();
    // Both plug-ins must be built and loaded before the forwarder starts.
    ASSERT_TRUE(gc.carregado());
    ASSERT_TRUE(tc.carregado());
    pvtest::ReceptorUdp udp("127.0.43.3");
    pvtest::ReceptorTcp intelbras("127.0.43.1");
    // A free port on a third address becomes the local end of the Intelbras link, and the
    // receiver's origem checks it below.
    const int porta_local = pvtest::porta_livre_em("127.0.43.2");
    // All four types are listed in the four slots, and OPCOES_LOG is the file's last line, with no
    // line feed.
    perdas::configura("ZPPERD00.CFG", "TIPO01=1\nTIPO02=2\nTIPO03=3\nTIPO04=4\nOPCOES_LOG=" + std::to_string(bits));
    perdas::configura("ZPPERD01.CFG", "endereco=127.0.43.3\nporta=" + std::to_string(udp.porta()) + "\n");
    perdas::configura("ZPPERD02.CFG", "endereco=gc.loja:7000\n");
    perdas::configura("ZPPERD04.CFG", "LBA=10.1.1.1\nLBP=9300\n");

    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    const std::string link =
        "|127.0.43.1|" + std::to_string(intelbras.porta()) + "|127.0.43.2|" + std::to_string(porta_local);
    // The link text is "|remote address|port|local address|port", and the count returned matches
    // the four configured types.
    EXPECT_EQ(ZPPERDAS_salva_configuracao(link.c_str()), 4);
    for (const Passo &p : kVenda) EXPECT_EQ(perdas::acao(p.acao, kCabecalho, p.argumento, p.codigo), 0) << p.acao;

    EXPECT_THAT(udp.datagramas(), ElementsAreArray(datagramas_esperados()));
    // Read before the end, while the plug-in still holds the sale. The difference 2.01 is -0.50 +
    // 2.51, and the cancelled first item stays listed.
    EXPECT_EQ(gc.estado(),
              "inicializado=1 caixa=12 endereco=gc.loja:7000 pdv=0 operador=345-ANA cupom=0 coo=4711 "
              "itens=<1:789100010010:1.500:4.59:0.00:cancelado 2:2000012:1.500:5.99:-1.00> "
              "pagamentos=<DINHEIRO:10.00> diferenca=2.01 gavetas=1");
    // The end is what adds the Finaliza lines to both journals and the Intelbras bytes.
    EXPECT_EQ(ZPPERDAS_termina(), 0);

    EXPECT_THAT(perdas::linhas(gc.diario()), ElementsAreArray(kGateCash));
    EXPECT_THAT(perdas::linhas(tc.diario()), ElementsAreArray(kTopCash));
    ASSERT_TRUE(intelbras.aceita());
    EXPECT_EQ(intelbras.origem(), "127.0.43.2:" + std::to_string(porta_local));
    EXPECT_EQ(intelbras.le(std::string(kIntelbras).size()), kIntelbras);
    // No second connection waits behind the accepted one.
    EXPECT_FALSE(intelbras.conexao_pendente());

    // The second item overwrote the first one's files.
    EXPECT_EQ(pvtest::conteudo("ztopcash_cab_17_0.json"),
              "{\n\t \"NumPDV\": 12\n\t,\"Operador\": 345\n\t,\"NomeOperador\": \"ANA\"\n\t,"
              "\"NumOperacao\": \"4711\"\n\t}");
    // The file names carry the action number and the code argument. Action 17 is the item
    // inclusion (003004 in the record test's table), so the banana's PosItem 1 replaced the milk's
    // file, and 23_1 is the drawer with code 1.
    EXPECT_EQ(pvtest::conteudo("ztopcash_arg_17_0.json").substr(0, 19), "{\n\t \"PosItem\": 1\n\t,");
    EXPECT_EQ(pvtest::conteudo("ztopcash_arg_23_1.json"), "{}");

    // TopCash writes whatever the bits; bit 0 the core's lines, bit 1 those of the other back ends.
    const auto log = perdas::log();
    // TopCash logs its twelve actions whatever the bits, including 0.
    EXPECT_EQ(conta(log, "[ZTCASH] ZTOPCASH_trata_e_envia_acao():r=0"), 12u);
    EXPECT_EQ(conta(log, "Intelbras: [|] remoto 127.0.43.1:"), 1u);
    // Bit 0 adds the core's lines, one per step and one each for the start and the end.
    EXPECT_EQ(conta(log, "trata_e_envia()=0."), (bits & 1) != 0 ? 12u : 0u);
    EXPECT_EQ(conta(log, "ZPPERDAS_termina()."), (bits & 1) != 0 ? 1u : 0u);
    EXPECT_EQ(conta(log, "inicia()=0."), (bits & 1) != 0 ? 1u : 0u);
    // Bit 1 adds each back end's own lines, such as one UDP line per step.
    EXPECT_EQ(conta(log, "trata_e_envia_acao(1):UDP[127.0.43.3:"), (bits & 2) != 0 ? 12u : 0u);
    EXPECT_EQ(conta(log, "GATECASH_VendeItem(p=2,2000012,\"BANANA PRATA\",q=1.500,v=5.99,coo=4711)=0."),
              (bits & 2) != 0 ? 1u : 0u);
    EXPECT_EQ(conta(log, "ZINTELBRAS_FechaDocumento()=0."), (bits & 2) != 0 ? 1u : 0u);
    // Exact matches: the undotted finalisation line comes with bit 1 and the dotted one with bit
    // 0, so each bit can be checked alone.
    EXPECT_EQ(std::count(log.begin(), log.end(), "ZINTBL_finaliza()=0"), (bits & 2) != 0 ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ZINTBL_finaliza()=0."), (bits & 1) != 0 ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ZGCPLUG_Finaliza()=0"), (bits & 2) != 0 ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ZGCPLUG_Finaliza()=0."), (bits & 1) != 0 ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ZTOPCASH_libera()=0."), (bits & 1) != 0 ? 1 : 0);
}

// All four combinations of the two bits.
INSTANTIATE_TEST_SUITE_P(BitsDoLog, Replay, ::testing::Values(0, 1, 2, 3));

}  // namespace

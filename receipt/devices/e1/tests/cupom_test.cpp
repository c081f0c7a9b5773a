// A whole sale receipt on the simulated E1 at 58 columns, step by step through KTRCB_executa_comando: items on
// every tax code, description lines, adjustments on items and on the subtotal, cancelled items, queries, the
// total, two payments with change, closing lines and the end. After each step the answer, the paper, state
// file 8 and, at the end, the journal; once in one process and once with each step in a process of its own.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

class Cupom : public Documento {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(58);
  }

  std::vector<Passo> passos() const {
    const std::string tracos = std::string(47, ' ') + "--------";
    return {
        abre_cupom(124, 1),
        {'g', "00DESCRICAO: ARROZ AGULHINHA TIPO 1", 0, {},
         [](ImagemKt7v &m) { linha_g(m, 0, "DESCRICAO: ARROZ AGULHINHA TIPO 1"); }},
        // No '#' needed after a description line; the first four columns give way to the item number.
        {';', linha("ABCDARROZ 5KG", "10,00 F "), 0,
         {N("DESCRICAO: ARROZ AGULHINHA TIPO 1"), N(linha("001 ARROZ 5KG", "10,00 F "))},
         [](ImagemKt7v &m) { vende(m, 0, 1000, 12); }},
        {';', linha("ABCDFEIJAO T18.00%", "1.234,56 T#"), 0, {N(linha("002 FEIJAO T18.00%", "1.234,56 T "))},
         [](ImagemKt7v &m) { vende(m, 1, 123456, 0); }},
        {';', linha("ABCDLEITE", "5,00 I#"), 0, {N(linha("003 LEITE", "5,00 I "))},
         [](ImagemKt7v &m) { vende(m, 2, 500, 13); }},
        {';', linha("ABCDPAO", "3,50 N#"), 0, {N(linha("004 PAO", "3,50 N "))},
         [](ImagemKt7v &m) { vende(m, 3, 350, 14); }},
        {'s', linha("ACRESCIMO NO PAO", "0,50 N "), 0, {N(linha("", "ACR\xC9SCIMO 0,50 N+"))},
         [](ImagemKt7v &m) {
           acrescenta(m, 3, 50, 14);
           soma_doc(m, 17, 50);
           nenhum_item(m);
           lancado(m, 50);
         }},
        {'g', "00SERVICO DE ENTREGA", 0, {}, [](ImagemKt7v &m) { linha_g(m, 0, "SERVICO DE ENTREGA"); }},
        {'g', "01AGENDADO PARA 19/12", 0, {}, [](ImagemKt7v &m) { linha_g(m, 1, "AGENDADO PARA 19/12"); }},
        {';', linha("ABCDENTREGA S5.00%", "20,00 S "), 0,
         {N("SERVICO DE ENTREGA"), N("AGENDADO PARA 19/12"), N(linha("005 ENTREGA S5.00%", "20,00 S "))},
         [](ImagemKt7v &m) { vende(m, 4, 2000, 10); }},
        {'<', linha("DESCONTO S5.00%", "2,00 S "), 0, {N(linha("DESCONTO S5.00%", "2,00 S-"))},
         [](ImagemKt7v &m) {
           desconta(m, 4, 200, 10);
           nenhum_item(m);
           lancado(m, 200);
         }},
        {'x', "0000" + linha("DESCONTO NO ARROZ", "1,00 F "), 0, {N(linha("DESCONTO NO ARROZ", "1,00 F-"))},
         [](ImagemKt7v &m) {
           desconta(m, 0, 100, 12);
           lancado(m, 100);
         }},
        {'x', "0001" + linha("DESCONTO T18.00%", "34,56 T "), 0, {N(linha("DESCONTO T18.00%", "34,56 T-"))},
         [](ImagemKt7v &m) {
           desconta(m, 1, 3456, 0);
           lancado(m, 3456);
         }},
        // The net value (10,00 less 1,00) cancels the item, with its discount.
        {'d', "0000" + linha("CANCELAMENTO", "9,00 F "), 0,
         {E("ITEM 0001 CANCELADO"), N(linha("CANCELAMENTO", "9,00 FC")), N("Canc. Desc.:             1,00")},
         [](ImagemKt7v &m) {
           soma_doc(m, 16, 1000);
           soma_doc(m, 15, -100);
           m.soma(kt7v::kSubtotal, -900);
           soma_doc(m, 12, -900);
           m[kt7v::kRegistrosItem] = 1;
           lancado(m, 900);
         }},
        {'d', "0003" + linha("CANCELAMENTO", "4,00 N "), 0,
         {E("ITEM 0004 CANCELADO"), N(linha("CANCELAMENTO", "4,00 NC")), N("Canc. Acr. :             0,50")},
         [](ImagemKt7v &m) {
           soma_doc(m, 16, 400);
           soma_doc(m, 17, -50);
           m.soma(kt7v::kSubtotal, -400);
           soma_doc(m, 14, -400);
           m[kt7v::kRegistrosItem + 26 * 3] = 1;
           lancado(m, 400);
         }},
        {'e', "0001", 0, {}, nullptr, "", consulta(0, 123456, 3456, 0, 0)},
        {'e', "0000", 0, {}, nullptr, "", consulta(1, 1000, 100, 14, 0)},
        {']', "", 0, {}, nullptr},
        // The subtotal line waits for the first adjustment on the subtotal.
        {'h', linha("X", "1.223,00   "), 0, {},
         [](ImagemKt7v &m) {
           m.le16(kt7v::kTamSubtotalPendente, 58);
           m.texto(kt7v::kSubtotalPendente, linha("", "SUBTOTAL 1.223,00   "), 100);
           m.valor(kt7v::kUltimoValor, 122300);
         }},
        // 10% off, spread by the items' net values: 1.200,00, 5,00 and 18,00.
        {'^', linha("DESCONTO 10%", "122,30   "), 0,
         {N(tracos), N(linha("", "SUBTOTAL 1.223,00   ")), N(linha("DESCONTO 10%", "122,30  -"))},
         [](ImagemKt7v &m) {
           desconta(m, 1, 12000, 0);
           desconta(m, 2, 50, 13);
           desconta(m, 4, 180, 10);
           m[kt7v::kSubtotalImpresso] = 1;
           nenhum_item(m);
           lancado(m, 12230);
         }},
        // 10,00 over 1.080,00, 4,50 and 16,20: 9,81, 0,04 and 0,15 (0,1472 rounded up).
        {'f', linha("ACRESCIMO 1%", "10,00   "), 0, {N(linha("", "ACR\xC9SCIMO 10,00  +"))},
         [](ImagemKt7v &m) {
           soma_doc(m, 17, 1000);
           acrescenta(m, 1, 981, 0);
           acrescenta(m, 2, 4, 13);
           acrescenta(m, 4, 15, 10);
           lancado(m, 1000);
         }},
        {'O', linha("X", "1.110,70   "), 0, {N(tracos), N(linha("", "TOTAL 1.110,70   "))},
         [](ImagemKt7v &m) {
           m[kt7v::kEstado] = 6;
           lembra(m, 111070);
           m.valor(kt7v::kUltimoValor, 111070);
         }},
        {'i', linha("01XDINHEIRO", "500,00   "), 0, {N(linha("01 DINHEIRO", "500,00   "))},
         [](ImagemKt7v &m) {
           soma_doc(m, 41, 50000);
           m.valor(kt7v::kPago, 50000);
           lancado(m, 50000);
         }},
        // More than the rest: the change comes off the card's totalizer.
        {'i', linha("02 CARTAO", "620,70   "), 0, {N(linha("02 CARTAO", "620,70   "))},
         [](ImagemKt7v &m) {
           soma_doc(m, 42, 61070);
           m.valor(kt7v::kPago, 112070);
           m.valor(kt7v::kTroco, 1000);
           m[kt7v::kEstado] = 7;
           lancado(m, 62070);
         }},
        {'j', "!", 0, {E("TROCO          10,00")}, [](ImagemKt7v &m) { m[kt7v::kEstado] = 8; }},
        {'o', "00OBRIGADO PELA PREFERENCIA", 0, {}, [](ImagemKt7v &m) { linha_o(m, 0, "OBRIGADO PELA PREFERENCIA"); }},
        {'o', "01VOLTE SEMPRE", 0, {}, [](ImagemKt7v &m) { linha_o(m, 1, "VOLTE SEMPRE"); }},
        {'9', "", 0, {N("OBRIGADO PELA PREFERENCIA"), N("VOLTE SEMPRE"), N(topo("000124")), kFabricacao},
         [](ImagemKt7v &m) { fecha_documento(m, 124); }},
    };
  }
};

TEST_F(Cupom, AWholeReceiptStepByStep) { roda(passos(), carregada(), false); }

TEST_F(Cupom, AWholeReceiptWithEachStepInANewProcess) { roda(passos(), carregada(), true); }

}  // namespace

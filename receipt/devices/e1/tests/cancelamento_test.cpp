// Ending and cancelling receipts on the simulated E1 at 58 columns: ':' in every state it takes, a total on a
// receipt whose items were all cancelled, '9' paying what is due with form 20, and the cancellation of the
// previous receipt ('B', '@'), each step checked as the whole receipt is.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

// The cancelled amount is the receipt's 10,00 sale, not its 9,00 total.
const Impresso kValorCancelado = N("VALOR DO CANCELAMENTO: " + campo_valor("10,00"));

// A receipt of one item of 10,00 with 1,00 off, left in state 3, 6, 7 or 8.
std::vector<Passo> ate_o_estado(const Passo &abertura, int estado) {
  // The receipt is opened, sells 10,00 and takes 1,00 off. State 6 adds the 9,00 total, state 7
  // adds a 20,00 cash payment with 11,00 change, and state 8 prints the change.
  std::vector<Passo> p = {
      abertura,
      {';', linha("ABCDARROZ", "10,00 F#"), 0, {N(linha("001 ARROZ", "10,00 F "))},
       [](ImagemKt7v &m) { vende(m, 0, 1000, 12); }},
      {'<', linha("DESCONTO", "1,00 F "), 0, {N(linha("DESCONTO", "1,00 F-"))},
       [](ImagemKt7v &m) {
         desconta(m, 0, 100, 12);
         nenhum_item(m);
         lancado(m, 100);
       }},
  };
  if (estado >= 6) {
    p.push_back({'O', "", 0, {tracos_total(), linha_valor("TOTAL", "9,00")}, [](ImagemKt7v &m) {
                   m[kt7v::kEstado] = 6;
                   lembra(m, 100);
                 }});
  }
  if (estado >= 7) {
    p.push_back({'i', linha("01 DINHEIRO", "20,00   "), 0, {N(linha("01 DINHEIRO", "20,00   "))},
                 [](ImagemKt7v &m) {
                   soma_doc(m, 41, 900);
                   m.valor(kt7v::kPago, 2000);
                   m.valor(kt7v::kTroco, 1100);
                   m[kt7v::kEstado] = 7;
                   lancado(m, 2000);
                 }});
  }
  if (estado >= 8) {
    p.push_back({'j', "", 0, {linha_valor("TROCO", "11,00")}, [](ImagemKt7v &m) { m[kt7v::kEstado] = 8; }});
  }
  return p;
}

// A receipt whose subtotal went to zero ends as cancelled: its discounts join the cancellations, CFC goes up
// and the receipt cannot be cancelled again.
void termina_cancelado(ImagemKt7v &m) {
  // The discount total (15) is moved into the cancellations (16), totals 15 and 17 are zeroed, and
  // the 2-byte CFC goes up by one.
  soma_doc(m, 16, static_cast<int64_t>(m.le_bcd(ImagemKt7v::tot_doc(15), 8)));
  m.zera(ImagemKt7v::tot_doc(15), 8);
  m.zera(ImagemKt7v::tot_doc(17), 8);
  m.bcd(kt7v::kCfc, m.le_bcd(kt7v::kCfc, 2) + 1, 2);
  fecha_documento(m, 0);
}

Impressos cancelado() { return {kAvanco, titulo("CUPOM  CANCELADO"), kValorCancelado, kAvanco, N(topo("000124")), kFabricacao}; }

struct Estado {
  int estado;
  bool processos;
};

class CancelaDocumento : public Documento, public ::testing::WithParamInterface<Estado> {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(58);
  }
};

TEST_P(CancelaDocumento, TheReceiptEndsCancelledAndCannotBeCancelledAgain) {
  const int estado = GetParam().estado;
  std::vector<Passo> p = ate_o_estado(abre_cupom(124, 1), estado);
  Impressos impressos = cancelado();
  // Still open, it goes through the total first; once paid, no change is given for what was taken back.
  if (estado == 3) impressos.insert(impressos.begin(), {tracos_total(), linha_valor("TOTAL", "0,00")});
  // The 9,00 net moves from total 12 to 16 and the subtotal goes to zero. A paid receipt keeps
  // 11,00 paid (20,00 - 9,00) with form 41 reduced by 9,00. The change is cleared either way.
  p.push_back({':', "", 0, impressos, [estado](ImagemKt7v &m) {
                 soma_doc(m, 16, 900);
                 soma_doc(m, 12, -900);
                 m.valor(kt7v::kSubtotal, 0);
                 if (estado >= 7) {
                   m.valor(kt7v::kPago, 1100);
                   soma_doc(m, 41, -900);
                 }
                 m.valor(kt7v::kTroco, 0);
                 termina_cancelado(m);
               }});
  // After the ':', both 'B' and '@' answer 1.
  p.push_back({'B', "", 1});
  p.push_back({'@', "", 1});
  roda(p, carregada(), GetParam().processos);
}

// State 7 is also run in processes.
INSTANTIATE_TEST_SUITE_P(Estados, CancelaDocumento,
                         ::testing::Values(Estado{3, false}, Estado{6, false}, Estado{7, false}, Estado{8, false},
                                           Estado{7, true}),
                         [](const ::testing::TestParamInfo<Estado> &i) {
                           return "Estado" + std::to_string(i.param.estado) + (i.param.processos ? "EmProcessos" : "");
                         });

class Termino : public Documento {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(58);
  }
};

TEST_F(Termino, ATotalOnAZeroSubtotalEndsTheReceiptAtOnce) {
  std::vector<Passo> p = {
      abre_cupom(124, 1),
      {';', linha("ABCDARROZ", "10,00 F#"), 0, {N(linha("001 ARROZ", "10,00 F "))},
       [](ImagemKt7v &m) { vende(m, 0, 1000, 12); }},
      {'d', "0000" + linha("CANCELAMENTO", "10,00 F "), 0,
       {E("ITEM 0001 CANCELADO"), N(linha("CANCELAMENTO", "10,00 FC"))},
       [](ImagemKt7v &m) {
         // Cancelling the only item moves its 10,00 to the cancellations and leaves the subtotal
         // at zero.
         soma_doc(m, 16, 1000);
         soma_doc(m, 12, -1000);
         m.valor(kt7v::kSubtotal, 0);
         m[kt7v::kRegistrosItem] = 1;
         nenhum_item(m);
         lancado(m, 1000);
       }},
  };
  Impressos impressos = cancelado();
  impressos.insert(impressos.begin(), {tracos_total(), linha_valor("TOTAL", "0,00")});
  // With a zero subtotal, 'O' prints a 0,00 total and ends the receipt as cancelled at once.
  p.push_back({'O', "", 0, impressos, [](ImagemKt7v &m) { termina_cancelado(m); }});
  roda(p, carregada(), false);
}

TEST_F(Termino, FinishingWithNothingPaidPaysTheRestWithForm20) {
  std::vector<Passo> p = {
      abre_cupom(124, 1),
      {';', linha("ABCDARROZ", "10,00 F#"), 0, {N(linha("001 ARROZ", "10,00 F "))},
       [](ImagemKt7v &m) { vende(m, 0, 1000, 12); }},
      {'O', "", 0, {tracos_total(), linha_valor("TOTAL", "10,00")}, [](ImagemKt7v &m) {
         m[kt7v::kEstado] = 6;
         nenhum_item(m);
       }},
      // Form 20 has no name here: its field prints blank.
      {'9', "", 0, {N("20:" + std::string(33, ' ') + campo_valor("10,00")), N(topo("000124")), kFabricacao},
       [](ImagemKt7v &m) {
         soma_doc(m, 60, 1000);
         m.valor(kt7v::kPago, 1000);
         fecha_documento(m, 124);
       }},
  };
  roda(p, carregada(), false);
}

class CancelaAnterior : public Documento, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(58);
  }
};

TEST_P(CancelaAnterior, ACancellationDocumentReversesTheDayAndOnlyOnce) {
  std::vector<Passo> p = ate_o_estado(abre_cupom(124, 1), 3);
  p.push_back({'9', "",
               0,
               {tracos_total(), linha_valor("TOTAL", "9,00"), N("20:" + std::string(33, ' ') + campo_valor("9,00")),
                N(topo("000124")), kFabricacao},
               [](ImagemKt7v &m) {
                 soma_doc(m, 60, 900);
                 m.valor(kt7v::kPago, 900);
                 fecha_documento(m, 124);
               }});
  // 'B' answers 0 while receipt 124 can still be cancelled.
  p.push_back({'B', "", 0});
  Impressos impressos = cabecalho();
  for (const Impresso &i : Impressos{N(topo("000125")), titulo("CANCELAMENTO"), N(""),
                                     N("     COO DO CUPOM CANCELADO:     000124"),
                                     N("     VALOR CANCELADO: " + campo_valor("10,00")),
                                     N("     DESCONTO       : " + campo_valor("1,00")), kAvanco, N(topo("000125")),
                                     kFabricacao}) {
    impressos.push_back(i);
  }
  // '@' prints cancellation document 125. The receipt's sale, discount and payment leave the day
  // and its 10,00 joins total 16. CFC becomes 1, COO 125 and the receipt counter 2.
  p.push_back({'@', "", 0, impressos,
               [](ImagemKt7v &m) {
                 // The receipt's amounts leave the day: its sale, discount and payment into the cancellations.
                 m.valor(ImagemKt7v::tot_dia(12), 0);
                 m.valor(ImagemKt7v::tot_dia(15), 0);
                 m.valor(ImagemKt7v::tot_dia(60), 0);
                 m.valor(ImagemKt7v::tot_dia(16), 1000);
                 m.valor(kt7v::kUltimoSubtotal, 1000);
                 m.bcd(kt7v::kCfc, 1, 2);
                 m.bcd(kt7v::kCoo, 125, 3);
                 m.bcd(kt7v::kContadorCupons, 2, 3);
                 m.zera(kt7v::kUltimoCoo, 3);
               },
               chave(125)});
  // Once document 125 is out, cancelling again is refused by both commands.
  p.push_back({'B', "", 1});
  p.push_back({'@', "", 1});
  roda(p, carregada(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Processos, CancelaAnterior, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return i.param ? std::string("EmProcessos") : std::string("NumProcesso");
                         });

}  // namespace

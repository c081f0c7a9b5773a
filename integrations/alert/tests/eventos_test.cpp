// The sale events one behaviour at a time against the loopback Vigilon server: time windows on the faked clock,
// the checks at their bounds, the watch lists, the running value once a sale, the drawer's pair of messages,
// payments, failures and their codes, the start's results, the settings, and a thousand sends against the
// tracked allocator.
#include "pvalloc.h"
#include "pvtabfile.h"
#include "pvtest_relogio.h"
#include "regras.h"
#include "vigilon_teste.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

using namespace vigilon_teste;

// Defined in c_header_test.c, it returns the payment answer times 1000 plus the record size. For
// example, 1296 is answer 1 and 296 bytes.
extern "C" int pvalert_c_cabecalho(void);

namespace {

// Bit n of the alert state's bits, as read back through bits().
constexpr uint32_t b(int n) { return 1u << n; }

// Overwrites the first four bytes of the kept state, the bits of EstadoAlerta, in host byte order.
void poe_bits(uint32_t bits) {
    std::memcpy(ZPALERT_nvmem.bloco, &bits, sizeof bits);
}

// The message types of the first n frames the server received.
std::vector<std::string> tipos(int n) {
    std::vector<std::string> t;
    // Characters 5 to 8 of a frame are its type and 9 to 12 its code, giving for example
    // "9903/0001".
    for (const std::string &q : quadros(n)) t.push_back(q.substr(5, 4) + "/" + q.substr(9, 4));
    return t;
}

class Eventos : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts at 14:03:09 with the loopback server prepared afresh.
        relogio_.reset(new pvtest::RelogioFixo(2024, 3, 5, 14, 3, 9));
        prepara_servidor();
    }
    void TearDown() override { ZPALERT_EncerrarVigilon(); }
    void inicia(const std::vector<std::string> &excecoes) {
        // With no lines, nothing is loaded and the start runs without exceptions.
        if (!excecoes.empty()) carrega_excecoes(excecoes);
        ASSERT_EQ(ZPALERT_HabilitarVigilon(kPdv), 0);
    }
    void hora(int h, int m, int s) { relogio_.reset(new pvtest::RelogioFixo(2024, 3, 5, h, m, s)); }
    std::unique_ptr<pvtest::RelogioFixo> relogio_;
};

TEST_F(Eventos, TimeWindowsAndOperators) {
    // The windows include both their ends. A window ending before it starts, 22:00 to 06:00,
    // matches neither 23:00 nor 05:00. Operator 777 is not the event's operator.
    inicia({linha(0, kOperador, 1, 1, {"100"}, "140000145959"), linha(0, 0, 2, 1, {"200"}, "220000060000"),
            linha(0, 777, 3, 1, {"300"}, "000000235959")});
    struct Caso {
        int h, m, s;
        uint64_t item;
        bool aplica;
    } casos[] = {
        {13, 59, 59, 100, false}, {14, 0, 0, 100, true},  {14, 59, 59, 100, true}, {15, 0, 0, 100, false},
        {23, 0, 0, 200, false},   {5, 0, 0, 200, false},  {12, 0, 0, 300, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s));
        hora(c.h, c.m, c.s);
        // Clearing the bits makes each item start outside alert.
        poe_bits(0);
        const ZPALERT_evento ev = item(1, c.item, "X", 1, "1.00", "0", "1.00");
        EXPECT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
        EXPECT_EQ(bits() & b(0), c.aplica ? b(0) : 0u);
    }
    // Only the two applying items send anything: the alert for code 1 and then the item message.
    EXPECT_EQ(tipos(4), (std::vector<std::string>{"0001/0001", "9903/0001", "0001/0001", "9903/0001"}));
}

TEST_F(Eventos, ChecksAtTheirBounds) {
    // The amounts 2.00 and 10.00 themselves do not apply, only those outside them. For type 11,
    // quantidade2 is added to quantidade, so 3 + 3 = 6 is above 5 while 5 alone is not.
    inicia({linha(0, 0, 2, 2, {"10,00", "2,00"}), linha(0, 0, 11, 11, {"5"})});
    struct Caso {
        const char *valor;
        uint32_t q1, q2;
        bool aplica;
    } casos[] = {
        {"1.99", 1, 0, true}, {"2.00", 1, 0, false}, {"10.00", 1, 0, false}, {"10.01", 1, 0, true},
        {"5.00", 5, 0, false}, {"5.00", 3, 3, true},
    };
    for (const Caso &c : casos) {
        poe_bits(0);
        ZPALERT_evento ev = item(1, 9, "X", c.q1, c.valor, "0", "0");
        ev.u.item.quantidade2 = c.q2;
        EXPECT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
        EXPECT_EQ(bits() & b(0), c.aplica ? b(0) : 0u) << c.valor << " " << c.q1 + c.q2;
    }
}

TEST_F(Eventos, OutsideAlertAnItemWithoutExceptionsSendsNothing) {
    inicia({linha(0, 0, 1, 1, {"789"})});
    const ZPALERT_evento ev = item(1, 5, "X", 1, "1.00", "0", "1.00");
    EXPECT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
    EXPECT_EQ(ZPALERT_TerminoDaOperacaoDoPDV(kPdv), 0);
    // With no match and no alert, the item sends nothing, and only the end of operation's 1003
    // arrives.
    EXPECT_EQ(tipos(1), std::vector<std::string>{"1003/0001"});
}

TEST_F(Eventos, TheRunningValueAlertsOnceASale) {
    inicia({linha(0, 0, 18, 18, {"100,00"})});
    ZPALERT_evento ev = evento(1);
    ASSERT_EQ(ZPALERT_InicioDoCupomFiscal(&ev), 0);
    // The item amount stays 40.00 while the running value grows. The alert comes once, at 120, the
    // first value above 100, and 160 sends only the item message.
    for (const char *acumulado : {"40", "80", "120", "160"}) {
        ev = item(1, 9, "X", 1, "40.00", "0", acumulado);
        ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0) << acumulado;
    }
    ev = evento(1);
    ASSERT_EQ(ZPALERT_TerminoDoCupomFiscal(&ev), 0);
    ev = evento(2);
    ASSERT_EQ(ZPALERT_InicioDoCupomFiscal(&ev), 0);
    for (const char *acumulado : {"50", "130"}) {
        ev = item(2, 9, "X", 1, "50.00", "0", acumulado);
        ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0) << acumulado;
    }
    // The second sale alerts again at 130, so the running check starts over with each sale.
    EXPECT_EQ(tipos(9), (std::vector<std::string>{"1004/0001", "0018/0018", "9903/0001", "9903/0001", "9902/0001",
                                                  "1005/0001", "1004/0001", "0018/0018", "9903/0001"}));
    // The alert's fields carry 12000 cents, the running value 120, where the item's own amount is
    // 40.00.
    EXPECT_EQ(quadros(2)[1].substr(13, 33 + 12), Quadro(18, 18).cabeca("140309", 1).dir(12, "12000").texto().substr(13, 45))
        << "the running value in place of the item's amount";
}

TEST_F(Eventos, TheWatchListsFindTheFirstMatchAndEndWithTheSale) {
    inicia({linha(0, 0, 30, 26, {"345"}, "140000150000"), linha(0, 0, 31, 26, {"345"}, "130000160000"),
            linha(12, 0, 32, 27, {"12"}, "140000143000"), linha(0, 0, 33, 27, {"13"})});
    ZPALERT_evento ev = evento(5);
    ASSERT_EQ(ZPALERT_InicioDoCupomFiscal(&ev), 0);
    EXPECT_EQ(tipos(4), (std::vector<std::string>{"1004/0001", "0027/0032", "0026/0030", "9901/0001"}));
    EXPECT_EQ(bits(), b(0) | b(2) | b(3) | b(4));
    pvalert::EstadoAlerta a;
    std::memcpy(&a, ZPALERT_nvmem.bloco, sizeof a);
    EXPECT_EQ(a.pdv_vigiado, kPdv);
    // The kept windows are 14:00 to 14:30, 50400 to 52200, for the PDV, and 14:00 to 15:00 for the
    // operator.
    EXPECT_EQ(a.pdv_inicio, 14u * 3600);
    EXPECT_EQ(a.pdv_fim, 14u * 3600 + 1800);
    EXPECT_EQ(a.operador_vigiado, kOperador);
    EXPECT_EQ(a.operador_inicio, 14u * 3600);
    EXPECT_EQ(a.operador_fim, 15u * 3600);

    // A cancelled sale ends its alert; a price query outside a sale runs the lists again and ends what they raised.
    ev = evento(5);
    ASSERT_EQ(ZPALERT_CancelamentoDoCupomFiscal(&ev), 0);
    EXPECT_EQ(bits(), 0u);
    ev = item(0, 9, "X", 0, "1.00", "0", "0");
    ASSERT_EQ(ZPALERT_ConsultaDePrecoDeItem(&ev), 0);
    EXPECT_EQ(bits(), 0u);
    const std::vector<std::string> t = tipos(8);
    // The price query sends 9908, then the two list alerts, then 9912, and ends with the bits
    // clear.
    EXPECT_EQ(std::vector<std::string>(t.begin() + 4, t.end()),
              (std::vector<std::string>{"9908/0001", "0027/0032", "0026/0030", "9912/0001"}));
    // No match: the match area holds the event's own values and a zero window.
    hora(16, 30, 0);
    ASSERT_EQ(ZPALERT_ConsultaDePrecoDeItem(&ev), 0);
    std::memcpy(&a, ZPALERT_nvmem.bloco, sizeof a);
    EXPECT_EQ(a.pdv_vigiado, kPdv);
    EXPECT_EQ(a.pdv_inicio + a.pdv_fim + a.operador_inicio + a.operador_fim, 0u);
}

TEST_F(Eventos, TheDrawersPairOfMessages) {
    inicia({linha(0, 0, 1, 1, {"1"})});
    poe_bits(b(0));
    ZPALERT_evento ev = evento();
    EXPECT_EQ(ZPALERT_StatusDaGavetaDeValores(&ev, 1), 0);
    // Opening in alert sends 9910 and sets bits 5 and 8. The repeated status, the second opening
    // and the second closing send nothing.
    EXPECT_EQ(bits(), b(0) | b(5) | b(8));
    EXPECT_EQ(ZPALERT_StatusDaGavetaDeValores(&ev, 1), 0);
    EXPECT_EQ(ZPALERT_AberturaDaGavetaDeValores(&ev, 0), 0);
    EXPECT_EQ(ZPALERT_StatusDaGavetaDeValores(&ev, 0), 0);
    EXPECT_EQ(bits(), 0u) << "outside a sale the closing ends the alert";
    EXPECT_EQ(ZPALERT_StatusDaGavetaDeValores(&ev, 0), 0);
    // Opened outside alert: no 9910, so no 9911.
    EXPECT_EQ(ZPALERT_AberturaDaGavetaDeValores(&ev, 1), 0);
    EXPECT_EQ(ZPALERT_FechamentoDaGavetaDeValores(&ev), 0);
    EXPECT_EQ(ZPALERT_TerminoDaOperacaoDoPDV(kPdv), 0);
    EXPECT_EQ(tipos(3), (std::vector<std::string>{"9910/0001", "9911/0001", "1003/0001"}));
    poe_bits(b(5));
    // A null event answers 1 but still clears the bits.
    EXPECT_EQ(ZPALERT_FechamentoDaGavetaDeValores(nullptr), 1);
    EXPECT_EQ(bits(), 0u);
}

TEST_F(Eventos, PaymentKindsAndTheirChecks) {
    inicia({linha(0, 0, 16, 15, {"4444"}), linha(0, 0, 15, 13, {"500,00", "1,00"})});
    // Kind 2 only raises the id check, code 16. Kind 1 also runs the amount check, code 15, since
    // 600.00 is above 500.00.
    for (uint32_t tipo : {2u, 1u}) {
        ZPALERT_evento ev = evento(3);
        ev.u.pagamento.tipo = tipo;
        valor(ev.u.pagamento.valor, "600.00");
        ev.id_pagamento = 4444;
        ASSERT_EQ(ZPALERT_RealizacaoDoPagamento(&ev), 0);
    }
    EXPECT_EQ(tipos(5), (std::vector<std::string>{"0015/0016", "9907/0001", "0015/0016", "0013/0015", "9907/0001"}));
}

TEST_F(Eventos, StartAndOperatorMessagesOnceEach) {
    inicia({});
    ZPALERT_evento ev = evento();
    // Each operation start and operator message goes out once per cycle, however often it is
    // called. The operator's end sends nothing, and the PDV's end sends 1003.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 0);
        EXPECT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 0);
        EXPECT_EQ(ZPALERT_ConfiguracaoOperadorDoPDV(&ev), 0);
        EXPECT_EQ(ZPALERT_ConfiguracaoOperadorDoPDV(&ev), 0);
        EXPECT_EQ(ZPALERT_TerminoDaOperacaoDoOperador(), 0);
        EXPECT_EQ(ZPALERT_TerminoDaOperacaoDoPDV(kPdv), 0);
    }
    EXPECT_EQ(tipos(6), (std::vector<std::string>{"1001/0001", "1002/0001", "1003/0001", "1001/0001", "1002/0001",
                                                  "1003/0001"}));
    EXPECT_EQ(bits(), 0u);
}

TEST_F(Eventos, RecordsAndEventsThatDoNothing) {
    inicia({linha(0, 0, 1, 1, {"789"})});
    ZPALERT_evento ev = item(1, 789, "X", 1, "1.00", "0", "0");
    EXPECT_EQ(ZPALERT_DevolucaoDeItem(&ev), 0);
    EXPECT_EQ(ZPALERT_RealizacaoDeDescontoEmItem(&ev), 0);
    EXPECT_EQ(ZPALERT_CorrecaoDePrecoDeItem(&ev), 0);
    EXPECT_EQ(ZPALERT_CorrecaoDoTotalDoCupom(nullptr), 0);
    // A return, a discount and the corrections neither send nor apply a check.
    EXPECT_EQ(bits(), 0u) << "no check runs on a return";
    EXPECT_EQ(ZPALERT_RegistroDeItemEmCupom(nullptr), 1);
    ev.pdv = 0;
    EXPECT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 1);
    EXPECT_EQ(ZPALERT_InicioDeOperacaoDoPDV(0), 1);
    // 0x10000 has zero low 16 bits, so it counts as PDV 0.
    EXPECT_EQ(ZPALERT_TerminoDaOperacaoDoPDV(0x10000), 1);
    EXPECT_EQ(pvalert_c_cabecalho(), 1296);
    EXPECT_EQ(ZPALERT_SincronizarDadosDoSistema(0), 1);
    EXPECT_EQ(ZPALERT_SincronizarDadosDoSistema(1), 0);
}

TEST_F(Eventos, ASendThatFailsGivesTheStepsCodeAndKeepsWhatCameBefore) {
    inicia({linha(0, 0, 1, 1, {"789"})});
    ASSERT_EQ(servidor().pede("modo recusa"), "OK");
    // Drops the link, so the next send needs a new connection, which the server now refuses.
    ZPACOM_Desconecta();
    EXPECT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 2);
    EXPECT_EQ(bits(), 0u);
    ZPALERT_evento ev = evento(4);
    EXPECT_EQ(ZPALERT_InicioDoCupomFiscal(&ev), 2);
    // Each step changes the state before its send, so the failure codes differ by step (2, 3, 7)
    // and the changes stay.
    EXPECT_EQ(bits(), b(4)) << "the sale is open before its message";
    ev = item(4, 789, "X", 1, "1.00", "0", "0");
    EXPECT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 3);
    EXPECT_EQ(bits(), b(0) | b(4)) << "the exception applied all the same";
    ev = evento(4);
    EXPECT_EQ(ZPALERT_TerminoDoCupomFiscal(&ev), 7);
    EXPECT_EQ(bits(), 0u) << "the sale ended before its message failed";
    ASSERT_EQ(servidor().pede("modo normal"), "OK");
    EXPECT_EQ(ZPALERT_TerminoDaOperacaoDoPDV(kPdv), 0);
    // Only 1003 reached the server, so nothing of the failed sends was queued.
    EXPECT_EQ(tipos(1), std::vector<std::string>{"1003/0001"});
}

TEST_F(Eventos, AConnectionResetInAFrameClearsTheManualControlsReceipt) {
    inicia({});
    // Polls a while for "nothing came"; given a count, waits that many polls for what must come.
    auto sonda = [](int vezes = 50) {
        // 2 means nothing came. The loop stops at the first other answer or after the given number
        // of polls, 1 ms apart.
        int r = 2;
        for (int i = 0; i < vezes && r == 2; ++i) {
            r = ZPALERT_VerificarControleManual(nullptr, kPdv);
            if (r == 2) usleep(1000);
        }
        return r;
    };
    const std::string liga = controle(1, kPdv);
    // Only the first five bytes of the 9-byte frame are sent.
    ASSERT_EQ(servidor().pede("controle " + pvtest::para_hex(liga.substr(0, 5))), "OK");
    EXPECT_EQ(sonda(), 2);
    ASSERT_EQ(servidor().pede("reseta"), "OK");
    EXPECT_EQ(sonda(), 2);
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 2) << "connected again";
    ASSERT_EQ(servidor().pede("controle " + pvtest::para_hex(liga.substr(5))), "OK");
    // The reset cleared the receipt, so the last four bytes alone, without 0x02, make no frame.
    EXPECT_EQ(sonda(), 2) << "the rest of the frame alone is no command";
    ASSERT_EQ(servidor().pede("controle " + pvtest::para_hex(liga)), "OK");
    // The whole frame yields 0 and sets bits 0 and 1.
    EXPECT_EQ(sonda(60000), 0);
    EXPECT_EQ(bits(), b(0) | b(1));
}

TEST_F(Eventos, AThousandSendsLeaveTheTrackedAllocatorsSlotsFree) {
    inicia({});
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 0);
        ASSERT_EQ(ZPALERT_TerminoDaOperacaoDoPDV(kPdv), 0);
    }
    ASSERT_EQ(servidor().pede("modo recusa"), "OK");
    EXPECT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 2);
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 2);
    // 500 starts and 500 ends are 1000 frames, and every one arrived.
    EXPECT_EQ(tipos(1000).size(), 1000u);
    void *blocos[16] = {};
    // Sixteen 8-byte blocks can still be had after the sends and the refused ones.
    for (void *&p : blocos) EXPECT_EQ(ZALLOC_alocou(&p, 8), 1);
    for (void *&p : blocos) ZALLOC_libera(&p);
}

TEST_F(Eventos, StartResults) {
    EXPECT_EQ(ZPALERT_InicializarVigilon(0), 1);
    EXPECT_EQ(ZPALERT_InicializarVigilon(0x10000), 1) << "the low 16 bits";
    // Before any load the active set is missing: the start goes on without exceptions...
    ASSERT_EQ(ZPALERT_InicializarVigilon(kPdv), 0);
    ZPALERT_evento ev = item(1, 789, "X", 1, "1.00", "0", "0");
    ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
    EXPECT_EQ(bits(), 0u);
    // ...and a copy made later takes effect at the next event.
    carrega_excecoes({linha(0, 0, 1, 1, {"789"})});
    ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
    EXPECT_EQ(bits(), b(0));
    ZPALERT_EncerrarVigilon();

    pvalert::RegistroControle invalido{};
    ASSERT_EQ(TABARQ_grava(300, 0, &invalido, sizeof invalido), 0);
    // A control record with valido 0 fails the start with 5, and enabling then answers 1.
    EXPECT_EQ(ZPALERT_InicializarVigilon(kPdv), 5);
    EXPECT_EQ(ZPALERT_HabilitarVigilon(kPdv), 1);
    EXPECT_EQ(bits(), b(0)) << "a failed start leaves the state alone";
    ZPALERT_EncerrarVigilon();
    ASSERT_EQ(servidor().pede("modo recusa"), "OK");
    // A refused connection gives 4.
    EXPECT_EQ(ZPALERT_InicializarVigilon(kPdv), 4);
}

TEST(Configuracao, StartUpArguments) {
    struct Caso {
        const char *argumento;
        int tomado;
    } casos[] = {
        {"ZPALERT_IP_REMOTO=10.1.2.3 resto", 1}, {"zpalert_ip_remoto=10.1.2.4", 1},
        {"ZPALERT_IP_REMOTO=1234567890123456789012345678901", 0},
        {"ZPALERT_PORT_BASE=40000", 1},         {"ZPALERT_PORT_BASE=123456", 0},
        {"ZPALERT_PORT_BASE=70000", 0},         {"ZPALERT_SEM_POLLARX", 0},
        {"Zpalert_Sem_Pollar", 1},              {"", 0},
        {"OUTRA=1", 0},
    };
    // Names match in any case, and a value ends at a blank. A 31-character address, a six-digit
    // port or one above 65535, and extra characters after the keyword are not taken.
    for (const Caso &c : casos) EXPECT_EQ(ZPALERT_TratouConfiguracao(c.argumento), c.tomado) << c.argumento;
    EXPECT_EQ(ZPALERT_TratouConfiguracao(nullptr), 0);
    EXPECT_EQ(ZPALERT_InicializarVigilon(kPdv), 4) << "nothing listens on 10.1.2.4";
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 0) << "polling is off";
}

TEST(Configuracao, WithoutAnAddressOrPortBase) {
    // Without an address, the start gives 2. An address without a port base still gives 2.
    EXPECT_EQ(ZPALERT_InicializarVigilon(kPdv), 2);
    ASSERT_EQ(ZPALERT_TratouConfiguracao("ZPALERT_IP_REMOTO=127.0.0.1"), 1);
    EXPECT_EQ(ZPALERT_InicializarVigilon(kPdv), 2);
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 1);
    EXPECT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 2) << "nothing can be sent";
    ASSERT_EQ(ZPALERT_TratouConfiguracao("ZPALERT_PORT_BASE=65535"), 1);
    // The port is the base plus the PDV in 16 bits: 65535 + 1 = 65536, whose low 16 bits are 0,
    // which gives 3.
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, 1), 3) << "PDV plus base of 0";
}

TEST(Utilitarios, BitsAllocationAndTheLinkWithoutAConnection) {
    uint8_t bits[2] = {};
    // The bit operations return the byte they changed. Bit 9 is bit 1 of byte 1, giving 2, then
    // bit 15 makes it 0x82 and clearing 9 leaves 0x80.
    EXPECT_EQ(seta_bit(bits, 9), 2);
    EXPECT_EQ(testa_bit(bits, 9), 1);
    EXPECT_EQ(testa_bit(bits, 8), 0);
    EXPECT_EQ(seta_bit(bits, 15), 0x82);
    EXPECT_EQ(reseta_bit(bits, 9), 0x80);
    void *p = nullptr;
    EXPECT_EQ(ALOCMEMO_alocar_memoria(&p, 0), 1);
    EXPECT_EQ(ALOCMEMO_alocar_memoria(nullptr, 4), 1);
    ASSERT_EQ(ALOCMEMO_alocar_memoria(&p, 4), 0);
    void *antes = p;
    // Allocating through a pointer already set answers 0 and keeps the same block.
    EXPECT_EQ(ALOCMEMO_alocar_memoria(&p, 4), 0);
    EXPECT_EQ(p, antes);
    ALOCMEMO_liberar_memoria(&p);
    EXPECT_EQ(p, nullptr);
    // Freeing nulls the pointer, and a second free or a null argument does nothing.
    ALOCMEMO_liberar_memoria(&p);
    ALOCMEMO_liberar_memoria(nullptr);

    EXPECT_EQ(ZPACOM_Conecta(1, 9000, nullptr), 1);
    EXPECT_EQ(ZPACOM_Conecta(1, 9000, ""), 1);
    // A missing, empty or 30-character address, or a port of 0 or above 65535, gives 1. An address
    // with an octet of 300 gives 5.
    EXPECT_EQ(ZPACOM_Conecta(1, 9000, "123456789012345678901234567890"), 1);
    EXPECT_EQ(ZPACOM_Conecta(0x10000, 9000, "127.0.0.1"), 1);
    EXPECT_EQ(ZPACOM_Conecta(40000, 0, "127.0.0.1"), 1);
    EXPECT_EQ(ZPACOM_Conecta(40000, 9000, "10.0.0.300"), 5);
    uint8_t byte = 0;
    EXPECT_EQ(ZPACOM_RecebeUmByte(nullptr), 1);
    // Without a connection, receiving gives 3 and sending gives 1, while a null byte pointer gives
    // 1.
    EXPECT_EQ(ZPACOM_RecebeUmByte(&byte), 3);
    EXPECT_EQ(ZPACOM_EnviaBlocoDeDados("x", 1), 1);
    EXPECT_EQ(ZPACOM_Desconecta(), 0);
}

}  // namespace

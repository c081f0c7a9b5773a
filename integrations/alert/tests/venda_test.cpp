// A checkout's sale through every kind of event against the loopback Vigilon server (testing/peers/vigilon.py):
// the frames byte for byte and in order, the state bits, the changed flag, the server switching the alert on and
// off, and a restart of the application from the saved state.
#include "pvtest_processo.h"
#include "pvtest_relogio.h"
#include "vigilon_teste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

using namespace vigilon_teste;

namespace {

// Bits of the state as a number.
constexpr uint32_t b(int n) { return 1u << n; }

class Venda : public ::testing::Test {
protected:
    void SetUp() override {
        // The restarted process keeps the clock where the first one left it.
        if (pvtest::em_processo_novo("VIGILON_REINICIO")) return;
        relogio_.reset(new pvtest::RelogioFixo(2024, 3, 5, 14, 3, 9));
        prepara_servidor();
        ASSERT_EQ(ZPALERT_HabilitarVigilon(kPdv), 0);
    }
    void TearDown() override { ZPALERT_EncerrarVigilon(); }

    // Polls the manual control until it gives something other than 2 (giving up after about a minute).
    static int sonda() {
        int r = 2;
        for (int i = 0; i < 60000 && r == 2; ++i) {
            r = ZPALERT_VerificarControleManual(nullptr, kPdv);
            if (r == 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return r;
    }
    static void controle_do_servidor(const std::string &bytes) {
        ASSERT_EQ(servidor().pede("controle " + pvtest::para_hex(bytes)), "OK");
    }
    // A command of the server on the poll's connection; the poll's result.
    static int comando_do_servidor(const std::string &bytes) {
        if (ZPALERT_VerificarControleManual(nullptr, kPdv) != 2) return -1;
        controle_do_servidor(bytes);
        return sonda();
    }

    std::unique_ptr<pvtest::RelogioFixo> relogio_;
};

const std::vector<std::string> kExcecoes = {
    linha(0, 0, 7, 1, {"789"}),
    linha(12, 0, 8, 2, {"10,00", "2,00"}),
    linha(0, 0, 9, 4, {}),
    linha(0, 0, 10, 5, {}),
    linha(12, 0, 11, 6, {}),
    linha(0, 0, 12, 10, {"50,00", "0,00"}),
    linha(0, kOperador, 13, 11, {"5"}),
    linha(0, 0, 14, 12, {}),
    linha(0, 0, 15, 13, {"500,00", "1,00"}),
    linha(0, 0, 16, 15, {"4444"}),
    linha(0, 0, 17, 18, {"100,00"}),
    linha(0, 0, 18, 23, {"1.000,00", "1,00"}),
    linha(0, 999, 19, 26, {"999"}),
    linha(12, 0, 20, 27, {"12"}, "150000160000"),
    // Lines to skip: another checkout, too short, type 7, a letter in the operator, an empty window.
    linha(5, 0, 21, 1, {"789"}),
    linha(0, 0, 22, 4, {}).substr(0, 36),
    linha(0, 0, 23, 7, {}),
    "000     12a345002400040800002000000#",
    linha(0, 0, 25, 4, {}, "080000080000"),
};

TEST_F(Venda, ASaleThroughTheEvents) {
    carrega_excecoes(kExcecoes);
    std::vector<std::string> esperados;
    auto confere = [&](const std::vector<std::string> &novos) {
        esperados.insert(esperados.end(), novos.begin(), novos.end());
        const std::vector<std::string> q = quadros(static_cast<int>(esperados.size()));
        ASSERT_EQ(q.size(), esperados.size());
        for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(q[i], esperados[i]) << "frame " << i;
    };
    const std::string hora = "140309";

    ASSERT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 0);
    ASSERT_EQ(ZPALERT_InicioDeOperacaoDoPDV(kPdv), 0);
    ZPALERT_evento ev = evento();
    ASSERT_EQ(ZPALERT_ConfiguracaoOperadorDoPDV(&ev), 0);
    ASSERT_EQ(ZPALERT_ConfiguracaoOperadorDoPDV(&ev), 0);
    confere({Quadro(1001, 1).dir(3, "12").dir(6, hora),
             Quadro(1002, 1).dir(3, "12").dir(12, "345").dir(6, hora)});
    EXPECT_EQ(bits(), b(6) | b(7));

    ev = evento(88);
    ZPALERT_nvmem.flags = 0;
    ASSERT_EQ(ZPALERT_InicioDoCupomFiscal(&ev), 0);
    EXPECT_EQ(ZPALERT_nvmem.flags & ZPALERT_NVMEM_ALTERADO, ZPALERT_NVMEM_ALTERADO);
    EXPECT_EQ(bits(), b(4) | b(6) | b(7)) << "the watch lists did not apply: not in alert";
    confere({Quadro(1004, 1).cabeca(hora, 88)});

    // An item of the type-1 list puts the checkout in alert; every event after it streams.
    ev = item(88, 789, "ABCDE", 2, "5.00", "10.00", "5.00");
    ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
    const std::string alerta_item =
        Quadro(1, 7).cabeca(hora, 88).dir(24, "789").esq(32, "ABCDE").dir(6, "2").dir(12, "500").dir(12, "1000");
    EXPECT_EQ(alerta_item.substr(0, 9), "\x02" "01270001");
    confere({alerta_item,
             Quadro(9903, 1).cabeca(hora, 88).dir(24, "789").esq(32, "ABCDE").dir(6, "2").dir(12, "500").dir(12, "1000")});
    EXPECT_EQ(bits(), b(0) | b(4) | b(6) | b(7));

    ev = item(88, 555, "PRECO", 0, "3.50", "0", "0");
    ev.u.item.quantidade2 = 1;
    ASSERT_EQ(ZPALERT_ConsultaDePrecoDeItem(&ev), 0);
    confere({Quadro(5, 10).cabeca(hora, 88).dir(24, "555").esq(32, "PRECO").dir(6, "1").dir(12, "350").dir(12, "000"),
             Quadro(9912, 1).cabeca(hora, 88).dir(24, "555").esq(32, "PRECO").dir(6, "1").dir(12, "350").dir(12, "000")});

    // Over the range, over the quantity and past the running value, in the order of the checks.
    ev = item(88, 111, "CAIXA", 6, "12.00", "0", "150.00");
    ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
    const auto caixa = [&](int tipo, int codigo) {
        return Quadro(tipo, codigo).cabeca(hora, 88).dir(24, "111").esq(32, "CAIXA").dir(6, "6").dir(12, "1200").dir(12, "000");
    };
    confere({caixa(2, 8), caixa(11, 13), Quadro(18, 17).cabeca(hora, 88).dir(12, "15000"), caixa(9903, 1)});
    EXPECT_EQ(bits(), b(0) | b(4) | b(6) | b(7) | b(9));

    ev = item(88, 222, "BALA", 1, "1.99", "0", "151.99");
    ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
    const auto bala = [&](int tipo, int codigo) {
        return Quadro(tipo, codigo).cabeca(hora, 88).dir(24, "222").esq(32, "BALA").dir(6, "1").dir(12, "199").dir(12, "000");
    };
    confere({bala(2, 8), bala(9903, 1)});
    ev.u.item.quantidade1 = 0;
    ev.u.item.quantidade2 = 1;
    ASSERT_EQ(ZPALERT_CancelamentoDeItemDoCupom(&ev), 0);
    confere({bala(6, 11), bala(9909, 1)});

    ev = evento(88);
    valor(ev.u.item.desconto, "0.05");
    ASSERT_EQ(ZPALERT_RealizacaoDeDescontoEmCupom(&ev), 0);
    valor(ev.u.item.acrescimo, "1.00");
    ASSERT_EQ(ZPALERT_RealizacaoDeAcrescimoEmCupom(&ev), 0);
    confere({Quadro(9914, 1).cabeca(hora, 88).dir(12, "005"), Quadro(9915, 1).cabeca(hora, 88).dir(12, "100")});

    ev = evento(88);
    ev.u.pagamento.tipo = ZPALERT_PAGAMENTO_VIGIADO;
    valor(ev.u.pagamento.valor, "600.00");
    std::strcpy(ev.u.pagamento.texto, "DINHEIRO");
    ev.id_pagamento = 4444;
    ASSERT_EQ(ZPALERT_RealizacaoDoPagamento(&ev), 0);
    confere({Quadro(15, 16).cabeca(hora, 88).dir(24, "4444"), Quadro(13, 15).cabeca(hora, 88).dir(12, "60000"),
             Quadro(9907, 1).cabeca(hora, 88).esq(255, "DINHEIRO")});
    valor(ev.u.pagamento.troco, "60.00");
    ASSERT_EQ(ZPALERT_RealizacaoDoTroco(&ev), 0);
    confere({Quadro(10, 12).cabeca(hora, 88).dir(12, "60000").dir(12, "6000"),
             Quadro(9913, 1).cabeca(hora, 88).dir(12, "6000")});

    ev = evento();
    ASSERT_EQ(ZPALERT_AberturaDaGavetaDeValores(&ev, 0), 0);
    confere({Quadro(12, 14).dir(3, "12").dir(12, "345").dir(6, hora),
             Quadro(9910, 1).dir(3, "12").dir(12, "345").dir(6, hora)});
    EXPECT_EQ(bits(), b(0) | b(4) | b(5) | b(6) | b(7) | b(8) | b(9));

    // 65 seconds later the sale ends: its duration, the end of its alert, 9902 before and 1005 after.
    relogio_->avanca(65);
    ev = evento(88);
    valor(ev.u.item.total, "540.00");
    ev.u.item.itens = 3;
    ASSERT_EQ(ZPALERT_TerminoDoCupomFiscal(&ev), 0);
    const auto fim = [&](int tipo) { return Quadro(tipo, 1).cabeca("140414", 88).dir(12, "54000").dir(4, "65").dir(3, "3"); };
    confere({fim(9902), fim(1005)});
    EXPECT_EQ(bits(), b(5) | b(6) | b(7) | b(8));
    EXPECT_EQ(std::string(static_cast<const char *>(ZPALERT_nvmem.bloco) + 4, 6), std::string(6, '\0'));

    // The drawer that was announced is closed after the alert ended: 9911 all the same.
    ev = evento();
    ASSERT_EQ(ZPALERT_FechamentoDaGavetaDeValores(&ev), 0);
    confere({Quadro(9911, 1).dir(3, "12").dir(12, "345").dir(6, "140414")});
    EXPECT_EQ(bits(), b(6) | b(7));
}

// The second half, in a new process: the application restores the saved block and goes on with the sale.
void continua_depois_do_reinicio() {
    std::ifstream f("alerta.nvm", std::ios::binary);
    const std::string salvo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(salvo.size(), ZPALERT_nvmem.tamanho);
    std::memcpy(ZPALERT_nvmem.bloco, salvo.data(), salvo.size());
    const std::string onde = std::getenv("VIGILON_REINICIO");
    const size_t espaco = onde.find(' ');
    ASSERT_EQ(ZPALERT_TratouConfiguracao(("ZPALERT_IP_REMOTO=" + onde.substr(0, espaco)).c_str()), 1);
    ASSERT_EQ(ZPALERT_TratouConfiguracao(("ZPALERT_PORT_BASE=" + onde.substr(espaco + 1)).c_str()), 1);
    ASSERT_EQ(ZPALERT_InicializarVigilon(kPdv), 0);
    ZPALERT_evento ev = evento(77);
    valor(ev.u.item.total, "3.00");
    ev.u.item.itens = 1;
    ASSERT_EQ(ZPALERT_TerminoDoCupomFiscal(&ev), 0);
    EXPECT_EQ(bits(), b(0) | b(1)) << "switched on by the server: the alert outlives the sale";
    ZPALERT_EncerrarVigilon();
}

TEST_F(Venda, TheServerSwitchesTheAlertAndItOutlivesARestart) {
    if (pvtest::em_processo_novo("VIGILON_REINICIO")) {
        continua_depois_do_reinicio();
        return;
    }
    carrega_excecoes({linha(0, 0, 7, 1, {"789"})});
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 2);
    const std::string liga = controle(1, kPdv);
    controle_do_servidor(liga.substr(0, 4));
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    controle_do_servidor(liga.substr(4));
    ZPALERT_nvmem.flags = 0;
    ASSERT_EQ(sonda(), 0);
    EXPECT_EQ(bits(), b(0) | b(1));
    EXPECT_EQ(ZPALERT_nvmem.flags & ZPALERT_NVMEM_ALTERADO, ZPALERT_NVMEM_ALTERADO);

    // In alert without an exception: the sale streams.
    ZPALERT_evento ev = evento(77);
    ASSERT_EQ(ZPALERT_InicioDoCupomFiscal(&ev), 0);
    ev = item(77, 333, "LEITE", 1, "3.00", "0", "3.00");
    ASSERT_EQ(ZPALERT_RegistroDeItemEmCupom(&ev), 0);
    std::vector<std::string> q = quadros(3);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], std::string(Quadro(1004, 1).cabeca("140309", 77)));
    EXPECT_EQ(q[1], std::string(Quadro(9901, 1).cabeca("140309", 77)));
    EXPECT_EQ(q[2], std::string(Quadro(9903, 1).cabeca("140309", 77).dir(24, "333").esq(32, "LEITE").dir(6, "1")
                                    .dir(12, "300").dir(12, "000")));

    // The application saves the block, ends and starts again 30 seconds later.
    std::ofstream("alerta.nvm", std::ios::binary)
        .write(static_cast<const char *>(ZPALERT_nvmem.bloco), ZPALERT_nvmem.tamanho);
    relogio_->avanca(30);
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_EQ(pvtest::roda_caso(std::string(t->test_suite_name()) + "." + t->name(),
                                pvtest::ProcessoNovo{{{"VIGILON_REINICIO", ip() + " " + std::to_string(base())}}, ""}),
              0);
    q = quadros(5);
    ASSERT_EQ(q.size(), 5u);
    const auto fim = [](int tipo) { return std::string(Quadro(tipo, 1).cabeca("140339", 77).dir(12, "300").dir(4, "30").dir(3, "1")); };
    EXPECT_EQ(q[3], fim(9902));
    EXPECT_EQ(q[4], fim(1005));

    // Commands for another checkout or unknown change nothing; command 2 switches the alert off.
    for (const std::string &outro : {controle(1, kPdv + 1), controle(3, kPdv)}) {
        EXPECT_EQ(comando_do_servidor(outro), 3);
    }
    EXPECT_EQ(comando_do_servidor(controle(2, kPdv)), 0);
    EXPECT_EQ(bits(), b(4)) << "this process's sale is still open";
}

TEST_F(Venda, WithoutPollingTheManualControlNeverConnects) {
    ASSERT_EQ(ZPALERT_TratouConfiguracao("zpalert_sem_pollar"), 1);
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 0);
    ZPALERT_EncerrarVigilon();
    EXPECT_EQ(ZPALERT_VerificarControleManual(nullptr, kPdv), 0);
    EXPECT_EQ(servidor().pede("conexoes"), "OK conexoes=1") << "only the start's own connection";
}

}  // namespace

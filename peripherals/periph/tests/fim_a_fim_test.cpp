// End to end: an application (pvpdv) in a tmux window runs its main loop over a Gertec keyboard on a serial port
// (its display, key lock and card reader), a serial barcode scanner, an active POS4000 terminal (scale and
// scanner) and the operator windows on the console and at a presentation that takes blocks; the windows come
// back from their saved block after a restart.
#include "periferico.h"
#include "pvbancada_pdv.h"
#include "pvopscreen.h"
#include "pvtest_apresentacao.h"
#include "pvtest_console.h"

namespace {

using pvbancada::TecladoPdv;
using pvtest::codifica;
using pvtest::Console;

std::string tela(const std::string &l1, const std::string &l2) {
    return (l1 + std::string(40, ' ')).substr(0, 40) + (l2 + std::string(40, ' ')).substr(0, 40);
}

std::string hex(const std::string &s) {
    static const char d[] = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : s) {
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

pvtest::OpcoesConsole opcoes() {
    pvtest::OpcoesConsole o;
    o.relogio_falso = true;
    o.programa = "pvpdv";
    o.precargas = {std::string(std::getenv("PV_STAND_IN_DIR")) + "/libpvserial_pty.so"};
    return o;
}

// The operator windows' set-up, the same at every start.
void janelas(Console &c) {
    c.chama("set ZIGK_modo_console " + std::to_string(ZIGK_CONSOLE | ZIGK_GEOMETRIA));
    c.chama("set KIGZ_meu_ip 127.0.34.10");
    c.chama("set KIGZ_meu_numero 7");
}

TEST(FimAFim, PointOfSaleLoop) {
    periferico::relogio_rapido();
    if (std::FILE *f = std::fopen("ZIGK.CFG", "w")) {
        std::fputs("VISOR=1\nCOLUNA_INICIAL=2\nLINHA_INICIAL=5\nCOLUNAS=20\nLINHAS=2\n", f);
        std::fclose(f);
    }
    pvtest::Apresentacao apresentacao;
    ASSERT_TRUE(apresentacao.escuta("127.0.34.10", 11011));
    TecladoPdv teclado("/dev/ttyS0", TecladoPdv::Familia::Gertec);
    pvbancada::Leitor scanner("/dev/ttyS1");

    std::string bloco_salvo;
    {
        Console c(opcoes());
        janelas(c);
        ASSERT_EQ(c.chama("arg POS4000_ATIVO"), "1");
        c.chama("periferico 1 2 1 1");
        ASSERT_EQ(c.chama("TECSERI_instala 1 2"), "0");
        ASSERT_EQ(c.chama("ZVIS_muda_tipo 7"), "0");
        c.chama("ZVIS_configura 2");
        c.chama("ZVIS_janela 0 0 40");
        c.chama("ZVIS_janela 1 40 40");
        ASSERT_EQ(c.chama("MAGbuff 200"), "0");
        c.chama("codbar 0 2 1");
        c.chama("codbar 1 12 0");
        c.chama("ECF9GERAL_inicializa");
        ASSERT_EQ(c.chama("V9_inidsp 3"), "1");
        ASSERT_TRUE(apresentacao.aceita());
        EXPECT_TRUE(pvtest::espera([&] {
            c.chama("pdv_laco 20");
            return teclado.leitor_ligado() && scanner.habilitado() && !scanner.comandos().empty();
        })) << "the keyboard's reader and the scanner switched on";

        // The customer display on the keyboard, after a flush and again after the keyboard lost it.
        c.chama("ZVIS_melim 0 " + codifica("CAFE EXPRESSO        4,50"));
        c.chama("ZVIS_melim 1 " + codifica("TOTAL                12,30"));
        c.chama("ZVIS_flush");
        const std::string esperada = tela("CAFE EXPRESSO        4,50", "TOTAL                12,30");
        EXPECT_TRUE(pvtest::espera([&] {
            c.chama("pdv_laco 5");
            return teclado.tela() == esperada;
        })) << teclado.tela();
        c.chama("ZVIS_max_repouso 3");
        c.chama("pdv_laco 200");
        teclado.apaga();
        EXPECT_TRUE(pvtest::espera([&] {
            c.chama("pdv_laco 20");
            return teclado.tela() == esperada;
        })) << "sent again whole after the idle time: " << teclado.tela();

        // Keys typed on the keyboard reach the money entry through letec (the keyboard's numeric layout:
        // 7 is its 1, 2 its 8).
        teclado.envia("75.2\r");
        ASSERT_TRUE(teclado.espera_envio(pvbancada::kSeguranca_ms));
        const std::string valor = c.chama("valor");
        EXPECT_EQ(valor.substr(valor.find(' ') + 1), "1580") << valor;

        // The key lock and a card, in the same byte stream.
        teclado.envia("!3\x04" "ABC\x05\x01" "123\x02\r");
        ASSERT_TRUE(teclado.espera_envio(pvbancada::kSeguranca_ms));
        std::string cartao;
        EXPECT_TRUE(pvtest::espera([&] {
            c.chama("pdv_laco 5");
            cartao = c.chama("MAGleit");
            return cartao.rfind("7 ", 0) == 0;
        })) << cartao;
        EXPECT_EQ(cartao, "7 " + hex("IABC\rA123\r"));
        EXPECT_EQ(c.chama("nivelchave"), "1 1");

        // The scale and the two scanners.
        c.chama("k4_peso 1234");
        EXPECT_EQ(c.chama("ECF9BAL_le 1"), "0 1.234");
        scanner.envia("789123\r");
        c.chama("k4_dado 16 7891000123457");
        std::string codigos;
        EXPECT_TRUE(pvtest::espera([&] {
            const std::string r = c.chama("pdv_laco 5");
            if (r != "-") codigos += (codigos.empty() ? "" : ",") + r;
            return codigos.size() >= 20;
        })) << codigos;
        EXPECT_TRUE(codigos == "789123,7891000123457" || codigos == "7891000123457,789123") << codigos;

        // The operator windows: blocks to the presentation once it says it takes them, the console, the block.
        apresentacao.bloco({1, 0, 0x08});
        EXPECT_TRUE(pvtest::espera([&] {
            c.chama("pdv_laco 1");
            return c.chama("KIGZ_suporta 6") == "1";
        }));
        const size_t antes = apresentacao.mensagens(0).size();
        c.chama("V9_poscur 1 0");
        c.chama("V9_poe_bloco_disp 1 " + codifica("ITEM A"));
        c.chama("V9_poscur 1 20");
        c.chama("V9_mensa 1 " + codifica("SEGUNDA"));
        const auto &m = apresentacao.mensagens(antes + 2);
        ASSERT_GE(m.size(), antes + 2);
        EXPECT_EQ(m[antes].descreve(), "3F 03 00 00 49 54 45 4D 20 41");
        EXPECT_EQ(m[antes + 1].descreve(), "3F 03 14 00 53 45 47 55 4E 44 41");
        const pvtest::Tela t = c.tela();
        EXPECT_EQ(t.texto(6, 3, 20), "ITEM A              ") << t.descreve();
        EXPECT_EQ(t.texto(7, 3, 7), "SEGUNDA");
        c.chama("pdv_laco 1");
        bloco_salvo = c.chama("v9_buffer");
        EXPECT_EQ(c.chama("v9_texto 1"), "ITEM%20A");
        EXPECT_EQ(c.encerra(), 0);
    }
    apresentacao.fecha();  // the presentation closes its end once the terminal went

    // A restart: the application reads the saved block back and redraws the windows.
    Console c(opcoes());
    janelas(c);
    EXPECT_EQ(c.chama("v9_le"), "2560");
    ASSERT_EQ(c.chama("V9_inidsp 3"), "1");
    // The terminal connects from the port of its last connection, which the system may hold a while after the
    // old connection ended: the terminal tries again until the presentation takes it.
    ASSERT_TRUE(pvtest::espera([&] {
        if (apresentacao.aceita(std::chrono::milliseconds(100))) return true;
        c.chama("KIGZ_conecta");
        return false;
    }));
    EXPECT_EQ(c.chama("V9_restaura"), "3");
    EXPECT_EQ(c.chama("v9_buffer"), bloco_salvo);
    const pvtest::Tela t = c.tela();
    EXPECT_EQ(t.texto(6, 3, 6), "ITEM A") << t.descreve();
    EXPECT_EQ(c.encerra(), 0);
    EXPECT_TRUE(teclado.dispositivo().erros().empty());
}

}  // namespace

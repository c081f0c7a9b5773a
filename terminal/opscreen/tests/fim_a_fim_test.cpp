// End to end: an application (pvterm) in a tmux window starts the windows in console mode with "ZIGK.CFG" in
// geometry mode and background screens; a presentation stand-in takes the terminal's client link and another
// connects to its server. Both see the same window changes; the screen shows them in the configured cells and
// colours; keys typed in the terminal and sent by the presentations come out of the keyboard; the beep and the
// screensaver reach the presentations.
#include "bancada.h"
#include "pvtest_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

using bancada::Bytes;
using bancada::grava;
using bancada::Mensagem;
using pvtest::codifica;
using pvtest::Console;

Bytes definicao(int janela, int linhas, int colunas) {
    return {6, 0, 61, static_cast<uint8_t>(janela), static_cast<uint8_t>(linhas), 0, static_cast<uint8_t>(colunas), 0};
}

std::vector<std::string> corpos(const std::vector<Mensagem> &m, size_t desde) {
    std::vector<std::string> r;
    for (size_t i = desde; i < m.size(); ++i) r.push_back(m[i].descreve());
    return r;
}

// The messages after the last greeting and its initialisation buffer (6 messages: initialise, 5 definitions).
size_t depois_da_saudacao(const std::vector<Mensagem> &m) {
    size_t i = m.size();
    while (i > 0 && m[i - 1].codigo() != 76) --i;
    return std::min(m.size(), i + 6);
}

struct Conjunto {
    const char *nome;
    int modo;        // ZIGK_modo_console
    const char *ip;  // the terminal's own loopback address
    int servidor;    // its server's port base
};

class FimAFim : public ::testing::TestWithParam<Conjunto> {};

TEST_P(FimAFim, WindowsKeysBeepAndScreensaver) {
    const Conjunto &conj = GetParam();
    const bool novo = (conj.modo & ZIGK_CMD_NOVOS) != 0;
    bancada::relogio("2026-03-02 10:00:00");
    grava("ZIGK.CFG",
          "VISOR=0\nCOLUNA_INICIAL=2\nLINHA_INICIAL=3\nCOLUNAS=10\nLINHAS=2\nFUNDO_COR=AZUL\nFONTE_COR=AMARELO\n"
          "TIT_MENSA=Caixa\n"
          "VISOR=1\nCOLUNA_INICIAL=70\nLINHA_INICIAL=24\nCOLUNAS=10\nLINHAS=1\nFUNDO_COR=VERMELHO\n"
          "FONTE_COR=BRANCO\n");
    grava("ZIGFU_E1.TXT", "");
    grava("ZIGFUNA2.TXT", "TOPO\\X\r\nL2\n");
    mkdir("SS", 0755);
    mkdir("SS/A", 0755);
    grava("SS/A/SSAVER.CFG", "TEMPO=60 SITUACAO=12\n");
    char pasta[4096];
    ASSERT_NE(getcwd(pasta, sizeof pasta), nullptr);

    pvtest::Apresentacao a, b;
    ASSERT_TRUE(a.escuta(conj.ip, 11011));
    const Bytes inicial = [] {
        Bytes r{1, 0, 48};
        const Bytes defs[] = {definicao(1, 2, 10), definicao(3, 1, 10), definicao(5, 1, 39), definicao(7, 1, 39),
                              definicao(9, 1, 39)};
        for (const Bytes &d : defs) r.insert(r.end(), d.begin(), d.end());
        return r;
    }();
    a.espera_saudacao(1, 2, 3, inicial);
    b.espera_saudacao(1, 2, 3, inicial);

    pvtest::OpcoesConsole opcoes;
    opcoes.relogio_falso = true;
    Console c(opcoes);
    c.chama("set ZIGK_modo_console " + std::to_string(conj.modo));
    c.chama(std::string("set KIGZ_meu_ip ") + conj.ip);
    c.chama("set KIGZ_meu_numero 7");
    c.chama("set KIGZ_servidor_port_base " + std::to_string(conj.servidor));
    c.chama("set ZIG_ssaver_path " + codifica(std::string(pasta) + "/SS"));
    c.chama("set ZIG_situacao 3");
    c.chama("KIGZ_flags_aplic 0 1 2 3");
    ASSERT_EQ(c.chama("ZIG_inicia_modo_grafico 0"), "0");

    // The client link connects at the first window change, from port 11011 + 7.
    ASSERT_EQ(c.chama("ZIG_AbreJanela 0"), "0");
    ASSERT_TRUE(a.aceita());
    EXPECT_EQ(a.ip_do_par(), conj.ip);
    EXPECT_EQ(a.porta_do_par(), 11018);
    auto ma = a.mensagens(12);
    ASSERT_EQ(ma.size(), 12u);
    const std::vector<std::string> abertura = corpos(ma, 7);
    const std::vector<std::string> esperada =
        novo ? std::vector<std::string>{"44 03 00 00", "43 03 00 00 43 61 69 78 61 00", "45 03 00 00", "44 03 00 01",
                                        "45 03 00 01"}
             : std::vector<std::string>{"34 00", "33 00 43 61 69 78 61 00", "35 00", "34 01", "35 01"};
    EXPECT_EQ(abertura, esperada);

    // A presentation connects to the terminal's server; the next poll takes it in.
    ASSERT_TRUE(b.conecta(conj.ip, conj.servidor + 7));
    ASSERT_TRUE(pvtest::espera([&] { return c.chama("laco 1") == "-" && c.chama("KIGZ_conecta") == "0" &&
                                            b.recebe_por(std::chrono::milliseconds(5)).size() >= 7; }));

    const size_t desde_a = a.mensagens(0).size();
    c.chama("ZIG_poedisp 0 0 86");
    c.chama("ZIG_poe_bloco_disp 0 1 enda");
    c.chama("ZIG_acrescenta_linha 1 " + codifica("Total 9,99"));
    ma = a.mensagens(desde_a + 3);
    const auto &mb = b.mensagens(10);
    ASSERT_EQ(mb.size(), 10u);
    EXPECT_EQ(corpos(ma, desde_a), corpos(mb, depois_da_saudacao(mb))) << "both presentations see the same";
    const std::vector<std::string> mudancas =
              novo ? std::vector<std::string>{"42 03 00 01 00 00 56", "50 03 00 01 01 00 65 6E 64 61",
                                              "43 03 00 03 54 6F 74 61 6C 20 39 2C 39 39 00"}
                   : std::vector<std::string>{"32 01 00 00 56", "3F 01 01 00 65 6E 64 61",
                                              "33 03 54 6F 74 61 6C 20 39 2C 39 39 00"};
    EXPECT_EQ(corpos(ma, desde_a), mudancas);

    const pvtest::Tela t = c.tela();
    EXPECT_EQ(t.texto(4, 3, 10), "Venda     ") << t.descreve();
    EXPECT_EQ(t.atributo(4, 3), 0x1E);
    EXPECT_EQ(t.texto(25, 71, 9), "Total 9,9");
    EXPECT_EQ(t.atributo(25, 71), 0x4F);
    EXPECT_EQ(c.chama("Zgettext 80 25 80 25"), "1 2000") << "the bottom-right cell is never written";
    EXPECT_EQ(t.texto(1, 1, 6), "TOPO X");
    EXPECT_EQ(t.atributo(1, 1), 0x2A);
    EXPECT_EQ(c.chama("Zgettext 5 1 5 1"), "1 208F") << "the backslash leaves the background fill";
    EXPECT_EQ(t.texto(2, 1, 2), "L2");

    // Keys: typed in the terminal, sent by both presentations; a selection and a command.
    c.janela().teclas({"F1", "a", "Up"});
    a.envia({0xBB, 0, 2, 0, 0, 0x41, 0, 5, 0, 0x47, 0x0A, 0, 0x14, 0, 0, 3, 0, 3, 0x34, 0x12});
    b.envia({'z'});
    std::vector<int> teclas;
    ASSERT_TRUE(pvtest::espera([&] {
        const std::string r = c.chama("laco 1");
        for (size_t i = 0; r != "-" && i < r.size();) {
            size_t fim = r.find(',', i);
            if (fim == std::string::npos) fim = r.size();
            teclas.push_back(std::stoi(r.substr(i, fim - i)));
            i = fim + 1;
        }
        return teclas.size() >= 6;
    }));
    std::sort(teclas.begin(), teclas.end());
    EXPECT_EQ(teclas, (std::vector<int>{0x41, 0x61, 0x7A, 0xBB, 0xBB, 0xC8}));
    // The command comes after the selection; each poll reads a byte of a presentation.
    EXPECT_TRUE(pvtest::espera([&] { return c.chama("laco 1") == "-" && c.chama("KIGZ_veio_comando") == "1 4660"; }));
    EXPECT_EQ(c.chama("KIGZSELEC_veio"), "1 10 20 0");

    // The beep: command 97 to both, the bell to the terminal.
    const std::string bruta_antes = c.janela().saida_bruta();
    const size_t sinos = static_cast<size_t>(std::count(bruta_antes.begin(), bruta_antes.end(), '\a'));
    const size_t antes_a = a.mensagens(0).size(), antes_b = b.mensagens(0).size();
    EXPECT_EQ(c.chama("ZBIP_bip"), "0");
    EXPECT_EQ(a.mensagens(antes_a + 1).back().descreve(), "61");
    EXPECT_EQ(b.mensagens(antes_b + 1).back().descreve(), "61");
    c.tela();
    const std::string bruta = c.janela().saida_bruta();
    EXPECT_EQ(static_cast<size_t>(std::count(bruta.begin(), bruta.end(), '\a')), sinos + 1);

    // The screensaver switches on after its idle time, with its own situation.
    bancada::relogio("2026-03-02 10:01:00");
    const size_t antes_saver = a.mensagens(0).size();
    c.chama("laco 1");
    EXPECT_EQ(c.chama("ZIG_ssaver_ativo"), "1");
    const auto &depois = novo ? a.mensagens(antes_saver + 1) : a.recebe_por(std::chrono::milliseconds(30));
    if (novo) {
        ASSERT_EQ(depois.size(), antes_saver + 1) << ::testing::PrintToString(corpos(depois, 0));
        EXPECT_EQ(depois.back().descreve(), "46 0C 00");
    } else {
        EXPECT_EQ(depois.size(), antes_saver) << "the older set has no screen-situation command";
    }
    EXPECT_TRUE(a.problemas().empty()) << a.problemas()[0];
    EXPECT_TRUE(b.problemas().empty()) << b.problemas()[0];
    EXPECT_EQ(a.saudacoes(), 1);
    EXPECT_EQ(b.saudacoes(), 1);
    EXPECT_EQ(c.encerra(), 0);
}

INSTANTIATE_TEST_SUITE_P(Conjuntos, FimAFim,
                         ::testing::Values(Conjunto{"older", ZIGK_CONSOLE | ZIGK_GEOMETRIA, "127.0.32.60", 12100},
                                           Conjunto{"newer", ZIGK_CONSOLE | ZIGK_CMD_NOVOS | ZIGK_GEOMETRIA,
                                                    "127.0.32.61", 12200}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(Disposicao, FixedLayoutAndConfiguredColours) {
    grava("ZIGK.CFG", "VISOR=3\nFUNDO_COR=AZUL-CLARO\nFONTE_COR=ROXO\nVISOR=4\nFUNDO_COR=azul\nFONTE_COR=Verde-Claro\n");
    Console c;
    c.chama("set ZIG_sem_graficos 1");
    c.chama("set ZIGK_modo_console 1");
    ASSERT_EQ(c.chama("ZIG_inicia_modo_grafico 0"), "0");
    c.chama("ZIG_acrescenta_linha 0 zero");
    c.chama("ZIG_acrescenta_linha 1 um");
    c.chama("ZIG_acrescenta_linha 2 " + codifica("dois\xe9"));
    pvtest::Tela t = c.tela();
    EXPECT_EQ(t.texto(24, 41, 4), "zero");
    EXPECT_EQ(t.atributo(24, 41), 0x6F);
    EXPECT_EQ(t.texto(24, 1, 2), "um");
    EXPECT_EQ(t.atributo(24, 1), 0x4F);
    EXPECT_EQ(t.texto(23, 41, 5), "doise") << "characters pass the character filter";
    EXPECT_EQ(t.atributo(23, 41), 0x1E);
    EXPECT_EQ(t.em(24, 80).c, ' ');
    // Geometry mode: window 3 at its default place (first line 4, 0-based), light blue background (blue: it
    // never blinks) and white for an unknown name; window 4 blue on light green.
    c.chama("set ZIGK_modo_console 5");
    c.chama("ZIG_acrescenta_linha 3 tres");
    c.chama("ZIG_acrescenta_linha 4 quatro");
    t = c.tela();
    EXPECT_EQ(t.texto(5, 1, 4), "tres");
    EXPECT_EQ(t.atributo(5, 1), 0x1F);
    EXPECT_EQ(t.texto(6, 1, 6), "quatro");
    EXPECT_EQ(t.atributo(6, 1), 0x1A);
}

}  // namespace

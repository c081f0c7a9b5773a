// The windows as the presentations see them: the initialisation buffer, "ZIGK.CFG", the changes of a window's
// text, and the numbers of windows that do not exist.
#include "bancada.h"

namespace {

using bancada::Bytes;
using bancada::grava;
using bancada::Mensagem;

// A definition: a 2-byte length of 6, then code 61, the window's part number, and lines and
// columns as 16-bit values low byte first (the casts assume values under 256).
Bytes definicao(int janela, int linhas, int colunas) {
    return {6, 0, 61, static_cast<uint8_t>(janela), static_cast<uint8_t>(linhas), 0, static_cast<uint8_t>(colunas), 0};
}

// The initialisation buffer starts with the initialise message (length 1, code 48) and is followed
// by the definitions.
Bytes buffer_inicial(const std::vector<Bytes> &definicoes) {
    Bytes b{1, 0, 48};
    for (const Bytes &d : definicoes) b.insert(b.end(), d.begin(), d.end());
    return b;
}

class Janelas : public bancada::Terminal {};

TEST_F(Janelas, DefaultWindowsInTheInitialisationBuffer) {
    prepara("127.0.32.20");
    ASSERT_EQ(ZIG_inicia_modo_grafico(0), 0);
    // Five default windows of 1 × 39; window n is defined under part 2n + 1.
    p_.espera_saudacao(0, 0, 0, buffer_inicial({definicao(1, 1, 39), definicao(3, 1, 39), definicao(5, 1, 39),
                                                definicao(7, 1, 39), definicao(9, 1, 39)}));
    EXPECT_EQ(ZIG_AbreJanela(0), 0);
    ASSERT_TRUE(p_.aceita());
    // Greeting, the 6 buffered messages, then code 52 clearing part 1 (window 0's body) and code
    // 53 for the same part.
    const auto &m = p_.mensagens(9);
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m[7].corpo, (Bytes{52, 1})) << "clear of window 0's body";
    EXPECT_EQ(m[8].corpo, (Bytes{53, 1}));
    EXPECT_TRUE(p_.problemas().empty()) << p_.problemas()[0];
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(ZIG_Linhas(n), 1);
        EXPECT_EQ(ZIG_Colunas(n), 39);
        EXPECT_EQ(ZIG_visor_disponivel(n), 1);
    }
    // With the default count only windows 0 to 4 exist.
    EXPECT_EQ(ZIG_visor_disponivel(5), 0);
}

TEST_F(Janelas, EighteenWindowsFillTheBufferUpToWindow16) {
    prepara("127.0.32.21");
    ASSERT_EQ(ZIG_inicia_modo_grafico(18), 0);
    std::vector<Bytes> definicoes;
    // 3 bytes of initialise plus 8 per definition: 3 + 17 × 8 = 139, the whole buffer, so window
    // 17 is left out.
    for (int n = 0; n < 17; ++n) definicoes.push_back(definicao(2 * n + 1, 1, 39));
    const Bytes esperado = buffer_inicial(definicoes);
    EXPECT_EQ(esperado.size(), 139u);
    p_.espera_saudacao(0, 0, 0, esperado);
    EXPECT_EQ(KIGZ_cmd_simples(97), 0);
    ASSERT_TRUE(p_.aceita());
    // Greeting, 18 buffered messages and the command.
    EXPECT_EQ(p_.mensagens(20).size(), 20u);
    EXPECT_TRUE(p_.problemas().empty()) << p_.problemas()[0];
    EXPECT_EQ(ZIG_visor_disponivel(13), 1);
    EXPECT_EQ(ZIG_visor_disponivel(14), 0) << "windows from 14 on start disabled";
}

TEST_F(Janelas, ConfigurationFile) {
    grava("ZIGK.CFG",
          "linhas=9\n"  // before any window is selected: changes nothing
          "visor=1\n"
          "  linhas=2\n"
          "colunas=20\n"
          "TIT_MENSA=" + std::string(70, 't') + "\n"
          "VISOR=2\n"
          "DESENHA=NAO\n"
          "VISOR=3\n"
          "DESENHA=nao\n"
          "COLUNAS=0\n"
          "VISOR=9\n"
          "LINHAS=5\n"
          "VISOR=4\n"
          "LINHAS=3");  // a last line without a line feed is not used
    prepara("127.0.32.22");
    ASSERT_EQ(ZIG_inicia_modo_grafico(0), 0);
    // Window 0 is not in the file and keeps its default.
    EXPECT_EQ(ZIG_Linhas(0), 1);
    // Leading spaces and lower-case keys are accepted.
    EXPECT_EQ(ZIG_Linhas(1), 2);
    EXPECT_EQ(ZIG_Colunas(1), 20);
    EXPECT_EQ(ZIG_visor_disponivel(2), 0);
    // COLUNAS=0 is kept as given.
    EXPECT_EQ(ZIG_Colunas(3), 0);
    // VISOR=9 is past the five windows, so its LINHAS=5 changes no window.
    EXPECT_EQ(ZIG_Linhas(4), 1);
    liga();
    std::vector<Mensagem> m = chama([] { ZIG_escreve_titulo(1, nullptr); });
    ASSERT_EQ(m.size(), 1u);
    // The title goes to part 2, the even part beside window 1's body 3; it is cut to 60 characters
    // and closed with a 0.
    EXPECT_EQ(m[0].corpo, bancada::texto(std::string(1, '\x33') + '\x02' + std::string(60, 't') + '\0'));
    // Window 0 has no title: the call returns 0 and sends nothing.
    EXPECT_EQ(ZIG_escreve_titulo(0, nullptr), 0);
    EXPECT_TRUE(chama([] { ZIG_escreve_titulo(0, nullptr); }).empty()) << "no configured title";
    // A window with 0 columns refuses writes.
    EXPECT_EQ(ZIG_poedisp(3, 0, 'x'), ZIG_SEM_TAMANHO);
    EXPECT_EQ(ZIG_poe_sincro(3, 0, 'x'), ZIG_SEM_TAMANHO);
    EXPECT_TRUE(chama([] { ZIG_poedisp(2, 0, 'x'); }).empty()) << "disabled window";
}

TEST_F(Janelas, TextChanges) {
    prepara("127.0.32.23");
    ASSERT_EQ(ZIG_inicia_modo_grafico(0), 0);
    liga();
    std::vector<Mensagem> m = chama([] { EXPECT_EQ(ZIG_poedisp(1, 3, 'a'), 0); });
    ASSERT_EQ(m.size(), 1u);
    // Command 50, part 3 (window 1), position 3 in two bytes, then the character.
    EXPECT_EQ(m[0].corpo, (Bytes{50, 3, 3, 0, 'a'}));
    EXPECT_TRUE(chama([] { ZIG_poedisp(1, 3, 'a'); }).empty()) << "the character is already there";
    EXPECT_TRUE(chama([] { ZIG_poedisp(1, 39, 'a'); }).empty()) << "a position equal to the length";
    // 'x' is new at position 2 even though 'a' is already at 3, so one message goes out.
    EXPECT_TRUE(chama([] { ZIG_poe_bloco_disp(1, 2, "xa", 2); }).size() == 1u);
    EXPECT_TRUE(chama([] { ZIG_poe_bloco_disp(1, 2, "xa", 2); }).empty());
    // 38 + 2 = 40 is over the 39 columns.
    EXPECT_TRUE(chama([] { ZIG_poe_bloco_disp(1, 38, "xa", 2); }).empty()) << "runs past the window";
    const std::string longo(250, 'L');
    m = chama([&] { ZIG_acrescenta_linha(0, longo.c_str()); });
    ASSERT_EQ(m.size(), 1u);
    // 250 characters are cut to 200; with the code, the part and the closing 0 that makes 203
    // bytes.
    EXPECT_EQ(m[0].corpo.size(), 1u + 1 + 200 + 1) << "the whole text, up to 200 characters";
    m = chama([] { ZIG_LimpaJanela(0); });
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].corpo, (Bytes{52, 1}));
    // Position -1 sends window 0's definition again: code 61, part 1, 1 line, 39 columns.
    m = chama([] { ZIG_poe_sincro(0, -1, 0); });
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].corpo, (Bytes{61, 1, 1, 0, 39, 0}));
    // With graphics off nothing goes to the presentations, not even on opening a window.
    ZIG_sem_graficos = 1;
    EXPECT_TRUE(chama([] {
                    EXPECT_EQ(ZIG_AbreJanela(0), 0);
                    ZIG_poedisp(0, 0, 'q');
                    ZIG_acrescenta_linha(0, "abc");
                }).empty());
}

// Numbers at or above the window count are refused by every entry; a start with a larger count grows a table
// that an earlier call made with the default count.
TEST_F(Janelas, WindowNumbersOutsideTheTable) {
    prepara("127.0.32.24");
    // A query before any start builds the default table of 5.
    EXPECT_EQ(ZIG_visor_disponivel(0), 1);  // makes the table of 5
    // A count of 8 grows the table, so 7 is the last valid number.
    ASSERT_EQ(ZIG_inicia_modo_grafico(8), 0);
    liga();
    EXPECT_EQ(ZIG_visor_disponivel(7), 1);
    EXPECT_EQ(chama([] { EXPECT_EQ(ZIG_poedisp(7, 0, 'z'), 0); }).size(), 1u);
    const int fora[] = {8, 100, -1};
    for (int n : fora) {
        EXPECT_EQ(ZIG_poedisp(n, 0, 'z'), ZIG_SEM_TAMANHO) << n;
        EXPECT_EQ(ZIG_poe_bloco_disp(n, 0, "zz", 2), ZIG_SEM_TAMANHO) << n;
        EXPECT_EQ(ZIG_poe_sincro(n, 0, 'z'), ZIG_SEM_TAMANHO) << n;
        // These entries return 0 and do nothing for a bad number; the empty chama below checks
        // that nothing was sent.
        EXPECT_EQ(ZIG_acrescenta_linha(n, "z"), 0) << n;
        EXPECT_EQ(ZIG_LimpaJanela(n), 0) << n;
        EXPECT_EQ(ZIG_DesenhaJanela(n), 0) << n;
        EXPECT_EQ(ZIG_escreve_titulo(n, "t"), 0) << n;
        EXPECT_EQ(ZIG_Linhas(n), 0) << n;
        EXPECT_EQ(ZIG_Colunas(n), 0) << n;
        EXPECT_EQ(ZIG_visor_disponivel(n), 0) << n;
    }
    EXPECT_TRUE(chama([] {}).empty());
}

// A second start after "ZIGK.CFG" made a window larger gives it a text buffer of the new size.
TEST_F(Janelas, RestartWithALargerWindow) {
    prepara("127.0.32.25");
    ASSERT_EQ(ZIG_inicia_modo_grafico(0), 0);
    // The new file makes window 0 3 × 80 = 240 characters, taken in at the second start.
    grava("ZIGK.CFG", "VISOR=0\nLINHAS=3\nCOLUNAS=80\n");
    ASSERT_EQ(ZIG_inicia_modo_grafico(0), 0);
    // Position 200 plus 4 and a 240-character line both fit in the new 240.
    EXPECT_EQ(ZIG_poe_bloco_disp(0, 200, "abcd", 4), 0);
    const std::string linhas(240, 'w');
    EXPECT_EQ(ZIG_acrescenta_linha(0, linhas.c_str()), 0);
}

TEST(Argumentos, FileReaderAndKeyCompare) {
    // Words are split on spaces, tabs and line ends; only the three before the empty line reach
    // the callback.
    bancada::grava("ARGS.TXT", "um  dois\tTRES\r\n\n   quatro\x1a" "cinco\n");
    static std::vector<std::string> palavras;
    palavras.clear();
    EXPECT_EQ(ZIG_le_arq_de_argumentos("ARGS.TXT", [](const char *p) {
                  palavras.emplace_back(p);
                  return 0;
              }),
              0);
    EXPECT_EQ(palavras, (std::vector<std::string>{"um", "dois", "TRES"}));
    // A missing file returns 0, and the null callback is never used.
    EXPECT_EQ(ZIG_le_arq_de_argumentos("NAO_HA.TXT", nullptr), 0);
    // The prefix is matched without regard to case, and the rest of the argument is returned.
    EXPECT_STREQ(ZIG_compara_argumento("tempo=30", "TEMPO="), "30");
    // An argument shorter than the prefix does not match.
    EXPECT_EQ(ZIG_compara_argumento("TEMP", "TEMPO="), nullptr);
    // The error number is formatted into the message text.
    EXPECT_STREQ(ZIG_MsgErro(-23), "ZIG: erro -23.");
}

}  // namespace

// Tests of the log lines: the prefix, level gating, cutting, line ends, status lines and the unlocked forms.
#include "log_teste.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using teste::le;
using teste::linhas;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// The line of a silent undated log that holds the text, or "".
std::string linha_com(const char *path, const std::string &texto) {
    // Only a match at the end of a line counts, so the text must be the whole tail of the line.
    // The first such line wins, and a missing file or no match gives "".
    for (const std::string &l : linhas(le(path))) {
        if (l.size() >= texto.size() && l.compare(l.size() - texto.size(), texto.size(), texto) == 0) return l;
    }
    return "";
}

// One prefix case: the descriptor's formato, desabilita and tag, and the expected prefix up to the
// thread id. The test appends the thread id itself because it changes from run to run.
struct CasoPrefixo {
    uint8_t formato;
    uint8_t desabilita;
    const char *tag;
    const char *antes_da_thread;
};

// Names each instance. The 0x1F case appears both with and without LOGGEN_DES_RELOGIO_SISTEMA, so
// the "SystemClock" suffix keeps the two names distinct, as parameterized names must be.
void PrintTo(const CasoPrefixo &caso, std::ostream *os) {
    char nome[40];
    snprintf(nome, sizeof nome, "Bits%02X%s%s", caso.formato, caso.desabilita ? "SystemClock" : "",
             caso.tag ? "Tag" : "");
    *os << nome;
}

class Prefixo : public ::testing::TestWithParam<CasoPrefixo> {};

TEST_P(Prefixo, ShowsTheFieldsOfItsFormatBits) {
    // Without "@" the clock stays stopped at this time, so every prefix field is fixed. The silent
    // append mode lets linha_com find the caller's line among the other lines in the file.
    teste::relogio_falso("2021-03-05 14:07:09");
    LOGGEN_DEF d = teste::descritor_fixo("prefixo.log", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_SILENCIOSO);
    d.formato = GetParam().formato;
    d.desabilita = GetParam().desabilita;
    d.tag = GetParam().tag;
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "texto");
    LOGGEN_desinstala(&d);
    // The expected line is the case's prefix, the tid, one space and the text. For 0x1F it reads
    // "05/03/21 14:07:09 ", then the tid, then " texto".
    EXPECT_EQ(linha_com("prefixo.log", "texto"),
              GetParam().antes_da_thread + std::to_string(teste::id_da_thread()) + " texto");
}

// The compact cases read by the mapping that Compacto checks, where 14 is 'E' and 21 is 'L'. So
// "53LE7" holds 5, 3, 21, 14 and 7, and "E79" holds 14, 7 and 9. The 0x80 case has no space before
// the tid, and the tag case puts "<PDV>" right after the seconds.
INSTANTIATE_TEST_SUITE_P(
    LogLine, Prefixo,
    ::testing::Values(CasoPrefixo{0x1F, 0, nullptr, "05/03/21 14:07:09 "},
                      CasoPrefixo{0x1F, LOGGEN_DES_RELOGIO_SISTEMA, nullptr, "05/03/21 14:07:09 "},
                      CasoPrefixo{0x3F, 0, nullptr, "05/03/2021 14:07:09 "},
                      CasoPrefixo{0x42, 0, nullptr, "E79 "},
                      CasoPrefixo{0x00, 0, nullptr, "1407 "},
                      CasoPrefixo{0x01, 0, nullptr, "14:07 "},
                      CasoPrefixo{0x5C, 0, nullptr, "53LE7 "},
                      CasoPrefixo{0x14, 0, nullptr, "0521 1407 "},
                      CasoPrefixo{0x15, 0, nullptr, "0521 14:07 "},
                      CasoPrefixo{0x83, 0, "PDV", "14:07:09<PDV>"},
                      CasoPrefixo{0x80, 0, nullptr, "1407"}),
    [](const auto &caso) { return ::testing::PrintToString(caso.param); });

using Escritor = int (*)(LOGGEN_DEF *, const char *, va_list);
using EscritorP = int (*)(LOGGEN_DEF *, const char *, va_list *);

struct CasoNivel {
    Escritor escritor;
    EscritorP escritor_p;
    uint8_t bit;
};

void PrintTo(const CasoNivel &caso, std::ostream *os) { *os << "DisableBit" << static_cast<int>(caso.bit); }

class Nivel : public ::testing::TestWithParam<CasoNivel> {};

// The bit is set after LOGGEN_instala, and the two halves of the test give different results, so
// gating follows the field's value at each call.
TEST_P(Nivel, DisabledLevelReturnsItsBitAndWritesNothing) {
    LOGGEN_DEF d = teste::descritor_fixo("nivel.log");
    LOGGEN_instala(&d, 0);
    d.desabilita = GetParam().bit;
    // A disabled gated writer returns the disabling bit itself, in both the va_list and the
    // va_list* form, and writes nothing.
    EXPECT_EQ(teste::com_lista(GetParam().escritor, &d, "calado %d", 1), GetParam().bit);
    EXPECT_EQ(teste::com_ponteiro(GetParam().escritor_p, &d, "calado %d", 2), GetParam().bit);
    // The other levels still write.
    d.desabilita = static_cast<uint8_t>(~GetParam().bit & 0x07);
    // Masking the complement to the low three bits turns off only the other two levels. For bit 2,
    // ~2 & 7 = 5, so the tested level writes again and returns 0.
    EXPECT_EQ(teste::com_lista(GetParam().escritor, &d, "escrito %d", 3), 0);
    EXPECT_EQ(teste::com_ponteiro(GetParam().escritor_p, &d, "escrito %d", 4), 0);
    LOGGEN_desinstala(&d);
    // textos drops the header and status lines, so only the two enabled writes remain, in call
    // order.
    EXPECT_THAT(teste::textos("nivel.log"), ElementsAre("escrito 3", "escrito 4"));
}

INSTANTIATE_TEST_SUITE_P(LogLine, Nivel,
                         ::testing::Values(CasoNivel{LOGGEN_print, LOGGEN_p_print, LOGGEN_DES_NIVEL0},
                                           CasoNivel{LOGGEN_print1, LOGGEN_p_print1, LOGGEN_DES_NIVEL1},
                                           CasoNivel{LOGGEN_print2, LOGGEN_p_print2, LOGGEN_DES_NIVEL2}),
                         [](const auto &caso) { return ::testing::PrintToString(caso.param); });

TEST(LogLine, LevelOneDisabledLeavesLevelZeroWriting) {
    LOGGEN_DEF d = teste::descritor_fixo("um.log");
    d.desabilita = LOGGEN_DES_NIVEL1;
    LOGGEN_instala(&d, 0);
    // A disabled writer returns its bit, as Nivel shows, so 2 here is LOGGEN_DES_NIVEL1's value.
    // Level 0 and LOGGEN_printf ignore that bit.
    EXPECT_EQ(teste::com_lista(LOGGEN_print1, &d, "nivel %d", 1), 2);
    EXPECT_EQ(teste::com_lista(LOGGEN_print, &d, "nivel %d", 0), 0);
    EXPECT_EQ(LOGGEN_printf(&d, "printf"), 0);
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("um.log"), ElementsAre("nivel 0", "printf"));
}

TEST(LogLine, UngatedWritersIgnoreTheDisableBits) {
    LOGGEN_DEF d = teste::descritor_fixo("livre.log");
    d.desabilita = LOGGEN_DES_NIVEL0 | LOGGEN_DES_NIVEL1 | LOGGEN_DES_NIVEL2;
    LOGGEN_instala(&d, 0);
    // LOGGEN_printf is gated by the level 0 bit: it returns 1 and "calado" is not written. The
    // three writers below write even with every level bit set.
    EXPECT_EQ(LOGGEN_printf(&d, "calado"), 1);
    EXPECT_EQ(teste::com_lista(LOGGEN_formata, &d, "formata %s", "a"), 0);
    EXPECT_EQ(teste::com_ponteiro(LOGGEN_p_formata, &d, "p_formata %s", "b"), 0);
    // The '%' passes through unchanged, so LOGGEN_puts does not read its text as a format.
    EXPECT_EQ(LOGGEN_puts(&d, "puts 100%"), 0);
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("livre.log"), ElementsAre("formata a", "p_formata b", "puts 100%"));
}

TEST(LogLine, FormattedTextIsCutAt499Characters) {
    LOGGEN_DEF d = teste::descritor_fixo("longa.log");
    LOGGEN_instala(&d, 0);
    const std::string longa(700, 'x');
    // Formatting cuts the 700 characters to 499, while LOGGEN_puts below writes its text whole.
    LOGGEN_printf(&d, "%s", longa.c_str());
    LOGGEN_puts(&d, longa.c_str());
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("longa.log"), ElementsAre(std::string(499, 'x'), longa));
}

TEST(LogLine, LineFeedInsideTheTextIsWrittenAsCrLf) {
    LOGGEN_DEF d = teste::descritor_fixo("lf.log", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_SILENCIOSO);
    LOGGEN_instala(&d, 0);
    LOGGEN_puts(&d, "antes\ndepois");
    LOGGEN_desinstala(&d);
    // The prefix ends with a space. Both the embedded newline and the line end come out as CR LF.
    EXPECT_THAT(le("lf.log"), HasSubstr(" antes\r\ndepois\r\n"));
}

TEST(LogLine, StatusLinesCarryUptimeUtcAndCompactStamp) {
    // An install followed by an uninstall gives six lines. These are the header, the creation
    // line, a blank line, then the open, close and uninstall status lines.
    teste::relogio_falso("2021-03-05 14:07:09");
    LOGGEN_DEF d = teste::descritor_fixo("estado.log");
    LOGGEN_instala(&d, 0);
    LOGGEN_desinstala(&d);

    struct tm utc {};
    utc.tm_year = 121;
    utc.tm_mon = 2;
    utc.tm_mday = 5;
    utc.tm_hour = 17;  // BRT3: three hours behind UTC
    utc.tm_min = 7;
    utc.tm_sec = 9;
    // Each status line ends with the uptime in seconds and the UTC date with unpadded day and
    // month. After those come the epoch seconds of that instant from timegm, and the compact
    // stamp. "53LH79" reads 5, 3, 21, 17, 7, 9 by the compact mapping, with the UTC hour 17 shown
    // as 'H'.
    const std::string carimbo = "\\[up=[0-9]+s\\]GMT:5/3/2021 17:07:09\\(" + std::to_string(timegm(&utc)) + "\\)53LH79\\.";
    const std::string tid = std::to_string(teste::id_da_thread());
    const std::vector<std::string> l = linhas(le("estado.log"));
    ASSERT_EQ(l.size(), 6u);
    // The header carries the descriptor's name, then the 102400 and 26 that descritor_fixo sets in
    // tamanho and enchimento.
    EXPECT_THAT(l[0], MatchesRegex("~\\$\\|TESTE\\|64\\|0\\|1\\|0\\|102400\\|26\\|0\\|0\\|"));
    // The line of a new file shows the full date (format bits 191), here without a tag.
    EXPECT_THAT(l[1], MatchesRegex("05/03/2021 14:07:09" + tid + " TESTE criado\\(lnx\\)" + carimbo));
    EXPECT_EQ(l[2], "");
    // After the creation line, status lines use the compact "E7 " prefix (14 and 7) instead of the
    // full date.
    EXPECT_THAT(l[3], MatchesRegex("E7 " + tid + " TESTE aberto\\(lnx\\)" + carimbo));
    EXPECT_THAT(l[4], MatchesRegex("E7 " + tid + " TESTE fechado" + carimbo));
    EXPECT_THAT(l[5], MatchesRegex("E7 " + tid + " TESTE desinstalado" + carimbo));
}

TEST(LogLine, UnlockedFormsWriteForTheHolderOfTheLock) {
    // LOGGEN_ARQ_FECHA is set so that d.aberto shows whether a write closed the file.
    LOGGEN_DEF d = teste::descritor_fixo("local.log", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA);
    LOGGEN_instala(&d, 0);
    // This takes the descriptor's lock. The LOGGENLOCAL writers below run while it is held, and it
    // must be released with LOGGENLOCAL_libera.
    LOGGENLOCAL_requisita(&d);
    LOGGENLOCAL_puts(&d, LOGGENLOCAL_FLUSH, "um");
    EXPECT_EQ(d.aberto, 1);  // closing was not asked for
    // Captureless lambdas convert to the plain function pointers that com_lista and com_ponteiro
    // take. They add the flag argument the unlocked forms need.
    teste::com_lista(
        [](LOGGEN_DEF *x, const char *f, va_list a) { return LOGGENLOCAL_formata(x, LOGGENLOCAL_FLUSH, f, a); }, &d,
        "dois %d", 2);
    teste::com_ponteiro([](LOGGEN_DEF *x, const char *f, va_list *a) { return LOGGENLOCAL_p_formata(x, 3, f, a); },
                        &d, "tres %d", 3);
    // With flag value 3, unlike LOGGENLOCAL_FLUSH alone, the file is closed after the write.
    EXPECT_EQ(d.aberto, 0);
    // The lock is recursive: a locked form called while holding it does not wait for itself.
    LOGGEN_puts(&d, "quatro");
    LOGGENLOCAL_libera(&d);
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("local.log"), ElementsAre("um", "dois 2", "tres 3", "quatro"));
}

TEST(LogLine, HeldLockMakesOtherThreadsWait) {
    LOGGEN_DEF d = teste::descritor_fixo("espera.log");
    LOGGEN_instala(&d, 0);
    LOGGENLOCAL_requisita(&d);
    // The other thread's LOGGEN_puts waits on the held lock. However the threads are scheduled,
    // its line can only follow the two written before LOGGENLOCAL_libera.
    std::thread outra([&d] { LOGGEN_puts(&d, "outra"); });
    LOGGENLOCAL_puts(&d, LOGGENLOCAL_FLUSH, "primeira");
    LOGGENLOCAL_puts(&d, LOGGENLOCAL_FLUSH, "segunda");
    LOGGENLOCAL_libera(&d);
    // The join comes before desinstala so the waiting write ends on an installed descriptor.
    outra.join();
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("espera.log"), ElementsAre("primeira", "segunda", "outra"));
}

TEST(LogLine, ForkedChildShowsItsOwnThreadId) {
    LOGGEN_DEF d = teste::descritor_fixo("fork.log");
    LOGGEN_instala(&d, 0);
    LOGGEN_puts(&d, "pai");
    // The child inherits the installed descriptor. Its line must show its own id, which for the
    // forked process's single thread is the child's pid.
    const pid_t filho = fork();
    if (filho == 0) {
        LOGGEN_puts(&d, "filho");
        // _exit skips atexit handlers and gtest's teardown in the child, leaving all reporting to
        // the parent.
        _exit(0);
    }
    ASSERT_GT(filho, 0);
    int estado = 0;
    // Waiting for the child makes sure its line is in the file before the file is read.
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    LOGGEN_desinstala(&d);
    // substr(3) drops the three characters of the compact hour-minute prefix, such as "E7 ",
    // leaving the tid and the text.
    EXPECT_EQ(linha_com("fork.log", " pai").substr(3), std::to_string(teste::id_da_thread()) + " pai");
    EXPECT_EQ(linha_com("fork.log", " filho").substr(3), std::to_string(filho) + " filho");
}

struct CasoCompacto {
    int n;
    char c;
};

// Parameter names must be alphanumeric, so a sign is written as "Minus".
void PrintTo(const CasoCompacto &caso, std::ostream *os) { *os << (caso.n < 0 ? "Minus" : "Value") << std::abs(caso.n); }

class Compacto : public ::testing::TestWithParam<CasoCompacto> {};

// 0 to 9 become digits, 10 to 35 become 'A' to 'Z', and 36 to 61 become 'a' to 'z'. Anything else,
// negatives included, becomes '?'.
TEST_P(Compacto, MapsNumbersToDigitsAndLetters) { EXPECT_EQ(LOGGEN_byte_compactado(GetParam().n), GetParam().c); }

INSTANTIATE_TEST_SUITE_P(LogLine, Compacto,
                         ::testing::Values(CasoCompacto{0, '0'}, CasoCompacto{9, '9'}, CasoCompacto{10, 'A'},
                                           CasoCompacto{35, 'Z'}, CasoCompacto{36, 'a'}, CasoCompacto{61, 'z'},
                                           CasoCompacto{62, '?'}, CasoCompacto{-1, '?'}, CasoCompacto{255, '?'}),
                         [](const auto &caso) { return ::testing::PrintToString(caso.param); });

// The byte is read as two decimal digits and mapped as in Compacto. 0x21 is 21, 'A' plus 11, so
// 'L'. 0x59 is 59, 'a' plus 23, so 'x'. 0x99 is 99, past 61, so '?'.
TEST(LogLine, BcdCompactIsTheCharacterOfTheByteValue) {
    EXPECT_EQ(LOGGEN_bcd_compactado(0x21), 'L');
    EXPECT_EQ(LOGGEN_bcd_compactado(0x59), 'x');
    EXPECT_EQ(LOGGEN_bcd_compactado(0x00), '0');
    EXPECT_EQ(LOGGEN_bcd_compactado(0x99), '?');
}

TEST(LogLine, MaskingMirrorsCharactersInsideTheRangeOnly) {
    EXPECT_EQ(LOGGEN_embaralha_caracter('0', '0', '9'), '9');
    // Inside the range a character becomes low + high - c. For '3' that is 48 + 57 - 51 = 54,
    // which is '6'.
    EXPECT_EQ(LOGGEN_embaralha_caracter('3', '0', '9'), '6');
    EXPECT_EQ(LOGGEN_embaralha_caracter('a', '0', '9'), 'a');
    EXPECT_EQ(LOGGEN_embaralha_caracter('/', '0', '9'), '/');
    // For every byte value, masking twice gives the character back, and masking never moves a
    // character into or out of the range.
    for (int c = 0; c < 256; ++c) {
        const int uma = LOGGEN_embaralha_caracter(c, 'A', 'Z');
        EXPECT_EQ(LOGGEN_embaralha_caracter(uma, 'A', 'Z'), c);
        EXPECT_EQ(uma >= 'A' && uma <= 'Z', c >= 'A' && c <= 'Z');
    }
}

}  // namespace

// The SOAP log channel: its descriptor's file, tagged lines (a "%" in a tag included), dumps and the exit.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "pvsoaplog.h"

namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Folder the channel writes into, relative to the working directory. The first test requires that
// it does not exist yet.
constexpr const char *kPasta = "LGSOAP";

std::vector<std::string> arquivos_do_dia() {
    std::vector<std::string> nomes;
    if (DIR *d = opendir(kPasta)) {
        while (dirent *e = readdir(d)) {
            const std::string nome = e->d_name;
            // Keeps only names of exactly twelve characters whose last four are ".ZL1", i.e. eight
            // characters followed by the extension.
            if (nome.size() == 12 && nome.compare(8, 4, ".ZL1") == 0) nomes.push_back(nome);
        }
        closedir(d);
    }
    return nomes;
}

// The lines of the day's file, line ends removed.
std::vector<std::string> linhas() {
    const auto nomes = arquivos_do_dia();
    // Exactly one such file is expected. With none, the test records a failure and returns no
    // lines.
    EXPECT_EQ(nomes.size(), 1u);
    std::vector<std::string> out;
    if (nomes.empty()) return out;
    std::ifstream in(std::string(kPasta) + "/" + nomes[0], std::ios::binary);
    std::string l;
    while (std::getline(in, l)) {
        while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
        out.push_back(l);
    }
    return out;
}

bool termina_com(const std::string &t, const std::string &fim) {
    return t.size() >= fim.size() && t.compare(t.size() - fim.size(), fim.size(), fim) == 0;
}

// Lets the tests reach SOAPLOG_lista_print, which takes a va_list by value. pelo_ponteiro does the
// same for the by-address variant.
int pela_lista(const char *tag, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = SOAPLOG_lista_print(tag, formato, args);
    va_end(args);
    return rc;
}

int pelo_ponteiro(const char *tag, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = SOAPLOG_p_lista_print(tag, formato, &args);
    va_end(args);
    return rc;
}

TEST(SoapLog, FirstLineMakesTheFolderAndTheFileOfTheDay) {
    struct stat st {};
    // The folder must not exist before the first line is written, so this test depends on running
    // before any other test logs.
    ASSERT_NE(stat(kPasta, &st), 0);
    EXPECT_EQ(SOAPLOG_print("envio", "<soap>%d</soap>", 12), 0);
    ASSERT_EQ(stat(kPasta, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_THAT(linhas(), Contains(EndsWith(" [envio]<soap>12</soap>")));
}

struct CasoTag {
    const char *tag;
    const char *esperado;
};

void PrintTo(const CasoTag &k, std::ostream *os) { *os << (k.tag ? "'" + std::string(k.tag) + "'" : std::string("(null)")); }

class SoapLogTag : public ::testing::TestWithParam<CasoTag> {};

TEST_P(SoapLogTag, IsWrittenAsTextBeforeTheLine) {
    const CasoTag &k = GetParam();
    // "a%b" arrives as a %s argument, so its "%" is printed as is. Only a "%" inside the tag needs
    // doubling.
    EXPECT_EQ(SOAPLOG_print(k.tag, "x=%d y=%s", 7, "a%b"), 0);
    EXPECT_EQ(pela_lista(k.tag, "x=%d y=%s", 7, "a%b"), 0);
    EXPECT_EQ(pelo_ponteiro(k.tag, "x=%d y=%s", 7, "a%b"), 0);
    const auto l = linhas();
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const std::string &t) { return termina_com(t, k.esperado); }),
              3);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoapLogTag,
                         ::testing::Values(CasoTag{"ws", " [ws]x=7 y=a%b"}, CasoTag{"50%d%s", " [50%d%s]x=7 y=a%b"},
                                           CasoTag{"%n%%", " [%n%%]x=7 y=a%b"}, CasoTag{"", " x=7 y=a%b"},
                                           CasoTag{nullptr, " x=7 y=a%b"}));

TEST(SoapLog, DumpsCarryTheTagAsFirstText) {
    // The literal is split so the hex escape stops after "1B". Written as "\x1BAB", the A and B
    // would be read as further hex digits.
    EXPECT_EQ(SOAPLOG_dump("rx%s", "quadro", "\x1B" "AB", 3), 0);
    EXPECT_EQ(SOAPLOG_txt_dump("rx", "resp", "A\rB", 3), 0);
    EXPECT_EQ(SOAPLOG_txt_dump("", "solo", "C", 1), 0);
    std::string todas;
    for (const std::string &l : linhas()) todas += l + "\n";
    // The tag keeps its "%s" as typed, because dumps take the tag as text, never as a format.
    // "[3]" is the data length.
    EXPECT_THAT(todas, HasSubstr("[rx%s]quadro[3]"));
    EXPECT_THAT(todas, HasSubstr("1B"));
    EXPECT_THAT(todas, HasSubstr("[rx]resp[3]A[CR]B"));
    // With an empty tag, "solo" itself becomes the first text, with no brackets before it.
    EXPECT_THAT(todas, HasSubstr(" solo[1]C"));
}

TEST(SoapLog, ProcessExitUninstallsTheChannel) {
    // Forks so the exit handlers run in a child. The parent then reads the shared file and checks
    // what the child's exit wrote last.
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        SOAPLOG_print("filho", "fim");
        // std::exit runs the atexit handlers, which is where the channel is uninstalled.
        std::exit(0);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFEXITED(estado));
    const auto l = linhas();
    ASSERT_FALSE(l.empty());
    EXPECT_THAT(l.back(), HasSubstr("LGSOAP desinstalado"));
}

}  // namespace

// Defined with C linkage in the C test file, so calling it shows the public header compiles and
// links from C.
extern "C" int pvsoaplog_c_escreve(void);

namespace {

TEST(SoapLogFromC, TheHeaderServesACaller) {
    EXPECT_EQ(pvsoaplog_c_escreve(), 0);
    EXPECT_THAT(linhas(), Contains(EndsWith(" [c]ok 1")));
}

}  // namespace

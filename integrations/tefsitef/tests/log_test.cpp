// The log channel: its file, the version line it starts with, buffer traces, dumps and the call trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <dirent.h>

#include <regex>
#include <string>

#include "pvarchivesel.h"
#include "pvtest_conteudo.h"
#include "tef_teste.h"

namespace {

using ::testing::ElementsAre;
using teftest::linhas_do_log;

// The LGCLISTF directory does not exist before the first use; merely reading the options creates
// it. The first line printed afterwards follows the version line.
TEST(Log, PrimeiroUsoInstalaComALinhaDaVersao) {
    struct stat st;
    EXPECT_NE(stat("LGCLISTF", &st), 0);
    EXPECT_EQ(ZCLISTF_log_pega_opcoes(), 0);
    ASSERT_EQ(stat("LGCLISTF", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ZCLISTF_log_print("%s(%d)...", "conecta", 3);
    EXPECT_THAT(linhas_do_log(), ElementsAre("ZCLISTF 1.10.2", "conecta(3)..."));
}

// Changing the options returns the new value and adds no line beyond the version.
TEST(Log, OpcoesMudamENaoEscrevem) {
    EXPECT_EQ(ZCLISTF_log_muda_opcoes(0x83), 0x83);
    EXPECT_EQ(ZCLISTF_log_pega_opcoes(), 0x83);
    EXPECT_THAT(linhas_do_log(), ElementsAre("ZCLISTF 1.10.2"));
}

// A null or empty buffer adds no bracket, and a tab is written as "\t". The 200-character buffer
// is cut to its first 88 characters followed by "...". ZCLISTF_log_string joins prefix and name,
// doubles the backslash and, with both null, writes only the bracket.
TEST(Log, LinhasComTextoDoBuffer) {
    const std::string duzentos(200, 'z');
    ZCLISTF_log_buf_print(nullptr, 88, ">%ld", 21L);
    ZCLISTF_log_buf_print("", 88, ">%ld", 22L);
    ZCLISTF_log_buf_print("A\tB", 88, "@%ld", 21L);
    ZCLISTF_log_buf_print(duzentos.c_str(), 88, "!%ld", 5L);
    // The message is cut to 138 characters.
    ZCLISTF_log_buf_print("t", 88, "%s", std::string(150, 'm').c_str());
    ZCLISTF_log_string("pre", "fixo", "a\\b", 88);
    ZCLISTF_log_string(nullptr, nullptr, "x", 88);
    EXPECT_THAT(linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2", ">21", ">22", "@21[A\\tB]", "!5[" + std::string(88, 'z') + "...]",
                            std::string(138, 'm') + "[t]", "prefixo[a\\\\b]", "[x]"));
}

TEST(Log, Dump) {
    // The line is the two names joined, the count in brackets, then the 5 bytes in hex (terminator
    // included) and their text.
    ZCLISTF_log_dump("ObtemDadoPinPadEx", "entrada", "01ab", 5);
    EXPECT_THAT(linhas_do_log(), ElementsAre("ZCLISTF 1.10.2", "ObtemDadoPinPadExentrada[5]3031616200 01ab."));
}

// Option 0x80 alone: a dump of the same 24 bytes of the wrapper's frame before and after the call, and nothing
// else.
TEST(Log, RastroDeChamadaAntesEDepois) {
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_CHAMADAS);
    EXPECT_EQ(ZCLISTF_ha_pinpad(), 1);
    const auto linhas = linhas_do_log();
    ASSERT_EQ(linhas.size(), 3u);
    const std::regex dump(R"(VerificaPresencaPinPad ([01]):x([0-9A-F]+)\[24\](00){8}-(00){8}-(00){8} \.{24})");
    std::smatch antes, depois;
    ASSERT_TRUE(std::regex_match(linhas[1], antes, dump)) << linhas[1];
    ASSERT_TRUE(std::regex_match(linhas[2], depois, dump)) << linhas[2];
    EXPECT_EQ(antes[1], "0");
    EXPECT_EQ(depois[1], "1");
    EXPECT_EQ(antes[2], depois[2]);
}

// The channel's dated files go to an open archive under the channel's name.
TEST(Log, ArquivaOsArquivosDoCanal) {
    ZCLISTF_log_print("uma linha");
    ZZIP_SESSAO *sessao = nullptr;
    // Without an open session the archiving fails; it succeeds only once a session has been
    // started and configured.
    EXPECT_NE(ZCLISTF_log_zipa(&sessao), 0);
    ASSERT_EQ(ZZIPx_sessao_inicia(&sessao), 0);
    ASSERT_EQ(ZZIPx_configura(&sessao, "", nullptr, nullptr, ZZIP_OPC_EXIGE_ARQUIVO), 0);
    EXPECT_EQ(ZCLISTF_log_zipa(&sessao), 0);
    ASSERT_EQ(ZZIPx_fecha_zip(&sessao), 0);
    ZZIPx_sessao_encerra(&sessao);
    ASSERT_EQ(ZZIPx_unzip_arq("zzip.gz", "x", 0, nullptr, nullptr), 0);
    std::string extraido;
    // The archive is extracted into "x" and every file of the channel is concatenated. Lines are
    // stored after a leading field and end in CRLF, hence the blank and "\r\n" in the searches.
    if (DIR *d = opendir("x/LGCLISTF")) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') extraido += pvtest::conteudo(std::string("x/LGCLISTF/") + e->d_name);
        closedir(d);
    }
    EXPECT_NE(extraido.find(" ZCLISTF 1.10.2\r\n"), std::string::npos) << extraido;
    EXPECT_NE(extraido.find(" uma linha\r\n"), std::string::npos) << extraido;
}

}  // namespace

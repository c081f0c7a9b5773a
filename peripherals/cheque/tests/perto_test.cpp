// The Perto printer through its simulated vendor library: the start text, the commands, the busy printer, the
// CMC-7 line, vendor failures and missing functions, the log; and the text routines the commands are built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "cheque_internal.h"
#include "pvcheque.h"
#include "pvdynlib.h"
#include "pvtest_log.h"
#include "pvtest_simulado.h"

// Defined in the C test file, which is compiled as C; calling it here checks that the header's
// declarations link from both languages.
extern "C" char *pvcheque_c_campo(char *buffer);

namespace {

// Right-aligned and zero-filled to width 4, "12" becomes "0012", and the returned end is buffer +
// 4, where the NUL sits; the hook was set and then emptied through its address, so it ends null.
TEST(CHeader, AFieldFromC) {
    char buffer[8];
    EXPECT_EQ(pvcheque_c_campo(buffer), buffer + 4);
    EXPECT_STREQ(buffer, "0012");
    EXPECT_EQ(CHEQUE_pf_escalador, nullptr);
}

// Each test starts from the simulated vendor library, reset so that its journal, call counts and
// failures are cleared; cheque_ and ocupada_ are functions the simulation exports, looked up by
// name.
class Perto : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(perto_.carregado());
        perto_.reinicia();
        cheque_ = perto_.funcao<void (*)(const char *, const char *, const char *, const char *, const char *)>(
            "cheque");
        ocupada_ = perto_.funcao<void (*)(int)>("ocupada");
    }
    // True only when some line of the LOGCHQ channel equals linha exactly, so partial matches do
    // not count.
    bool no_log(const std::string &linha) {
        const auto l = pvtest::linhas_do_log("LOGCHQ");
        return std::find(l.begin(), l.end(), linha) != l.end();
    }

    pvtest::Simulado perto_{"perto", "libPertoChekSer.so.1", "PCHKSIM"};
    void (*cheque_)(const char *, const char *, const char *, const char *, const char *) = nullptr;
    void (*ocupada_)(int) = nullptr;
};

// Port 3 gives "/dev/ttyS2"; ports 12 and 0 are out of the range 1 to 8 and fall back to
// "/dev/ttyS0"; speed indexes 6 and 9 are not listed and fall back to 4800.
TEST_F(Perto, TheStartTextNamesThePortAndTheSpeed) {
    const struct {
        int porta, velocidade;
        const char *texto;
    } casos[] = {
        {3, 7, "/dev/ttyS2:9600:8:n:1"}, {12, 4, "/dev/ttyS0:1200:8:n:1"}, {1, 5, "/dev/ttyS0:2400:8:n:1"},
        {8, 6, "/dev/ttyS7:4800:8:n:1"}, {0, 9, "/dev/ttyS0:4800:8:n:1"},
    };
    for (const auto &c : casos) {
        // Cleared for each case, so the journal holds only this case's start and stop.
        perto_.limpa_diario();
        EXPECT_EQ(IMPCHEQUE_pertochk_instala(c.porta, c.velocidade), 0);
        EXPECT_EQ(IMPCHEQUE_pertochk_encerra(), 0);
        EXPECT_EQ(perto_.diario(), "IniComm(\"" + std::string(c.texto) + "\")=1\nEndComm()=1\n");
    }
    perto_.limpa_diario();
    // After the stop, a second stop makes no vendor call and still returns 0.
    EXPECT_EQ(IMPCHEQUE_pertochk_encerra(), 0) << "not started: nothing to stop";
    EXPECT_EQ(perto_.diario(), "");
}

// The journal shows a single IniComm, so the second start returns 0 without starting the library
// again.
TEST_F(Perto, InstallingType7StartsTheLibraryOnce) {
    EXPECT_EQ(CHEQUE_instala(CHEQUE_TIPO_PERTO, 3, 7), 0);
    EXPECT_EQ(IMPCHEQUE_pertochk_instala(3, 7), 0) << "already started";
    EXPECT_EQ(perto_.diario(), "IniComm(\"/dev/ttyS2:9600:8:n:1\")=1\n");
}

// Commands go out city ('#'), date ('!'), payee ('%'), then print ('$'), each answered by RecComm;
// only the print command is preceded by SerialBusy. The print text is a '4', the amount's twelve
// digits and the bank's three.
TEST_F(Perto, ACheque) {
    ASSERT_EQ(CHEQUE_instala(CHEQUE_TIPO_PERTO, 1, 7), 0);
    perto_.limpa_diario();
    EXPECT_EQ(CHEQUE_imprime("Fulano de Tal", "Sao Paulo", "311224", "001", "000000012345"), 0);
    EXPECT_EQ(perto_.diario(),
              "EnvComm(\"#Sao Paulo\")=1\nRecComm(60,\"0\")=1\n"
              "EnvComm(\"!311224\")=1\nRecComm(60,\"0\")=1\n"
              "EnvComm(\"%Fulano de Tal\")=1\nRecComm(60,\"0\")=1\n"
              "SerialBusy(1)=1\nEnvComm(\"$4000000012345001\")=1\nRecComm(60,\"0\")=1\n");
    // The log records each command sent, each vendor answer marked "(*)", and the text read back.
    EXPECT_TRUE(no_log("EnvComm($4000000012345001)..."));
    EXPECT_TRUE(no_log("EnvComm()=1(*)."));
    EXPECT_TRUE(no_log("RecComm=[0]."));
}

// The city is cut to 20 characters and its trailing blanks removed ("Tatu  " becomes "Tatu"). The
// date keeps its first 6 characters or is blank-padded to 6 ("3112" becomes "3112  ", not
// trimmed). The payee is cut to 50 characters and trimmed, and an empty payee still sends a bare
// "%". The bank "0001" keeps its last three digits, and the 13-digit amount keeps its last twelve.
TEST_F(Perto, TextsAreCutAndTrimmed) {
    const std::string longo(60, 'x');
    const struct {
        const char *favorecido, *cidade, *data, *banco, *valor;
        std::vector<std::string> comandos;
    } casos[] = {
        {"Fulano  ", "Cidade de Nome Muito Longo", "3112", "341", "100",
         {"#Cidade de Nome Muito", "!3112  ", "%Fulano", "$4000000000100341"}},
        {"", "Tatu  ", "311224", "000", "000000000000", {"#Tatu", "!311224", "%", "$4000000000000000"}},
        {longo.c_str(), "", "31122024", "0001", "1234567890123",
         {"#", "!311220", "%" + std::string(50, 'x'), "$4234567890123001"}},
    };
    IMPCHEQUE_pertochk_instala(1, 7);
    for (const auto &c : casos) {
        perto_.limpa_diario();
        ASSERT_EQ(IMPCHEQUE_pertochk_imprime(c.favorecido, c.cidade, c.data, c.banco, c.valor), 0);
        std::string esperado;
        for (const std::string &cmd : c.comandos) {
            // SerialBusy is asked only before the print command.
            if (cmd[0] == '$') esperado += "SerialBusy(1)=1\n";
            esperado += "EnvComm(\"" + cmd + "\")=1\nRecComm(60,\"0\")=1\n";
        }
        EXPECT_EQ(perto_.diario(), esperado);
    }
}

// Per these cases, ocupada_(n) makes the printer report busy n times: with 59 busy answers the
// 60th try finds it free; with 60 every try fails and the print command is never sent.
TEST_F(Perto, ABusyPrinterIsTried60Times) {
    IMPCHEQUE_pertochk_instala(1, 7);
    ocupada_(59);
    EXPECT_EQ(IMPCHEQUE_pertochk_imprime("F", "C", "311224", "001", "000000000001"), 0);
    EXPECT_EQ(perto_.chamadas("SerialBusy"), 60);
    EXPECT_TRUE(no_log("SerialBusy():[59/60]."));

    perto_.limpa_diario();
    ocupada_(60);
    EXPECT_EQ(IMPCHEQUE_pertochk_imprime("F", "C", "311224", "001", "000000000001"), IMPCHEQUE_ERRO_OCUPADA);
    EXPECT_EQ(perto_.chamadas("SerialBusy"), 60);
    EXPECT_EQ(perto_.diario().find("EnvComm(\"$"), std::string::npos) << "the print command was not sent";
    EXPECT_TRUE(no_log("SerialBusy():[60/60]."));
}

// Judged by the journal, a failed EnvComm stops at once with no RecComm and no later command. A
// failed start is not remembered as a start, so the next call starts again. A failed stop returns
// 40 as well.
TEST_F(Perto, AVendorFailureStopsTheCheque) {
    IMPCHEQUE_pertochk_instala(1, 7);
    perto_.limpa_diario();
    perto_.falha("EnvComm", 0, 1);
    EXPECT_EQ(IMPCHEQUE_pertochk_imprime("F", "C", "311224", "001", "000000000001"), IMPCHEQUE_ERRO_FABRICANTE);
    EXPECT_EQ(perto_.diario(), "EnvComm(\"#C\")=0\n");
    EXPECT_TRUE(no_log("err=0:40."));

    IMPCHEQUE_pertochk_encerra();
    perto_.falha("IniComm", 7, 1);
    EXPECT_EQ(IMPCHEQUE_pertochk_instala(2, 7), IMPCHEQUE_ERRO_FABRICANTE);
    EXPECT_TRUE(no_log("pertochkser_inicia(/dev/ttyS1:9600:8:n:1)=7(*)."));
    EXPECT_EQ(IMPCHEQUE_pertochk_instala(2, 7), 0) << "tried again on the next call";

    perto_.falha("EndComm", 0, 1);
    EXPECT_EQ(IMPCHEQUE_pertochk_encerra(), IMPCHEQUE_ERRO_FABRICANTE);
    EXPECT_TRUE(no_log("pertochkser_encerra()=0(*)."));
}

// cheque_ loads a cheque into the simulation. The read sends "=" and takes a 31-digit answer, then
// sends ">" and takes "0"; both commands are preceded by SerialBusy.
TEST_F(Perto, TheCmc7Line) {
    cheque_("341", "1234", "0012345678", "000123", "018");
    ASSERT_EQ(CHEQUE_instala(CHEQUE_TIPO_PERTO, 1, 7), 0);
    perto_.limpa_diario();
    char linha[40];
    ASSERT_EQ(CHEQUE_le_cmc7(linha, sizeof linha), 0);
    EXPECT_STREQ(linha, "<34112341<0180001235>200123456782:");
    EXPECT_EQ(perto_.diario(),
              "SerialBusy(1)=1\nEnvComm(\"=\")=1\nRecComm(60,\"0000341123400123456780001230180\")=1\n"
              "SerialBusy(1)=1\nEnvComm(\">\")=1\nRecComm(60,\"0\")=1\n");
    EXPECT_TRUE(no_log("CMC-7=[<34112341<0180001235>200123456782:]."));
    EXPECT_TRUE(no_log("RecComm(0000341123400123456780001230180)=1(*)."));

    // A capacity of 35 just fits the 34 characters and the NUL; a capacity of 20 yields an empty
    // text instead of a cut line.
    EXPECT_EQ(IMPCHEQUE_pertochk_le_cmc7(linha, 35), 0);
    EXPECT_STREQ(linha, "<34112341<0180001235>200123456782:");
    EXPECT_EQ(IMPCHEQUE_pertochk_le_cmc7(linha, 20), 0);
    EXPECT_STREQ(linha, "") << "no room: an empty line";

    perto_.limpa_diario();
    // No output or no capacity is refused before any vendor call, so the journal stays empty.
    EXPECT_EQ(IMPCHEQUE_pertochk_le_cmc7(linha, 0), IMPCHEQUE_ERRO_SEM_SAIDA);
    EXPECT_EQ(IMPCHEQUE_pertochk_le_cmc7(nullptr, 40), IMPCHEQUE_ERRO_SEM_SAIDA);
    EXPECT_EQ(perto_.diario(), "");
}

// The ">" command still goes out after the failed read, and the output keeps its old text.
TEST_F(Perto, AFailedReadStillEndsTheRead) {
    IMPCHEQUE_pertochk_instala(1, 7);
    perto_.limpa_diario();
    perto_.falha("RecComm", 0, 1);
    char linha[40] = "x";
    EXPECT_EQ(IMPCHEQUE_pertochk_le_cmc7(linha, sizeof linha), IMPCHEQUE_ERRO_FABRICANTE);
    EXPECT_STREQ(linha, "x");
    EXPECT_NE(perto_.diario().find("EnvComm(\">\")=1"), std::string::npos);
    EXPECT_TRUE(no_log("RecComm()=0(*)."));
    EXPECT_TRUE(no_log("le_cmc7()=40."));
}

// No simulation is loaded at first, so binding IniComm (slot 0 of 5, alias PCHK) fails to open the
// library. The second library lacks SerialBusy: starting succeeds and three commands go out before
// the print step hits the missing function.
TEST(PertoAusente, AMissingLibraryOrFunctionGives20900AndItsCode) {
    EXPECT_EQ(IMPCHEQUE_pertochk_instala(1, 7), IMPCHEQUE_ERRO_LIGACAO + VARIASLB_FALHA_ABERTURA);
    const auto l = pvtest::linhas_do_log("LOGCHQ");
    EXPECT_NE(std::find(l.begin(), l.end(), "pega_funcao(,,5,PCHK,libPertoChekSer.so.1,0,IniComm)=20901."), l.end());
    IMPCHEQUE_pertochk_encerra();

    pvtest::Simulado sem_serialbusy("perto_sem_4", "libPertoChekSer.so.1", "PCHKSIM");
    ASSERT_TRUE(sem_serialbusy.carregado());
    sem_serialbusy.reinicia();
    EXPECT_EQ(IMPCHEQUE_pertochk_instala(1, 7), 0);
    EXPECT_EQ(IMPCHEQUE_pertochk_imprime("F", "C", "311224", "001", "000000000001"),
              IMPCHEQUE_ERRO_LIGACAO + VARIASLB_SIMBOLO_AUSENTE);
    EXPECT_EQ(sem_serialbusy.chamadas("EnvComm"), 3) << "the commands before the print went";
}

// Flags 7 combine all three flags. Right-aligned text keeps its last characters ("123456" at width
// 3 gives "456"). With a group of 4 and IMPCHEQUE_COMPLETO clear, the fill stops at position 4
// ("abc " and "abc0"), and "abcd" already ends there. Without a text, only IMPCHEQUE_COMPLETO
// writes fill.
TEST(Texto, InsereCampo) {
    const struct {
        const char *texto;
        int flags, largura, grupo;
        const char *campo;
    } casos[] = {
        {"123", 7, 5, 0, "00123"},   {"123456", 7, 3, 0, "456"}, {"ab", 2, 5, 0, "   ab"},
        {"ab", 3, 5, 0, "000ab"},    {"abc", 0, 6, 0, "abc   "}, {"abcdefgh", 0, 4, 0, "abcd"},
        {"abc", 0, 10, 4, "abc "},   {"abc", 1, 10, 4, "abc0"},  {"abc", 4, 10, 4, "abc       "},
        {"abcd", 0, 10, 4, "abcd"},  {nullptr, 4, 3, 0, "   "},  {nullptr, 5, 3, 0, "000"},
        {nullptr, 0, 3, 0, ""},      {"", 2, 3, 0, "   "},
    };
    for (const auto &c : casos) {
        char buffer[32];
        // The 'm' before the cursor and the 'Z' filling show that writing begins at the cursor and
        // that the field ends with its own NUL.
        std::memset(buffer, 'Z', sizeof buffer);
        buffer[0] = 'm';
        char *cursor = buffer + 1;
        char *fim = IMPCHEQUE_insere_campo(&cursor, c.texto, c.flags, c.largura, c.grupo);
        EXPECT_EQ(fim, cursor);
        EXPECT_EQ(std::string(buffer + 1), c.campo) << (c.texto ? c.texto : "(none)") << " " << c.flags;
        EXPECT_EQ(*cursor, '\0');
        EXPECT_EQ(cursor - buffer - 1, static_cast<long>(std::strlen(c.campo)));
    }
}

// An all-blank text trims to empty and returns its start; copia_dado stops at n bytes even though
// the source is longer.
TEST(Texto, TrailingBlanksAndCopies) {
    char a[] = "Tatu   ";
    EXPECT_EQ(IMPCHEQUE_tira_brancos_do_final(a), a + 4);
    EXPECT_STREQ(a, "Tatu");
    char b[] = "   ";
    EXPECT_EQ(IMPCHEQUE_tira_brancos_do_final(b), b);
    char c[8] = "xxxxxxx";
    EXPECT_EQ(IMPCHEQUE_copia_dado(c, "abcdef", 3), c + 3);
    EXPECT_STREQ(c, "abc");
}

// Allows 1 ms of slack for the timer's granularity; a wait of 0 must return without spinning.
TEST(Texto, TheBusyWaitLastsItsMilliseconds) {
    const auto inicio = std::chrono::steady_clock::now();
    IMPCHEQUE_espera_em_milisegundos(30);
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(29));
    IMPCHEQUE_espera_em_milisegundos(0);
}

// termina runs before the log is read, so the written line can be found in LOGCHQ.
TEST(Log, LinesGoToTheChannel) {
    EXPECT_EQ(IMPCHEQUELOG_instalado(), 1);
    IMPCHEQUELOG_print("linha %d", 42);
    IMPCHEQUELOG_termina();
    const auto l = pvtest::linhas_do_log("LOGCHQ");
    EXPECT_NE(std::find(l.begin(), l.end(), "linha 42"), l.end());
}

// A 34-character line comes out from any answer length: text past the answer's digits is ignored,
// and short or empty answers leave blanks in the digit positions while the separators and the
// other positions are still written.
TEST(Cmc7, FromAnAnswer) {
    const struct {
        std::string resposta;
        const char *linha;
    } casos[] = {
        {"000034112340012345678000123018", "<34112341<0180001235>200123456782:"},
        {"000034112340012345678000123018 and more", "<34112341<0180001235>200123456782:"},
        {"0000341", "<341    9<         5>8          0:"},
        {"", "<       9<         5>0          0:"},
    };
    for (const auto &c : casos) {
        char linha[35];
        cheque::monta_cmc7(c.resposta.c_str(), c.resposta.size(), linha);
        EXPECT_STREQ(linha, c.linha) << c.resposta;
    }
}

}  // namespace

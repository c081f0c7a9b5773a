// Tests of the log files: dated names, the header line, pre-filled and masked files, restarts and the base.
#include "log_teste.h"

#include <gmock/gmock.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Defined in the C client, which is compiled as C, so the test can compare the descriptor size
// seen from C with the one seen here and drive a log through the public header alone.
extern "C" size_t pvlog_c_tamanho_descritor(void);
extern "C" void pvlog_c_canal(void);

namespace {

using teste::existe;
using teste::le;
using teste::linhas;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Two threads write 200 lines each into one dated log. The test checks the header, that every line
// ends in CR LF, that no line was lost, and that the prefix carries the writer's thread id.
TEST(LogFile, DatedDailyLogFromTwoThreadsKeepsEveryLineWithCrLf) {
    teste::relogio_falso("@2021-03-05 14:07:09");
    LOGGEN_DEF d = teste::descritor_datado("LOGS");
    ASSERT_EQ(LOGGEN_instala(&d, 0), 0);

    auto escreve = [&d](int thread) {
        for (int i = 0; i < 200; ++i) LOGGEN_printf(&d, "thread %d linha %d", thread, i);
    };
    std::thread a(escreve, 1), b(escreve, 2);
    a.join();
    b.join();
    LOGGEN_desinstala(&d);

    const std::string texto = le("LOGS/20210305.ZL1");
    // The header lists the descriptor's fields in order: name, formato 66 (0x42: compact and
    // seconds), desabilita, modo 9 (append and dated), mascara, tamanho, enchimento,
    // dias_mantidos, dias_apagados. rfind(x, 0) == 0 is a starts-with test.
    ASSERT_EQ(texto.rfind("~$|TESTE|66|0|9|0|102400|26|12|10|\r\n", 0), 0u) << texto.substr(0, 60);
    // Every line feed comes with its carriage return and nothing else breaks a line.
    for (size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\n') {
            ASSERT_TRUE(i > 0 && texto[i - 1] == '\r') << "at " << i;
        }
        // The reverse check: a lone CR would break a line as surely as a bare LF.
        if (texto[i] == '\r') {
            ASSERT_TRUE(i + 1 < texto.size() && texto[i + 1] == '\n') << "at " << i;
        }
    }
    // The file ends on a whole line, so no write was left half done when the log was uninstalled.
    ASSERT_EQ(texto.substr(texto.size() - 2), "\r\n");

    std::set<std::string> vistas;
    std::set<std::string> threads;
    for (const std::string &l : linhas(texto)) {
        const size_t corpo = l.find("thread ");
        if (corpo == std::string::npos) continue;
        vistas.insert(l.substr(corpo));
        // "HMS tid thread n linha i": three compact time characters, a blank, the thread id, a blank.
        ASSERT_EQ(l[3], ' ') << l;
        // The thread id lies between the blank at index 3 and the blank before "thread ". For "ABC
        // 1234 thread 1 linha 0", corpo is 9, so substr(4, 4) gives "1234".
        threads.insert(l.substr(4, corpo - 5));
    }
    // The set keeps each distinct body once. All 2 x 200 bodies differ, so 400 shows that no line
    // was lost.
    EXPECT_EQ(vistas.size(), 400u);
    // Exactly two distinct ids, one per writer.
    EXPECT_EQ(threads.size(), 2u);
    EXPECT_THAT(texto, HasSubstr("TESTE criado(lnx)[up="));
    EXPECT_THAT(texto, HasSubstr("TESTE aberto(lnx)[up="));
    EXPECT_THAT(texto, HasSubstr("TESTE desinstalado[up="));
}

// In a monthly file the day field is 00, so March 2021 gives 20210300.ZL1, and no daily file is
// made.
TEST(LogFile, MonthlyLogWritesDayZero) {
    teste::relogio_falso("2021-03-05 14:07:09");
    LOGGEN_DEF d = teste::descritor_datado("MES", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_DATADO | LOGGEN_ARQ_MENSAL);
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "um");
    LOGGEN_desinstala(&d);
    EXPECT_TRUE(existe("MES/20210300.ZL1"));
    EXPECT_FALSE(existe("MES/20210305.ZL1"));
}

// Zero counts are written into the header as given, and only later replaced by the defaults.
TEST(LogFile, HeaderShowsZeroCountsThatThePurgeThenReplaces) {
    teste::relogio_falso("2021-03-05 14:07:09");
    LOGGEN_DEF d = teste::descritor_datado("ZERO");
    d.dias_mantidos = 0;
    d.dias_apagados = 0;
    LOGGEN_instala(&d, 0);
    // After installing, the descriptor holds the defaults 11 and 60.
    EXPECT_EQ(d.dias_mantidos, 11u);
    EXPECT_EQ(d.dias_apagados, 60u);
    LOGGEN_desinstala(&d);
    // The header still shows 0|0, because LOGGEN_instala opens the file, which writes the header,
    // before it purges.
    EXPECT_EQ(le("ZERO/20210305.ZL1").rfind("~$|TESTE|66|0|9|0|102400|26|0|0|\r\n", 0), 0u);
}

// A dated log does not switch files on its own. Writes after midnight still go to yesterday's open
// file until LOGGEN_inicio_dia closes it and opens today's.
TEST(LogFile, DatedFileStaysOpenAcrossMidnightUntilTheDayStarts) {
    teste::relogio_falso("2021-03-05 23:59:58");
    LOGGEN_DEF d = teste::descritor_datado("DIA");
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "antes");
    teste::relogio_falso("2021-03-06 00:00:05");
    LOGGEN_printf(&d, "ainda no arquivo de ontem");
    // This writes "fechado" into 20210305.ZL1, then opens 20210306.ZL1 with a fresh header.
    LOGGEN_inicio_dia(&d);
    LOGGEN_printf(&d, "depois");
    LOGGEN_desinstala(&d);

    const std::string ontem = le("DIA/20210305.ZL1");
    const std::string hoje = le("DIA/20210306.ZL1");
    EXPECT_THAT(ontem, HasSubstr("antes\r\n"));
    EXPECT_THAT(ontem, HasSubstr("ainda no arquivo de ontem\r\n"));
    EXPECT_THAT(ontem, HasSubstr("TESTE fechado[up="));
    EXPECT_EQ(hoje.rfind("~$|TESTE|", 0), 0u);
    EXPECT_THAT(hoje, HasSubstr("depois\r\n"));
    // Today's file holds none of the lines written before the day started.
    EXPECT_THAT(hoje, ::testing::Not(HasSubstr("antes")));
}

// The fixed-size file: header, then lines over the filler, never beyond the size.
class PreFilled : public ::testing::Test {
protected:
    // The mode has only the silent bit, not append, so the file is pre-filled to tamanho bytes of
    // enchimento.
    void SetUp() override {
        d = teste::descritor_fixo("fixo.log", LOGGEN_ARQ_SILENCIOSO);
        // A small size, so the 100 lines of a later test overflow it.
        d.tamanho = 1000;
        d.enchimento = '#';
    }
    void TearDown() override { LOGGEN_desinstala(&d); }
    LOGGEN_DEF d;
};

TEST_F(PreFilled, NewFileIsHeaderAndFillerUpToItsSize) {
    LOGGEN_instala(&d, 0);
    // Silence hides only the open and uninstall lines, so closing still writes "fechado".
    LOGGEN_fecha(&d);
    const std::string texto = le("fixo.log");
    const std::string cabecalho = "~$|TESTE|64|0|32|0|1000|35|0|0|\r\n";
    // Right after creation the file already has its full size.
    ASSERT_EQ(texto.size(), 1000u);
    ASSERT_EQ(texto.rfind(cabecalho, 0), 0u);
    const std::vector<std::string> l = linhas(texto.substr(cabecalho.size()));
    ASSERT_EQ(l.size(), 3u);  // created, closed, then the filler
    EXPECT_THAT(l[0], HasSubstr("TESTE criado(lnx)[up="));
    EXPECT_THAT(l[1], HasSubstr("TESTE fechado[up="));
    EXPECT_EQ(l[2].find_first_not_of('#'), std::string::npos);
}

// Roughly 40-byte lines overrun a 1000-byte file. The writes stop at the size instead of growing
// the file.
TEST_F(PreFilled, LinesPastTheSizeAreDroppedAndTheFileNeverGrows) {
    LOGGEN_instala(&d, 0);
    for (int i = 0; i < 100; ++i) LOGGEN_printf(&d, "linha %03d com algum texto", i);
    LOGGEN_fecha(&d);
    const std::string texto = le("fixo.log");
    EXPECT_EQ(texto.size(), 1000u);
    // No filler byte remains, so the writes used the space up to the last byte.
    EXPECT_EQ(texto.find('#'), std::string::npos);
    EXPECT_THAT(texto, HasSubstr("linha 000 com algum texto\r\n"));
    EXPECT_THAT(texto, ::testing::Not(HasSubstr("linha 099")));
}

// The filler byte marks the free end, so a reopened file continues at its first filler byte and
// not at its end.
TEST_F(PreFilled, ReopeningResumesAtTheFirstFiller) {
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "primeira");
    LOGGEN_fecha(&d);
    // A write after LOGGEN_fecha opens the file again.
    LOGGEN_printf(&d, "segunda");
    LOGGEN_fecha(&d);
    const std::string texto = le("fixo.log");
    ASSERT_EQ(texto.size(), 1000u);
    std::vector<std::string> caller;
    for (const std::string &l : teste::textos("fixo.log")) {
        // The filler run has no CR LF after it, so it shows up as one text starting with '#';
        // dropping it leaves only the caller's texts.
        if (l[0] != '#') caller.push_back(l);
    }
    EXPECT_THAT(caller, ElementsAre("primeira", "segunda"));
    // Whole lines, then nothing but filler.
    const size_t livre = texto.find('#');
    // The free area starts right after a CR LF, so only whole lines come before it.
    EXPECT_EQ(texto.substr(livre - 2, 2), "\r\n");
    EXPECT_EQ(texto.find_first_not_of('#', livre), std::string::npos);
}

// With the mask on, only the header stays readable; every later byte is xor-ed with mascara.
TEST(LogFile, MaskedFileKeepsItsHeaderPlain) {
    LOGGEN_DEF d = teste::descritor_fixo("mascara.log",
                                         LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_MASCARA | LOGGEN_ARQ_SILENCIOSO);
    d.mascara = 0x55;
    LOGGEN_instala(&d, 0);
    LOGGEN_puts(&d, "segredo");
    LOGGEN_desinstala(&d);

    const std::string texto = le("mascara.log");
    const size_t fim = texto.find("\r\n") + 2;
    // Mode 35 is 0x01 | 0x02 | 0x20 (append, mask, silent), and 85 is the mask 0x55.
    EXPECT_EQ(texto.substr(0, fim), "~$|TESTE|64|0|35|85|102400|26|0|0|\r\n");
    std::string claro = texto.substr(fim);
    for (char &c : claro) c = static_cast<char>(c ^ 0x55);
    // The leading blank is the end of the line prefix.
    EXPECT_THAT(claro, HasSubstr(" segredo\r\n"));
    // The plain text never appears, so the mask did reach the body.
    EXPECT_EQ(texto.find("segredo"), std::string::npos);
}

TEST(LogFile, CloseAfterEveryWriteLeavesTheFileClosed) {
    LOGGEN_DEF d = teste::descritor_fixo("fecha.log", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA);
    LOGGEN_instala(&d, 0);
    // Under LOGGEN_ARQ_FECHA, LOGGEN_instala closes the file it opened.
    EXPECT_EQ(d.aberto, 0);
    LOGGEN_printf(&d, "um");
    EXPECT_EQ(d.aberto, 0);
    EXPECT_THAT(teste::textos("fecha.log"), ElementsAre("um"));
    LOGGEN_desinstala(&d);
}

// With reinicia 1, LOGGEN_instala deletes an undated file as LOGGEN_inicio_dia does, so only the
// second installation's lines remain.
TEST(LogFile, RestartDeletesAnUndatedFile) {
    LOGGEN_DEF d = teste::descritor_fixo("reinicio.log");
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "velha");
    LOGGEN_desinstala(&d);
    LOGGEN_instala(&d, 1);
    LOGGEN_printf(&d, "nova");
    LOGGEN_desinstala(&d);
    const std::string texto = le("reinicio.log");
    EXPECT_EQ(texto.rfind("~$|TESTE|", 0), 0u);
    EXPECT_THAT(teste::textos("reinicio.log"), ElementsAre("nova"));
}

// The directory "falta" does not exist yet, so opening fails.
TEST(LogFile, WriteThatCannotOpenIsDroppedAndTheNextOneTriesAgain) {
    LOGGEN_DEF d = teste::descritor_fixo("falta/x.log");
    LOGGEN_instala(&d, 0);
    // The failed write still returns 0, since only the level gates change the result.
    EXPECT_EQ(LOGGEN_printf(&d, "perdida"), 0);
    EXPECT_FALSE(existe("falta/x.log"));
    // The file stayed closed after the failure, so the next write tries to open it again and now
    // succeeds.
    ASSERT_EQ(mkdir("falta", 0777), 0);
    LOGGEN_printf(&d, "escrita");
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("falta/x.log"), ElementsAre("escrita"));
}

// A silent log still writes "criado(lnx)" and "fechado".
TEST(LogFile, SilentLogWritesNoOpenAndUninstallLines) {
    LOGGEN_DEF d = teste::descritor_fixo("mudo.log", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_SILENCIOSO);
    LOGGEN_instala(&d, 0);
    LOGGEN_desinstala(&d);
    const std::string texto = le("mudo.log");
    EXPECT_THAT(texto, HasSubstr("criado(lnx)"));
    EXPECT_THAT(texto, HasSubstr("fechado"));
    EXPECT_THAT(texto, ::testing::Not(HasSubstr("aberto(lnx)")));
    EXPECT_THAT(texto, ::testing::Not(HasSubstr("desinstalado")));
}

TEST(LogFile, UninstalledDescriptorCanBeInstalledAgain) {
    LOGGEN_DEF d = teste::descritor_fixo("de_novo.log");
    LOGGEN_instala(&d, 0);
    LOGGEN_desinstala(&d);
    // Uninstalling frees the state and clears abriu, which lets the descriptor be installed again.
    EXPECT_EQ(d.estado, nullptr);
    EXPECT_EQ(d.abriu, 0);
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "outra vez");
    LOGGEN_desinstala(&d);
    const std::string texto = le("de_novo.log");
    // Each installation writes its own opening line.
    EXPECT_NE(texto.find("aberto(lnx)"), texto.rfind("aberto(lnx)"));
    EXPECT_THAT(teste::textos("de_novo.log"), ElementsAre("outra vez"));
}

// The scheduler state of one of this process's threads: 'S' while it sleeps on a lock.
char estado_da_thread(long tid) {
    const std::string stat = le("/proc/self/task/" + std::to_string(tid) + "/stat");
    // The command name in parentheses may itself contain ')' or blanks, so the last ')' is used.
    // The state letter sits two characters after it.
    const size_t fim_do_nome = stat.rfind(')');
    // '?' when there is no ')' or the text stops too soon.
    return fim_do_nome != std::string::npos && fim_do_nome + 2 < stat.size() ? stat[fim_do_nome + 2] : '?';
}

// Waits until the thread that published its id has gone to sleep, which it does only on the log's lock.
void espera_que_durma(const std::atomic<long> &tid) {
    while (tid.load() == 0) std::this_thread::yield();
    while (estado_da_thread(tid.load()) != 'S') std::this_thread::yield();
}

// A detached thread that logs its end while the process exits: the uninstall waits for the writer holding
// the log, and a write that was waiting for the lock meanwhile leaves the log uninstalled and writes nothing.
TEST(LogFile, UninstallWaitsForTheWriterInFlightAndDropsTheWaitingWrite) {
    LOGGEN_DEF d = teste::descritor_fixo("saida.log");
    LOGGEN_instala(&d, 0);
    // This thread takes the lock as a writer in flight would, so the uninstall must wait for it.
    LOGGENLOCAL_requisita(&d);  // this thread is in the middle of a write
    std::atomic<long> id_desinstala{0};
    std::atomic<long> id_escritor{0};
    std::thread desinstala([&] {
        id_desinstala = teste::id_da_thread();
        LOGGEN_desinstala(&d);
    });
    // The uninstaller must already be waiting before the writer starts, so the writer's wait
    // begins after the uninstall began.
    espera_que_durma(id_desinstala);
    std::thread escritor([&] {
        id_escritor = teste::id_da_thread();
        // This write blocks on the lock. When it gets the lock, the log is uninstalled and the
        // write does nothing.
        LOGGEN_puts(&d, "fim da thread");
    });
    espera_que_durma(id_escritor);
    // The lock holder's unlocked write still reaches the file while the uninstall waits.
    LOGGENLOCAL_puts(&d, 0, "ainda escrevendo");
    // Releasing the lock lets the uninstall finish, and then the waiting writer gives up.
    LOGGENLOCAL_libera(&d);
    desinstala.join();
    escritor.join();

    // The state is gone, freed when the last waiting writer let go.
    EXPECT_EQ(d.estado, nullptr);
    EXPECT_THAT(teste::textos("saida.log"), ElementsAre("ainda escrevendo"));
    const std::vector<std::string> l = linhas(le("saida.log"));
    ASSERT_FALSE(l.empty());
    // "desinstalado" is the last line, and the dropped "fim da thread" never appears.
    EXPECT_THAT(l.back(), HasSubstr("TESTE desinstalado[up="));
    // Installed again, the log is written as before.
    LOGGEN_instala(&d, 0);
    LOGGEN_puts(&d, "de novo");
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("saida.log"), ElementsAre("ainda escrevendo", "de novo"));
}

// One case: the name that is also the test's suffix, the mode bits, the path, and the expected
// directory.
struct CasoPath {
    const char *nome;
    uint8_t modo;
    const char *path;
    const char *esperado;
};

// Prints only the name; the generator at the end of the instantiation uses it as the test name, so
// names must be plain identifiers.
void PrintTo(const CasoPath &caso, std::ostream *os) { *os << caso.nome; }

class MontaPath : public ::testing::TestWithParam<CasoPath> {};

TEST_P(MontaPath, GivesTheLogDirectoryWithoutTrailingSlash) {
    LOGGEN_DEF d = teste::descritor_fixo(GetParam().path, GetParam().modo);
    char out[LOGGEN_TAM_PATH];
    EXPECT_STREQ(LOGGEN_monta_path(&d, out), GetParam().esperado);
}

// The expected values hold with an empty base. A dated path loses its trailing '/'. An undated
// path gives its directory part, or the path itself when there is no '/'.
INSTANTIATE_TEST_SUITE_P(LogFile, MontaPath,
                         ::testing::Values(CasoPath{"Dated", LOGGEN_ARQ_DATADO, "LOGS", "LOGS"},
                                           CasoPath{"DatedEndingInSlash", LOGGEN_ARQ_DATADO, "LOGS/", "LOGS"},
                                           CasoPath{"DatedOutsideTheBase", LOGGEN_ARQ_DATADO | LOGGEN_ARQ_PATH_ABSOLUTO,
                                                    "/var/x", "/var/x"},
                                           CasoPath{"Undated", 0, "/var/log/pdv.log", "/var/log"},
                                           CasoPath{"UndatedWithoutDirectory", 0, "pdv.log", "pdv.log"}),
                         [](const auto &caso) { return ::testing::PrintToString(caso.param); });

TEST(LogFile, BaseDirectoryComesFromLoggenerCfg) {
    char dir[4096];
    ASSERT_NE(getcwd(dir, sizeof dir), nullptr);
    const std::string cwd = dir;
    // A '#' comment line comes before the key, and the value has no trailing '/'.
    teste::grava("LOGGENER.CFG", "# base dos logs\nbase=" + cwd + "/pos\n");
    ASSERT_EQ(mkdir("pos", 0777), 0);
    // LOGGEN_path_base appends the '/'.
    EXPECT_EQ(std::string(LOGGEN_path_base()), cwd + "/pos/");

    teste::relogio_falso("2021-03-05 14:07:09");
    LOGGEN_DEF d = teste::descritor_datado("LOGS");
    LOGGEN_instala(&d, 0);
    LOGGEN_desinstala(&d);
    // The dated directory is made under the base.
    EXPECT_TRUE(existe("pos/LOGS/20210305.ZL1"));
    char out[LOGGEN_TAM_PATH];
    // LOGGEN_monta_path includes the base.
    EXPECT_EQ(std::string(LOGGEN_monta_path(&d, out)), cwd + "/pos/LOGS");
}

// With no LOGGENER.CFG in the working directory, the base is empty.
TEST(LogFile, WithoutLoggenerCfgTheBaseIsEmpty) { EXPECT_STREQ(LOGGEN_path_base(), ""); }

TEST(LogFile, CClientWritesThroughThePublicHeader) {
    teste::relogio_falso("2021-03-05 14:07:09");
    // The C and C++ builds agree on the descriptor's size.
    EXPECT_EQ(pvlog_c_tamanho_descritor(), sizeof(LOGGEN_DEF));
    pvlog_c_canal();
    const std::string texto = le("CLOG/20210305.ZL1");
    EXPECT_EQ(texto.rfind("~$|CLOG|66|0|9|0|102400|26|12|10|\r\n", 0), 0u);
    // c_print's "%s=%u." text after the prefix's blank.
    EXPECT_THAT(texto, HasSubstr(" CLOG_modo=48.\r\n"));
    // Style 1 fits one line, so there are no start or end lines. 0x02 and 0x03 are bracketed in
    // hex, while 'A' stays plain.
    EXPECT_THAT(texto, HasSubstr(" tx:[3][02]A[03]\r\n"));
}

}  // namespace

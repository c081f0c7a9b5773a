// PDF and text files through the fake spooler: the command lines and the record of the last print for each
// configuration, what reached the printer (a PDF made here with libharu, back as PostScript or as it was), the
// spooler's status, and file names that would be shell text.
#include <gtest/gtest.h>
#include <hpdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pvpdfprint.h"
#include "pvtest_conteudo.h"
#include "pvtest_impressao.h"

namespace {

using pvtest::existe;
using pvtest::saida_de;

// A failed open writes nothing and reports nothing; the later checks on the content catch it.
void grava(const std::string &caminho, const std::string &conteudo) {
    if (std::FILE *f = std::fopen(caminho.c_str(), "wb")) {
        std::fwrite(conteudo.data(), 1, conteudo.size(), f);
        std::fclose(f);
    }
}

// A one-page PDF with a line of text, made with libharu.
void faz_pdf(const std::string &caminho, const std::string &texto) {
    // Its ASSERTs end only this helper; the calling test goes on.
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    ASSERT_NE(pdf, nullptr);
    HPDF_Page pagina = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(pagina, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    HPDF_Page_BeginText(pagina);
    HPDF_Page_SetFontAndSize(pagina, HPDF_GetFont(pdf, "Helvetica", nullptr), 14);
    HPDF_Page_TextOut(pagina, 60, 700, texto.c_str());
    HPDF_Page_EndText(pagina);
    // The status is kept so the document is freed before the check.
    const HPDF_STATUS r = HPDF_SaveToFile(pdf, caminho.c_str());
    HPDF_Free(pdf);
    ASSERT_EQ(r, static_cast<HPDF_STATUS>(HPDF_OK)) << caminho;
}

// The text of a PDF (pdftotext), without its page breaks and line ends.
std::string texto_do_pdf(const std::string &pdf) {
    // Removing line ends and form feeds lets the text compare as one string, whatever the layout.
    std::string s = saida_de({"pdftotext", "-q", pdf, "-"});
    std::string limpo;
    for (char c : s) {
        if (c != '\n' && c != '\f') limpo += c;
    }
    return limpo;
}

// The page count pdfinfo gives (-1 when it gives none).
int paginas(const std::string &pdf) {
    const std::string s = saida_de({"pdfinfo", pdf});
    const size_t p = s.find("Pages:");
    // The +6 skips "Pages:", and atoi skips the spaces that follow. For example, "Pages:
    // 1" gives 1.
    return p == std::string::npos ? -1 : std::atoi(s.c_str() + p + 6);
}

// A path of the given length below the folder, through folders of 100 characters (a name has at most 255).
std::string caminho_longo(const std::string &pasta, size_t tamanho) {
    std::string c = pasta;
    // Adds 100-character folders while more than 101 characters are missing. For a 20-character
    // folder and a length of 500, the folders bring it to 121, 222, 323 and then 424. The name is
    // then 500-424-1=75 characters long, so the whole path is exactly 500.
    while (c.size() + 101 < tamanho) {
        c += "/" + std::string(100, 'd');
        mkdir(c.c_str(), 0755);
    }
    return c + "/" + std::string(tamanho - c.size() - 1, 'n');
}

// One spooled job: the fake spooler's arguments, one per line, and the data it received.
struct Trabalho {
    std::string args;
    std::string dados;
};

class Impressao : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kept as a PATH without the bench's programs; MissingProgramsAndFiles sets PATH back to
        // it.
        caminho_original_ = pvtest::bancada_de_impressao();
        aqui_ = std::getenv("PV_TEST_DIR");
        mkdir("spool", 0755);
        // The fake spooler writes its jobs into this folder, numbered from 1 within each test.
        setenv("PVTEST_SPOOL", (aqui_ + "/spool").c_str(), 1);
        pdf_ = aqui_ + "/cupom.pdf";
        faz_pdf(pdf_, "Cupom 123 Morvath");
    }
    Trabalho trabalho(int n) {
        const std::string base = "spool/" + std::to_string(n);
        return {pvtest::conteudo(base + ".args"), pvtest::conteudo(base + ".dados")};
    }
    std::string ultimo() { return pvtest::conteudo(ZPDF_ARQUIVO_ULTIMO); }

    std::string caminho_original_;
    std::string aqui_;
    std::string pdf_;
};

TEST_F(Impressao, WithoutConfigurationAPdfIsConvertedAndPipedToLpr) {
    ASSERT_EQ(ZPDF_imprime_pdf(pdf_.c_str()), 0);
    // The trailing space comes from the prefix "lpr ", which is used when no printer is named.
    EXPECT_EQ(ultimo(), "acroread -toPostScript < " + pdf_ + " | lpr \n0\n");
    const Trabalho t = trabalho(1);
    // Only argv[0] is given: the data came through the pipe, not as a file argument.
    EXPECT_EQ(t.args, "lpr\n") << "the PostScript came on its standard input";
    ASSERT_EQ(t.dados.compare(0, 10, "%!PS-Adobe"), 0) << t.dados.substr(0, 40);
    // Back to a PDF with ghostscript: the page and its text.
    ASSERT_EQ(saida_de({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=volta.pdf",
                        "spool/1.dados"}),
              "");
    EXPECT_EQ(texto_do_pdf("volta.pdf"), "Cupom 123 Morvath");
    // Exactly one job was spooled.
    EXPECT_FALSE(existe("spool/2.args"));
}

// cfg is the configuration file's text. convertido tells whether the job holds PostScript or the
// PDF as it was.
struct CasoConfig {
    const char *nome;
    std::string cfg;
    bool convertido;
    std::string linha;    // with @ for the PDF's path
    std::string args;     // likewise
};

std::string com_caminho(std::string s, const std::string &caminho) {
    for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, caminho);
    return s;
}

TEST_F(Impressao, EachConfiguration) {
    // "lpr  @" has two spaces: the prefix "lpr " plus the space of the "%s %s" format. Option 3
    // sets both bits. The third case expects keys in other letter cases, and spaces around "=", to
    // be read.
    const CasoConfig casos[] = {
        {"option 1", "linux.opcoes=1\n", false, "lpr  @", "lpr\n@\n"},
        {"option 3 with caixa1", "linux.impressora=caixa1\nlinux.opcoes=3\n", false, "lp -d caixa1 @",
         "lp\n-d\ncaixa1\n@\n"},
        {"option 2 with caixa1", "LINUX.IMPRESSORA = caixa1\nLinux.Opcoes=2\n", true,
         "acroread -toPostScript < @ | lp -d caixa1", "lp\n-d\ncaixa1\n"},
        {"lpr with a printer", "linux.impressora=caixa 2\n", true, "acroread -toPostScript < @ | lpr -P caixa 2",
         "lpr\n-P\ncaixa 2\n"},
        {"a long printer name is cut to 60", "linux.opcoes=1\nlinux.impressora=" + std::string(70, 'i') + "\n",
         false, "lpr -P " + std::string(60, 'i') + " @", "lpr\n-P\n" + std::string(60, 'i') + "\n@\n"},
        {"an empty file", "", true, "acroread -toPostScript < @ | lpr ", "lpr\n"},
        {"comments only", "# linux.opcoes=1\n", true, "acroread -toPostScript < @ | lpr ", "lpr\n"},
    };
    const std::string pdf = pvtest::conteudo(pdf_);
    int n = 0;
    for (const CasoConfig &c : casos) {
        SCOPED_TRACE(c.nome);
        // The configuration is rewritten for each case, and ZPDF_imprime_pdf reads it again on
        // every call.
        grava(ZPDF_ARQUIVO_CFG, c.cfg);
        ASSERT_EQ(ZPDF_imprime_pdf(pdf_.c_str()), 0);
        EXPECT_EQ(ultimo(), com_caminho(c.linha, pdf_) + "\n0\n");
        // Each case spools exactly one job, so job n belongs to case n.
        const Trabalho t = trabalho(++n);
        EXPECT_EQ(t.args, com_caminho(c.args, pdf_));
        if (c.convertido) {
            EXPECT_EQ(t.dados.compare(0, 10, "%!PS-Adobe"), 0);
        } else {
            EXPECT_EQ(t.dados, pdf) << "the PDF as it was";
        }
    }
    // Job 1 is option 1's unconverted PDF.
    EXPECT_EQ(paginas("spool/1.dados"), 1) << "pdfinfo reads the spooled PDF";
}

TEST_F(Impressao, TextFilesAndThePrinterArgument) {
    grava("nota.txt", "linha 1\nlinha 2\n");
    const std::string nota = aqui_ + "/nota.txt";
    grava(ZPDF_ARQUIVO_CFG, "linux.impressora=caixa1\nlinux.opcoes=2\n");
    // The printer argument replaces the configured caixa1, and option 2 picks lp.
    ASSERT_EQ(ZPDF_imprime_texto(nota.c_str(), "caixa9"), 0);
    EXPECT_EQ(ultimo(), "lp -d caixa9 " + nota + "\n0\n");
    EXPECT_EQ(trabalho(1).args, "lp\n-d\ncaixa9\n" + nota + "\n");
    EXPECT_EQ(trabalho(1).dados, "linha 1\nlinha 2\n");

    ASSERT_EQ(ZPDF_imprime_texto(nota.c_str(), nullptr), 0);
    EXPECT_EQ(trabalho(2).args, "lp\n-d\ncaixa1\n" + nota + "\n");
    // An empty name is copied as empty, so no -d is given.
    ASSERT_EQ(ZPDF_imprime_texto(nota.c_str(), ""), 0);
    EXPECT_EQ(ultimo(), "lp  " + nota + "\n0\n") << "an empty name: the spooler's default printer";
    EXPECT_EQ(trabalho(3).args, "lp\n" + nota + "\n");
    grava("-relativo.txt", "r");
    ASSERT_EQ(ZPDF_imprime_texto("-relativo.txt", nullptr), 0);
    // The recorded line keeps "-relativo.txt", while the argument vector gets "./-relativo.txt".
    EXPECT_EQ(trabalho(4).args, "lp\n-d\ncaixa1\n./-relativo.txt\n") << "a name is never an option";
}

TEST_F(Impressao, TheSpoolersStatusIsRecorded) {
    grava(ZPDF_ARQUIVO_CFG, "linux.opcoes=1\n");
    // The fake spooler exits with 3, recorded as the wait status 3 << 8 = 768.
    setenv("PVTEST_SPOOL_STATUS", "3", 1);
    ASSERT_EQ(ZPDF_imprime_pdf(pdf_.c_str()), 0) << "the printing program's status does not change the result";
    EXPECT_EQ(ultimo(), "lpr  " + pdf_ + "\n768\n");
    ASSERT_EQ(ZPDF_imprime_texto(pdf_.c_str(), nullptr), 0);
    EXPECT_EQ(ultimo(), "lpr  " + pdf_ + "\n768\n");
}

TEST_F(Impressao, MissingProgramsAndFiles) {
    // Only the converter on PATH: the spooler is missing, as a shell finds a command missing.
    mkdir("so_acroread", 0755);
    ASSERT_EQ(symlink(pvtest::fonte("testing/impressao/bin/acroread").c_str(), "so_acroread/acroread"), 0);
    setenv("PATH", (aqui_ + "/so_acroread:" + caminho_original_).c_str(), 1);
    ASSERT_EQ(ZPDF_imprime_pdf(pdf_.c_str()), 0);
    // 32512 is 127 × 256: exit code 127 in a wait status. The pipeline's status is the spooler's.
    EXPECT_EQ(ultimo(), "acroread -toPostScript < " + pdf_ + " | lpr \n32512\n");
    ASSERT_EQ(ZPDF_imprime_texto(pdf_.c_str(), "x"), 0);
    EXPECT_EQ(ultimo(), "lpr -P x " + pdf_ + "\n32512\n");

    // Neither program: nothing is spooled.
    setenv("PATH", caminho_original_.c_str(), 1);
    // With acroread missing, the spooler is never started, and the same status is recorded.
    ASSERT_EQ(ZPDF_imprime_pdf(pdf_.c_str()), 0);
    EXPECT_EQ(ultimo(), "acroread -toPostScript < " + pdf_ + " | lpr \n32512\n");

    // A PDF that is not there: nothing runs, as a shell's failed redirection.
    setenv("PATH", (pvtest::fonte("testing/impressao/bin") + ":" + caminho_original_).c_str(), 1);
    // The open fails before any program runs, and the recorded status is 1 << 8 = 256.
    ASSERT_EQ(ZPDF_imprime_pdf((aqui_ + "/nenhum.pdf").c_str()), 0);
    EXPECT_EQ(ultimo(), "acroread -toPostScript < " + aqui_ + "/nenhum.pdf | lpr \n256\n");
    EXPECT_FALSE(existe("spool/1.args"));
}

TEST_F(Impressao, ShellTextInANameRunsNothing) {
    // Each name holds shell syntax. Passed in argument vectors, these names reach programs as
    // plain text.
    const std::vector<std::string> nomes = {"a.pdf; touch CANARIO1", "$(touch CANARIO2).pdf", "`touch CANARIO3`.pdf",
                                            "b.pdf | touch CANARIO4", "c.pdf && touch CANARIO5 #"};
    int n = 0;
    for (const std::string &nome : nomes) {
        // Each name gives three jobs: converted, direct with a printer containing ";", and text
        // with a printer containing "$(...)".
        const std::string caminho = aqui_ + "/" + nome;
        faz_pdf(caminho, "x");
        grava(ZPDF_ARQUIVO_CFG, "");
        ASSERT_EQ(ZPDF_imprime_pdf(caminho.c_str()), 0) << nome;
        EXPECT_EQ(ultimo(), "acroread -toPostScript < " + caminho + " | lpr \n0\n");
        EXPECT_EQ(trabalho(++n).dados.compare(0, 10, "%!PS-Adobe"), 0) << nome;
        grava(ZPDF_ARQUIVO_CFG, "linux.opcoes=1\nlinux.impressora=p; touch CANARIO6\n");
        ASSERT_EQ(ZPDF_imprime_pdf(caminho.c_str()), 0);
        EXPECT_EQ(trabalho(++n).args, "lpr\n-P\np; touch CANARIO6\n" + caminho + "\n");
        ASSERT_EQ(ZPDF_imprime_texto(caminho.c_str(), "q$(touch CANARIO7)"), 0);
        EXPECT_EQ(trabalho(++n).args, "lpr\n-P\nq$(touch CANARIO7)\n" + caminho + "\n");
    }
    // No canary file may appear, either in the working folder or in the spool folder.
    for (const char *canario : {"CANARIO1", "CANARIO2", "CANARIO3", "CANARIO4", "CANARIO5", "CANARIO6", "CANARIO7"}) {
        EXPECT_FALSE(existe(canario)) << canario;
        EXPECT_FALSE(existe(std::string("spool/") + canario)) << canario;
    }
}

TEST_F(Impressao, ALineOver523CharactersRunsNothing) {
    // The PDF line is 25 + 500 + 7 = 532 characters, which passes 523, so the call returns 1.
    const std::string longo = caminho_longo(aqui_, 500);
    faz_pdf(longo, "x");
    grava(ZPDF_ARQUIVO_CFG, "");
    EXPECT_EQ(ZPDF_imprime_pdf(longo.c_str()), 1);
    // The text line "lpr -P " plus 60 plus " " plus 500 is 568 characters, so the call returns 4.
    EXPECT_EQ(ZPDF_imprime_texto(longo.c_str(), std::string(60, 'p').c_str()), 4);
    EXPECT_FALSE(existe(ZPDF_ARQUIVO_ULTIMO));
    EXPECT_FALSE(existe("spool/1.args"));

    // Exactly 523 characters still print.
    const std::string limite = caminho_longo(aqui_, 523 - std::string("lpr  ").size());
    grava(limite, "texto");
    EXPECT_EQ(ZPDF_imprime_texto(limite.c_str(), nullptr), 0);
    EXPECT_EQ(ultimo(), "lpr  " + limite + "\n0\n");
    EXPECT_EQ(trabalho(1).dados, "texto");
    // A null path fails before the configuration is read: 1 for a PDF, 4 for text.
    EXPECT_EQ(ZPDF_imprime_pdf(nullptr), 1);
    EXPECT_EQ(ZPDF_imprime_texto(nullptr, nullptr), 4);
}

}  // namespace

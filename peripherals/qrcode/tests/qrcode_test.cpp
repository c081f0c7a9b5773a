// QR-code images made by the fake gera_qr_code.xz (qrencode) and read back with zbarimg: any text reaches the
// program as one argument, an older file is replaced, and a program that writes nothing gives 5.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pvqrcode.h"
#include "pvtest_conteudo.h"
#include "pvtest_impressao.h"

namespace {

using pvtest::existe;
using pvtest::saida_de;

// One trailing newline from zbarimg is dropped, so the result compares exactly with the text that
// was encoded.
std::string le_qr(const std::string &png) {
    std::string s = saida_de({"zbarimg", "--raw", "-q", png});
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// The width of a PNG image, from its header.
unsigned largura(const std::string &png) {
    const std::string b = pvtest::conteudo(png);
    if (b.size() < 24) return 0;
    unsigned w = 0;
    // Bytes 16 to 19 of a PNG are the big-endian IHDR width, following the 8-byte signature, the
    // 4-byte chunk length and the "IHDR" type. Files shorter than 24 bytes give 0.
    for (int i = 16; i < 20; ++i) w = (w << 8) | static_cast<unsigned char>(b[static_cast<size_t>(i)]);
    return w;
}

class QrCode : public ::testing::Test {
  protected:
    void SetUp() override {
        // This value is written back into PATH in NoFileAfterwardsGives5, which makes
        // gera_qr_code.xz unfindable there.
        caminho_original_ = pvtest::bancada_de_impressao();
        // Names the file where the fake program writes its arguments, one per line, as
        // TheProgramsArguments reads back.
        setenv("PVTEST_QR_DIARIO", "diario.txt", 1);
    }
    std::string caminho_original_;
};

TEST_F(QrCode, TheImageHoldsTheTextWhateverItHolds) {
    // Each CANARIO file could appear only if the text were split into words or run by a shell, so
    // their absence shows the text reached the program as one argument.
    const std::string casos[] = {
        "https://www.fazenda.sp.gov.br/nfce/qrcode?p=35200112345678000190650010000000011000000010|2|1|1|ABCDEF",
        "aspas \"duplas\" e 'simples'",
        "$(touch CANARIO1)",
        "`touch CANARIO2`",
        "a; touch CANARIO3 && touch CANARIO4 | cat > CANARIO5 &",
        "-o CANARIO6 --version",
        "\\ back\\slash ${HOME} %s %n",
    };
    for (const std::string &texto : casos) {
        ASSERT_EQ(ZQRCODE_gera_png("qr.png", texto.c_str(), 3), 0) << texto;
        EXPECT_EQ(le_qr("qr.png"), texto);
    }
    for (const char *canario : {"CANARIO1", "CANARIO2", "CANARIO3", "CANARIO4", "CANARIO5", "CANARIO6"}) {
        EXPECT_FALSE(existe(canario)) << canario;
    }
}

TEST_F(QrCode, TheProgramsArguments) {
    ASSERT_EQ(ZQRCODE_gera_png("q r.png", "texto com espaco", 4), 0);
    // The diary holds one argument per line: the path with its space stays whole, and the size
    // appears as "4".
    EXPECT_EQ(pvtest::conteudo("diario.txt"), "-o\nq r.png\n-s\n4\ntexto com espaco\n");
    const unsigned quatro = largura("q r.png");
    ASSERT_EQ(ZQRCODE_gera_png("q r.png", "texto com espaco", 8), 0);
    // Doubling the pixels per module from 4 to 8 must exactly double the image width.
    EXPECT_EQ(largura("q r.png"), 2 * quatro) << "the size is the module's pixels";
}

TEST_F(QrCode, AnOlderFileIsReplaced) {
    if (std::FILE *f = std::fopen("qr.png", "w")) {
        std::fputs("not an image", f);
        std::fclose(f);
    }
    ASSERT_EQ(ZQRCODE_gera_png("qr.png", "novo", 3), 0);
    EXPECT_EQ(le_qr("qr.png"), "novo");
}

TEST_F(QrCode, NoFileAfterwardsGives5) {
    // An empty file made here checks that an older file is removed even when the run then writes
    // nothing.
    if (std::FILE *f = std::fopen("qr.png", "w")) std::fclose(f);
    setenv("PVTEST_QR_NADA", "1", 1);
    EXPECT_EQ(ZQRCODE_gera_png("qr.png", "nada", 3), ZQRCODE_ERRO_SEM_ARQUIVO);
    EXPECT_FALSE(existe("qr.png")) << "the older file went first";
    unsetenv("PVTEST_QR_NADA");

    // With the program gone the status is 127<<8, not -1, so the result is 5 rather than
    // ZQRCODE_ERRO_PROCESSO.
    setenv("PATH", caminho_original_.c_str(), 1);
    EXPECT_EQ(ZQRCODE_gera_png("qr.png", "sem programa", 3), ZQRCODE_ERRO_SEM_ARQUIVO);
}

TEST_F(QrCode, AFileThatCannotBeRemovedGives6) {
    ASSERT_EQ(mkdir("pasta.png", 0755), 0);
    if (std::FILE *f = std::fopen("pasta.png/dentro", "w")) std::fclose(f);
    // A non-empty directory cannot be unlinked, so the call gives 6. The missing diary shows the
    // program never started.
    EXPECT_EQ(ZQRCODE_gera_png("pasta.png", "x", 3), ZQRCODE_ERRO_REMOCAO);
    EXPECT_FALSE(existe("diario.txt")) << "nothing ran";
    EXPECT_EQ(ZQRCODE_gera_png(nullptr, "x", 3), ZQRCODE_ERRO_COMANDO);
    EXPECT_EQ(ZQRCODE_gera_png("qr.png", nullptr, 3), ZQRCODE_ERRO_COMANDO);
}

}  // namespace

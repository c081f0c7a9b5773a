// Tests of reading files into dynamic strings and writing them out.
#include "pvdynstr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

void grava(const char *caminho, const std::string &conteudo) {
    // The temporary ofstream is closed at the end of the statement, so the file is complete before
    // the test reads it.
    std::ofstream(caminho, std::ios::binary) << conteudo;
}

std::string le(const char *caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(StrdinamArquivo, ReadsAFileOfManyBlocksAfterWhatIsThere) {
    std::string conteudo;
    // 1000 bytes, read after an existing ">" to show that reading appends rather than replaces.
    for (int i = 0; i < 1000; ++i) conteudo += static_cast<char>('a' + i % 26);
    grava("texto.txt", conteudo);
    STRDINAM *s = nullptr;
    ASSERT_EQ(STRDINAM_cria_inic(&s, ">"), 0);
    ASSERT_EQ(STRDINAM_le_arquivo(s, "texto.txt"), 0);
    EXPECT_EQ(std::string(STRDINAM_str(s)), ">" + conteudo);
    STRDINAM_destroi(s);
}

TEST(StrdinamArquivo, TextEndsAtTheFirstZeroByte) {
    // 300 bytes, a zero byte, then "tail": only the 300 before the zero are expected.
    grava("zero.bin", std::string(300, 'x') + std::string("\0tail", 5));
    STRDINAM *s = nullptr;
    ASSERT_EQ(STRDINAM_cria_lendo_arquivo(&s, "zero.bin"), 0);
    EXPECT_EQ(STRDINAM_tam(s), 300);
    STRDINAM_destroi(s);
}

TEST(StrdinamArquivo, MissingFileOrNullArguments) {
    // A non-null dummy value shows that a failed make resets *out to NULL.
    STRDINAM *s = reinterpret_cast<STRDINAM *>(1);
    EXPECT_EQ(STRDINAM_cria_lendo_arquivo(&s, "nao_existe.txt"), 6);
    EXPECT_EQ(s, nullptr);
    ASSERT_EQ(STRDINAM_cria_inic(&s, "keep"), 0);
    EXPECT_EQ(STRDINAM_le_arquivo(s, "nao_existe.txt"), 6);
    EXPECT_EQ(STRDINAM_le_arquivo(s, nullptr), 8);
    EXPECT_EQ(STRDINAM_le_arquivo(nullptr, "x"), 2);
    EXPECT_EQ(STRDINAM_escreve_arquivo(s, nullptr), 8);
    EXPECT_EQ(STRDINAM_escreve_arquivo(nullptr, "x"), 2);
    // The folder does not exist, so opening fails with 6 and the string keeps its text.
    EXPECT_EQ(STRDINAM_escreve_arquivo(s, "no/such/folder/out.txt"), 6);
    EXPECT_STREQ(STRDINAM_str(s), "keep");
    // A folder opens but cannot be read: nothing of it is left appended.
    EXPECT_EQ(STRDINAM_le_arquivo(s, "."), 7);
    EXPECT_STREQ(STRDINAM_str(s), "keep");
    STRDINAM_destroi(s);
}

TEST(StrdinamArquivo, WritesFromTheReadPositionReplacingTheFile) {
    grava("saida.txt", "a much longer old content");
    STRDINAM *s = nullptr;
    ASSERT_EQ(STRDINAM_cria_inic(&s, "skip:kept"), 0);
    char lixo[5];
    // The five bytes "skip:" are read first, so writing starts at "kept" and the longer old
    // content must be truncated away.
    ASSERT_EQ(STRDINAM_get_bloco(s, lixo, 5), 5);
    ASSERT_EQ(STRDINAM_escreve_arquivo(s, "saida.txt"), 0);
    EXPECT_EQ(le("saida.txt"), "kept");

    ASSERT_EQ(STRDINAM_escreve_arquivo(s, "nova.txt"), 0);
    struct stat st {};
    ASSERT_EQ(stat("nova.txt", &st), 0);
    // The umask is read by setting it and restoring it at once; the new file's mode must be 0777
    // without the masked bits.
    const mode_t mascara = umask(0);
    umask(mascara);
    EXPECT_EQ(st.st_mode & 0777, 0777 & ~mascara);
    STRDINAM_destroi(s);
}

}  // namespace

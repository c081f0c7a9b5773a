// Tests of single files compressed to plain gzip files and expanded back.
#include "pvarchive.h"

#include "archive_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace pvarchive_teste;

// The output is read back both by gzip_dc and by this library's own unzip. It must therefore be
// standard gzip, not only a format the library can reverse.
TEST(Puro, RoundTripReadableByTheSystemGzip) {
    const std::string bytes = bytes_variados(100000, 7);
    grava_arquivo("dados.bin", bytes);
    ASSERT_EQ(ZZIP_puro_zip_arq("dados.bin", "dados.bin.gz"), 0);
    EXPECT_EQ(gzip_dc("dados.bin.gz"), bytes);
    ASSERT_EQ(ZZIP_puro_unzip_arq("dados.bin.gz", "copia.bin"), 0);
    EXPECT_EQ(le_arquivo("copia.bin"), bytes);
}

// A zero-byte source still gives a valid gzip stream, and that stream expands back to an empty
// file.
TEST(Puro, EmptyFileRoundTrip) {
    grava_arquivo("vazio", "");
    ASSERT_EQ(ZZIP_puro_zip_arq("vazio", "vazio.gz"), 0);
    EXPECT_EQ(gzip_dc("vazio.gz"), "");
    ASSERT_EQ(ZZIP_puro_unzip_arq("vazio.gz", "copia"), 0);
    EXPECT_EQ(le_arquivo("copia"), "");
}

// An empty or null name is refused before any file is touched. A destination inside a missing
// directory gives ZZIP_ERRO_CRIA_ARQUIVO.
TEST(Puro, ZipErrors) {
    grava_arquivo("a.txt", "a");
    EXPECT_EQ(ZZIP_puro_zip_arq("", "x.gz"), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_puro_zip_arq("a.txt", nullptr), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_puro_zip_arq("a.txt", "nao_existe/x.gz"), ZZIP_ERRO_CRIA_ARQUIVO);
    // A missing source leaves a file already at the destination alone.
    grava_arquivo("anterior.gz", "anterior");
    // The source is opened before the destination is created, which is why anterior.gz keeps its
    // old contents.
    EXPECT_EQ(ZZIP_puro_zip_arq("nao_existe.txt", "anterior.gz"), ZZIP_ERRO_ABRE_ENTRADA);
    EXPECT_EQ(le_arquivo("anterior.gz"), "anterior");
}

// Unzip reports a destination it cannot create as ZZIP_ERRO_CRIA_SAIDA, a different code from the
// ZZIP_ERRO_CRIA_ARQUIVO that zip uses.
TEST(Puro, UnzipErrors) {
    grava_gz("a.gz", "a");
    EXPECT_EQ(ZZIP_puro_unzip_arq(nullptr, "a"), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_puro_unzip_arq("a.gz", ""), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_puro_unzip_arq("nao_existe.gz", "a"), ZZIP_ERRO_ABRE_ENTRADA);
    EXPECT_EQ(ZZIP_puro_unzip_arq("a.gz", "nao_existe/a"), ZZIP_ERRO_CRIA_SAIDA);
}

TEST(Puro, StreamCutShortGives11AndLeavesNoOutput) {
    grava_gz("inteiro.gz", bytes_variados(60000, 9));
    const std::string inteiro = le_arquivo("inteiro.gz");
    // Two cuts: half the stream, and all but its last 4 bytes, which removes the gzip trailer's
    // size field. Both must fail with no "saida" left behind.
    for (size_t corte : {inteiro.size() / 2, inteiro.size() - 4}) {
        SCOPED_TRACE(corte);
        grava_arquivo("cortado.gz", inteiro.substr(0, corte));
        EXPECT_EQ(ZZIP_puro_unzip_arq("cortado.gz", "saida"), ZZIP_ERRO_LE_COMPRIMIDO);
        EXPECT_FALSE(existe("saida"));
    }
}

TEST(Puro, DamagedChecksumGives11) {
    grava_gz("inteiro.gz", "conteudo que sera conferido");
    std::string bytes = le_arquivo("inteiro.gz");
    // A gzip stream ends with a 4-byte CRC32 and a 4-byte size, so size-6 falls inside the CRC.
    // Flipping its bits with 0x55 leaves the compressed data whole and damages only the checksum.
    bytes[bytes.size() - 6] = static_cast<char>(bytes[bytes.size() - 6] ^ 0x55);
    grava_arquivo("danificado.gz", bytes);
    EXPECT_EQ(ZZIP_puro_unzip_arq("danificado.gz", "saida"), ZZIP_ERRO_LE_COMPRIMIDO);
    EXPECT_FALSE(existe("saida"));
}

}  // namespace

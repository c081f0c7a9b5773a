// Files, crafted archives and the system's gzip for the tests of libpvarchive.
#include "archive_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pvarchive_teste {

// Reads the whole file as binary; a file that cannot be opened fails the test through EXPECT but
// still returns an empty string so the caller goes on.
std::string le_arquivo(const std::string &caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    EXPECT_TRUE(entrada.good()) << caminho;
    return std::string(std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>());
}

// trunc replaces any file already there. The ASSERT returns only from this helper, not from the
// calling test.
void grava_arquivo(const std::string &caminho, const std::string &bytes) {
    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    saida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(saida.good()) << caminho;
}

bool existe(const std::string &caminho) {
    struct stat info;
    return lstat(caminho.c_str(), &info) == 0;
}

// Same layout the library writes: cabecalho(3, 100) gives 'Z', 3, then 100, 0, 0, 0. Used on its
// own it lets a test announce a length different from the payload that follows.
std::string cabecalho(uint8_t tipo, uint32_t tamanho) {
    std::string bytes = "Z";
    bytes += static_cast<char>(tipo);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((tamanho >> (8 * i)) & 0xFF);
    return bytes;
}

std::string registro(uint8_t tipo, const std::string &carga) {
    return cabecalho(tipo, static_cast<uint32_t>(carga.size())) + carga;
}

void grava_gz(const std::string &caminho, const std::string &bytes) {
    gzFile gz = gzopen(caminho.c_str(), "wb");
    ASSERT_NE(gz, nullptr) << caminho;
    // An empty input skips the write but still closes into a valid gzip file holding an empty
    // stream.
    if (!bytes.empty()) {
        EXPECT_EQ(gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    }
    EXPECT_EQ(gzclose(gz), Z_OK);
}

// Runs the system's gzip on the file; pclose is non-zero when gzip exits with an error, for
// example on a truncated stream, which fails the test.
std::string gzip_dc(const std::string &caminho) {
    const std::string comando = "gzip -dc '" + caminho + "'";
    FILE *saida = popen(comando.c_str(), "r");
    EXPECT_NE(saida, nullptr);
    if (saida == nullptr) return {};
    std::string bytes;
    char bloco[4096];
    size_t lidos;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, saida)) > 0) bytes.append(bloco, lidos);
    EXPECT_EQ(pclose(saida), 0) << comando;
    return bytes;
}

// The first min(tamanho, 256) bytes are 0 to 255 in order, then each byte is the top byte of a
// linear congruential state; tamanho 300 gives 256 ordered bytes and 44 generated ones. The same
// semente always gives the same bytes.
std::string bytes_variados(size_t tamanho, uint32_t semente) {
    std::string bytes;
    bytes.reserve(tamanho);
    for (size_t i = 0; i < tamanho && i < 256; ++i) bytes += static_cast<char>(i);
    uint32_t x = semente;
    while (bytes.size() < tamanho) {
        x = x * 1664525u + 1013904223u;
        bytes += static_cast<char>(x >> 24);
    }
    return bytes;
}

}  // namespace pvarchive_teste

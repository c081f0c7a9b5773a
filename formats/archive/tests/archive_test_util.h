// Files, crafted archives and the system's gzip for the tests of libpvarchive.
#ifndef PVARCHIVE_TESTS_ARCHIVE_TEST_UTIL_H
#define PVARCHIVE_TESTS_ARCHIVE_TEST_UTIL_H

#include <cstdint>
#include <string>

namespace pvarchive_teste {

std::string le_arquivo(const std::string &caminho);
void grava_arquivo(const std::string &caminho, const std::string &bytes);
bool existe(const std::string &caminho);

// The bytes of one record: 'Z', the type, the length (or the payload's own when absent), the payload.
std::string registro(uint8_t tipo, const std::string &carga);
std::string cabecalho(uint8_t tipo, uint32_t tamanho);

// Bytes compressed into a gzip file with zlib.
void grava_gz(const std::string &caminho, const std::string &bytes);

// What the system's "gzip -dc" writes for the file; fails the test when gzip does not succeed.
std::string gzip_dc(const std::string &caminho);

// Bytes that do not compress away: every byte value, then a simple pseudo-random sequence.
std::string bytes_variados(size_t tamanho, uint32_t semente);

}  // namespace pvarchive_teste

#endif  // PVARCHIVE_TESTS_ARCHIVE_TEST_UTIL_H

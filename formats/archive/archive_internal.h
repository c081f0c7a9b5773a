// Record layout, parameters, work buffer, files and paths shared by the sources of libpvarchive (not exported).
#ifndef PVARCHIVE_ARCHIVE_INTERNAL_H
#define PVARCHIVE_ARCHIVE_INTERNAL_H

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace pvarchive {

// Every record: the mark 'Z', its type and its payload length (32-bit little-endian), then the payload.
constexpr unsigned char kMarca = 'Z';
constexpr size_t kCabecalho = 6;
enum Tipo : unsigned char { kRotulo = 0, kNome = 1, kDiretorio = 2, kConteudo = 3 };

// The mode "wb" followed by the compression level parameter.
struct ModoEscrita {
    char texto[8];
};
ModoEscrita modo_escrita();

// The copy buffer of the size the parameter asks for; null when memory runs out.
struct Buffer {
    std::unique_ptr<char[]> dados;
    size_t tamanho = 0;
};
Buffer buffer_de_copia();

// The result of a session or plain file for what gzclose answered.
int resultado_do_fechamento(int gzclose);

struct FechaArquivo {
    void operator()(FILE *f) const { std::fclose(f); }
};
using Arquivo = std::unique_ptr<FILE, FechaArquivo>;

struct FechaGz {
    void operator()(gzFile gz) const { gzclose(gz); }
};
using Gz = std::unique_ptr<gzFile_s, FechaGz>;

// Writes n bytes (n may exceed what one gzwrite takes); false on any failure.
bool grava_gz(gzFile gz, const void *dados, size_t n);

// Appends part to path, with a '/' between them when the path is not empty and does not end with one.
void junta(std::string &caminho, const char *parte);

}  // namespace pvarchive

#endif  // PVARCHIVE_ARCHIVE_INTERNAL_H

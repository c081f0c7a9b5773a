// One file compressed to a plain gzip file and expanded back.
#include "pvarchive.h"

#include "archive_internal.h"

#include <cstdio>

using pvarchive::Arquivo;

namespace {

bool vazio(const char *texto) { return texto == nullptr || *texto == '\0'; }

// Reads whole buffers until fread returns fewer bytes than asked, which means end of file or a
// read error, told apart by ferror. A file whose size is an exact multiple of the buffer ends with
// one extra read of 0 bytes.
int comprime(FILE *entrada, gzFile gz, pvarchive::Buffer &buffer) {
    for (;;) {
        const size_t lidos = std::fread(buffer.dados.get(), 1, buffer.tamanho, entrada);
        if (lidos > 0 && !pvarchive::grava_gz(gz, buffer.dados.get(), lidos)) return ZZIP_ERRO_GRAVA;
        if (lidos < buffer.tamanho) return std::ferror(entrada) ? ZZIP_ERRO_LE_ENTRADA : 0;
    }
}

// Mirrors comprime: gzread answers -1 on error and fewer bytes than asked at the end of the
// stream.
int expande(gzFile gz, FILE *saida, pvarchive::Buffer &buffer) {
    // The buffer is at most 32 KiB, so its size always fits the unsigned length gzread takes.
    const unsigned parte = static_cast<unsigned>(buffer.tamanho);
    for (;;) {
        const int lidos = gzread(gz, buffer.dados.get(), parte);
        if (lidos < 0) return ZZIP_ERRO_LE_COMPRIMIDO;
        if (lidos > 0 && std::fwrite(buffer.dados.get(), 1, static_cast<size_t>(lidos), saida) !=
                             static_cast<size_t>(lidos)) {
            return ZZIP_ERRO_GRAVA;
        }
        if (static_cast<unsigned>(lidos) < parte) {
            // Fewer bytes than asked: the end of the stream, or a stream cut short (zlib keeps the error).
            int erro = Z_OK;
            gzerror(gz, &erro);
            return erro == Z_OK ? 0 : ZZIP_ERRO_LE_COMPRIMIDO;
        }
    }
}

}  // namespace

int ZZIP_puro_zip_arq(const char *origem, const char *destino) {
    if (vazio(origem) || vazio(destino)) return ZZIP_ERRO_ARGUMENTO;
    Arquivo entrada(std::fopen(origem, "rb"));
    if (!entrada) return ZZIP_ERRO_ABRE_ENTRADA;
    pvarchive::Buffer buffer = pvarchive::buffer_de_copia();
    if (!buffer.dados) return ZZIP_ERRO_MEMORIA;
    // The compression level comes from the process-wide parameter at this moment.
    gzFile gz = gzopen(destino, pvarchive::modo_escrita().texto);
    if (gz == nullptr) return ZZIP_ERRO_CRIA_ARQUIVO;
    int resultado = comprime(entrada.get(), gz, buffer);
    // The stream is closed even after a failed copy so that it is freed; the copy's own error wins
    // over the close result.
    const int fechamento = pvarchive::resultado_do_fechamento(gzclose(gz));
    if (resultado == 0) resultado = fechamento;
    // A failed compression never leaves a partial gzip file at destino.
    if (resultado != 0) std::remove(destino);
    return resultado;
}

int ZZIP_puro_unzip_arq(const char *origem, const char *destino) {
    if (vazio(origem) || vazio(destino)) return ZZIP_ERRO_ARGUMENTO;
    // zlib opened with "rb" also reads a file that is not gzip as it is, so such input is copied
    // unchanged instead of failing.
    pvarchive::Gz gz(gzopen(origem, "rb"));
    if (!gz) return ZZIP_ERRO_ABRE_ENTRADA;
    pvarchive::Buffer buffer = pvarchive::buffer_de_copia();
    if (!buffer.dados) return ZZIP_ERRO_MEMORIA;
    Arquivo saida(std::fopen(destino, "wb"));
    if (!saida) return ZZIP_ERRO_CRIA_SAIDA;
    int resultado = expande(gz.get(), saida.get(), buffer);
    // fclose flushes buffered output, so a write error may only show here; the handle is taken out
    // with release so that this close's result can be checked.
    if (std::fclose(saida.release()) != 0 && resultado == 0) resultado = ZZIP_ERRO_GRAVA;
    // Half an expanded file would pass for the whole one.
    if (resultado != 0) std::remove(destino);
    return resultado;
}

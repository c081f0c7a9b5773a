// Process-wide parameters, the helpers every archive operation shares, and the entries not available.
#include "pvarchive.h"

#include "archive_internal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Process-wide compression level, read by modo_escrita each time a stream is opened for writing;
// ZZIP_param_set only ever stores values from 0 to 9 here.
int nivel_compressao = 6;
// Copy buffer size in KiB for every later buffer_de_copia call; once set through ZZIP_param_set it
// lies between 1 and kMaiorBufferKib.
int buffer_kib = 16;
constexpr int kMaiorBufferKib = 32;

}  // namespace

namespace pvarchive {

// Builds zlib's gzopen mode text: "wb" followed by the level, so the default 6 gives "wb6". The
// level is read at call time, so a change affects only streams opened afterwards.
ModoEscrita modo_escrita() {
    ModoEscrita modo{};
    std::snprintf(modo.texto, sizeof modo.texto, "wb%d", nivel_compressao);
    return modo;
}

// Each operation gets its own buffer: with the default 16 KiB, tamanho is 16384. The nothrow new
// leaves dados null when allocation fails, and callers turn that into ZZIP_ERRO_MEMORIA.
Buffer buffer_de_copia() {
    Buffer buffer;
    buffer.tamanho = static_cast<size_t>(buffer_kib) * 1024;
    buffer.dados.reset(new (std::nothrow) char[buffer.tamanho]);
    return buffer;
}

// Translates gzclose's result into this library's codes; any value other than the four named ones
// becomes ZZIP_ERRO_FECHA.
int resultado_do_fechamento(int gzclose) {
    switch (gzclose) {
    case Z_OK: return 0;
    case Z_BUF_ERROR: return ZZIP_ERRO_FECHA_BUFFER;
    case Z_STREAM_ERROR: return ZZIP_ERRO_NAO_ABERTO;
    case Z_ERRNO: return ZZIP_ERRO_FECHA_ARQUIVO;
    default: return ZZIP_ERRO_FECHA;
    }
}

// gzwrite takes an unsigned length and answers with an int, so a longer run is split into pieces
// of at most INT_MAX bytes. Any short piece stops the loop with false.
bool grava_gz(gzFile gz, const void *dados, size_t n) {
    const auto *p = static_cast<const char *>(dados);
    while (n > 0) {
        const unsigned parte = n > INT_MAX ? INT_MAX : static_cast<unsigned>(n);
        if (gzwrite(gz, p, parte) != static_cast<int>(parte)) return false;
        p += parte;
        n -= parte;
    }
    return true;
}

// Appends one part with exactly one slash between: "a" + "b" and "a/" + "b" both give "a/b", and
// "" + "b" gives "b". A null or empty part leaves caminho unchanged.
void junta(std::string &caminho, const char *parte) {
    if (parte == nullptr || *parte == '\0') return;
    if (!caminho.empty() && caminho.back() != '/') caminho += '/';
    caminho += parte;
}

}  // namespace pvarchive

// atoi reads non-numeric text as 0, so "abc" sets level 0 but is refused as a buffer size. Buffer
// sizes above 32 are clamped, not refused: "100" stores 32.
int ZZIP_param_set(int numero, const char *texto) {
    if (texto == nullptr) return ZZIP_ERRO_ARGUMENTO;
    const int valor = std::atoi(texto);
    switch (numero) {
    case 0:
        if (valor < 0 || valor > 9) return ZZIP_ERRO_ARGUMENTO;
        nivel_compressao = valor;
        return 0;
    case 1:
        if (valor <= 0) return ZZIP_ERRO_ARGUMENTO;
        buffer_kib = valor > kMaiorBufferKib ? kMaiorBufferKib : valor;
        return 0;
    default:
        return ZZIP_ERRO_ARGUMENTO;
    }
}

int ZZIP_param_get(int numero, char *buffer, int tamanho) {
    if (buffer == nullptr) return ZZIP_ERRO_ARGUMENTO;
    char texto[16];
    switch (numero) {
    case 0:
        // The level has at most one digit, so 3 bytes are always enough whatever its value.
        if (tamanho < 3) return ZZIP_ERRO_ARGUMENTO;
        std::snprintf(texto, sizeof texto, "%d", nivel_compressao);
        break;
    case 1:
        std::snprintf(texto, sizeof texto, "%u", static_cast<unsigned>(buffer_kib));
        // The text plus its terminating zero must fit: the default "16" needs tamanho of at least
        // 3.
        if (tamanho <= 0 || std::strlen(texto) >= static_cast<size_t>(tamanho)) return ZZIP_ERRO_ARGUMENTO;
        break;
    default:
        return ZZIP_ERRO_ARGUMENTO;
    }
    std::strcpy(buffer, texto);
    return 0;
}

// Both entries do no work: any non-zero flag gives ZZIP_ERRO_INDISPONIVEL (32), zero gives
// ZZIP_ERRO_ARGUMENTO (1).
int ZZIP_mini_beta_unzipa_um_arquivo(int flag) { return flag != 0 ? ZZIP_ERRO_INDISPONIVEL : ZZIP_ERRO_ARGUMENTO; }

int ZZIP_mini_beta_unzipa_com_subdirs(int flag) { return flag != 0 ? ZZIP_ERRO_INDISPONIVEL : ZZIP_ERRO_ARGUMENTO; }

// ZStream, the growable byte buffer with a read position, and ZFileStream, a stream written out to a file.
#include "obj_internal.h"

#include <cstdio>
#include <cstring>

#define ZOB_FONTE "ZStream"

namespace {

// Smallest capacity, and smallest growth step, of the buffer.
constexpr unsigned int kMinimo = 32;
// Number of unread bytes a ZFileStream may hold before file_put_bloco writes them out.
constexpr unsigned int kLimiarArquivo = 1024;

// In secure mode the whole block is zeroed before it is freed, the terminator byte included. The
// fields are reset so any later use finds an empty stream.
void stream_destroi(void *eu) {
    ZStream *s = static_cast<ZStream *>(eu);
    if (s->dados != nullptr && s->modoSeguro != 0) pvobj::zera(s->dados, static_cast<size_t>(s->capacidade) + 1);
    ZliberaMemoria(s->dados);
    s->dados = nullptr;
    s->capacidade = s->tamanho = s->posLeitura = 0;
}

// The block always has one byte beyond capacidade, so this write stays inside it even when tamanho
// equals capacidade.
void termina(ZStream *s) { s->dados[s->tamanho] = '\0'; }

// Moves the buffer to a block of tamanho bytes keeping its first mantidos bytes. In secure mode the old block
// is copied out and zeroed before it is freed, since a resize in place would leave its bytes behind.
char *redimensiona(ZStream *s, size_t tamanho, size_t mantidos) {
    if (s->dados == nullptr || s->modoSeguro == 0) {
        return static_cast<char *>(ZrealocaMemoria(s->dados, tamanho));
    }
    char *novo = static_cast<char *>(ZalocaMemoria(tamanho));
    std::memcpy(novo, s->dados, mantidos);
    pvobj::zera(s->dados, static_cast<size_t>(s->capacidade) + 1);
    ZliberaMemoria(s->dados);
    return novo;
}

// ---- file stream ----

void file_put_bloco(ZStream *eu, const void *dados, unsigned int n) {
    // Appends through the ZStream base writer, then writes to the file once more than 1024 unread
    // bytes are waiting, so the memory buffer stays small.
    ZStream_definicaoRtti.putBloco(eu, dados, n);
    if (ZStream_disponiveis(eu) > kLimiarArquivo) ZFileStream_flush(reinterpret_cast<ZFileStream *>(eu));
}

// Flushes pending bytes and closes the file when the object is destroyed.
void file_destroi(void *eu) { ZFileStream_fechaArquivo(static_cast<ZFileStream *>(eu)); }

// Any of w, W, a or A counts as write mode; "r" and "r+" do not, so flushes on an "r+" file write
// nothing.
bool modo_de_escrita(const char *modo) {
    // "a" appends: it writes as "w" does.
    return modo != nullptr && std::strpbrk(modo, "wWaA") != nullptr;
}

// Takes ZStream as parent and replaces only the block writer, with file_put_bloco.
const ZDefinicaoRttiStream kFileStream = {
    {ZStream_rtti, "ZFileStream", sizeof(ZFileStream), nullptr, file_destroi}, file_put_bloco};

}  // namespace

extern "C" const ZDefinicaoRttiStream ZStream_definicaoRtti = {
    {ZOb_rtti, "ZStream", sizeof(ZStream), nullptr, stream_destroi}, pvobj::stream_put_bloco};

const ZDefinicaoRtti *ZStream_rtti(void) { return &ZStream_definicaoRtti.rtti; }
const ZDefinicaoRtti *ZFileStream_rtti(void) { return &kFileStream.rtti; }

namespace pvobj {

// Grows the buffer to fit, copies the bytes and keeps the text null-terminated; an n of 0 only
// re-terminates.
void stream_put_bloco(ZStream *s, const void *dados, unsigned int n) {
    ZStream_aloca(s, s->tamanho + n);
    if (n > 0) std::memcpy(s->dados + s->tamanho, dados, n);
    s->tamanho += n;
    termina(s);
}

}  // namespace pvobj

// Ensures room for n bytes plus a terminator. Requests below 32 get 32, growth is at least 32 over
// the current capacity, and the block is one byte larger than capacidade. With capacidade 40 and n
// 45, desejada is 46, then raised to 72, and 73 bytes are allocated. A first allocation also
// resets size and read position.
void ZStream_aloca(ZStream *s, unsigned int n) {
    if (s == nullptr) return;
    unsigned int desejada = n + 1 < kMinimo ? kMinimo : n + 1;
    if (s->dados != nullptr && s->capacidade >= desejada) return;
    if (s->dados != nullptr && desejada - s->capacidade < kMinimo) desejada = s->capacidade + kMinimo;
    const bool novo = s->dados == nullptr;
    s->dados = redimensiona(s, static_cast<size_t>(desejada) + 1, static_cast<size_t>(s->capacidade) + 1);
    s->capacidade = desejada;
    if (novo) {
        s->tamanho = s->posLeitura = 0;
        s->dados[0] = '\0';
    }
}

void ZStream_put(ZStream *s, int c) {
    ZStream_aloca(s, s->tamanho + 1);
    s->dados[s->tamanho++] = static_cast<char>(c);
    termina(s);
}

void ZStream_puts(ZStream *s, const char *texto) {
    if (texto == nullptr) return;
    // Calls the base writer directly, so on a ZFileStream this text does not trigger the automatic
    // flush that ZStream_putBloco gives.
    pvobj::stream_put_bloco(s, texto, static_cast<unsigned int>(std::strlen(texto)));
}

void ZStream_putBloco(ZStream *s, const void *dados, unsigned int n) {
    // Dispatches through the object's definition, which for a ZFileStream is file_put_bloco.
    pvobj::descritor<ZDefinicaoRttiStream>(s)->putBloco(s, dados, n);
}

// Formats in place after the current content. When the output does not fit in livre, the buffer
// grows to tamanho plus r and the call is retried with a fresh copy of args. For example, with
// tamanho 10, capacidade 32 and 30 characters of output, livre 22 is too small; aloca(40) gives
// capacidade 64 and livre 54, and tamanho becomes 40. A negative result grows the buffer by 32 and
// retries.
void ZStream_p_vprintf(ZStream *s, const char *formato, va_list *args) {
    if (s->dados == nullptr) ZStream_aloca(s, 1);
    for (;;) {
        const unsigned int livre = s->capacidade - s->tamanho;
        va_list copia;
        va_copy(copia, *args);
        const int r = std::vsnprintf(s->dados + s->tamanho, livre, formato, copia);
        va_end(copia);
        if (r < 0) {
            ZStream_aloca(s, s->capacidade + kMinimo);
            continue;
        }
        if (static_cast<unsigned int>(r) < livre) {
            s->tamanho += static_cast<unsigned int>(r);
            termina(s);
            return;
        }
        ZStream_aloca(s, s->tamanho + static_cast<unsigned int>(r));
    }
}

void ZStream_vprintf(ZStream *s, const char *formato, va_list args) {
    va_list copia;
    va_copy(copia, args);
    ZStream_p_vprintf(s, formato, &copia);
    va_end(copia);
}

void ZStream_printf(ZStream *s, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    ZStream_p_vprintf(s, formato, &args);
    va_end(args);
}

void ZStream_append(ZStream *s, ZStream *outro) {
    if (outro == nullptr || outro->dados == nullptr) return;
    ZStream_putBloco(s, outro->dados, outro->tamanho);
}

void ZStream_vaiLer(ZStream *s, const void *dados, unsigned int n) {
    ZStream_clear(s);
    pvobj::stream_put_bloco(s, dados, n);
}

// Throws past the end instead of returning a sentinel.
char ZStream_get(ZStream *s) {
    if (s->dados == nullptr || s->posLeitura >= s->tamanho)
        ZOB_THROW(ZExc_rtti, "Tentativa de ler ap\xF3s o fim de ZStream.");
    return s->dados[s->posLeitura++];
}

char ZStream_peek(ZStream *s) {
    if (s->dados == nullptr || s->posLeitura >= s->tamanho)
        ZOB_THROW(ZExc_rtti, "Tentativa de ler ap\xF3s o fim de ZStream.");
    return s->dados[s->posLeitura];
}

// Copies at most the unread count and advances the read position; it returns 0 without throwing
// when nothing is left.
unsigned int ZStream_getBloco(ZStream *s, void *destino, unsigned int n) {
    const unsigned int k = n < ZStream_disponiveis(s) ? n : ZStream_disponiveis(s);
    if (k == 0) return 0;
    std::memcpy(destino, s->dados + s->posLeitura, k);
    s->posLeitura += k;
    return k;
}

unsigned int ZStream_disponiveis(ZStream *s) { return s->dados != nullptr ? s->tamanho - s->posLeitura : 0; }
// Counts only unread bytes, not the total size.
unsigned int ZStream_tam(ZStream *s) { return ZStream_disponiveis(s); }
char *ZStream_str(ZStream *s) { return s->dados != nullptr ? s->dados + s->posLeitura : nullptr; }

// Unlike ZStream_str, returns the block start and the full size, bytes already read included.
char *ZStream_strTam(ZStream *s, unsigned int *tamanho) {
    if (tamanho != nullptr) *tamanho = s->dados != nullptr ? s->tamanho : 0;
    return s->dados;
}

// Scans from the block start whatever the read position is, and does not move it; a negative (EOF)
// result becomes 0.
int ZStream_p_vscanf(ZStream *s, const char *formato, va_list *args) {
    if (s->dados == nullptr) return 0;
    va_list copia;
    va_copy(copia, *args);
    const int r = std::vsscanf(s->dados, formato, copia);
    va_end(copia);
    return r < 0 ? 0 : r;
}

int ZStream_vscanf(ZStream *s, const char *formato, va_list args) {
    va_list copia;
    va_copy(copia, args);
    const int r = ZStream_p_vscanf(s, formato, &copia);
    va_end(copia);
    return r;
}

int ZStream_scanf(ZStream *s, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int r = ZStream_p_vscanf(s, formato, &args);
    va_end(args);
    return r;
}

// Keeps the block and capacity for reuse.
void ZStream_clear(ZStream *s) {
    s->tamanho = s->posLeitura = 0;
    if (s->dados != nullptr) s->dados[0] = '\0';
}

void ZStream_rewind(ZStream *s) { s->posLeitura = 0; }

// Moves the unread bytes to the front, shrinks the block to them plus a terminator and hands it to
// the caller, who then owns it; the stream is left with no block. In secure mode this goes through
// a new block and the old one is zeroed.
char *ZStream_detach(ZStream *s) {
    if (s->dados == nullptr) return nullptr;
    const unsigned int n = ZStream_disponiveis(s);
    std::memmove(s->dados, s->dados + s->posLeitura, n);
    s->dados[n] = '\0';
    char *bloco = redimensiona(s, static_cast<size_t>(n) + 1, static_cast<size_t>(n) + 1);
    s->dados = nullptr;
    s->capacidade = s->tamanho = s->posLeitura = 0;
    return bloco;
}

void ZStream_setModoSeguro(ZStream *s, int ligado) { s->modoSeguro = ligado != 0 ? 1 : 0; }

// ---- file stream ----

int ZFileStream_abreArquivo(ZFileStream *fs, const char *path, const char *modo) {
    // Any file already open is flushed and closed first. Returns 1 for write mode and 0 otherwise;
    // a failure to open throws ZExcIOError after recording the path and mode.
    ZFileStream_fechaArquivo(fs);
    FILE *f = (path != nullptr && modo != nullptr) ? std::fopen(path, modo) : nullptr;
    if (f == nullptr) {
        ZContextoTry_printf("Falha abrindo arquivo \"%s\" no modo \"%s\".", pvobj::txt(path), pvobj::txt(modo));
        ZOB_THROW(ZExcIOError_rtti, nullptr);
    }
    fs->arquivo = f;
    fs->modoEscrita = modo_de_escrita(modo) ? 1 : 0;
    return fs->modoEscrita;
}

void ZFileStream_flush(ZFileStream *fs) {
    // Files that are closed or not in write mode are left alone; otherwise the unread bytes are
    // written, the stream is cleared, and fflush follows.
    if (fs->arquivo == nullptr || fs->modoEscrita == 0) return;
    ZStream *s = &fs->stream;
    const unsigned int n = ZStream_disponiveis(s);
    if (n > 0 && std::fwrite(s->dados + s->posLeitura, 1, n, fs->arquivo) != n)
        ZOB_THROW(ZExcIOError_rtti, "Falha escrevendo em arquivo.");
    // The bytes now belong to the file's own buffer; a failure to push them out is still reported.
    ZStream_clear(s);
    if (std::fflush(fs->arquivo) != 0) ZOB_THROW(ZExcIOError_rtti, "Falha escrevendo em arquivo.");
}

void ZFileStream_fechaArquivo(ZFileStream *fs) {
    if (fs->arquivo == nullptr) return;
    // The file is closed on both paths; a failed write leaves its bytes in the stream.
    ZContextoTry t;
    ZTRY(t) { ZFileStream_flush(fs); }
    ZContextoTry_voltaContexto(&t);
    std::fclose(fs->arquivo);
    fs->arquivo = nullptr;
    fs->modoEscrita = 0;
    ZContextoTry_finaliza(&t);
}

unsigned int ZFileStream_getBloco(ZFileStream *fs, void *destino, unsigned int n) {
    // With a file open, reads go straight to the file and skip the memory buffer.
    if (fs->arquivo == nullptr) return ZStream_getBloco(&fs->stream, destino, n);
    return static_cast<unsigned int>(std::fread(destino, 1, n, fs->arquivo));
}

// Making, freeing, growing and appending to dynamic strings.
#include "pvdynstr.h"

#include "dynstr_internal.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pvdynstr {

namespace {

// Smallest growth step, so a run of small appends does not reallocate on every call.
constexpr int kPassoMinimo = 128;
// printf output up to this size is formatted on the stack, longer output in a heap buffer of its own size.
constexpr int kFormatoLocal = 256;

// The capacity that holds n bytes: n + 1 when that grows by at least 128, else the old capacity + 128.
int64_t capacidade_para(int64_t atual, int64_t n) {
    // Worked numbers: 10 bytes into an empty string give exata 11 < 0 + 128, so 128; 300 more make
    // n 310, exata 311 >= 256, so 311; 1 more makes exata 312 < 439, so 439.
    const int64_t exata = n + 1;
    return exata >= atual + kPassoMinimo ? exata : atual + kPassoMinimo;
}

int garante(STRDINAM *s, int64_t n) {
    // The + 1 is room for the terminator. A string without a buffer always reaches realoca, even
    // for n 0.
    if (s->buffer != nullptr && s->capacidade >= n + 1) return STRDINAM_OK;
    const int64_t nova = capacidade_para(s->buffer != nullptr ? s->capacidade : 0, n);
    // Capacities above INT_MAX - 1 are refused, so the capacity and its terminator still fit the
    // int and size arithmetic in realoca.
    if (nova > INT_MAX - 1) return STRDINAM_ERRO_MEM_TEXTO;
    return realoca(s, static_cast<int>(nova));
}

// explicit_bzero is used so the wipe is not dropped as a store to memory about to be freed.
void apaga(void *p, size_t n) { explicit_bzero(p, n); }

}  // namespace

// tamanho is the count of bytes wiped for a secret string; for the string's own buffer callers
// pass capacidade + 1, the whole allocation.
void libera_buffer(const STRDINAM *s, char *buffer, size_t tamanho) {
    if (buffer == nullptr) return;
    if (secreta(s)) apaga(buffer, tamanho);
    std::free(buffer);
}

int realoca(STRDINAM *s, int capacidade) {
    const size_t bytes = static_cast<size_t>(capacidade) + 1;
    char *novo = nullptr;
    if (secreta(s) || s->buffer == nullptr) {
        // A secret text is copied by hand, so that no copy is left behind in freed memory.
        novo = static_cast<char *>(std::malloc(bytes));
        if (novo == nullptr) return STRDINAM_ERRO_MEM_TEXTO;
        if (s->buffer != nullptr) {
            // When shrinking only what fits is copied: a capacity of 4 over 10 stored bytes copies
            // 4.
            const int guardados = s->fim < capacidade ? s->fim : capacidade;
            std::memcpy(novo, s->buffer, static_cast<size_t>(guardados));
            libera_buffer(s, s->buffer, static_cast<size_t>(s->capacidade) + 1);
        }
    } else {
        // realloc may move the buffer; on failure the old buffer and the record stay as they were.
        novo = static_cast<char *>(std::realloc(s->buffer, bytes));
        if (novo == nullptr) return STRDINAM_ERRO_MEM_TEXTO;
    }
    s->buffer = novo;
    s->capacidade = capacidade;
    // These clamps keep fim <= capacidade and posicao <= fim after a shrink, before the terminator
    // is written at the new end.
    if (s->fim > capacidade) s->fim = capacidade;
    if (s->posicao > s->fim) s->posicao = s->fim;
    s->buffer[s->fim] = '\0';
    return STRDINAM_OK;
}

int acrescenta(STRDINAM *s, const char *bytes, int n) {
    // Refuses an end past INT_MAX - 2 before fim + n is computed, so that sum and its terminator
    // cannot overflow an int.
    if (n > INT_MAX - 2 - s->fim) return STRDINAM_ERRO_MEM_TEXTO;
    // Bytes taken from the string itself move with its buffer when it grows.
    const auto inicio = reinterpret_cast<uintptr_t>(s->buffer);
    const auto origem = reinterpret_cast<uintptr_t>(bytes);
    // The source counts as the string's own when it lies between the buffer start and its
    // terminator slot.
    const bool proprio = s->buffer != nullptr && origem >= inicio &&
                         origem <= inicio + static_cast<uintptr_t>(s->capacidade);
    const size_t deslocamento = proprio ? origem - inicio : 0;
    const int rc = garante(s, static_cast<int64_t>(s->fim) + n);
    if (rc != STRDINAM_OK) return rc;
    // realoca may have moved the buffer, so the source is rebuilt from its offset; puts(s,
    // STRDINAM_str(s) + 4) then reads the new buffer.
    if (proprio) bytes = s->buffer + deslocamento;
    // The n > 0 check lets a null source with n 0 through without a copy.
    if (n > 0) std::memmove(s->buffer + s->fim, bytes, static_cast<size_t>(n));
    s->fim += n;
    s->buffer[s->fim] = '\0';
    return STRDINAM_OK;
}

// One static empty text is shared by every reader; the const_cast only matches the char * return
// of the C interface, and writing to it is not allowed.
char *texto_vazio() {
    static const char vazio[1] = {'\0'};
    return const_cast<char *>(vazio);
}

}  // namespace pvdynstr

using pvdynstr::acrescenta;

namespace {

using Preenche = int (*)(STRDINAM *, const void *);

// Makes a string, fills it and hands it out, or frees it again and returns the filling code.
int cria_preenchendo(STRDINAM **out, Preenche preenche, const void *dado) {
    // *out is cleared before anything is made, so any failure after this point leaves it NULL.
    if (out == nullptr) return STRDINAM_ERRO_NULO;
    *out = nullptr;
    STRDINAM *s = nullptr;
    int rc = STRDINAM_cria(&s);
    if (rc != STRDINAM_OK) return rc;
    rc = preenche(s, dado);
    if (rc != STRDINAM_OK) {
        // A failed fill frees the half-made string, so the caller gets either a filled string or
        // none.
        STRDINAM_destroi(s);
        return rc;
    }
    *out = s;
    return STRDINAM_OK;
}

// Carries the format and a pointer to the va_list through the const void * of cria_preenchendo.
struct ArgsFormato {
    const char *formato;
    va_list *args;
};

int preenche_formato(STRDINAM *s, const void *dado) {
    const auto *a = static_cast<const ArgsFormato *>(dado);
    return STRDINAM_vprintf(s, a->formato, *a->args);
}

}  // namespace

int STRDINAM_cria(STRDINAM **out) {
    if (out == nullptr) return STRDINAM_ERRO_NULO;
    *out = static_cast<STRDINAM *>(std::calloc(1, sizeof(STRDINAM)));
    // calloc zeroes the record: no buffer, capacity, read position, end and options all 0, so the
    // string is not secret until STRDINAM_salva_opcoes.
    return *out != nullptr ? STRDINAM_OK : STRDINAM_ERRO_MEM_REGISTRO;
}

int STRDINAM_cria_inic(STRDINAM **out, const char *texto) {
    return cria_preenchendo(
        out, [](STRDINAM *s, const void *t) { return STRDINAM_puts(s, static_cast<const char *>(t)); }, texto);
}

int STRDINAM_cria_printf(STRDINAM **out, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = STRDINAM_cria_vprintf(out, formato, args);
    va_end(args);
    return rc;
}

int STRDINAM_cria_vprintf(STRDINAM **out, const char *formato, va_list args) {
    va_list copia;
    // The fill walks its own copy, leaving the caller's va_list as it was.
    va_copy(copia, args);
    ArgsFormato a{formato, &copia};
    const int rc = cria_preenchendo(out, preenche_formato, &a);
    va_end(copia);
    return rc;
}

int STRDINAM_cria_lendo_arquivo(STRDINAM **out, const char *caminho) {
    return cria_preenchendo(
        out, [](STRDINAM *s, const void *c) { return STRDINAM_le_arquivo(s, static_cast<const char *>(c)); },
        caminho);
}

void STRDINAM_destroi(STRDINAM *s) {
    if (s == nullptr) return;
    pvdynstr::libera_buffer(s, s->buffer, static_cast<size_t>(s->capacidade) + 1);
    std::free(s);
}

void STRDINAM_vs_destroi(void *s) { STRDINAM_destroi(static_cast<STRDINAM *>(s)); }

void STRDINAM_ptr_destroi(STRDINAM **ps) {
    if (ps == nullptr) return;
    STRDINAM_destroi(*ps);
    *ps = nullptr;
}

char *STRDINAM_destaca(STRDINAM *s) {
    if (s == nullptr || s->buffer == nullptr) return nullptr;
    const int tamanho = s->fim - s->posicao;
    // The unread text is moved to the buffer start and realoca then shrinks the buffer to exactly
    // tamanho + 1 bytes; if that fails the string keeps the moved text at read position 0 and NULL
    // is returned.
    std::memmove(s->buffer, s->buffer + s->posicao, static_cast<size_t>(tamanho));
    s->fim = tamanho;
    s->posicao = 0;
    if (pvdynstr::realoca(s, tamanho) != STRDINAM_OK) return nullptr;
    char *texto = s->buffer;
    // The buffer now belongs to the caller; the record goes back to the no-buffer state, so the
    // next append allocates anew.
    s->buffer = nullptr;
    s->capacidade = 0;
    s->fim = 0;
    return texto;
}

void STRDINAM_libera_memoria(void *buffer) { std::free(buffer); }

int STRDINAM_aloca(STRDINAM *s, int n) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    // A negative n becomes 0: a one-byte buffer holding only the terminator.
    if (n < 0) n = 0;
    if (n > INT_MAX - 1) return STRDINAM_ERRO_MEM_TEXTO;
    return pvdynstr::realoca(s, n);
}

void STRDINAM_salva_opcoes(STRDINAM *s, int opcoes) {
    if (s != nullptr) s->opcoes = opcoes;
}

int STRDINAM_puts(STRDINAM *s, const char *texto) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (texto == nullptr) return STRDINAM_ERRO_TEXTO_NULO;
    const size_t n = std::strlen(texto);
    // Lengths above INT_MAX are refused before the cast to int.
    if (n > static_cast<size_t>(INT_MAX)) return STRDINAM_ERRO_MEM_TEXTO;
    return acrescenta(s, texto, static_cast<int>(n));
}

int STRDINAM_putc(STRDINAM *s, int c) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    // Only the low byte is kept: 0x1E9 is stored as 0xE9.
    const char byte = static_cast<char>(c);
    return acrescenta(s, &byte, 1);
}

int STRDINAM_put_bloco(STRDINAM *s, const void *bytes, int n) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (n < 0 || (bytes == nullptr && n > 0)) return STRDINAM_ERRO_TEXTO_NULO;
    return acrescenta(s, static_cast<const char *>(bytes), n);
}

int STRDINAM_printf(STRDINAM *s, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = STRDINAM_vprintf(s, formato, args);
    va_end(args);
    return rc;
}

int STRDINAM_vprintf(STRDINAM *s, const char *formato, va_list args) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (formato == nullptr) return STRDINAM_ERRO_TEXTO_NULO;
    // The text is formatted apart from the buffer: an argument may point into this very string.
    char local[pvdynstr::kFormatoLocal];
    va_list medida;
    va_copy(medida, args);
    // The first run both measures and, for short output, formats into local; n is the full length
    // wanted, without the terminator.
    const int n = std::vsnprintf(local, sizeof local, formato, medida);
    va_end(medida);
    if (n < 0) return STRDINAM_ERRO_FORMATO;
    // n < 256 means the whole text and its terminator fit in local: "[42|x]" gives n 6 and is
    // appended from there.
    if (n < pvdynstr::kFormatoLocal) {
        const int rc = acrescenta(s, local, n);
        // The stack copy of a secret text is wiped as well.
        if (pvdynstr::secreta(s)) explicit_bzero(local, sizeof local);
        return rc;
    }
    // Longer output gets a heap buffer of exactly n + 1 bytes and is formatted a second time with
    // a fresh copy, since one va_list is walked only once.
    const size_t bytes = static_cast<size_t>(n) + 1;
    char *texto = static_cast<char *>(std::malloc(bytes));
    if (texto == nullptr) return STRDINAM_ERRO_MEM_TEXTO;
    va_list escrita;
    va_copy(escrita, args);
    const int escritos = std::vsnprintf(texto, bytes, formato, escrita);
    va_end(escrita);
    // The second run must give the measured length; any other count returns 4 and appends nothing.
    const int rc = escritos == n ? acrescenta(s, texto, n) : STRDINAM_ERRO_FORMATO;
    // The heap copy goes through libera_buffer, so it is wiped too for a secret string.
    pvdynstr::libera_buffer(s, texto, bytes);
    return rc;
}

int STRDINAM_append(STRDINAM *s, const STRDINAM *outro) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (outro == nullptr) return STRDINAM_ERRO_NULO_OUTRO;
    // Another string without a buffer adds nothing and succeeds.
    if (outro->buffer == nullptr) return STRDINAM_OK;
    // Copies outro->fim bytes from its buffer start; when outro is s itself, acrescenta sees its
    // own bytes and follows them if the buffer moves.
    return acrescenta(s, outro->buffer, outro->fim);
}

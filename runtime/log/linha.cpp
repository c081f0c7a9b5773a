// Log lines: the state record and its lock, the line prefix, the bytes of a line, status lines and the writers.
#include "pvlog.h"

#include "log_internal.h"
#include "pvcalendar.h"
#include "pvclock.h"
#include "pvfiles.h"

#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace pvlog {
namespace {

// Serialises making state records and every change to their user counts, across all descriptors.
pthread_mutex_t g_criacao = PTHREAD_MUTEX_INITIALIZER;

// The thread id is kept per thread, since a system call costs more than the rest of a held line; the child of
// a fork forgets it and reads its own.
thread_local long t_id_da_thread = 0;
// The fork handler is registered once, on the first thread-id lookup in the process.
pthread_once_t g_fork_registrado = PTHREAD_ONCE_INIT;

void esquece_id_da_thread() { t_id_da_thread = 0; }

// Only the child handler is set: it zeroes the inherited cached id so the child's next lookup asks
// the kernel.
void registra_fork() { pthread_atfork(nullptr, nullptr, esquece_id_da_thread); }

long id_da_thread() {
    if (t_id_da_thread == 0) {
        pthread_once(&g_fork_registrado, registra_fork);
        t_id_da_thread = static_cast<long>(syscall(SYS_gettid));
    }
    return t_id_da_thread;
}

// Whole seconds of the first field of /proc/uptime (0 when it cannot be read).
unsigned long segundos_ligado() {
    // The first field of /proc/uptime carries a fraction; %lu reads the whole part and stops at
    // the point.
    FILE *f = fopen("/proc/uptime", "r");
    if (!f) return 0;
    unsigned long s = 0;
    if (fscanf(f, "%lu", &s) != 1) s = 0;
    fclose(f);
    return s;
}

// Compact form puts one base-62 character of the decoded BCD value (0x23 gives 'N'); otherwise the
// byte's two hex digits, which for a BCD byte read as its decimal digits ("23").
void poe_campo(char *out, int *n, uint8_t b, bool compacto) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (compacto) {
        out[(*n)++] = LOGGEN_bcd_compactado(b);
    } else {
        out[(*n)++] = kHex[b >> 4];
        out[(*n)++] = kHex[b & 0x0F];
    }
}

// Date and time part of the prefix, up to the blank or tag after the time; returns its length.
int monta_data_hora(uint8_t formato, const uint8_t r[8], char *out) {
    const bool compacto = (formato & LOGGEN_FMT_COMPACTO) != 0;
    const bool separa = (formato & LOGGEN_FMT_SEPARADORES) != 0;
    int n = 0;
    if (formato & LOGGEN_FMT_DIA) poe_campo(out, &n, r[0], compacto);
    if (formato & LOGGEN_FMT_MES) {
        if (separa && (formato & LOGGEN_FMT_DIA)) out[n++] = '/';
        poe_campo(out, &n, r[1], compacto);
    }
    if (formato & LOGGEN_FMT_ANO) {
        if (separa && (formato & LOGGEN_FMT_MES)) out[n++] = '/';
        if (!compacto && (formato & LOGGEN_FMT_ANO4)) {
            // The modulo keeps the year to four digits, so the 8 bytes given to snprintf are
            // always enough.
            n += snprintf(out + n, 8, "%04d", BIOSRTC_ano_com_quatro(bcd(r[2])) % 10000);
        } else {
            poe_campo(out, &n, r[2], compacto);
        }
    }
    // The blank between date and time appears only in the non-compact form and only when some date
    // bit is set.
    if ((formato & (LOGGEN_FMT_DIA | LOGGEN_FMT_MES | LOGGEN_FMT_ANO | LOGGEN_FMT_ANO4)) && !compacto) out[n++] = ' ';
    poe_campo(out, &n, r[3], compacto);
    if (separa) out[n++] = ':';
    poe_campo(out, &n, r[4], compacto);
    if (formato & LOGGEN_FMT_SEGUNDOS) {
        if (separa) out[n++] = ':';
        poe_campo(out, &n, r[5], compacto);
    }
    return n;
}

// With separators, seconds, day, month and year set, the prefix reads like "dd/mm/yy hh:mm:ss 4711
// ".
void escreve_prefixo(LOGGEN_DEF *d, uint8_t formato) {
    uint8_t agora[8];
    data_atual(d, agora);
    char prefixo[64];
    int n = monta_data_hora(formato, agora, prefixo);
    if (formato & LOGGEN_FMT_TAG) {
        if (d->tag) {
            prefixo[n++] = '<';
            // The tag is written straight from d->tag rather than copied in, so a tag of any
            // length never overflows the 64-byte prefix; the buffer then restarts with '>'.
            escreve_bytes(d, prefixo, static_cast<size_t>(n));
            escreve_bytes(d, d->tag, strlen(d->tag));
            n = 0;
            prefixo[n++] = '>';
        }
    } else {
        prefixo[n++] = ' ';
    }
    n += snprintf(prefixo + n, sizeof prefixo - static_cast<size_t>(n), "%ld ", id_da_thread());
    escreve_bytes(d, prefixo, static_cast<size_t>(n));
}

// A finished line of the ring moves into the slot at the write index, dropping the oldest when all are full.
void guarda_no_anel(BufCirc *b) {
    // When the ring is full the oldest line is given up: the read index moves on and the drop
    // count grows. With n=3 and 3 held at read 0, read becomes 1 and the new line fills the write
    // slot.
    if (b->contidas == b->n) {
        b->leitura = (b->leitura + 1) % b->n;
        --b->contidas;
        ++b->descartadas;
    }
    // Buffers are swapped, not copied: the slot's old buffer, emptied, becomes the next line being
    // built and keeps its capacity.
    Texto livre = b->slots[b->escrita];
    b->slots[b->escrita] = b->montando;
    livre.tam = 0;
    b->montando = livre;
    b->escrita = (b->escrita + 1) % b->n;
    ++b->contidas;
}

void emite(LOGGEN_DEF *d, const char *bytes, size_t n) {
    BufCirc *b = d->estado->buf;
    if (!b) {
        grava_no_arquivo(d, bytes, n);
        return;
    }
    // Without memory for the line the bytes are lost, as a full disk would lose them.
    if (!texto_acrescenta(&b->montando, bytes, n, 50)) return;
    // escreve_bytes sends each "\r\n" as its own piece, so the piece ending in a line feed is what
    // completes a held line.
    if (n > 0 && bytes[n - 1] == '\n') guarda_no_anel(b);
}

// Locks, writes the formatted line, runs the flush and close bits of flags, unlocks; the result is
// always 0.
int formata_travado(LOGGEN_DEF *d, int flags, const char *formato, va_list args) {
    if (!d || !trava(d)) return 0;
    escreve_linha_formatada(d, formato, args);
    conclui(d, flags);
    destrava(d);
    return 0;
}

}  // namespace

bool texto_acrescenta(Texto *t, const char *bytes, size_t n, size_t passo) {
    if (t->tam + n > t->capacidade) {
        size_t nova = t->capacidade;
        while (nova < t->tam + n) nova += passo;
        char *p = static_cast<char *>(realloc(t->dados, nova));
        if (!p) return false;
        t->dados = p;
        t->capacidade = nova;
    }
    // Skipped for zero bytes, when dados may still be null.
    if (n > 0) memcpy(t->dados + t->tam, bytes, n);
    t->tam += n;
    return true;
}

void texto_libera(Texto *t) {
    free(t->dados);
    *t = Texto{};
}

namespace {

// A new state record with its recursive lock, so that a caller holding the lock through LOGGENLOCAL_requisita
// may use the locked forms; null when memory runs out.
LOGGEN_ESTADO *novo_estado() {
    // calloc leaves the file and ring null, the user count 0 and the record not uninstalled.
    auto *st = static_cast<LOGGEN_ESTADO *>(calloc(1, sizeof(LOGGEN_ESTADO)));
    if (!st) return nullptr;
    pthread_mutexattr_t atributos;
    pthread_mutexattr_init(&atributos);
    pthread_mutexattr_settype(&atributos, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&st->mutex, &atributos);
    pthread_mutexattr_destroy(&atributos);
    return st;
}

// d's record, made when missing and cria; the caller holds the creation lock.
LOGGEN_ESTADO *estado_de(LOGGEN_DEF *d, bool cria) {
    LOGGEN_ESTADO *st = d->estado;
    if (!st && cria && (st = novo_estado()) != nullptr) {
        d->aberto = 0;
        // The release store publishes the record only after its mutex is set up, pairing with the
        // acquire loads in garante_estado and destrava.
        __atomic_store_n(&d->estado, st, __ATOMIC_RELEASE);
    }
    return st;
}

}  // namespace

LOGGEN_ESTADO *garante_estado(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = __atomic_load_n(&d->estado, __ATOMIC_ACQUIRE);
    // The lock-free path serves a record already made; an uninstalled record reads as null so no
    // write follows the uninstall.
    if (st) return __atomic_load_n(&st->encerrado, __ATOMIC_ACQUIRE) ? nullptr : st;
    pthread_mutex_lock(&g_criacao);
    st = estado_de(d, true);
    pthread_mutex_unlock(&g_criacao);
    return st;
}

LOGGEN_ESTADO *adquire(LOGGEN_DEF *d, bool cria) {
    pthread_mutex_lock(&g_criacao);
    LOGGEN_ESTADO *st = estado_de(d, cria);
    // The count is taken under the creation lock, so solta cannot free the record while this
    // caller still waits on its mutex.
    if (st) ++st->usuarios;
    pthread_mutex_unlock(&g_criacao);
    return st;
}

void solta(LOGGEN_DEF *d, LOGGEN_ESTADO *st) {
    pthread_mutex_lock(&g_criacao);
    // The record is freed only by the last user of an uninstalled record; d's pointer is cleared
    // only if it still names this record, and the mutex is destroyed outside the creation lock.
    const bool ultimo = --st->usuarios == 0 && __atomic_load_n(&st->encerrado, __ATOMIC_ACQUIRE);
    if (ultimo && d->estado == st) {
        __atomic_store_n(&d->estado, static_cast<LOGGEN_ESTADO *>(nullptr), __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&g_criacao);
    if (ultimo) {
        pthread_mutex_destroy(&st->mutex);
        free(st);
    }
}

// On true the caller holds one mutex level and one user count, both given back by destrava; the
// recursive mutex lets one thread nest these pairs.
bool trava(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = adquire(d, true);
    if (!st) return false;
    pthread_mutex_lock(&st->mutex);
    if (!__atomic_load_n(&st->encerrado, __ATOMIC_ACQUIRE)) return true;
    // Uninstalled while this caller waited: its write is dropped rather than making the log anew.
    pthread_mutex_unlock(&st->mutex);
    solta(d, st);
    return false;
}

void destrava(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = __atomic_load_n(&d->estado, __ATOMIC_ACQUIRE);
    // Unlocking fails for a thread that does not hold the lock (a LOGGENLOCAL_libera whose request was
    // dropped): then it holds no reference either.
    if (st && pthread_mutex_unlock(&st->mutex) == 0) solta(d, st);
}

// Nothing is written while no file is open.
void grava_no_arquivo(LOGGEN_DEF *d, const char *bytes, size_t n) {
    LOGGEN_ESTADO *st = d->estado;
    FILE *f = st->arquivo;
    if (!f) return;
    const bool pre_preenchido = !(d->modo_arquivo & LOGGEN_ARQ_ACRESCENTA);
    if (pre_preenchido) {
        // A pre-filled file never grows: what passes its size is dropped.
        const int64_t livre = static_cast<int64_t>(d->tamanho) - d->pos_escrita;
        if (livre <= 0) return;
        // With size 102400 and write offset 102390, a 20-byte write is cut to 10 bytes.
        if (static_cast<int64_t>(n) > livre) n = static_cast<size_t>(livre);
    }
    if (d->modo_arquivo & LOGGEN_ARQ_MASCARA) {
        // The unlocked stdio calls skip the stream's own lock; callers reach here holding the
        // descriptor's mutex.
        for (size_t i = 0; i < n; ++i) putc_unlocked(static_cast<uint8_t>(bytes[i]) ^ d->mascara, f);
    } else {
        fwrite_unlocked(bytes, 1, n, f);
    }
    if (pre_preenchido) d->pos_escrita += static_cast<int32_t>(n);
    // Marks bytes as written, so LOGGENLOCAL_flush does nothing when nothing was written since the
    // last push.
    st->pendente = true;
}

// Each line feed becomes CR LF: "a\nb" is sent as "a", "\r\n", "b"; a lone carriage return passes
// unchanged.
void escreve_bytes(LOGGEN_DEF *d, const char *bytes, size_t n) {
    size_t inicio = 0;
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] != '\n') continue;
        emite(d, bytes + inicio, i - inicio);
        emite(d, "\r\n", 2);
        inicio = i + 1;
    }
    if (inicio < n) emite(d, bytes + inicio, n - inicio);
}

void escreve_linha(LOGGEN_DEF *d, uint8_t formato, const char *texto, size_t n) {
    // With the ring active the line is kept even when the file cannot be opened now.
    if (!abre(d) && !d->estado->buf) return;
    escreve_prefixo(d, formato);
    escreve_bytes(d, texto, n);
    // The closing line feed becomes CR LF and, with the ring active, completes the held line.
    escreve_bytes(d, "\n", 1);
}

void escreve_linha_formatada(LOGGEN_DEF *d, const char *formato, va_list args) {
    char texto[LOGGEN_TAM_TEXTO + 1];
    // A null format gives an empty line; vsnprintf returns the full length, so it is clamped to
    // the stored LOGGEN_TAM_TEXTO bytes, and an error gives an empty line.
    int n = vsnprintf(texto, sizeof texto, formato ? formato : "", args);
    if (n < 0) n = 0;
    if (n > LOGGEN_TAM_TEXTO) n = LOGGEN_TAM_TEXTO;
    escreve_linha(d, d->formato, texto, static_cast<size_t>(n));
}

void linha_de_estado(LOGGEN_DEF *d, uint8_t formato, const char *texto) {
    const time_t t = tempo_sistema();
    struct tm g;
    // When the time cannot be split the fields print as zeros, so the date reads 0/1/1900.
    if (!BIOSRTC_gmtime(&t, &g)) memset(&g, 0, sizeof g);
    char linha[LOGGEN_TAM_TEXTO + 1];
    // The stamp ends in six compact characters of day, month, two-digit year, hour, minute and
    // second: hour 14 gives 'E', minute 37 gives 'b'.
    int n = snprintf(linha, sizeof linha, "%s %s[up=%lus]GMT:%d/%d/%d %02d:%02d:%02d(%lu)%c%c%c%c%c%c.",
                     d->nome ? d->nome : "", texto, segundos_ligado(), g.tm_mday, g.tm_mon + 1, g.tm_year + 1900,
                     g.tm_hour, g.tm_min, g.tm_sec, static_cast<unsigned long>(t), LOGGEN_byte_compactado(g.tm_mday),
                     LOGGEN_byte_compactado(g.tm_mon + 1), LOGGEN_byte_compactado(g.tm_year % 100),
                     LOGGEN_byte_compactado(g.tm_hour), LOGGEN_byte_compactado(g.tm_min),
                     LOGGEN_byte_compactado(g.tm_sec));
    if (n < 0) n = 0;
    if (n > LOGGEN_TAM_TEXTO) n = LOGGEN_TAM_TEXTO;
    escreve_linha(d, formato, linha, static_cast<size_t>(n));
}

void conclui(LOGGEN_DEF *d, int flags) {
    // Flushed before the close check, so pending bytes are pushed before the file may close.
    if (flags & LOGGENLOCAL_FLUSH) LOGGENLOCAL_flush(d);
    if (flags & LOGGENLOCAL_FECHA_SE_PEDIDO) LOGGENLOCAL_fech_se_necessario(d);
}

}  // namespace pvlog

using namespace pvlog;

namespace {

constexpr int kAmbos = LOGGENLOCAL_FLUSH | LOGGENLOCAL_FECHA_SE_PEDIDO;

// A null descriptor gives 0; a disabled level returns its bit without locking or formatting.
int nivel(LOGGEN_DEF *d, uint8_t bit, const char *formato, va_list args) {
    if (!d) return 0;
    if (d->desabilita & bit) return bit;
    return formata_travado(d, kAmbos, formato, args);
}

}  // namespace

extern "C" {

int LOGGEN_printf(LOGGEN_DEF *d, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int r = nivel(d, LOGGEN_DES_NIVEL0, formato, args);
    va_end(args);
    return r;
}

int LOGGEN_print(LOGGEN_DEF *d, const char *formato, va_list args) {
    return nivel(d, LOGGEN_DES_NIVEL0, formato, args);
}

// The p_ forms take a pointer to a va_list and pass on the list it points to.
int LOGGEN_p_print(LOGGEN_DEF *d, const char *formato, va_list *args) {
    return nivel(d, LOGGEN_DES_NIVEL0, formato, *args);
}

int LOGGEN_print1(LOGGEN_DEF *d, const char *formato, va_list args) {
    return nivel(d, LOGGEN_DES_NIVEL1, formato, args);
}

int LOGGEN_p_print1(LOGGEN_DEF *d, const char *formato, va_list *args) {
    return nivel(d, LOGGEN_DES_NIVEL1, formato, *args);
}

int LOGGEN_print2(LOGGEN_DEF *d, const char *formato, va_list args) {
    return nivel(d, LOGGEN_DES_NIVEL2, formato, args);
}

int LOGGEN_p_print2(LOGGEN_DEF *d, const char *formato, va_list *args) {
    return nivel(d, LOGGEN_DES_NIVEL2, formato, *args);
}

// The formata forms ignore the level bits, so they write whatever is disabled.
int LOGGEN_formata(LOGGEN_DEF *d, const char *formato, va_list args) {
    return formata_travado(d, kAmbos, formato, args);
}

int LOGGEN_p_formata(LOGGEN_DEF *d, const char *formato, va_list *args) {
    return formata_travado(d, kAmbos, formato, *args);
}

int LOGGEN_puts(LOGGEN_DEF *d, const char *texto) {
    if (!d || !trava(d)) return 0;
    // The lock is already held here, so the unlocked form runs inside it; the mutex is recursive,
    // so a caller of LOGGENLOCAL_requisita may also use this.
    LOGGENLOCAL_puts(d, kAmbos, texto);
    destrava(d);
    return 0;
}

int LOGGENLOCAL_puts(LOGGEN_DEF *d, int flags, const char *texto) {
    // The LOGGENLOCAL forms take no lock: the caller must hold it through LOGGENLOCAL_requisita. A
    // null text writes an empty line.
    if (!d || !garante_estado(d)) return 0;
    escreve_linha(d, d->formato, texto ? texto : "", texto ? strlen(texto) : 0);
    conclui(d, flags);
    return 0;
}

int LOGGENLOCAL_formata(LOGGEN_DEF *d, int flags, const char *formato, va_list args) {
    if (!d || !garante_estado(d)) return 0;
    escreve_linha_formatada(d, formato, args);
    conclui(d, flags);
    return 0;
}

int LOGGENLOCAL_p_formata(LOGGEN_DEF *d, int flags, const char *formato, va_list *args) {
    return LOGGENLOCAL_formata(d, flags, formato, *args);
}

void LOGGENLOCAL_requisita(LOGGEN_DEF *d) {
    // trava's result is not kept: when it fails nothing is held, and the matching
    // LOGGENLOCAL_libera's failed unlock is then passed over in destrava.
    if (d) trava(d);
}

void LOGGENLOCAL_libera(LOGGEN_DEF *d) {
    if (d) destrava(d);
}

void LOGGENLOCAL_flush(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = d ? d->estado : nullptr;
    // Acts only with a file open and bytes pending, clearing the mark after the push.
    if (!st || !st->arquivo || !st->pendente) return;
    MvtFlushEmArquivo(st->arquivo);
    st->pendente = false;
}

// One base-62 digit: 0-9, then 'A' for 10 to 'Z' for 35, then 'a' for 36 to 'z' for 61; anything
// else gives '?'.
char LOGGEN_byte_compactado(int n) {
    if (n >= 0 && n <= 9) return static_cast<char>('0' + n);
    if (n >= 10 && n <= 35) return static_cast<char>('A' + n - 10);
    if (n >= 36 && n <= 61) return static_cast<char>('a' + n - 36);
    return '?';
}

// BCD is decoded first: 0x59 becomes 59 and then 'x'.
char LOGGEN_bcd_compactado(uint8_t b) { return LOGGEN_byte_compactado(bcd(b)); }

int LOGGEN_embaralha_caracter(int c, int low, int high) {
    // Mirrors c inside [low, high] and leaves it alone outside: with 'A' and 'Z', 'B' becomes 'Y',
    // and applying it twice gives c back.
    return (c >= low && c <= high) ? low + high - c : c;
}

}  // extern "C"

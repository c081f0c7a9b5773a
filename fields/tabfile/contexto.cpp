// The exported entry points: the default context, notices, file names, the options file and the choice
// between direct access and the open-file slots.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "pvargs.h"
#include "pvtabfile.h"
#include "tabfile_internal.h"

// These defaults are copied into the default context only once, by padrao(). Changes made through
// the aponta functions after that first use do not reach it.
uint8_t TABARQ_flags = 0;
const char *TABARQ_diretorio = nullptr;
char TABARQ_prefixo[4] = "TBA";
char TABARQ_sufixo[5] = ".1VN";

uint8_t *TABARQ_aponta_flags(void) { return &TABARQ_flags; }
const char **TABARQ_aponta_diretorio(void) { return &TABARQ_diretorio; }
char *TABARQ_aponta_prefixo(void) { return TABARQ_prefixo; }
char *TABARQ_aponta_sufixo(void) { return TABARQ_sufixo; }

// This notice sink does nothing. It receives every notice of a context whose notifica callback is
// null.
void TABARQ_notifica(int, const char *) {}

namespace {

// Longer notices are cut to this many bytes by vsnprintf.
constexpr int kMaxNotice = 600;
// kCacheDireto is the per-stream budget in bytes for cached records; cache_efetivo divides it by
// the record size. kMaxCache caps the resulting count.
constexpr int kCacheDireto = 8192;
constexpr int kMaxCache = 100;

TABARQ_CONTEXTO g_padrao;
bool g_padrao_pronto = false;

void encerra_padrao() { TABARQ_c_encerra(&g_padrao); }

// The default context is built on its first request from the TABARQ_ globals. The exit handler
// that closes its files is registered that same time only, so it runs once.
TABARQ_CONTEXTO *padrao() {
    if (!g_padrao_pronto) {
        g_padrao_pronto = true;
        g_padrao.flags = TABARQ_flags;
        g_padrao.diretorio = TABARQ_diretorio;
        std::memcpy(g_padrao.prefixo, TABARQ_prefixo, sizeof g_padrao.prefixo);
        std::memcpy(g_padrao.sufixo, TABARQ_sufixo, sizeof g_padrao.sufixo);
        std::atexit(encerra_padrao);
    }
    return &g_padrao;
}

void entrega(TABARQ_CONTEXTO *c, int tabela, const char *texto) {
    if (c->notifica != nullptr) {
        c->notifica(c, tabela, texto);
    } else {
        TABARQ_notifica(tabela, texto);
    }
}

// Only the value modulo 36 is used: 28 gives 'S' and 37 gives '1'.
char base36(int valor) {
    const int d = valor % 36;
    return static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
}

// Called for each word of the options file. Keywords are tried in order and the first match wins;
// unknown words are ignored and 0 is always returned. FLAGS= replaces the flags, FLAGS_SETA= ORs
// bits in and FLAGS_RESETA= clears them, so 0x05 with FLAGS_RESETA=4 becomes 0x01.
int trata_opcao(char *palavra, void *contexto, void *, int) {
    auto *c = static_cast<TABARQ_CONTEXTO *>(contexto);
    int n = 0;
    if (TRATARG_pegou_int(&n, palavra, "FLAGS=", TRATARG_MAIUSCULAS)) {
        c->flags = static_cast<uint8_t>(n);
    } else if (TRATARG_pegou_int(&n, palavra, "FLAGS_SETA=", TRATARG_MAIUSCULAS)) {
        c->flags = static_cast<uint8_t>(c->flags | n);
    } else if (TRATARG_pegou_int(&n, palavra, "FLAGS_RESETA=", TRATARG_MAIUSCULAS)) {
        c->flags = static_cast<uint8_t>(c->flags & ~n);
    } else if (TRATARG_compara(palavra, "VERIFICANDO", TRATARG_MAIUSCULAS | TRATARG_EXATO) != nullptr) {
        c->flags |= TABARQ_FL_VERIFICA;
    } else if (TRATARG_compara(palavra, "DIRETO_NAO", TRATARG_MAIUSCULAS | TRATARG_EXATO) != nullptr) {
        c->flags |= TABARQ_FL_SEM_DIRETO;
    } else if (TRATARG_pegou_int(&n, palavra, "DETALHE=", TRATARG_MAIUSCULAS)) {
        c->detalhe = static_cast<uint8_t>(n);
    } else if (TRATARG_pegou_int(&n, palavra, "KB_LIMITE=", TRATARG_MAIUSCULAS)) {
        // limita_area creates the direct area first if needed, so this option has no effect when
        // TABARQ_FL_SEM_DIRETO is already set.
        tabarq::limita_area(c, n);
    }
    return 0;
}

// This gives the number of leading records a stream may keep in memory. A positive request is
// kept; otherwise 8192 bytes are divided by the record size. For example, size 10 gives 819,
// capped to 100; size 100 gives 81; size 10000 gives 0, raised to 1.
int cache_efetivo(int cache, int tamanho) {
    int n = cache > 0 ? cache : kCacheDireto / tamanho;
    if (n < 1) n = 1;
    if (n > kMaxCache) n = kMaxCache;
    return n;
}

bool argumentos_ok(const TABARQ_CONTEXTO *c, int tabela, const void *buffer, int tamanho) {
    return c != nullptr && tabela >= 0 && buffer != nullptr && tamanho > 0;
}

// The stream of a table that goes through direct access, or null for the slots.
TABARQ_STREAM *caminho_direto(TABARQ_CONTEXTO *c, int tabela, int tamanho, int cache) {
    // A null result sends the call to the open-file slots.
    return tabarq::stream_ativa(c, tabela, tamanho, cache_efetivo(cache, tamanho));
}

// Below level 10 nothing is reported. From 10 to 50 only failures are reported; above 50 successes
// are reported too. Odd levels add the count of open direct streams, so level 11 reports a failure
// with the count and level 20 stays silent on success.
void informa_resultado(TABARQ_CONTEXTO *c, const char *operacao, int tabela, int resultado) {
    if (c->detalhe < 10 || (resultado == 0 && c->detalhe <= 50)) return;
    const std::string pre = tabarq::prefixo(c);
    const std::string suf = tabarq::sufixo(c);
    if ((c->detalhe & 1) != 0) {
        tabarq::notifica(c, tabela, "%s(\"%s\",%d,\"%s\")=%d[%d abertos]", operacao, pre.c_str(), tabela, suf.c_str(),
                         resultado, tabarq::streams_abertos(c));
    } else {
        tabarq::notifica(c, tabela, "%s(\"%s\",%d,\"%s\")=%d", operacao, pre.c_str(), tabela, suf.c_str(), resultado);
    }
}

}  // namespace

namespace tabarq {

// The text is formatted into a fixed buffer, truncating at kMaxNotice, then given to the context's
// callback or to TABARQ_notifica.
void notifica(TABARQ_CONTEXTO *c, int tabela, const char *formato, ...) {
    char texto[kMaxNotice];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(texto, sizeof texto, formato, args);
    va_end(args);
    entrega(c, tabela, texto);
}

// The caller's detail is wrapped in a line naming the operation, table, record, prefix and suffix,
// so each failure notice is self-contained.
void falha(TABARQ_CONTEXTO *c, const char *operacao, int tabela, uint32_t registro, const char *formato, ...) {
    char detalhe[kMaxNotice];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(detalhe, sizeof detalhe, formato, args);
    va_end(args);
    notifica(c, tabela, "%s(%d,%u,\"%s\",\"%s\"):falha %s", operacao, tabela, static_cast<unsigned>(registro),
             prefixo(c).c_str(), sufixo(c).c_str(), detalhe);
}

// At most 3 prefix and 4 suffix characters are read, so a field without a terminator still gives a
// bounded string.
std::string prefixo(const TABARQ_CONTEXTO *c) { return std::string(c->prefixo, strnlen(c->prefixo, 3)); }

std::string sufixo(const TABARQ_CONTEXTO *c) { return std::string(c->sufixo, strnlen(c->sufixo, 4)); }

// The name is the directory, then the prefix, then the table modulo 1000 as three digits, then the
// optional size, then the suffix. With the size flag, size 100 adds "2S" (100/36 = 2, 100%36 =
// 28), or "02S" with TABARQ_FL_TAMANHO_3.
std::string nome_arquivo(const TABARQ_CONTEXTO *c, int tabela, int tamanho) {
    std::string nome = c->diretorio != nullptr ? c->diretorio : "";
    nome += prefixo(c);
    char numero[8];
    std::snprintf(numero, sizeof numero, "%03d", tabela % 1000);
    nome += numero;
    if ((c->flags & TABARQ_FL_TAMANHO_NO_NOME) != 0 && tamanho > 0) {
        if ((c->flags & TABARQ_FL_TAMANHO_3) != 0) nome += base36(tamanho / 1296);
        nome += base36(tamanho / 36);
        nome += base36(tamanho);
    }
    return nome + sufixo(c);
}

// The options file is read at most once per context, on the first read, write or activation. The
// flag is set before reading.
void le_opcoes(TABARQ_CONTEXTO *c) {
    if (c->opcoes_lidas != 0) return;
    c->opcoes_lidas = 1;
    TRATARG_le_arquivo(TRATARG_SO_PRIMEIRA, "TABARQ.CFG", nullptr, trata_opcao, c, nullptr);
}

// Zeros are written in 4096-byte pieces, and any short fwrite fails the whole call.
bool escreve_zeros(FILE *f, uint64_t n) {
    static const char zeros[4096] = {};
    while (n > 0) {
        const size_t parte = n < sizeof zeros ? static_cast<size_t>(n) : sizeof zeros;
        if (std::fwrite(zeros, 1, parte, f) != parte) return false;
        n -= parte;
    }
    return true;
}

// The offset advances by what each pwrite accepted, so 10000 bytes go out as 4096, 4096 and 1808.
// A zero or negative return ends with false.
bool escreve_zeros(int descritor, uint64_t deslocamento, uint64_t n) {
    static const char zeros[4096] = {};
    while (n > 0) {
        const size_t parte = n < sizeof zeros ? static_cast<size_t>(n) : sizeof zeros;
        const ssize_t escritos = pwrite(descritor, zeros, parte, static_cast<off_t>(deslocamento));
        if (escritos <= 0) return false;
        n -= static_cast<uint64_t>(escritos);
        deslocamento += static_cast<uint64_t>(escritos);
    }
    return true;
}

}  // namespace tabarq

int TABARQ_Nc_le(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, void *buffer, int tamanho, int cache) {
    if (!argumentos_ok(contexto, tabela, buffer, tamanho)) {
        // With bad arguments the buffer is still zeroed whenever it can be, so the caller never
        // reads stale bytes.
        if (buffer != nullptr && tamanho > 0) std::memset(buffer, 0, static_cast<size_t>(tamanho));
        return TABARQ_ERRO_ARGUMENTO;
    }
    tabarq::le_opcoes(contexto);
    TABARQ_STREAM *s = caminho_direto(contexto, tabela, tamanho, cache);
    const int resultado = s != nullptr ? tabarq::stream_le(contexto, s, registro, buffer)
                                       : tabarq::slot_le(contexto, tabela, registro, buffer, tamanho);
    // Any nonzero result, including reading past the end, leaves zeros in the buffer.
    if (resultado != 0) std::memset(buffer, 0, static_cast<size_t>(tamanho));
    informa_resultado(contexto, "le", tabela, resultado);
    return resultado;
}

int TABARQ_Nc_grava(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, const void *dados, int tamanho,
                    int cache) {
    if (!argumentos_ok(contexto, tabela, dados, tamanho)) return TABARQ_ERRO_ARGUMENTO;
    tabarq::le_opcoes(contexto);
    TABARQ_STREAM *s = caminho_direto(contexto, tabela, tamanho, cache);
    const int resultado = s != nullptr ? tabarq::stream_grava(contexto, s, registro, dados)
                                       : tabarq::slot_grava(contexto, tabela, registro, dados, tamanho);
    informa_resultado(contexto, "grava", tabela, resultado);
    return resultado;
}

int TABARQ_Nc_copia(TABARQ_CONTEXTO *contexto, int origem, int destino, uint32_t quantos, void *buffer, int tamanho,
                    int cache) {
    // Each record is read, then written through the same buffer. A record that fails to read is
    // written as zeros, because TABARQ_Nc_le clears the buffer.
    for (uint32_t i = 0; i < quantos; ++i) {
        TABARQ_Nc_le(contexto, origem, i, buffer, tamanho, cache);
        TABARQ_Nc_grava(contexto, destino, i, buffer, tamanho, cache);
    }
    return 0;
}

int TABARQ_Nc_swap(TABARQ_CONTEXTO *contexto, int tabela_a, int tabela_b, uint32_t quantos, void *buffer_a,
                   void *buffer_b, int tamanho, int cache) {
    for (uint32_t i = 0; i < quantos; ++i) {
        // Both records are read before either is written, so each table receives the other's
        // previous record.
        TABARQ_Nc_le(contexto, tabela_a, i, buffer_a, tamanho, cache);
        TABARQ_Nc_le(contexto, tabela_b, i, buffer_b, tamanho, cache);
        TABARQ_Nc_grava(contexto, tabela_a, i, buffer_b, tamanho, cache);
        TABARQ_Nc_grava(contexto, tabela_b, i, buffer_a, tamanho, cache);
    }
    return 0;
}

int TABARQ_Nc_fecha(TABARQ_CONTEXTO *contexto, int tabela, int tamanho, int) {
    if (contexto == nullptr) return 0;
    // The direct stream is closed but stays allocated, with its cached records dropped. A
    // direct-access error takes precedence over a slot error.
    const int direto = tabarq::stream_fecha(contexto, tabela, false);
    const int slots = tabarq::slot_fecha_tabela(contexto, tabela, tamanho);
    return direto != 0 ? direto : slots;
}

int TABARQ_Nc_zera(TABARQ_CONTEXTO *contexto, int tabela, int tamanho, int) {
    if (contexto == nullptr || tabela < 0) return 0;
    // Unlike fecha, this frees the stream entirely, then unlinks the file. A missing file is not
    // reported, another unlink error only produces a notice, and 0 is returned.
    tabarq::stream_fecha(contexto, tabela, true);
    tabarq::slot_fecha_tabela(contexto, tabela, 0);
    const std::string nome = tabarq::nome_arquivo(contexto, tabela, tamanho);
    if (unlink(nome.c_str()) != 0 && errno != ENOENT) {
        tabarq::falha(contexto, "zera", tabela, 0, "em unlink,errno=%d[%s]", errno, std::strerror(errno));
    }
    return 0;
}

TABARQ_STREAM *TABARQ_Nc_ativa(TABARQ_CONTEXTO *contexto, int tabela, int tamanho, int cache) {
    if (contexto == nullptr || tabela < 0 || tamanho <= 0) return nullptr;
    tabarq::le_opcoes(contexto);
    // Returns null when the table uses the slots or direct access cannot be set up.
    return caminho_direto(contexto, tabela, tamanho, cache);
}

char *TABARQ_Nc_estatis(TABARQ_CONTEXTO *contexto, char *saida, int capacidade, int tipo) {
    if (saida == nullptr || capacidade <= 0) return saida;
    if (contexto == nullptr) {
        saida[0] = '\0';
        return saida;
    }
    return tabarq::estatis(contexto, saida, static_cast<size_t>(capacidade), tipo);
}

int TABARQ_c_encerra(TABARQ_CONTEXTO *contexto) {
    if (contexto == nullptr) return 0;
    // The slots are closed first, then the direct area and all its streams are freed. Only the
    // slot result is returned.
    const int resultado = tabarq::slot_fecha_todos(contexto);
    tabarq::direto_encerra(contexto);
    return resultado;
}

int TABARQ_c_le(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, void *buffer, int tamanho) {
    return TABARQ_Nc_le(contexto, tabela, registro, buffer, tamanho, -1);
}

int TABARQ_c_grava(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, const void *dados, int tamanho) {
    return TABARQ_Nc_grava(contexto, tabela, registro, dados, tamanho, -1);
}

int TABARQ_c_copia(TABARQ_CONTEXTO *contexto, int origem, int destino, uint32_t quantos, void *buffer,
                   int tamanho) {
    return TABARQ_Nc_copia(contexto, origem, destino, quantos, buffer, tamanho, -1);
}

int TABARQ_c_swap(TABARQ_CONTEXTO *contexto, int tabela_a, int tabela_b, uint32_t quantos, void *buffer_a,
                  void *buffer_b, int tamanho) {
    return TABARQ_Nc_swap(contexto, tabela_a, tabela_b, quantos, buffer_a, buffer_b, tamanho, -1);
}

int TABARQ_c_fecha(TABARQ_CONTEXTO *contexto, int tabela, int tamanho) {
    return TABARQ_Nc_fecha(contexto, tabela, tamanho, -1);
}

int TABARQ_c_zera(TABARQ_CONTEXTO *contexto, int tabela, int tamanho) {
    return TABARQ_Nc_zera(contexto, tabela, tamanho, -1);
}

// The functions without a context argument use the default context, created on first use.
int TABARQ_le(int tabela, uint32_t registro, void *buffer, int tamanho) {
    return TABARQ_c_le(padrao(), tabela, registro, buffer, tamanho);
}

int TABARQ_grava(int tabela, uint32_t registro, const void *dados, int tamanho) {
    return TABARQ_c_grava(padrao(), tabela, registro, dados, tamanho);
}

int TABARQ_copia(int origem, int destino, uint32_t quantos, void *buffer, int tamanho) {
    return TABARQ_c_copia(padrao(), origem, destino, quantos, buffer, tamanho);
}

int TABARQ_swap(int tabela_a, int tabela_b, uint32_t quantos, void *buffer_a, void *buffer_b, int tamanho) {
    return TABARQ_c_swap(padrao(), tabela_a, tabela_b, quantos, buffer_a, buffer_b, tamanho);
}

int TABARQ_fecha(int tabela, int tamanho) { return TABARQ_c_fecha(padrao(), tabela, tamanho); }

int TABARQ_zera(int tabela, int tamanho) { return TABARQ_c_zera(padrao(), tabela, tamanho); }

TABARQ_CONTEXTO *TABARQ_pega_contexto(TABARQ_CONTEXTO **saida) {
    TABARQ_CONTEXTO *c = padrao();
    if (saida != nullptr) *saida = c;
    return c;
}

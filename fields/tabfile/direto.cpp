// Direct access: one stream per table below 200 over a plain descriptor, caching the first records in memory
// under a memory account, writing back only the span of bytes that changed; and the statistics.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "pvfiles.h"
#include "pvtabfile.h"
#include "tabfile_internal.h"

namespace {

constexpr uint32_t kKb = 1024;
// Amounts below 10240 bytes are printed in bytes, and below 10 MiB in K.
constexpr uint32_t kLimiteB = 10240;
constexpr uint32_t kLimiteK = 10485760;

// The stream's memory account is charged. The request is refused when it would overflow 32 bits or
// pass a nonzero limit: with limite 1024 and em_uso 1000, asking 30 returns null. The memory comes
// back zeroed, and the peak is kept in maximo.
void *aloca(TABARQ_DIRETO *a, size_t n) {
    TABARQ_CONTA &conta = a->conta;
    if (n > UINT32_MAX - conta.em_uso) return nullptr;
    if (conta.limite != 0 && conta.em_uso + n > conta.limite) return nullptr;
    void *p = std::calloc(1, n);
    if (p == nullptr) return nullptr;
    conta.em_uso += static_cast<uint32_t>(n);
    if (conta.em_uso > conta.maximo) conta.maximo = conta.em_uso;
    return p;
}

// n must be the size charged in aloca, or em_uso drifts.
void libera(TABARQ_DIRETO *a, void *p, size_t n) {
    if (p == nullptr) return;
    std::free(p);
    a->conta.em_uso -= static_cast<uint32_t>(n);
}

// Each cacheable record has one bit, bit r%8 of byte r/8; record 10 is bit 2 of byte 1.
bool no_mapa(const TABARQ_STREAM *s, uint32_t r) { return (s->mapa[r / 8] & (1u << (r % 8))) != 0; }

void marca_mapa(TABARQ_STREAM *s, uint32_t r, bool guardado) {
    const uint8_t bit = static_cast<uint8_t>(1u << (r % 8));
    s->mapa[r / 8] = static_cast<uint8_t>(guardado ? (s->mapa[r / 8] | bit) : (s->mapa[r / 8] & ~bit));
}

uint8_t *guardado(const TABARQ_STREAM *s, uint32_t r) {
    return r < static_cast<uint32_t>(s->max_cache) && no_mapa(s, r) ? s->cache[r] : nullptr;
}

// A record's buffer is allocated once and then overwritten. If the account refuses the buffer, the
// record is simply not cached.
void guarda(TABARQ_DIRETO *a, TABARQ_STREAM *s, uint32_t r, const void *dados) {
    if (r >= static_cast<uint32_t>(s->max_cache)) return;
    if (s->cache[r] == nullptr) {
        s->cache[r] = static_cast<uint8_t *>(aloca(a, static_cast<size_t>(s->tamanho)));
        if (s->cache[r] == nullptr) return;
    }
    std::memcpy(s->cache[r], dados, static_cast<size_t>(s->tamanho));
    marca_mapa(s, r, true);
}

void esquece(TABARQ_DIRETO *a, TABARQ_STREAM *s, uint32_t r) {
    if (r >= static_cast<uint32_t>(s->max_cache)) return;
    libera(a, s->cache[r], static_cast<size_t>(s->tamanho));
    s->cache[r] = nullptr;
    marca_mapa(s, r, false);
}

void esquece_todos(TABARQ_DIRETO *a, TABARQ_STREAM *s) {
    for (int32_t r = 0; r < s->max_cache; ++r) esquece(a, s, static_cast<uint32_t>(r));
}

// The stream is left closed even when close fails; the failure shows only as TABARQ_ERRO_FECHA.
int fecha_arquivo(TABARQ_STREAM *s) {
    int resultado = 0;
    if (s->aberto != 0 && close(s->descritor) != 0) resultado = TABARQ_ERRO_FECHA;
    s->aberto = 0;
    s->carregado = 0;
    s->descritor = -1;
    return resultado;
}

// The file is closed and the cached records are freed first, then the arrays and the stream. Each
// is returned to the account with the size it was charged.
void libera_stream(TABARQ_DIRETO *a, int tabela) {
    TABARQ_STREAM *s = a->streams[tabela];
    if (s == nullptr) return;
    fecha_arquivo(s);
    esquece_todos(a, s);
    libera(a, s->cache, s->tam_cache);
    libera(a, s->mapa, s->tam_mapa);
    libera(a, s, sizeof *s);
    a->streams[tabela] = nullptr;
}

// The file is opened lazily and created if missing. The record count comes from the file size,
// dropping a partial tail: 45 bytes of 10-byte records gives 4. EMFILE gets its own code.
int abre(TABARQ_CONTEXTO *c, TABARQ_STREAM *s, const char *operacao, uint32_t registro) {
    if (s->aberto != 0) return 0;
    const std::string nome = tabarq::nome_arquivo(c, s->tabela, s->tamanho);
    const int fd = open(nome.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0777);
    if (fd < 0) {
        const int erro = errno;
        tabarq::falha(c, operacao, s->tabela, registro, "em open(),errno=%d[%s]", erro, std::strerror(erro));
        return erro == EMFILE ? TABARQ_ERRO_MUITOS_ABERTOS : TABARQ_ERRO_ABERTURA;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int erro = errno;
        close(fd);
        tabarq::falha(c, operacao, s->tabela, registro, "em fstat(),errno=%d[%s]", erro, std::strerror(erro));
        return TABARQ_ERRO_ABERTURA;
    }
    const uint64_t registros = static_cast<uint64_t>(st.st_size) / static_cast<uint64_t>(s->tamanho);
    s->registros = registros > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(registros);
    s->descritor = fd;
    s->aberto = 1;
    s->carregado = 1;
    return 0;
}

// The product is computed in 64 bits: record 3 of 10 bytes starts at byte 30.
uint64_t posicao(const TABARQ_STREAM *s, uint32_t registro) {
    return static_cast<uint64_t>(registro) * static_cast<uint64_t>(s->tamanho);
}

// pread until the count or the end of the file: the bytes read, or -1.
ssize_t le_tudo(int fd, void *buffer, size_t n, uint64_t deslocamento) {
    size_t lidos = 0;
    while (lidos < n) {
        const ssize_t r = pread(fd, static_cast<char *>(buffer) + lidos, n - lidos,
                                static_cast<off_t>(deslocamento + lidos));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        lidos += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(lidos);
}

// A zero-byte pwrite counts as failure; otherwise the loop would never end.
bool escreve_tudo(int fd, const void *dados, size_t n, uint64_t deslocamento) {
    size_t escritos = 0;
    while (escritos < n) {
        const ssize_t r = pwrite(fd, static_cast<const char *>(dados) + escritos, n - escritos,
                                 static_cast<off_t>(deslocamento + escritos));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        escritos += static_cast<size_t>(r);
    }
    return true;
}

// An amount of memory as "<n>b", "<n>K" or "<n>M", a part of a unit counting as a whole one.
std::string quantia(uint32_t bytes) {
    char texto[24];
    if (bytes < kLimiteB) {
        std::snprintf(texto, sizeof texto, "%lub", static_cast<unsigned long>(bytes));
    } else if (bytes < kLimiteK) {
        std::snprintf(texto, sizeof texto, "%luK", static_cast<unsigned long>((bytes + kKb - 1) / kKb));
    } else {
        const uint64_t mb = (static_cast<uint64_t>(bytes) + kKb * kKb - 1) / (kKb * kKb);
        std::snprintf(texto, sizeof texto, "%luM", static_cast<unsigned long>(mb));
    }
    return texto;
}

// Leading dots are dropped from the suffix, so "TBA" with ".1VN" gives
// "TABARQ_TBA_1VN_ESTATIS.TXT".
std::string nome_estatisticas(const TABARQ_CONTEXTO *c) {
    const std::string sufixo = tabarq::sufixo(c);
    const size_t inicio = sufixo.find_first_not_of('.');
    return "TABARQ_" + tabarq::prefixo(c) + "_" + (inicio == std::string::npos ? "" : sufixo.substr(inicio)) +
           "_ESTATIS.TXT";
}

// Nothing happens if the file cannot be created. Each stream's control memory is its struct plus
// its cache pointer array plus its bit map.
void escreve_estatisticas(const TABARQ_CONTEXTO *c, const std::string &nome) {
    FILE *f = std::fopen(nome.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "%s\n", std::string(78, '=').c_str());
    const std::time_t agora = std::time(nullptr);
    char quando[32];
    std::fputs(ctime_r(&agora, quando), f);
    std::fprintf(f, "[%s][%s][%s]\n", c->diretorio != nullptr ? c->diretorio : "", tabarq::prefixo(c).c_str(),
                 tabarq::sufixo(c).c_str());
    std::fprintf(f, "Flags: 0x%04X\n", static_cast<unsigned>(c->flags));
    const TABARQ_DIRETO *a = c->direto;
    if (a == nullptr) {
        std::fputs("Sem expansao criada!\n", f);
        std::fclose(f);
        return;
    }
    std::fprintf(f, "Memoria: %lub (max=%lub)\n", static_cast<unsigned long>(a->conta.em_uso),
                 static_cast<unsigned long>(a->conta.maximo));
    int total = 0;
    for (const TABARQ_STREAM *s : a->streams) {
        if (s == nullptr) continue;
        ++total;
        const unsigned long tabelas = s->tam_cache + s->tam_mapa;
        std::fprintf(f, "[%3d] id=%3d %6db max=%4d    Memoria de controle:%5lu =%5lu +%5lu\n", total, s->tabela,
                     s->tamanho, s->max_cache, static_cast<unsigned long>(sizeof *s) + tabelas,
                     static_cast<unsigned long>(sizeof *s), tabelas);
    }
    if (total == 0) {
        std::fputs("Nenhum acesso direto.\n", f);
    } else {
        std::fprintf(f, "Total=%d\n", total);
    }
    std::fclose(f);
}

}  // namespace

namespace tabarq {

// The area is created lazily, once per context, and not at all while TABARQ_FL_SEM_DIRETO is set.
// direto_encerra frees it with free, as it was not charged through aloca.
TABARQ_DIRETO *area(TABARQ_CONTEXTO *c) {
    if (c->direto != nullptr) return c->direto;
    if ((c->flags & TABARQ_FL_SEM_DIRETO) != 0) return nullptr;
    auto *a = static_cast<TABARQ_DIRETO *>(std::calloc(1, sizeof(TABARQ_DIRETO)));
    if (a == nullptr) return nullptr;
    a->conta = TABARQ_CONTA{kCustoArea, kCustoArea, 0};
    c->direto = a;
    return a;
}

// The limit is raised to kMinimoLimiteKb and capped so that n × 1024 fits in 32 bits.
void limita_area(TABARQ_CONTEXTO *c, int kb) {
    TABARQ_DIRETO *a = area(c);
    if (a == nullptr) return;
    uint32_t n = kb < static_cast<int>(kMinimoLimiteKb) ? kMinimoLimiteKb : static_cast<uint32_t>(kb);
    if (n > UINT32_MAX / kKb) n = UINT32_MAX / kKb;
    a->conta.limite = n * kKb;
}

TABARQ_STREAM *stream_ativa(TABARQ_CONTEXTO *c, int tabela, int tamanho, int cache) {
    if ((c->flags & TABARQ_FL_SEM_DIRETO) != 0 || tabela < 0 || tabela >= TABARQ_MAX_DIRETO) return nullptr;
    TABARQ_DIRETO *a = area(c);
    if (a == nullptr) return nullptr;
    TABARQ_STREAM *s = a->streams[tabela];
    // A stream is reused only when the record size matches.
    if (s != nullptr && s->tamanho == tamanho) return s;
    // The same table asked with another record size starts over with that size.
    libera_stream(a, tabela);
    s = static_cast<TABARQ_STREAM *>(aloca(a, sizeof(TABARQ_STREAM)));
    if (s == nullptr) return nullptr;
    s->tabela = tabela;
    s->tamanho = tamanho;
    s->descritor = -1;
    s->max_cache = cache;
    s->tam_cache = static_cast<uint32_t>(sizeof(uint8_t *)) * static_cast<uint32_t>(cache);
    s->tam_mapa = (static_cast<uint32_t>(cache) + 7) / 8;
    s->cache = static_cast<uint8_t **>(aloca(a, s->tam_cache));
    s->mapa = static_cast<uint8_t *>(aloca(a, s->tam_mapa));
    // The stream is stored before the check so that libera_stream can free a partly built one.
    a->streams[tabela] = s;
    if (s->cache == nullptr || s->mapa == nullptr) {
        libera_stream(a, tabela);
        return nullptr;
    }
    // Any slot the table holds on the other path is closed once direct access takes it over.
    slot_fecha_tabela(c, tabela, tamanho);
    return s;
}

int stream_le(TABARQ_CONTEXTO *c, TABARQ_STREAM *s, uint32_t registro, void *buffer) {
    const int aberto = abre(c, s, "le", registro);
    if (aberto != 0) return aberto;
    int resultado = 0;
    const size_t tamanho = static_cast<size_t>(s->tamanho);
    // Past the end the result is TABARQ_ALEM_DO_FIM and the file stays open. Other failures close
    // it.
    if (registro >= s->registros) {
        resultado = TABARQ_ALEM_DO_FIM;
    } else if (const uint8_t *memoria = guardado(s, registro)) {
        std::memcpy(buffer, memoria, tamanho);
    } else {
        const ssize_t lidos = le_tudo(s->descritor, buffer, tamanho, posicao(s, registro));
        if (lidos < 0) {
            falha(c, "le", s->tabela, registro, "ao ler(%u),errno=%d[%s]", static_cast<unsigned>(registro), errno,
                  std::strerror(errno));
            resultado = TABARQ_ERRO_ABERTURA;
        } else if (static_cast<size_t>(lidos) != tamanho) {
            falha(c, "le", s->tabela, registro, "leu %db, esperava %db", static_cast<int>(lidos), s->tamanho);
            resultado = TABARQ_ERRO_LEITURA_CURTA;
        } else {
            // Only full reads are cached, so a cached record always matches a complete record in
            // the file.
            guarda(c->direto, s, registro, buffer);
        }
    }
    if ((resultado != 0 && resultado != TABARQ_ALEM_DO_FIM) || (c->flags & TABARQ_FL_FECHA_SEMPRE) != 0) {
        fecha_arquivo(s);
    }
    return resultado;
}

int stream_grava(TABARQ_CONTEXTO *c, TABARQ_STREAM *s, uint32_t registro, const void *dados) {
    const int aberto = abre(c, s, "grava", registro);
    if (aberto != 0) return aberto;
    const auto *novo = static_cast<const uint8_t *>(dados);
    size_t inicio = 0;
    size_t fim = static_cast<size_t>(s->tamanho);
    const uint32_t antes = s->registros;
    // For a cached record, only the span between the first and last differing bytes is written. If
    // the two differ at bytes 2 and 5 of 10, four bytes go to offset +2. An identical record
    // writes nothing.
    if (const uint8_t *memoria = guardado(s, registro)) {
        while (inicio < fim && memoria[inicio] == novo[inicio]) ++inicio;
        if (inicio == fim) {
            return (c->flags & TABARQ_FL_FECHA_SEMPRE) != 0 ? fecha_arquivo(s) : 0;
        }
        while (memoria[fim - 1] == novo[fim - 1]) --fim;
    } else if (registro > antes) {
        if (!escreve_zeros(s->descritor, posicao(s, antes), posicao(s, registro) - posicao(s, antes))) {
            falha(c, "grava", s->tabela, registro, "ao escrever filler,errno=%d[%s]", errno, std::strerror(errno));
            fecha_arquivo(s);
            return TABARQ_ERRO_ESCRITA;
        }
        s->registros = registro;
    }
    if (!escreve_tudo(s->descritor, novo + inicio, fim - inicio, posicao(s, registro) + inicio)) {
        falha(c, "grava", s->tabela, registro, "ao escrever,errno=%d[%s]", errno, std::strerror(errno));
        // What reached the file is unknown: the record is read from it again next time.
        esquece(c->direto, s, registro);
        fecha_arquivo(s);
        return TABARQ_ERRO_ESCRITA;
    }
    // A write that grows the file updates the count and closes the file, returning the close
    // result. Other writes are flushed, and a nonzero flush result is reported as
    // TABARQ_ERRO_FLUSH.
    const bool estendeu = registro >= antes;
    if (estendeu) s->registros = registro + 1;
    guarda(c->direto, s, registro, dados);
    if (estendeu || (c->flags & TABARQ_FL_FECHA_SEMPRE) != 0) return fecha_arquivo(s);
    if (MvtFlushEmHandle(s->descritor) != 0) {
        falha(c, "grava", s->tabela, registro, "no flush,errno=%d[%s]", errno, std::strerror(errno));
        fecha_arquivo(s);
        return TABARQ_ERRO_FLUSH;
    }
    return 0;
}

// The cached records are dropped in every case. The stream itself is freed only when apaga is
// true.
int stream_fecha(TABARQ_CONTEXTO *c, int tabela, bool apaga) {
    TABARQ_DIRETO *a = c->direto;
    if (a == nullptr || tabela < 0 || tabela >= TABARQ_MAX_DIRETO || a->streams[tabela] == nullptr) return 0;
    TABARQ_STREAM *s = a->streams[tabela];
    const int resultado = fecha_arquivo(s);
    esquece_todos(a, s);
    if (apaga) libera_stream(a, tabela);
    return resultado;
}

void direto_encerra(TABARQ_CONTEXTO *c) {
    TABARQ_DIRETO *a = c->direto;
    if (a == nullptr) return;
    for (int t = 0; t < TABARQ_MAX_DIRETO; ++t) libera_stream(a, t);
    std::free(a);
    c->direto = nullptr;
}

int streams_abertos(const TABARQ_CONTEXTO *c) {
    if (c->direto == nullptr) return 0;
    int n = 0;
    for (const TABARQ_STREAM *s : c->direto->streams) {
        if (s != nullptr && s->aberto != 0) ++n;
    }
    return n;
}

// TABARQ_ESTATIS_ARQUIVO writes the statistics file and returns its name. The text and short types
// report memory in use and its peak. Any other type returns a message naming the type.
char *estatis(TABARQ_CONTEXTO *c, char *saida, size_t capacidade, int tipo) {
    const TABARQ_DIRETO *a = c->direto;
    if (tipo == TABARQ_ESTATIS_ARQUIVO) {
        const std::string nome = nome_estatisticas(c);
        escreve_estatisticas(c, nome);
        std::snprintf(saida, capacidade, "%s", nome.c_str());
    } else if (tipo != TABARQ_ESTATIS_TEXTO && tipo != TABARQ_ESTATIS_CURTO) {
        std::snprintf(saida, capacidade, "TABARQ: tipo %d?", tipo);
    } else if (a == nullptr) {
        std::snprintf(saida, capacidade, "TABARQ:sem expans\xE3o!");
    } else if (tipo == TABARQ_ESTATIS_TEXTO) {
        std::snprintf(saida, capacidade, "TABARQ:%s(max=%s).", quantia(a->conta.em_uso).c_str(),
                      quantia(a->conta.maximo).c_str());
    } else {
        std::snprintf(saida, capacidade, "%s/%s", quantia(a->conta.em_uso).c_str(), quantia(a->conta.maximo).c_str());
    }
    return saida;
}

}  // namespace tabarq

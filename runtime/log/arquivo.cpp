// Log files: the base directory, file names, opening with the header and pre-fill, closing, install and purge.
#include "pvlog.h"

#include "log_internal.h"
#include "pvcalendar.h"
#include "pvclock.h"
#include "pvdict.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace pvlog {
namespace {

// Longest BASE accepted; g_base adds two bytes for an appended "/" and the zero.
constexpr int kBaseMaxima = 241;
// Format passed for the status line written when the file has just been created.
constexpr uint8_t kFormatoCriado = 191;

// Zero-initialised, so the base stays empty when the file or key is absent or its length is out of
// range.
char g_base[kBaseMaxima + 2];
pthread_once_t g_base_lida = PTHREAD_ONCE_INIT;

// Runs once through pthread_once; BASE "/var/log" becomes "/var/log/", while a value of 242
// characters is ignored.
void le_base() {
    ZDIC *dic = ZDIC_constroi();
    if (!dic) return;
    ZDIC_muda_opcoes(dic, ZDIC_OPC_SEM_CAIXA);
    if (ZDIC_le_de_arquivo(dic, "LOGGENER.CFG") > 0) {
        const char *valor = ZDIC_recupera(dic, "BASE");
        const size_t n = valor ? strlen(valor) : 0;
        if (n >= 1 && n <= static_cast<size_t>(kBaseMaxima)) {
            memcpy(g_base, valor, n);
            if (valor[n - 1] != '/') g_base[n] = '/';
        }
    }
    ZDIC_destroi(dic);
}

const char *base() {
    pthread_once(&g_base_lida, le_base);
    return g_base;
}

bool mensal(const LOGGEN_DEF *d) { return (d->modo_arquivo & LOGGEN_ARQ_MENSAL) != 0; }

// The directory of a dated log: the base (unless LOGGEN_ARQ_PATH_ABSOLUTO) followed by the path.
bool diretorio_datado(const LOGGEN_DEF *d, char *out, size_t tam) {
    const char *prefixo = (d->modo_arquivo & LOGGEN_ARQ_PATH_ABSOLUTO) ? "" : base();
    // A truncated result counts as failure, so no log name is built from a cut directory.
    const int n = snprintf(out, tam, "%s%s", prefixo, d->path ? d->path : "");
    return n >= 0 && static_cast<size_t>(n) < tam;
}

bool nome_datado(const LOGGEN_DEF *d, int ano, int mes, int dia, char *out, size_t tam) {
    char dir[LOGGEN_TAM_PATH];
    if (!diretorio_datado(d, dir, sizeof dir)) return false;
    const size_t n = strlen(dir);
    // A log without a directory stays in the base directory rather than going to the root.
    const char *barra = (n == 0 || dir[n - 1] == '/') ? "" : "/";
    // Month and day are packed as BCD and printed with %02x, which shows their decimal digits: 7
    // March 2024 gives "20240307.ZL1", a monthly log "20240300.ZL1".
    const int bcd_mes = (mes / 10) << 4 | (mes % 10);
    const int bcd_dia = mensal(d) ? 0 : ((dia / 10) << 4 | (dia % 10));
    const int r = snprintf(out, tam, "%s%s%04d%02x%02x.ZL1", dir, barra, ano, bcd_mes, bcd_dia);
    return r >= 0 && static_cast<size_t>(r) < tam;
}

// Makes every missing directory of path (mode 0777); failures are left for the open to find.
void cria_diretorios(const char *path) {
    char parcial[LOGGEN_TAM_PATH];
    const size_t n = strlen(path);
    if (n == 0 || n >= sizeof parcial) return;
    memcpy(parcial, path, n + 1);
    // Each prefix ending at a "/" or at the end is tried; starting at 1 skips the empty prefix of
    // an absolute path, so "/a/b" tries "/a" then "/a/b".
    for (size_t i = 1; i <= n; ++i) {
        if (parcial[i] != '/' && parcial[i] != '\0') continue;
        const char guardado = parcial[i];
        parcial[i] = '\0';
        struct stat info;
        if (stat(parcial, &info) != 0) mkdir(parcial, 0777);
        parcial[i] = guardado;
    }
}

// The header line and, for a pre-filled log, the filler up to the size; false when the file is incomplete.
bool grava_cabecalho(const LOGGEN_DEF *d, FILE *f) {
    // The name and the definition's fields between "|", ending in CRLF; n is the header's length.
    const int n = fprintf(f, "~$|%s|%u|%u|%u|%u|%ld|%u|%u|%u|\r\n", d->nome ? d->nome : "",
                          static_cast<unsigned>(d->formato), static_cast<unsigned>(d->desabilita),
                          static_cast<unsigned>(d->modo_arquivo), static_cast<unsigned>(d->mascara),
                          static_cast<long>(d->tamanho), static_cast<unsigned>(d->enchimento),
                          static_cast<unsigned>(d->dias_mantidos), static_cast<unsigned>(d->dias_apagados));
    if (n < 0) return false;
    // Appended logs get no filler; otherwise the filler makes the file tamanho bytes long, and
    // none is written when the header alone reaches it.
    if (!(d->modo_arquivo & LOGGEN_ARQ_ACRESCENTA) && d->tamanho > n) {
        char bloco[4096];
        memset(bloco, d->enchimento, sizeof bloco);
        // In 4096-byte blocks: tamanho 10000 and a 50-byte header write 4096, 4096 and 1758.
        for (long falta = d->tamanho - n; falta > 0;) {
            const size_t parte = falta < static_cast<long>(sizeof bloco) ? static_cast<size_t>(falta) : sizeof bloco;
            if (fwrite(bloco, 1, parte, f) != parte) return false;
            falta -= static_cast<long>(parte);
        }
    }
    return true;
}

// Creates the file with its header when it does not exist yet: 1 created, 0 it existed, -1 failure.
int cria_se_ausente(const LOGGEN_DEF *d, const char *nome) {
    // The "x" flag makes creation exclusive, so of two openers only one writes the header and the
    // other sees EEXIST.
    FILE *f = fopen(nome, "wbx");
    if (!f) return errno == EEXIST ? 0 : -1;
    const bool ok = grava_cabecalho(d, f);
    if (fclose(f) != 0 || !ok) {
        // A half-made file would be taken as a log with a header; the next write makes it again.
        remove(nome);
        return -1;
    }
    return 1;
}

// Position of the first filler after the header line, or the end of the file.
long primeiro_enchimento(FILE *f, uint8_t enchimento) {
    // The header line is skipped up to its "\n", then the first filler byte marks where writing
    // resumes; with no filler the end of the file is returned.
    long pos = 0;
    bool cabecalho = true;
    char bloco[4096];
    size_t n;
    while ((n = fread(bloco, 1, sizeof bloco, f)) > 0) {
        for (size_t i = 0; i < n; ++i, ++pos) {
            const uint8_t c = static_cast<uint8_t>(bloco[i]);
            if (cabecalho) {
                if (c == '\n') cabecalho = false;
            } else if (c == enchimento) {
                return pos;
            }
        }
    }
    return pos;
}

// Days in the month; February has 29 whenever ano is divisible by 4.
int ultimo_dia(int mes, int ano) {
    static constexpr int kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (mes == 2 && ano % 4 == 0) ? 29 : kDias[mes - 1];
}

// Steps back one day, or one month keeping the day when it fits: daily from 1 March 2024 gives 29
// February, monthly from 31 March gives 29 February too.
void volta_um(bool por_mes, int *dia, int *mes, int *ano) {
    if (por_mes || *dia == 1) {
        if (--*mes == 0) {
            *mes = 12;
            --*ano;
        }
        const int ultimo = ultimo_dia(*mes, *ano);
        if (!por_mes || *dia > ultimo) *dia = ultimo;
    } else {
        --*dia;
    }
}

void purga(LOGGEN_DEF *d) {
    if (!eh_datado(d)) return;
    const bool por_mes = mensal(d);
    // Zero counts take defaults that are stored back in d: 11 days kept and 60 deleted, or 1 and 2
    // months.
    if (d->dias_mantidos == 0) d->dias_mantidos = por_mes ? 1 : 11;
    if (d->dias_apagados == 0) d->dias_apagados = por_mes ? 2 : 60;
    uint8_t hoje[8];
    data_atual(d, hoje);
    int dia = bcd(hoje[0]), mes = bcd(hoje[1]), ano = BIOSRTC_ano_com_quatro(bcd(hoje[2]));
    // A bad month from the clock would index outside ultimo_dia's table.
    if (mes < 1 || mes > 12) return;
    // Walks back past the kept span, then deletes one dated file per further step: with the
    // defaults on 20 June, the 11 steps reach 9 June and deletion runs from 8 June back 60 days.
    for (uint32_t i = 0; i < d->dias_mantidos; ++i) volta_um(por_mes, &dia, &mes, &ano);
    char nome[LOGGEN_TAM_PATH + 16];
    // No log is dated before the calendar's first years, so the walk stops there.
    for (uint32_t i = 0; i < d->dias_apagados && ano >= 1900; ++i) {
        volta_um(por_mes, &dia, &mes, &ano);
        if (nome_datado(d, ano, mes, dia, nome, sizeof nome)) unlink(nome);
    }
}

// Closing comes first so the undated file is deleted after its closing line; clearing abriu makes
// abre write the "aberto" line again.
void inicio_dia(LOGGEN_DEF *d) {
    LOGGENLOCAL_fech_com_texto(d, "fechado");
    if (!eh_datado(d) && d->path) unlink(d->path);
    d->abriu = 0;
    abre(d);
}

// The last good reading of the system clock, for when time() fails.
time_t g_ultimo_tempo;

}  // namespace

bool eh_datado(const LOGGEN_DEF *d) { return (d->modo_arquivo & LOGGEN_ARQ_DATADO) != 0; }

time_t tempo_sistema() {
    // Up to six tries; when all fail, the last good reading is returned, or 0 if there was none,
    // and relaxed atomics let threads share it without a lock.
    for (int tentativa = 0; tentativa < 6; ++tentativa) {
        const time_t t = time(nullptr);
        if (t != static_cast<time_t>(-1)) {
            __atomic_store_n(&g_ultimo_tempo, t, __ATOMIC_RELAXED);
            return t;
        }
    }
    return __atomic_load_n(&g_ultimo_tempo, __ATOMIC_RELAXED);
}

// Without LOGGEN_DES_RELOGIO_SISTEMA the BIOSRTC clock fills the record; with it, local time is
// packed as BCD: day, month, two-digit year, hour, minute, second and two zero bytes, so hour 23
// becomes 0x23.
void data_atual(const LOGGEN_DEF *d, uint8_t registro[8]) {
    if (!(d->desabilita & LOGGEN_DES_RELOGIO_SISTEMA)) {
        BIOSRTC_le(registro);
        return;
    }
    const time_t t = tempo_sistema();
    struct tm tm;
    if (!BIOSRTC_localtime(&t, &tm)) memset(&tm, 0, sizeof tm);
    const int campos[6] = {tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec};
    for (int i = 0; i < 6; ++i) registro[i] = static_cast<uint8_t>((campos[i] / 10) << 4 | (campos[i] % 10));
    registro[6] = registro[7] = 0;
}

bool nome_arquivo(const LOGGEN_DEF *d, const uint8_t registro[8], char *out, size_t tam) {
    if (eh_datado(d)) {
        return nome_datado(d, BIOSRTC_ano_com_quatro(bcd(registro[2])), bcd(registro[1]), bcd(registro[0]), out,
                           tam);
    }
    // An undated log uses its path as the file name; an empty or too long path fails.
    if (!d->path || !*d->path || strlen(d->path) >= tam) return false;
    strcpy(out, d->path);
    return true;
}

// An open file is success. Otherwise the name comes from now, the file is made with its header
// when absent, then reopened: appended logs at the end, others read-write at the first filler so
// new records overwrite the pre-fill.
bool abre(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = d->estado;
    if (st->arquivo) return true;
    uint8_t agora[8];
    data_atual(d, agora);
    char nome[LOGGEN_TAM_PATH + 16];
    if (!nome_arquivo(d, agora, nome, sizeof nome)) return false;
    const int criado = cria_se_ausente(d, nome);
    if (criado < 0) return false;

    FILE *f;
    long pos = 0;
    if (d->modo_arquivo & LOGGEN_ARQ_ACRESCENTA) {
        // An appended file has no limit, so its write offset is not kept.
        f = fopen(nome, "ab");
        if (!f) return false;
    } else {
        f = fopen(nome, "r+b");
        if (!f) return false;
        pos = primeiro_enchimento(f, d->enchimento);
        if (fseek(f, pos, SEEK_SET) != 0) {
            fclose(f);
            return false;
        }
    }
    st->arquivo = f;
    d->pos_escrita = static_cast<int32_t>(pos);
    d->aberto = 1;
    // The creation line comes first when this open made the file.
    if (criado) linha_de_estado(d, kFormatoCriado, "criado(lnx)");
    // Only the first open since install or start of day writes the blank line and "aberto", and
    // only when not silent.
    if (!d->abriu) {
        d->abriu = 1;
        if (!(d->modo_arquivo & LOGGEN_ARQ_SILENCIOSO)) {
            escreve_bytes(d, "\n", 1);
            linha_de_estado(d, d->formato, "aberto(lnx)");
        }
    }
    return true;
}

void fecha_arquivo(LOGGEN_DEF *d) {
    LOGGEN_ESTADO *st = d->estado;
    if (st && st->arquivo) {
        fclose(st->arquivo);
        st->arquivo = nullptr;
        st->pendente = false;
    }
    d->aberto = 0;
}

}  // namespace pvlog

using namespace pvlog;

extern "C" {

int LOGGEN_instala(LOGGEN_DEF *d, int reinicia) {
    // Returns 0 in every case, also when the lock is not taken; the directories of a dated log are
    // made first so the create can succeed.
    if (!d || !trava(d)) return 0;
    if (eh_datado(d)) {
        char dir[LOGGEN_TAM_PATH];
        if (diretorio_datado(d, dir, sizeof dir)) cria_diretorios(dir);
    }
    if (reinicia) {
        // A restart behaves as a start of day: an undated file is deleted and made again.
        inicio_dia(d);
    } else {
        abre(d);
    }
    // With LOGGEN_ARQ_FECHA the file is closed again right after opening; old dated files are
    // purged under the same lock.
    LOGGENLOCAL_fech_se_necessario(d);
    purga(d);
    destrava(d);
    return 0;
}

LOGGEN_DEF *LOGGEN_desinstala(LOGGEN_DEF *d) {
    if (!d) return d;
    LOGGEN_ESTADO *st = adquire(d, false);
    if (!st) {
        d->abriu = 0;
        return d;
    }
    // A writer in flight finishes first; one still waiting for the lock finds the log uninstalled, and the
    // record lives until the last of them lets go.
    pthread_mutex_lock(&st->mutex);
    // The encerrado test makes a second uninstall skip the closing; the flag is published with
    // release ordering only after the file is closed.
    if (!st->encerrado) {
        bufcirc_encerra(d);
        LOGGENLOCAL_fech_com_texto(d, "fechado");
        if (!(d->modo_arquivo & LOGGEN_ARQ_SILENCIOSO)) linha_de_estado(d, d->formato, "desinstalado");
        fecha_arquivo(d);
        d->abriu = 0;
        __atomic_store_n(&st->encerrado, true, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&st->mutex);
    solta(d, st);
    return d;
}

void LOGGEN_inicio_dia(LOGGEN_DEF *d) {
    if (!d || !trava(d)) return;
    inicio_dia(d);
    LOGGENLOCAL_fech_se_necessario(d);
    destrava(d);
}

void LOGGEN_limpa_passado(LOGGEN_DEF *d) {
    if (!d || !trava(d)) return;
    purga(d);
    destrava(d);
}

// The LOGGEN_ calls take the lock; the LOGGENLOCAL_ ones below do not, so code already holding it,
// such as inicio_dia, uses those.
void LOGGEN_fecha(LOGGEN_DEF *d) { LOGGEN_fech_com_texto(d, "fechado"); }

void LOGGEN_fech_com_texto(LOGGEN_DEF *d, const char *texto) {
    if (!d || !trava(d)) return;
    LOGGENLOCAL_fech_com_texto(d, texto);
    destrava(d);
}

void LOGGENLOCAL_fecha(LOGGEN_DEF *d) { LOGGENLOCAL_fech_com_texto(d, "fechado"); }

void LOGGENLOCAL_fech_com_texto(LOGGEN_DEF *d, const char *texto) {
    if (!d || !d->estado || !d->estado->arquivo) return;
    linha_de_estado(d, d->formato, texto ? texto : "");
    fecha_arquivo(d);
}

void LOGGENLOCAL_fech_se_necessario(LOGGEN_DEF *d) {
    if (d && (d->modo_arquivo & LOGGEN_ARQ_FECHA)) fecha_arquivo(d);
}

// The log's directory into out (LOGGEN_TAM_PATH bytes): for a dated log base plus path without
// trailing "/", for an undated one the path up to its last "/", so "/tmp/x.log" gives "/tmp";
// empty when it does not fit.
char *LOGGEN_monta_path(LOGGEN_DEF *d, char *out) {
    if (!out) return out;
    out[0] = '\0';
    if (!d) return out;
    if (eh_datado(d)) {
        if (!diretorio_datado(d, out, LOGGEN_TAM_PATH)) out[0] = '\0';
        size_t n = strlen(out);
        while (n > 0 && out[n - 1] == '/') out[--n] = '\0';
    } else if (d->path) {
        const char *barra = strrchr(d->path, '/');
        const size_t n = barra ? static_cast<size_t>(barra - d->path) : strlen(d->path);
        if (n < LOGGEN_TAM_PATH) {
            memcpy(out, d->path, n);
            out[n] = '\0';
        }
    }
    return out;
}

// The base read once from LOGGENER.CFG, empty when none was set.
const char *LOGGEN_path_base(void) { return base(); }

}  // extern "C"

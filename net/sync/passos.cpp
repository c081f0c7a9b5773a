// The log channel and the steps: each outside program started by its absolute path, waited for, its status
// logged.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pvlog.h"
#include "pvsync.h"
#include "sinc_interno.h"

// Passed to posix_spawn so each program inherits this process's environment.
extern char **environ;

namespace pvsinc {
namespace {

LOGGEN_DEF canal_sinc = {
    "LGMRVSINC", "LGMRVSINC", nullptr, LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO, 0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO, 0, 102400, 26, 12, 10, nullptr, 0, 0, 0,
};

// Registered with atexit so the channel is uninstalled when the process exits.
void desinstala_na_saida() { LOGGEN_desinstala(&canal_sinc); }

LOGGEN_DEF *canal() {
    // The function-local static runs the lambda once, on the first log line. C++ makes that first
    // run thread-safe.
    static const bool instalado = [] {
        std::atexit(desinstala_na_saida);
        LOGGEN_instala(&canal_sinc, 0);
        return true;
    }();
    (void)instalado;
    return &canal_sinc;
}

}  // namespace

void loga(const char *formato, ...) {
    char mensagem[1024];
    va_list va;
    va_start(va, formato);
    // Messages longer than 1023 characters are cut short.
    std::vsnprintf(mensagem, sizeof mensagem, formato, va);
    va_end(va);
    LOGGEN_printf(canal(), "[%s]%s", "MRVSINC", mensagem);
}

int executa(const Passo &p, std::initializer_list<std::string> argumentos) {
    // A missing program is reported with the step's "falta" code, and nothing is started.
    // colchetes only picks the log format.
    if (access(p.programa, F_OK) != 0) {
        loga(p.colchetes ? "%s():n\xe3o achou o utilit\xe1rio [%s]" : "%s():n\xe3o achou o utilit\xe1rio %s", p.nome,
             p.programa);
        return p.falta;
    }
    // argv[0] is the program path and the list ends with nullptr. The strings belong to the
    // caller's initializer list, which lives until executa returns.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(p.programa));
    for (const std::string &a : argumentos) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, so strerror takes erro.
    const int erro = posix_spawn(&pid, p.programa, nullptr, nullptr, argv.data(), environ);
    if (erro != 0) {
        loga("%s():spawn[%s]", p.nome, std::strerror(erro));
        return p.falhou;
    }
    int status = 0;
    // A wait interrupted by a signal is retried. Any other waitpid failure fails the step.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            loga("%s():spawn[%s]", p.nome, std::strerror(errno));
            return p.falhou;
        }
    }
    // A normal exit gives its status. A program killed by signal 9 gives 128 + 9 = 137; any other
    // ending gives 128.
    const int saida = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    loga("%s():waitpid()[%d]", p.nome, saida);
    // A program that ran and failed fails its step: the next step must not work on what it did not make.
    return saida == 0 ? MRVSINC_OK : p.falhou;
}

}  // namespace pvsinc

using pvsinc::executa;
using pvsinc::loga;
using pvsinc::Passo;

namespace {

// mkisofs at Debian's place (genisoimage answers to that name).
constexpr Passo kGeraIso = {"MRVSINC_gera_iso", "/usr/bin/mkisofs", false, MRVSINC_ERRO_ISO_FALTA, MRVSINC_ERRO_ISO};
constexpr Passo kGeraMeta = {"MRVSINC_gera_meta_file", "/usr/bin/zsyncmake", false, MRVSINC_ERRO_META_FALTA,
                             MRVSINC_ERRO_META};
constexpr Passo kObtemIso = {"MRVSINC_obtem_iso", "/usr/bin/zsync", false, MRVSINC_ERRO_ZSYNC_FALTA,
                             MRVSINC_ERRO_ZSYNC};
constexpr Passo kMonta = {"MRVSINC_monta_iso", "/bin/mount", true, MRVSINC_ERRO_MOUNT_FALTA, MRVSINC_ERRO_MOUNT};
constexpr Passo kDesmonta = {"MRVSINC_desmonta_iso", "/bin/umount", true, MRVSINC_ERRO_UMOUNT_FALTA,
                             MRVSINC_ERRO_UMOUNT};
constexpr Passo kEspelha = {"MRVSINC_rsync", "/usr/bin/rsync", true, MRVSINC_ERRO_RSYNC_FALTA, MRVSINC_ERRO_RSYNC};
constexpr Passo kBaixa = {"MRVSINC_wget", "/usr/bin/wget", true, MRVSINC_ERRO_WGET_FALTA, MRVSINC_ERRO_WGET};

// A NULL argument becomes an empty argument instead of being dereferenced.
std::string t(const char *s) { return s != nullptr ? s : ""; }

}  // namespace

int MRVSINC_gera_iso(const char *origem, const char *iso) {
    return executa(kGeraIso, {"-l", "-joliet-long", "-relaxed-filenames", "-o", t(iso), t(origem)});
}

int MRVSINC_gera_meta_file(const char *iso, const char *url_imagem, const char *arquivo_zsync) {
    return executa(kGeraMeta, {t(iso), "-u", t(url_imagem), "-o", t(arquivo_zsync)});
}

int MRVSINC_obtem_iso(const char *url_zsync, const char *iso_local) {
    loga("MRVSINC_obtem_iso(%s,%s)", t(url_zsync).c_str(), t(iso_local).c_str());
    return executa(kObtemIso, {"-q", t(url_zsync), "-o", t(iso_local)});
}

// reservado1 is only logged, and the unnamed fourth argument is ignored.
int MRVSINC_monta_iso(const char *iso, const char *ponto, int reservado1, int) {
    loga("MRVSINC_monta_iso(%s,%s,%d)", t(iso).c_str(), t(ponto).c_str(), reservado1);
    return executa(kMonta, {"-o", "loop", t(iso), t(ponto)});
}

int MRVSINC_desmonta_iso(const char *iso, const char *ponto) {
    loga("MRVSINC_desmonta_iso(%s,%s)", t(iso).c_str(), t(ponto).c_str());
    // Only the mount point is passed; iso serves just for the log line.
    return executa(kDesmonta, {t(ponto)});
}

int MRVSINC_rsync(const char *origem, const char *destino) {
    loga("MRVSINC_rsync(%s,%s)", t(origem).c_str(), t(destino).c_str());
    return executa(kEspelha, {"-r", "--quiet", "--delete", t(origem), t(destino)});
}

int MRVSINC_baixa_arq_ctrl(const char *url, const char *arquivo) {
    loga("MRVSINC_wget(%s,%s)", t(url).c_str(), t(arquivo).c_str());
    // "-t 1" gives wget a single try, and "-O" names the output file.
    return executa(kBaixa, {t(url), "-t", "1", "-O", t(arquivo)});
}

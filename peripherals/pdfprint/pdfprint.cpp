// Printing through the spooler: the configuration, the command line as recorded, and the programs run from
// argument vectors (the converter piped into the spooler here, not by a shell).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pvdict.h"
#include "pvpdfprint.h"
#include "pvprogramas.h"

namespace {

using pvprogramas::Partida;

constexpr size_t kTamImpressora = 60;

struct Config {
    char impressora[kTamImpressora + 1] = {};
    int opcoes = 0;
};

void copia_impressora(char (&destino)[kTamImpressora + 1], const char *nome) {
    const size_t n = strnlen(nome, kTamImpressora);
    std::memcpy(destino, nome, n);
    destino[n] = '\0';
}

// The keys count only when the file yields an entry.
Config le_config() {
    Config c;
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return c;
    ZDIC_muda_opcoes(d, 1);
    if (ZDIC_le_de_arquivo(d, ZPDF_ARQUIVO_CFG) > 0) {
        if (const char *v = ZDIC_recupera(d, "linux.impressora")) copia_impressora(c.impressora, v);
        if (const char *v = ZDIC_recupera(d, "linux.opcoes")) c.opcoes = std::atoi(v);
    }
    ZDIC_destroi(d);
    return c;
}

// The spooler's argument vector and its part of the recorded command line ("lpr " or "lp ", then "-P " or "-d "
// and the printer when one is named).
struct Spooler {
    const char *argv[5] = {};
    char prefixo[80] = {};
    char arquivo[4096] = {};

    Spooler(const Config &c) {
        const bool lp = (c.opcoes & ZPDF_OPCAO_LP) != 0;
        argv[0] = lp ? "lp" : "lpr";
        int n = 1;
        std::snprintf(prefixo, sizeof prefixo, "%s ", argv[0]);
        if (c.impressora[0] != '\0') {
            argv[n++] = lp ? "-d" : "-P";
            argv[n++] = c.impressora;
            std::snprintf(prefixo, sizeof prefixo, "%s %s %s", argv[0], argv[1], c.impressora);
        }
    }
    // The file as the last argument; a name that would read as an option goes as "./name".
    bool com_arquivo(const char *caminho) {
        const int n = std::snprintf(arquivo, sizeof arquivo, "%s%s", caminho[0] == '-' ? "./" : "", caminho);
        if (n < 0 || static_cast<size_t>(n) >= sizeof arquivo) return false;
        for (int i = 0; i < 4; ++i) {
            if (argv[i] == nullptr) {
                argv[i] = arquivo;
                return true;
            }
        }
        return false;
    }
};

void registra(const char *linha, int status) {
    if (std::FILE *f = std::fopen(ZPDF_ARQUIVO_ULTIMO, "w")) {
        std::fprintf(f, "%s\n%d\n", linha, status);
        std::fclose(f);
    }
}

// The line's text, or false when it would pass the limit.
bool monta_linha(char (&linha)[ZPDF_TAM_LINHA + 1], const char *formato, const char *a, const char *b) {
    const int n = std::snprintf(linha, sizeof linha, formato, a, b);
    return n >= 0 && n <= ZPDF_TAM_LINHA;
}

// The spooler alone: its wait status, or -1 when no process could be made.
int so_spooler(const Spooler &s) {
    return pvprogramas::executa(s.argv);
}

// "acroread -toPostScript < file | spooler": the wait status of the spooler, as a shell gives a pipeline's, or -1
// when no process could be made. A file that cannot be read is reported as a shell reports a failed redirection,
// and a missing converter as a missing program; neither sends an empty job to the printer.
int convertido(const char *caminho, const Spooler &s) {
    const int pdf = open(caminho, O_RDONLY | O_CLOEXEC);
    if (pdf < 0) return 1 << 8;
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) {
        close(pdf);
        return -1;
    }
    static const char *const acroread[] = {"acroread", "-toPostScript", nullptr};
    pid_t conversor = 0;
    const Partida p1 = pvprogramas::dispara(acroread, pdf, tubo[1], &conversor);
    close(pdf);
    close(tubo[1]);
    if (p1 != Partida::kIniciado) {
        close(tubo[0]);
        return p1 == Partida::kAusente ? pvprogramas::kStatusAusente : -1;
    }
    pid_t spooler = 0;
    const Partida p2 = pvprogramas::dispara(s.argv, tubo[0], -1, &spooler);
    close(tubo[0]);
    pvprogramas::aguarda(conversor);
    if (p2 != Partida::kIniciado) return p2 == Partida::kAusente ? pvprogramas::kStatusAusente : -1;
    return pvprogramas::aguarda(spooler);
}

}  // namespace

extern "C" {

int ZPDF_imprime_pdf(const char *caminho) {
    constexpr int kFalha = 1;
    if (caminho == nullptr) return kFalha;
    const Config c = le_config();
    Spooler s(c);
    char linha[ZPDF_TAM_LINHA + 1];
    const bool direto = (c.opcoes & ZPDF_OPCAO_SEM_CONVERSAO) != 0;
    if (direto ? !monta_linha(linha, "%s %s", s.prefixo, caminho)
               : !monta_linha(linha, "acroread -toPostScript < %s | %s", caminho, s.prefixo)) {
        return kFalha;
    }
    if (direto && !s.com_arquivo(caminho)) return kFalha;
    const int status = direto ? so_spooler(s) : convertido(caminho, s);
    if (status == -1) return kFalha;
    registra(linha, status);
    return 0;
}

int ZPDF_imprime_texto(const char *caminho, const char *impressora) {
    constexpr int kFalha = 4;
    if (caminho == nullptr) return kFalha;
    Config c = le_config();
    if (impressora != nullptr) copia_impressora(c.impressora, impressora);
    Spooler s(c);
    char linha[ZPDF_TAM_LINHA + 1];
    if (!monta_linha(linha, "%s %s", s.prefixo, caminho) || !s.com_arquivo(caminho)) return kFalha;
    const int status = so_spooler(s);
    if (status == -1) return kFalha;
    registra(linha, status);
    return 0;
}

}  // extern "C"

// The screensaver that the presentations show: on after an idle time read from the saver files of a letter,
// off on activity; while on, its situation number replaces the application's in the newer commands.
#include "opscreen_internal.h"

#include "pvclock.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The folder that holds one subfolder per saver letter.
char ZIG_ssaver_path[80] = "/SS";
char ZIG_ssaver_tipo = 'A';
// Starts with tempo -1, so the saver stays off until its files are read.
ZIG_SSAVER_DEF ZIG_ssaver_def = {-1, 0, 6, -1, 1, 180, 80, 0, 1};

namespace {

constexpr ZIG_SSAVER_DEF kPadrao = {-1, 0, 6, -1, 1, 180, 80, 0, 1};
// The saver files are re-read after 300 seconds of BIOSRTC_instante.
constexpr int64_t kReleitura = 300;

struct Estado {
    bool iniciado;
    bool ligado;
    int64_t inicio_ocioso;
    int64_t ultima_leitura;
};
Estado estado;

// An invalid letter is replaced by 'A' and stored back.
char letra() {
    if (ZIG_ssaver_tipo < 'A' || ZIG_ssaver_tipo > 'Z') ZIG_ssaver_tipo = 'A';
    return ZIG_ssaver_tipo;
}

// "/SS" with letter 'B' and "SSAVER.CFG" gives "/SS/B/SSAVER.CFG".
std::string caminho(char l, const char *arquivo) {
    std::string pasta(ZIG_ssaver_path, strnlen(ZIG_ssaver_path, sizeof ZIG_ssaver_path));
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    return pasta + l + "/" + arquivo;
}

int trata_palavra(const char *palavra) {
    if (const char *v = ZIG_compara_argumento(palavra, "TEMPO=")) ZIG_ssaver_def.tempo = std::atoi(v);
    if (const char *v = ZIG_compara_argumento(palavra, "SITUACAO=")) ZIG_ssaver_def.situacao = std::atoi(v);
    return 0;
}

// Settings go back to the defaults before each read. Nothing is read unless SSAVER.CFG exists, and
// SSAVERA.CFG is read after it so that its words override.
void le_arquivos() {
    ZIG_ssaver_def = kPadrao;
    const char l = letra();
    const std::string principal = caminho(l, "SSAVER.CFG");
    if (access(principal.c_str(), F_OK) != 0) return;
    ZIG_le_arq_de_argumentos(principal.c_str(), trata_palavra);
    ZIG_le_arq_de_argumentos(caminho(l, "SSAVERA.CFG").c_str(), trata_palavra);
}

// The presentations are told the situation changed, under the newer command set only.
void muda(bool ligado) {
    estado.ligado = ligado;
    ZIG_ajusta_situacao();
}

}  // namespace

extern "C" {

// Does nothing when ZIG_sem_graficos is non-zero. The first call reads the files and starts the
// idle count.
int ZIG_ssaver_trata(int evento) {
    if (ZIG_sem_graficos != 0) return 0;
    const int64_t agora = BIOSRTC_instante();
    if (!estado.iniciado) {
        le_arquivos();
        estado.inicio_ocioso = estado.ultima_leitura = agora;
        estado.iniciado = true;
    }
    if (agora - estado.ultima_leitura > kReleitura) {
        le_arquivos();
        estado.ultima_leitura = agora;
    }
    const int64_t tempo = ZIG_ssaver_def.tempo;
    // A negative idle time turns a running saver off and keeps it off.
    if (tempo < 0) {
        if (estado.ligado) muda(false);
        return 0;
    }
    switch (evento) {
        case ZIG_SSAVER_POLL:
            if (!estado.ligado && agora - estado.inicio_ocioso >= tempo) muda(true);
            break;
        case ZIG_SSAVER_ATIVIDADE:
            if (estado.ligado) muda(false);
            estado.inicio_ocioso = agora;
            break;
        case ZIG_SSAVER_LIGA:
            // Backdates the idle start, so the next poll switches the saver on.
            estado.inicio_ocioso = agora - tempo - 1;
            break;
        default:
            break;
    }
    return 0;
}

// A letter is taken if its SSAVER.CFG exists, or always when forced; a forced invalid letter later
// becomes 'A'. Activity is signalled first, so a running saver turns off before the switch.
int ZIG_ssaver_muda_tipo(int nova, int forca) {
    const char l = static_cast<char>(nova);
    const bool existe = l >= 'A' && l <= 'Z' && access(caminho(l, "SSAVER.CFG").c_str(), F_OK) == 0;
    if (forca != 0 || existe) {
        ZIG_ssaver_trata(ZIG_SSAVER_ATIVIDADE);
        ZIG_ssaver_tipo = l;
        le_arquivos();
        estado.ultima_leitura = BIOSRTC_instante();
    }
    return letra();
}

int ZIG_ssaver_ativo(void) { return estado.ligado ? 1 : 0; }

int ZIG_ssaver_situacao(void) { return ZIG_ssaver_def.situacao; }

}  // extern "C"

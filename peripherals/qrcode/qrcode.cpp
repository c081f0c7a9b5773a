// The QR-code image: gera_qr_code.xz -o <path> -s <size> <text>, run without a shell.
#include <sys/stat.h>
#include <unistd.h>

#include "pvdynstr.h"
#include "pvprogramas.h"
#include "pvqrcode.h"

namespace {

constexpr const char *kPrograma = "gera_qr_code.xz";

// lstat does not follow links, so a dangling symbolic link at the path still counts as present and
// is unlinked.
bool existe(const char *caminho) {
    struct stat st;
    return lstat(caminho, &st) == 0;
}

}  // namespace

extern "C" int ZQRCODE_gera_png(const char *caminho, const char *texto, int tamanho) {
    if (caminho == nullptr || texto == nullptr) return ZQRCODE_ERRO_COMANDO;
    // Removing first means any file found afterwards was written by this run. A directory at the
    // path fails unlink, so the call returns before anything is spawned.
    if (existe(caminho) && unlink(caminho) != 0) return ZQRCODE_ERRO_REMOCAO;

    STRDINAM *numero = nullptr;
    if (STRDINAM_cria(&numero) != 0) return ZQRCODE_ERRO_COMANDO;
    // The size goes in as decimal text, for example 4 becomes "4", because every argv element is a
    // string.
    if (STRDINAM_printf(numero, "%d", tamanho) != 0) {
        STRDINAM_destroi(numero);
        return ZQRCODE_ERRO_COMANDO;
    }
    const char *const argv[] = {kPrograma, "-o", caminho, "-s", STRDINAM_str(numero), texto, nullptr};
    const int status = pvprogramas::executa(argv);
    STRDINAM_destroi(numero);
    // Only -1, meaning no process, is told apart. A missing program (status 127<<8) or a nonzero
    // exit falls through to the file check and gives ZQRCODE_ERRO_SEM_ARQUIVO.
    if (status == -1) return ZQRCODE_ERRO_PROCESSO;
    return existe(caminho) ? 0 : ZQRCODE_ERRO_SEM_ARQUIVO;
}

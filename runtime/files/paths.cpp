// Path splitting and joining with the old PC file-name limits.
#include "pvfiles.h"

#include <cstring>
#include <string_view>

namespace {

struct Limites {
    size_t diretorio, nome, extensao;
};

// Buffer sizes less one for the zero: 65, 8 and 4 characters; the wide form keeps 39-character
// names and 19-character extensions.
constexpr Limites kSplit{MVT_MAXDIR - 1, MVT_MAXFILE - 1, MVT_MAXEXT - 1};
constexpr Limites kSplitX{MVT_MAXDIR - 1, MVT_MAXFILE_X - 1, MVT_MAXEXT_X - 1};
constexpr size_t kMakeDrive = 3;
// Longest join: drive 3, directory 66 plus "/", name 14, "." plus extension 5, so 90 characters
// and a zero, which is MVT_MAXPATH; the wide caps give 131 and 132.
constexpr Limites kMake{66, 14, 5};
constexpr Limites kMakeX{66, 40, 20};

// Copies at most limite characters of parte and terminates; a NULL out is skipped.
void copia(char *out, std::string_view parte, size_t limite) {
    if (out == nullptr) return;
    const size_t n = parte.size() < limite ? parte.size() : limite;
    if (n != 0) std::memcpy(out, parte.data(), n);
    // out needs limite+1 bytes; the drive's zero limite writes only the terminator.
    out[n] = '\0';
}

int split(const char *path, char *drive, char *dir, char *name, char *ext, const Limites &lim) {
    const std::string_view todo = path != nullptr ? std::string_view(path) : std::string_view();
    const size_t barra = todo.rfind('/');
    // For "/usr/data/NOTAS.TXT" the last "/" is at 9, so diretorio is "/usr/data/" and ultimo
    // "NOTAS.TXT".
    std::string_view diretorio = barra == std::string_view::npos ? std::string_view() : todo.substr(0, barra + 1);
    std::string_view ultimo = todo.substr(diretorio.size());
    // Otherwise "." would read as an empty name with extension "."; "/usr/.." stays all directory.
    if (ultimo == "." || ultimo == "..") {
        diretorio = todo;
        ultimo = std::string_view();
    }
    // Only the last component is searched, so "/a.b/c" has no extension and ".profile" gives
    // extension ".pro" after the cut.
    const size_t ponto = ultimo.rfind('.');
    const std::string_view extensao = ponto == std::string_view::npos ? std::string_view() : ultimo.substr(ponto);
    const std::string_view nome = ultimo.substr(0, ultimo.size() - extensao.size());

    copia(drive, std::string_view(), 0);
    copia(dir, diretorio, lim.diretorio);
    copia(name, nome, lim.nome);
    copia(ext, extensao, lim.extensao);
    // No cap is zero, so a part present before truncation is still present after it.
    return (diretorio.empty() ? 0 : MVT_DIRETORIO) | (nome.empty() ? 0 : MVT_NOME) |
           (extensao.empty() ? 0 : MVT_EXTENSAO);
}

// Appends at most limite characters of parte at *p.
void acrescenta(char *&p, std::string_view parte, size_t limite) {
    // Leaves out unterminated; make ends it once every part is in.
    const size_t n = parte.size() < limite ? parte.size() : limite;
    if (n != 0) std::memcpy(p, parte.data(), n);
    p += n;
}

std::string_view texto(const char *s) {
    return s != nullptr ? std::string_view(s) : std::string_view();
}

void make(char *out, const char *drive, const char *dir, const char *name, const char *ext, const Limites &lim) {
    if (out == nullptr) return;
    char *p = out;
    acrescenta(p, texto(drive), kMakeDrive);
    // The cut comes first so the "/" test sees the kept end: 80 characters become 66 plus "/".
    const std::string_view diretorio = texto(dir).substr(0, lim.diretorio);
    if (!diretorio.empty()) {
        acrescenta(p, diretorio, lim.diretorio);
        if (diretorio.back() != '/') *p++ = '/';
    }
    acrescenta(p, texto(name), lim.nome);
    // The "." is added after the cut: "EXTENSAO" gives ".EXTEN" and ".EXTENSAO" gives ".EXTE".
    const std::string_view extensao = texto(ext).substr(0, lim.extensao);
    if (!extensao.empty()) {
        if (extensao.front() != '.') *p++ = '.';
        acrescenta(p, extensao, lim.extensao);
    }
    *p = '\0';
}

}  // namespace

int MvtSplitPath(const char *path, char *drive, char *dir, char *name, char *ext) {
    return split(path, drive, dir, name, ext, kSplit);
}

int MvtSplitPath_x(const char *path, char *drive, char *dir, char *name, char *ext) {
    return split(path, drive, dir, name, ext, kSplitX);
}

void MvtMakePath(char *out, const char *drive, const char *dir, const char *name, const char *ext) {
    make(out, drive, dir, name, ext, kMake);
}

void MvtMakePath_x(char *out, const char *drive, const char *dir, const char *name, const char *ext) {
    make(out, drive, dir, name, ext, kMakeX);
}

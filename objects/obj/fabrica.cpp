// ZFabrica, objects made from registered class names, and ZListaDeArquivos, a directory tree's files with
// their sizes and times, written and read as a preformatted HTML block.
#include "obj_internal.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pvclock.h"

#define ZOB_FONTE "ZFabrica"

namespace {

// Option bits for carrega: descend into subdirectories, list directories, and list regular files.
constexpr int kDesce = 1;
constexpr int kDiretorios = 2;
constexpr int kArquivos = 4;
constexpr size_t kMaxNome = PATH_MAX - 1;

// A factory is a map from a class name to that class's rtti function, stored as the value; it has
// no destructor of its own.
const ZDefinicaoRtti kFabrica = {ZMapa_rtti, "ZFabrica", sizeof(ZMapa), nullptr, nullptr};

void lista_destroi(void *eu) {
    // Each value is a record allocated by adiciona, and each one is freed here; the keys stay with
    // the map.
    ZMapa *m = static_cast<ZMapa *>(eu);
    for (ZMapaIt e = ZMapa_inicio(m); e != ZMapa_fim(m); ZMapaIt_anda(&e)) {
        ZliberaMemoria(e->valor);
        e->valor = nullptr;
    }
}

// Adds (or renews) the entry of a path; the record an entry loses is freed.
void adiciona(ZListaDeArquivos *l, const char *path, uint32_t tamanho, int32_t modificacao) {
    const size_t n = std::strlen(path);
    // The key is the path without the base prefix: with tamBase 5, set for "/tmp", the path
    // "/tmp/a/b.txt" is stored as "a/b.txt". A tamBase past the end of the path gives an empty
    // key.
    const char *chave = path + (l->tamBase < n ? l->tamBase : n);
    ZListaDeArquivosEntrada *novo =
        static_cast<ZListaDeArquivosEntrada *>(ZalocaMemoria(sizeof(ZListaDeArquivosEntrada)));
    novo->tamanho = tamanho;
    novo->modificacao = modificacao;
    // The new record is made before the map changes. If storing it throws, it is freed and the
    // exception passes on; the old record is freed only after the new one has replaced it.
    void *antigo = ZMapa_recupera(&l->mapa, chave);
    ZContextoTry t;
    ZTRY(t) { ZMapa_guarda(&l->mapa, chave, novo); }
    ZCATCH(t, ZExc_rtti) {
        ZliberaMemoria(novo);
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
    ZliberaMemoria(antigo);
}

int carrega(ZListaDeArquivos *l, const char *dir, int opcoes) {
    // Returns 0 for a null or empty directory name or for one that cannot be opened, and 1
    // otherwise. A subdirectory that cannot be opened is skipped without notice.
    if (dir == nullptr || dir[0] == '\0') return 0;
    DIR *volatile d = opendir(dir);
    if (d == nullptr) return 0;
    ZContextoTry t;
    ZTRY(t) {
        for (dirent *e = readdir(d); e != nullptr; e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            char path[PATH_MAX];
            // A path beyond the system's limit cannot be named again: it is left out.
            if (std::snprintf(path, sizeof path, "%s/%s", dir, e->d_name) >= static_cast<int>(sizeof path)) continue;
            struct stat st;
            // A failing stat throws, yet the directory is still closed, because closedir runs
            // before finaliza passes the exception on.
            if (stat(path, &st) != 0) ZOB_THROW(ZExcIOError_rtti, "stat() retornou falha");
            if (S_ISDIR(st.st_mode)) {
                if ((opcoes & kDiretorios) != 0)
                    adiciona(l, path, static_cast<uint32_t>(st.st_size), static_cast<int32_t>(st.st_mtime));
                if ((opcoes & kDesce) != 0) carrega(l, path, opcoes);
            } else if (S_ISREG(st.st_mode) && (opcoes & kArquivos) != 0) {
                adiciona(l, path, static_cast<uint32_t>(st.st_size), static_cast<int32_t>(st.st_mtime));
            }
        }
    }
    ZContextoTry_voltaContexto(&t);
    closedir(d);
    ZContextoTry_finaliza(&t);
    return 1;
}

// The run of decimal digits that ends right before fim.
unsigned long digitos_antes(const char *inicio, const char *fim) {
    const char *p = fim;
    while (p > inicio && p[-1] >= '0' && p[-1] <= '9') --p;
    return std::strtoul(p, nullptr, 10);
}

// One line of the list (inicio .. fim, without its line feed); lines that lack a part are skipped.
void le_linha(ZListaDeArquivos *l, const char *inicio, const char *fim) {
    const size_t n = static_cast<size_t>(fim - inicio);
    // A line needs both the comment that holds the time and the link that holds the name. Names
    // longer than kMaxNome are skipped.
    const char *comentario = static_cast<const char *>(memmem(inicio, n, "<!--", 4));
    const char *href = static_cast<const char *>(memmem(inicio, n, "href=\"", 6));
    if (comentario == nullptr || href == nullptr) return;
    const char *nome = href + 6;
    const char *aspas = static_cast<const char *>(std::memchr(nome, '"', static_cast<size_t>(fim - nome)));
    if (aspas == nullptr || static_cast<size_t>(aspas - nome) > kMaxNome) return;
    char path[kMaxNome + 1];
    std::memcpy(path, nome, static_cast<size_t>(aspas - nome));
    path[aspas - nome] = '\0';
    // The size is read from the digits right before "<!--" and the time from right after it,
    // matching the layout written by gravaEmStreamHtml.
    const unsigned long tamanho = digitos_antes(inicio, comentario);
    const long modificacao = std::strtol(comentario + 4, nullptr, 10);
    adiciona(l, path, static_cast<uint32_t>(tamanho), static_cast<int32_t>(modificacao));
}

}  // namespace

extern "C" const ZDefinicaoRtti ZListaDeArquivos_definicaoRtti = {ZMapa_rtti, "ZListaDeArquivos",
                                                                  sizeof(ZListaDeArquivos), nullptr, lista_destroi};

const ZDefinicaoRtti *ZFabrica_rtti(void) { return &kFabrica; }
const ZDefinicaoRtti *ZListaDeArquivos_rtti(void) { return &ZListaDeArquivos_definicaoRtti; }

void ZFabrica_registraClasse(ZFabrica *f, const char *nome, ZRtti rtti) {
    // Registering the same name again replaces the earlier class.
    ZMapa_guarda(f, nome, reinterpret_cast<void *>(rtti));
}

void ZFabrica_produz(ZFabrica *f, const char *nome, void *var) {
    void *rtti = ZMapa_recupera(f, nome);
    // Throws if the name was never registered.
    if (rtti == nullptr) ZOB_THROW(ZExcNaoImplementado_rtti, "Classe n\xE3o foi registrada na f\xE1" "brica.");
    ZalocaObjeto(var, reinterpret_cast<ZRtti>(rtti));
}

void ZListaDeArquivos_setDiretorioBase(ZListaDeArquivos *l, const char *dir) {
    if (dir == nullptr) {
        l->tamBase = 0;
        return;
    }
    const size_t n = std::strlen(dir);
    // tamBase counts the separator, so "/tmp" and "/tmp/" both give 5. A null directory gives 0,
    // which keeps whole paths as keys.
    const bool barra = n > 0 && (dir[n - 1] == '/' || dir[n - 1] == '\\');
    l->tamBase = static_cast<uint32_t>(barra ? n : n + 1);
}

int ZListaDeArquivos_carregaSoArquivos(ZListaDeArquivos *l, const char *dir) {
    return carrega(l, dir, kDesce | kArquivos);
}

void ZListaDeArquivos_gravaEmStreamHtml(ZListaDeArquivos *l, ZStream *s) {
    ZStream_puts(s, "<pre>\n");
    // Entries come out in the map's key order.
    for (ZMapaIt e = ZMapa_inicio(&l->mapa); e != ZMapa_fim(&l->mapa); ZMapaIt_anda(&e)) {
        const ZListaDeArquivosEntrada *v = static_cast<const ZListaDeArquivosEntrada *>(e->valor);
        const time_t quando = v->modificacao;
        struct tm tm;
        std::memset(&tm, 0, sizeof tm);
        BIOSRTC_localtime(&quando, &tm);
        // The raw time inside the comment is what carregaDeStreamHtml reads back; the formatted
        // date is only for display.
        ZStream_printf(s, "%04d-%02d-%02d %02d:%02d:%02d % 10ld<!--%ld--> <a href=\"%s\">%s</a>\n", tm.tm_year + 1900,
                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long>(v->tamanho),
                       static_cast<long>(v->modificacao), pvobj::txt(e->chave), pvobj::txt(e->chave));
    }
    ZStream_puts(s, "</pre>\n");
}

void ZListaDeArquivos_carregaDeStreamHtml(ZListaDeArquivos *l, ZStream *s) {
    const char *texto = ZStream_str(s);
    if (texto == nullptr) return;
    const char *fim_texto = texto + ZStream_disponiveis(s);
    const char *pre = static_cast<const char *>(memmem(texto, static_cast<size_t>(fim_texto - texto), "<pre>\n", 6));
    if (pre == nullptr) return;
    // Reading starts after the first "<pre>" line and stops at a line beginning with '<', such as
    // the closing tag. A last line without a line feed ends at the end of the text.
    for (const char *linha = pre + 6; linha < fim_texto;) {
        if (*linha == '<') return;
        const char *fim = static_cast<const char *>(std::memchr(linha, '\n', static_cast<size_t>(fim_texto - linha)));
        if (fim == nullptr) fim = fim_texto;
        le_linha(l, linha, fim);
        linha = fim + 1;
    }
}

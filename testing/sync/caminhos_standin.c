/* libpvsinc_caminhos.so, preloaded into libpvsync's tests: the library's absolute program paths and its mount
   point are redirected into the case's folder, as the file named by PVTEST_SINC_MAPA says, one "from=to"
   line each (a prefix and what takes its place). The existence test (access), the start of a program
   (posix_spawn: its path and each argument) and mkdir see the mapped paths; programs start without the test's
   preloads. Without the file nothing is mapped. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define EXPORTA __attribute__((visibility("default")))
#define MAPAS 16
#define TAMANHO 1024

typedef int (*fn_access)(const char *, int);
typedef int (*fn_mkdir)(const char *, mode_t);
typedef int (*fn_spawn)(pid_t *, const char *, const posix_spawn_file_actions_t *, const posix_spawnattr_t *,
                        char *const[], char *const[]);

static void *proximo(void **guardado, const char *nome) {
    void *f = __atomic_load_n(guardado, __ATOMIC_ACQUIRE);
    if (f == NULL) {
        f = dlsym(RTLD_NEXT, nome);
        __atomic_store_n(guardado, f, __ATOMIC_RELEASE);
    }
    return f;
}

/* The path with the first matching prefix replaced, in saida; the path itself when none matches. */
static const char *mapeia(const char *caminho, char *saida, size_t tamanho) {
    const char *arquivo = getenv("PVTEST_SINC_MAPA");
    if (caminho == NULL || arquivo == NULL || arquivo[0] == '\0') return caminho;
    FILE *f = fopen(arquivo, "r");
    if (f == NULL) return caminho;
    char linha[TAMANHO];
    const char *resultado = caminho;
    while (fgets(linha, sizeof linha, f) != NULL) {
        linha[strcspn(linha, "\r\n")] = '\0';
        char *igual = strchr(linha, '=');
        if (igual == NULL) continue;
        *igual = '\0';
        const size_t n = strlen(linha);
        if (n > 0 && strncmp(caminho, linha, n) == 0 &&
            (size_t)snprintf(saida, tamanho, "%s%s", igual + 1, caminho + n) < tamanho) {
            resultado = saida;
            break;
        }
    }
    fclose(f);
    return resultado;
}

EXPORTA int access(const char *caminho, int modo) {
    static void *real;
    char buf[TAMANHO];
    return ((fn_access)proximo(&real, "access"))(mapeia(caminho, buf, sizeof buf), modo);
}

EXPORTA int mkdir(const char *caminho, mode_t modo) {
    static void *real;
    char buf[TAMANHO];
    return ((fn_mkdir)proximo(&real, "mkdir"))(mapeia(caminho, buf, sizeof buf), modo);
}

EXPORTA int posix_spawn(pid_t *pid, const char *programa, const posix_spawn_file_actions_t *acoes,
                        const posix_spawnattr_t *atributos, char *const argv[], char *const envp[]) {
    static void *real;
    char programa_mapeado[TAMANHO];
    char argumentos[MAPAS][TAMANHO];
    char *novo_argv[MAPAS + 1];
    int n = 0;
    for (; argv[n] != NULL && n < MAPAS; ++n) {
        novo_argv[n] = (char *)mapeia(argv[n], argumentos[n], TAMANHO);
    }
    novo_argv[n] = NULL;
    char *novo_env[256];
    int m = 0;
    for (int i = 0; envp[i] != NULL && m < 255; ++i) {
        if (strncmp(envp[i], "LD_PRELOAD=", 11) != 0) novo_env[m++] = envp[i];
    }
    novo_env[m] = NULL;
    return ((fn_spawn)proximo(&real, "posix_spawn"))(pid, mapeia(programa, programa_mapeado, sizeof programa_mapeado),
                                                     acoes, atributos, novo_argv, novo_env);
}

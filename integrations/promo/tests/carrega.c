/* Loads a library by its file name, as an application does (the loader finds it and its links on its path), and
   names each of the other libraries given that the process then holds: one line per fault, status 1 with any. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char **argv)
{
    int falhas = 0;
    int i;

    if (argc < 2) {
        fprintf(stderr, "uso: %s BIBLIOTECA [AUSENTE...]\n", argv[0]);
        return 2;
    }
    if (dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) == NULL) {
        printf("nao carrega: %s\n", dlerror());
        return 1;
    }
    for (i = 2; i < argc; ++i) {
        if (dlopen(argv[i], RTLD_NOW | RTLD_NOLOAD) != NULL) {
            printf("carregada com ela: %s\n", argv[i]);
            ++falhas;
        }
    }
    return falhas != 0 ? 1 : 0;
}

// Outside programs run from an argument vector with posix_spawnp.
#include "pvprogramas.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp as the child's environment, so the program sees the caller's variables as
// they are when it is started, including any set with setenv.
extern char **environ;

namespace pvprogramas {

// A descriptor is redirected only when it is 0 or more. The file actions are destroyed on every
// path after a successful init. posix_spawnp reports failure as a returned error number: ENOENT,
// EACCES, ENOEXEC and ENOTDIR mean the program cannot be found or run (kAusente). Any other error,
// such as a failed init or dup2 action, gives kSemProcesso.
Partida dispara(const char *const argv[], int entrada, int saida, pid_t *pid) {
    posix_spawn_file_actions_t acoes;
    if (posix_spawn_file_actions_init(&acoes) != 0) return Partida::kSemProcesso;
    int r = 0;
    if (entrada >= 0) r = posix_spawn_file_actions_adddup2(&acoes, entrada, 0);
    if (r == 0 && saida >= 0) r = posix_spawn_file_actions_adddup2(&acoes, saida, 1);
    if (r == 0) r = posix_spawnp(pid, argv[0], &acoes, nullptr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (r == 0) return Partida::kIniciado;
    return r == ENOENT || r == EACCES || r == ENOEXEC || r == ENOTDIR ? Partida::kAusente : Partida::kSemProcesso;
}

int aguarda(pid_t pid) {
    int status = 0;
    // waitpid is retried when a signal interrupts it, so the status is not lost. Any other
    // failure, for example ECHILD, gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Both descriptors are -1, so the child keeps the caller's standard input and output. A missing
// program gives kStatusAusente, whose exit status reads as 127.
int executa(const char *const argv[]) {
    pid_t pid = 0;
    switch (dispara(argv, -1, -1, &pid)) {
        case Partida::kIniciado:
            return aguarda(pid);
        case Partida::kAusente:
            return kStatusAusente;
        default:
            return -1;
    }
}

}  // namespace pvprogramas

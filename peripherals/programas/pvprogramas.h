// Outside programs run from an argument vector, found on PATH, without a shell between: no text given to them can
// become a command. The statuses read as those of system(): a program that cannot be found ends as a shell's
// command not found would (exit status 127).
#ifndef PVPROGRAMAS_H
#define PVPROGRAMAS_H

#include <sys/types.h>

namespace pvprogramas {

// The wait status of a program that could not be found or run.
constexpr int kStatusAusente = 127 << 8;

enum class Partida { kIniciado, kAusente, kSemProcesso };

// Starts argv[0] with the arguments (the vector ends with a null); entrada and saida, when not -1, become its
// standard input and output. kAusente: the program is missing or cannot be run; kSemProcesso: no process could be
// made.
Partida dispara(const char *const argv[], int entrada, int saida, pid_t *pid);
// Waits for the program; its wait status.
int aguarda(pid_t pid);
// dispara and aguarda: the wait status (kStatusAusente for a missing program), or -1 when no process could be made.
int executa(const char *const argv[]);

}  // namespace pvprogramas

#endif

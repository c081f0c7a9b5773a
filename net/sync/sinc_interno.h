// Inside libpvsync: the log channel and one step that runs an outside program.
#ifndef SINC_INTERNO_H
#define SINC_INTERNO_H

#include <initializer_list>
#include <string>

namespace pvsinc {

// "[MRVSINC]<message>" on the channel "LGMRVSINC".
void loga(const char *formato, ...) __attribute__((format(printf, 1, 2)));

struct Passo {
    const char *nome;         // "MRVSINC_gera_iso" ...
    const char *programa;     // absolute path
    bool colchetes;           // the missing-program message writes the path in brackets
    int falta;                // the program file does not exist
    int falhou;               // it cannot start, or it ended with a non-zero status
};

// Runs the step's program with the arguments (after argv[0]) and waits for it: 0 or one of the step's codes.
int executa(const Passo &p, std::initializer_list<std::string> argumentos);

}  // namespace pvsinc

#endif  // SINC_INTERNO_H

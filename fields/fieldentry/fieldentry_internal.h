// The parameter text reader shared by the parameters object and the older parameters record (not exported).
#ifndef PVFIELDENTRY_FIELDENTRY_INTERNAL_H
#define PVFIELDENTRY_FIELDENTRY_INTERNAL_H

#include "pvfieldentry.h"

#include <cstdarg>
#include <string>

namespace pvfieldentry {

// What a parameter text can set, loaded from a record before the text is read and stored back after.
struct Campos {
    bool zerar_antes = false;
    bool sigilo = false;
    bool auto_enter = false;
    int tecla = 0;
    int casas = 0;
    int tamanho = 0;
    int ocultar = 0;
    ZFORMATADOR formatador = nullptr;
    bool tem_valor = false;
    std::string valor;
    void *dados = nullptr;
    int tipo = 0;
};

// The object's form knows E and e and ends at an inline v=; the older form reads on after it.
enum class Forma { objeto, antiga };

void le_parametros(Campos &c, const char *texto, va_list *args, Forma forma);

// A copy of the initial value for a record to own (NULL when there is none, or out of memory: ok false).
char *copia_valor(const Campos &c, bool &ok);

}  // namespace pvfieldentry

#endif  // PVFIELDENTRY_FIELDENTRY_INTERNAL_H

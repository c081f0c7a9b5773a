// What the parts of the cheque library share: the printers' command sets, the serial line each type needs, and the
// CMC-7 line made from the Perto printer's answer.
#ifndef CHEQUE_INTERNAL_H
#define CHEQUE_INTERNAL_H

#include <cstddef>
#include <cstdint>

namespace cheque {

// The bytes of one cheque in a command set.
struct Comandos {
    uint8_t bytes[512];
    size_t tamanho = 0;
    void poe(uint8_t b) {
        if (tamanho < sizeof bytes) bytes[tamanho++] = b;
    }
    void poe(const char *texto, size_t n) {
        for (size_t i = 0; i < n; ++i) poe(static_cast<uint8_t>(texto[i]));
    }
};

// The fields as the command sets take them: the texts (none counts as empty) and the date, bank and amount at
// their full widths (a shorter text right-aligned with zeros, never read past its end).
struct Campos {
    const char *favorecido;
    const char *cidade;
    char data[7];
    char banco[4];
    char valor[13];
};
Campos campos(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor);

// The serial line of a printer type (the serial layer's codes).
struct Linha {
    int stop;      // 1 one stop bit, 3 two
    int paridade;  // 0 none, 1 odd
    int bits;
};
Linha linha(int tipo);

// The cheque in the command set of the type (any but 7).
void codifica(int tipo, const Campos &c, Comandos *saida);

// The CMC-7 line (34 characters and NUL) from the printer's answer to its read command: bank at characters 5 to
// 7, agency 8 to 11, account 12 to 21, cheque number 22 to 27, clearing code 28 to 30 (counting from 1), and the
// three modulus-10 check digits. A character the answer lacks shows as a blank.
void monta_cmc7(const char *resposta, size_t tamanho, char (&linha)[35]);

// The log channel IMPCHQ (IMPCHEQUELOG_print).
void log(const char *formato, ...) __attribute__((format(printf, 1, 2)));

}  // namespace cheque

#endif

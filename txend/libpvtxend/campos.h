// What every provider of both builds shares: the ticket text cut into fields, the wrapping of the result
// texts, the fixed field-entry descriptors, bounded copies and the accent folding of received texts.
#ifndef FIMTRN_CAMPOS_H
#define FIMTRN_CAMPOS_H

#include <cstddef>
#include <cstdint>

namespace fimtrn {

// Room of the context's texts (511 characters and a NUL) and of its descriptor.
constexpr size_t kTamTexto = 512;
constexpr size_t kTamDescritor = 300;

// The five ticket fields, pointing into the work copy of the ticket text (at most 149 characters).
struct Campos {
    static constexpr size_t kTamTicket = 149;
    static constexpr int kQuantos = 5;
    char texto[kTamTicket + 1] = {};
    const char *campo[kQuantos] = {"", "", "", "", ""};
    // Field 1 (the ticket, for most providers) to 5.
    const char *operator[](int n) const { return campo[n - 1]; }
};

// A text that begins with a digit is field 1 whole; otherwise its first character separates up to five fields
// that follow it. A null text gives five empty fields.
void corta(Campos &campos, const char *ticket);

// Turns the blank nearest before each overlong line into a line break (a word longer than the width stays
// whole); returns the number of lines (0 for an empty text).
int ajusta(char *texto, int largura);

// The fixed descriptor of a provider type ("" for the types whose descriptor comes from elsewhere or none).
const char *descritor_fixo(uint32_t tratamento);

// Copies at most tamanho - 1 characters and a NUL (nothing for a zero size; a null text copies as empty).
void copia(char *destino, size_t tamanho, const char *texto);
template <size_t N>
void copia(char (&destino)[N], const char *texto) {
    copia(destino, N, texto);
}
// printf into the buffer, cut to its size.
void formata(char *destino, size_t tamanho, const char *formato, ...) __attribute__((format(printf, 3, 4)));

// Accented and other upper-half ISO-8859-1 bytes of a received text folded in place to plain letters or
// blanks; bytes below 0x80 stay.
void dobra_acentos(char *texto);
unsigned char dobra_acento(unsigned char c);

}  // namespace fimtrn

#endif  // FIMTRN_CAMPOS_H

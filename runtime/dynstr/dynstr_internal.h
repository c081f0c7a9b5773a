// Buffer growth, wiping and character classes shared by the sources of libpvdynstr (not exported).
#ifndef PVDYNSTR_DYNSTR_INTERNAL_H
#define PVDYNSTR_DYNSTR_INTERNAL_H

#include "pvdynstr.h"

namespace pvdynstr {

inline bool eh_espaco(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool eh_branco(char c) { return c == ' ' || c == '\t'; }

inline bool secreta(const STRDINAM *s) { return (s->opcoes & STRDINAM_OPC_APAGA) != 0; }

// Frees a buffer of `tamanho` bytes, zeroing it first when the string holds a secret.
void libera_buffer(const STRDINAM *s, char *buffer, size_t tamanho);

// Gives the buffer exactly `capacidade` + 1 bytes, keeping the stored bytes that fit. 0 or 3.
int realoca(STRDINAM *s, int capacidade);

// Appends n bytes (which may lie inside the string's own buffer). 0 or 3.
int acrescenta(STRDINAM *s, const char *bytes, int n);

// The empty text handed out for a null string or one without a buffer; callers must not write to it.
char *texto_vazio();

}  // namespace pvdynstr

#endif  // PVDYNSTR_DYNSTR_INTERNAL_H

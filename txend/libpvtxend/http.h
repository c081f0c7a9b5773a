// What the HTTP providers share: one request through a fresh client context of the layered configuration,
// the answer readers' element helpers, percent-encoded URL segments and the time text of receipts.
#ifndef FIMTRN_HTTP_H
#define FIMTRN_HTTP_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "documento.h"
#include "pvhttpc.h"
#include "pvxml.h"

namespace fimtrn::http {

// Creates a client context, loads prefixo + "%02d%02d.CFG" for (0,0), (1,0), (1,99) and (1,operacao), lets
// prepara set the request (it returns false to give up), performs it and frees the context: 0 with the body,
// or non-zero (the client's code, or -1 when prepara gave up).
int pede(const char *prefixo, int operacao, const std::function<bool(ZURL *)> &prepara, std::string &corpo);

using fimtrn::Documento;

// A child's text converted from UTF-8, at most tamanho - 1 characters (empty when absent): true when present.
bool texto(ZXML *h, int slot, const char *nome, char *destino, size_t tamanho);
template <size_t N>
bool texto(ZXML *h, int slot, const char *nome, char (&destino)[N]) {
    return texto(h, slot, nome, destino, N);
}
// A child's unsigned decimal (at most 32 bits): true when present.
bool inteiro(ZXML *h, int slot, const char *nome, uint32_t *valor);
// A child's decimal amount: true when present.
bool quantia(ZXML *h, int slot, const char *nome, uint8_t *valor);

// The text with every byte outside letters, digits and "-._~" percent-encoded: a ticket or a typed document
// number then stays one segment of a URL path.
std::string segmento(const char *texto);

// "dd/mm/yyyy hh:mm:ss" in local time for a time above 0, else "".
std::string data_hora_texto(int64_t segundos);

}  // namespace fimtrn::http

#endif  // FIMTRN_HTTP_H

// CZExcecao, the one exception of the SOAP framework: a code that the exported functions return, and a text
// that goes to the log, through the transport linked into the library, and stays beside the code.
#ifndef PVSOAP_EXCECAO_H
#define PVSOAP_EXCECAO_H

#include <cstdint>

#include "transporte.h"

class CZExcecao {
public:
    // The text is a constant of the raising code: it is kept by pointer.
    CZExcecao(int32_t codigo, const char *texto, const char *arquivo, int linha) : codigo(codigo), texto(texto) {
        soap::transporte::registra_excecao(arquivo, linha, codigo, texto);
    }
    virtual ~CZExcecao() = default;

    int32_t codigo;
    const char *texto;
};

// Thrown where it is raised, with that source file's name and line.
#define SOAP_EXCECAO(codigo, texto) CZExcecao((codigo), (texto), soap::nome_do_fonte(__FILE__), __LINE__)

namespace soap {
// The file name without its folders, as the log line shows it.
constexpr const char *nome_do_fonte(const char *caminho) {
    const char *nome = caminho;
    for (const char *p = caminho; *p != '\0'; ++p) {
        if (*p == '/') nome = p + 1;
    }
    return nome;
}
}  // namespace soap

#endif  // PVSOAP_EXCECAO_H

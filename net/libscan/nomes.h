// Inside libpvlibscan: a library file name taken apart, and the folder's entries.
#ifndef LIBSCAN_NOMES_H
#define LIBSCAN_NOMES_H

#include <string>
#include <string_view>
#include <vector>

namespace pvlibscan {

struct NomeBiblioteca {
    std::string completo;    // up to 119 characters
    int plataforma = 0;      // the suffix's order number, 0 without a known one
    std::string sufixo;      // ".rh9" ..., or ""
    std::string base;        // before ".so" (up to 59 characters), "" without ".so"
    std::string versao;      // after ".so." (up to 59 characters)
};

NomeBiblioteca analisa_nome(std::string_view nome);

// The folder's entry names (empty names, "." and ".." and every name beginning with '.' left out); false when
// the folder cannot be read.
bool le_pasta(const char *pasta, std::vector<std::string> *nomes);

}  // namespace pvlibscan

#endif  // LIBSCAN_NOMES_H

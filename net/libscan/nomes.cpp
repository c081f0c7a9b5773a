// Library file names taken apart: platform suffix, base name and version.
#include "nomes.h"

#include <dirent.h>

#include <array>

namespace pvlibscan {
namespace {

// kCompleto caps the kept full name and kParte caps the base and the version; longer input is cut
// to these lengths, never rejected.
constexpr size_t kCompleto = 119;
constexpr size_t kParte = 59;

struct Plataforma {
    std::string_view sufixo;
    int numero;
};
// A suffix counts only when it is the whole tail after the last dot. For example, "libz.so.ubu"
// gives plataforma 30 and leaves "libz.so" for the ".so" search.
constexpr std::array<Plataforma, 6> kPlataformas = {{
    {".rh9", 10}, {".co5", 20}, {".ubu", 30}, {".r64", 40}, {".u64", 50}, {".u22", 60},
}};

}  // namespace

// For example, "libpvobj.so.1.8.3.rh9" ends in ".rh9", so plataforma is 10 and "libpvobj.so.1.8.3"
// is left. Its ".so" is followed by '.', so base is "libpvobj" and versao is "1.8.3".
NomeBiblioteca analisa_nome(std::string_view nome) {
    NomeBiblioteca n;
    n.completo = std::string(nome.substr(0, kCompleto));
    std::string_view resto = n.completo;
    const size_t ponto = resto.rfind('.');
    if (ponto != std::string_view::npos) {
        for (const Plataforma &p : kPlataformas) {
            if (resto.substr(ponto) == p.sufixo) {
                n.plataforma = p.numero;
                n.sufixo = std::string(p.sufixo);
                resto = resto.substr(0, ponto);
                break;
            }
        }
    }
    // The first ".so" that ends the name or is followed by a dot wins. In "libx.sonar.so.2" the
    // ".son" is passed over, so base is "libx.sonar". Without such a ".so", base and versao stay
    // empty.
    for (size_t so = resto.find(".so"); so != std::string_view::npos; so = resto.find(".so", so + 1)) {
        const size_t depois = so + 3;
        if (depois == resto.size() || resto[depois] == '.') {
            n.base = std::string(resto.substr(0, so).substr(0, kParte));
            // "libz.so" ends right after ".so", so versao stays empty.
            if (depois < resto.size()) n.versao = std::string(resto.substr(depois + 1).substr(0, kParte));
            break;
        }
    }
    return n;
}

// Names are appended in readdir's order, unsorted, and nomes is never cleared. A null pasta
// returns false.
bool le_pasta(const char *pasta, std::vector<std::string> *nomes) {
    DIR *d = pasta != nullptr ? opendir(pasta) : nullptr;
    if (d == nullptr) return false;
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] == '\0' || e->d_name[0] == '.') continue;
        nomes->emplace_back(e->d_name);
    }
    closedir(d);
    return true;
}

}  // namespace pvlibscan

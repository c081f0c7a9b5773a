// Fuzz target: the item-list search over any file bytes. The first 8 bytes are the code looked for, the rest the
// list file; on a sorted list the search must answer what the list holds.
#include "comum.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8) return 0;
    uint64_t codigo = 0;
    for (int i = 7; i >= 0; --i) codigo = codigo << 8 | data[i];
    static const int fd = memfd_create("lista", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
    const size_t n = size - 8;
    if (n > 0 && pwrite(fd, data + 8, n, 0) != static_cast<ssize_t>(n)) std::abort();
    const int64_t registros = static_cast<int64_t>(n / 8);

    std::vector<uint64_t> lista;
    for (int64_t r = 0; r < registros; ++r) {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | data[8 + 8 * r + i];
        lista.push_back(v);
    }
    for (const bool marcador : {false, true}) {
        const bool achou = pvpromo::lista_contem(fd, registros, codigo, marcador);
        if (!std::is_sorted(lista.begin(), lista.end())) continue;
        const bool todos = marcador && !lista.empty() && lista[0] == pvpromo::kTodosOsItens;
        if (achou != (todos || std::binary_search(lista.begin(), lista.end(), codigo))) std::abort();
    }
    return 0;
}

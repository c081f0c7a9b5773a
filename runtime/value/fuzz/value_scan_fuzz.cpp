// Fuzz target: scanfmt over arbitrary input, with a format from a fixed table or from the input itself, into
// objects of exactly the size each conversion may fill, checking that put-back is asked for only when a
// character can be put back.
#include "pvvalue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const uint8_t *g_dados;
size_t g_tamanho;
size_t g_pos;
bool g_pode_devolver;

int le(int devolve) {
    if (devolve != 0) {
        // The scanner puts back only the character it has just read.
        if (!g_pode_devolver) std::abort();
        --g_pos;
        g_pode_devolver = false;
        return 0;
    }
    if (g_pos >= g_tamanho) {
        g_pode_devolver = false;
        return -1;
    }
    g_pode_devolver = true;
    return g_dados[g_pos++];
}

const char *const kFormatos[] = {
    "%d %s", "%x", "%o%c%v", "%*d,%5s;%3c", "%%%ld %hd%D", "%s", "%v %v %v", "%2x%2o%2d", "key=%s", "%c%c%c%c",
};

// Bytes the conversion whose width is largura may write: a text and its zero, else the widest object.
size_t tamanho_do_objeto(char letra, int largura) {
    if (letra == 's') return static_cast<size_t>(largura == 0 ? 127 : largura) + 1;
    return sizeof(VALOR) > sizeof(int32_t) ? sizeof(VALOR) : sizeof(int32_t);
}

// The objects a format fills, each allocated to its own exact size; false for widths too large to allocate.
bool objetos_para(const std::string &format, std::vector<std::unique_ptr<char[]>> &objetos) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        const bool suprime = i < format.size() && format[i] == '*';
        if (suprime) ++i;
        int largura = 0;
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
            largura = largura * 10 + (format[i] - '0');
            if (largura > 4096) return false;
        }
        if (i < format.size() && format[i] == 'l') ++i;
        if (i >= format.size()) break;
        if (!suprime && std::strchr("dDhoOxXcsv", format[i]) != nullptr) {
            objetos.emplace_back(new char[tamanho_do_objeto(format[i], largura)]);
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::string format;
    size_t inicio = 1;
    const size_t escolha = data[0];
    if (escolha < 200) {
        format = kFormatos[escolha % (sizeof kFormatos / sizeof kFormatos[0])];
    } else {
        // A format of the input's own, up to the first zero byte.
        const auto *fim = static_cast<const uint8_t *>(std::memchr(data + 1, 0, size - 1));
        const size_t n = fim == nullptr ? size - 1 : static_cast<size_t>(fim - (data + 1));
        format.assign(reinterpret_cast<const char *>(data + 1), n);
        inicio = 1 + n + (fim == nullptr ? 0 : 1);
    }
    std::vector<std::unique_ptr<char[]>> objetos;
    if (!objetos_para(format, objetos)) return 0;
    std::vector<void *> ponteiros;
    for (auto &o : objetos) ponteiros.push_back(o.get());
    ponteiros.push_back(nullptr);

    g_dados = data + inicio;
    g_tamanho = size - inicio;
    g_pos = 0;
    g_pode_devolver = false;
    const int r = scanfmt(le, format.c_str(), ponteiros.data());
    if (r < -1 || r > static_cast<int>(objetos.size())) std::abort();
    if (r == -1 && g_pos != g_tamanho) std::abort();
    return 0;
}

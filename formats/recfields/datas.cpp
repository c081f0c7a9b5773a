// Dates and times read from a value as day, month and year or hour, minute and second.
#include <cstdlib>
#include <string>

#include "recfields_internal.h"

using namespace pvrecfields;

namespace {

// The number in characters [pos, pos + n) of the text; missing characters count as absent.
int parte(const std::string &t, size_t pos, size_t n) { return pos < t.size() ? std::atoi(t.substr(pos, n).c_str()) : 0; }

// The value's first `largura` characters; a direct text shorter than that is refused.
bool texto_fixo(const void *value, int kind, size_t largura, std::string &t) {
    const RegraTexto regra = {largura, true, true};
    if (!como_texto(value, kind, regra, t)) return false;
    if (kind == kTextoDireto && t.size() < largura) return false;
    if (t.size() > largura) t.resize(largura);
    return true;
}

void guarda(int *out, int v) {
    if (out != nullptr) *out = v;
}

}  // namespace

extern "C" {

int ZDELPH_pegou_data(int *day, int *month, int *year, const void *value, int kind) {
    std::string t;
    if (!texto_fixo(value, kind, 8, t)) return 0;
    guarda(day, parte(t, 6, 2));
    guarda(month, parte(t, 4, 2));
    guarda(year, parte(t, 0, 4));
    return 1;
}

int ZDELPH_pegou_sep_data(int *day, int *month, int *year, const void *value, int kind) {
    if (kind != kTexto && kind != kSoTexto && kind != kTextoDireto) return 0;
    std::string t;
    if (!texto_fixo(value, kind, 10, t)) return 0;
    guarda(day, parte(t, 0, 2));
    guarda(month, parte(t, 3, 2));
    guarda(year, parte(t, 6, 4));
    return 1;
}

int ZDELPH_pegou_horario(int *hour, int *minute, int *second, const void *value, int kind) {
    std::string t;
    if (!texto_fixo(value, kind, 6, t)) return 0;
    guarda(hour, parte(t, 0, 2));
    guarda(minute, parte(t, 2, 2));
    guarda(second, parte(t, 4, 2));
    return 1;
}

}  // extern "C"

// Edits of doubles by the format record: the mask text, the ten rotating buffers, protected amounts and
// cutting to decimals.
#include "pvformat.h"

#include "format_internal.h"
#include "pvfloat.h"

#include <cmath>
#include <cstring>

namespace {

// Cutting works on the text with three more decimals; more decimals than this do not change a double.
constexpr int kMaxCasasCorte = 60;

char zed_buffers[10][PVFORMAT_TEXTO_ZED];
char prot_buffer[PVFORMAT_TEXTO_ZED];

char *zedmasc(char *buffer, const double *v) {
    char texto[PVFORMAT_TEXTO_EDMASC];
    pvformat::edita_masc(texto, v);
    pvformat::edita_em(buffer, PVFORMAT_TEXTO_ZED, texto, false);
    return buffer;
}

bool termina_em_digito(const char *texto) {
    const size_t n = std::strlen(texto);
    return n > 0 && texto[n - 1] >= '0' && texto[n - 1] <= '9';
}

}  // namespace

namespace pvformat {

char *edita_masc(char *out, const double *v) {
    const int casas = registro().casas_float;
    _dz_ftoa(v, out, casas, PVFLOAT_FIXO);
    // The point marks the end of the integer part for the editing; with no decimals the fixed form may
    // already end in one (a value below 1), and inf or nan must not get one.
    if (casas == 0 && std::strchr(out, '.') == nullptr && termina_em_digito(out)) std::strcat(out, ".");
    return out;
}

}  // namespace pvformat

char *_edmasc(char *out, const double *v) { return pvformat::edita_masc(out, v); }

char *_Zedmasc(const double *v) { return zedmasc(zed_buffers[0], v); }
char *_Zedmasc1(const double *v) { return zedmasc(zed_buffers[1], v); }
char *_Zedmasc2(const double *v) { return zedmasc(zed_buffers[2], v); }
char *_Zedmasc3(const double *v) { return zedmasc(zed_buffers[3], v); }
char *_Zedmasc4(const double *v) { return zedmasc(zed_buffers[4], v); }
char *_Zedmasc5(const double *v) { return zedmasc(zed_buffers[5], v); }
char *_Zedmasc6(const double *v) { return zedmasc(zed_buffers[6], v); }
char *_Zedmasc7(const double *v) { return zedmasc(zed_buffers[7], v); }
char *_Zedmasc8(const double *v) { return zedmasc(zed_buffers[8], v); }
char *_Zedmasc9(const double *v) { return zedmasc(zed_buffers[9], v); }

char *_Zedprot(const double *v) {
    char texto[PVFORMAT_TEXTO_EDMASC];
    pvformat::edita_masc(texto, v);
    pvformat::edita_em(prot_buffer, sizeof prot_buffer, texto, true);
    return prot_buffer;
}

void _Ztrunca(double *v) { Ztrunca_c(v, pvformat::registro().casas_float); }

void Ztrunca_c(double *v, int decimals) {
    double x;
    std::memcpy(&x, v, sizeof x);
    if (!std::isfinite(x)) return;
    decimals = decimals < 0 ? 0 : (decimals > kMaxCasasCorte ? kMaxCasasCorte : decimals);
    char texto[PVFLOAT_TEXTO_FTOA(kMaxCasasCorte + 3)];
    _dz_ftoa(&x, texto, decimals + 3, PVFLOAT_FIXO);
    const size_t n = std::strlen(texto);
    std::memset(texto + n - 3, '0', 3);
    _dz_atof(&x, texto);
    std::memcpy(v, &x, sizeof x);
}

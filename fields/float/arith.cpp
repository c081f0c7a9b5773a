// The digit and rounding tables and the arithmetic on doubles passed by address.
#include "pvfloat.h"

#include "float_internal.h"

#include <cstdint>
#include <cstring>

using pvfloat::grava;
using pvfloat::le;

double _dz_digitos[11] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};

double _dz_arredond[17] = {1.0,   5e-1,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7, 5e-8,
                           5e-9,  5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16};

double *_dz_aponta_digitos(void) { return _dz_digitos; }

double *_dz_aponta_arredond(void) { return _dz_arredond; }

// The reference build keeps operands on the x87 stack; long double is that format on both targets, so the
// one rounding to double happens at the store, as there.
double *_dz_op_mais(double *out, const double *a, const double *b) {
    grava(out, static_cast<double>(static_cast<long double>(le(a)) + le(b)));
    return out;
}

double *_dz_op_menos(double *out, const double *a, const double *b) {
    grava(out, static_cast<double>(static_cast<long double>(le(a)) - le(b)));
    return out;
}

double *_dz_op_vezes(double *out, const double *a, const double *b) {
    grava(out, static_cast<double>(static_cast<long double>(le(a)) * le(b)));
    return out;
}

double *_dz_op_divide(double *out, const double *a, const double *b) {
    grava(out, static_cast<double>(static_cast<long double>(le(a)) / le(b)));
    return out;
}

int _dz_compara(const double *a, const double *b) {
    const double x = le(a);
    const double y = le(b);
    if (x > y) return 1;
    if (x < y) return -1;
    return 0;
}

double *_dz_op_inverte(double *v) {
    auto *bytes = reinterpret_cast<unsigned char *>(v);
    bytes[sizeof(double) - 1] ^= 0x80u;
    return v;
}

int _dz_dtoi(const double *v) {
    const double x = le(v);
    // What the processor's own conversion gives for a value it cannot hold.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int>(x);
}

void _dz_atribui(double *dst, const double *src) { std::memmove(dst, src, sizeof(double)); }

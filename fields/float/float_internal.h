// Reading and writing the caller's doubles, which may sit at any address in packed records (not exported).
#ifndef PVFLOAT_FLOAT_INTERNAL_H
#define PVFLOAT_FLOAT_INTERNAL_H

#include <cstring>

namespace pvfloat {

inline double le(const double *p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void grava(double *p, double v) { std::memcpy(p, &v, sizeof v); }

}  // namespace pvfloat

#endif  // PVFLOAT_FLOAT_INTERNAL_H

// The digit-string and 6-bit code operations of libpvfields, in the order both record converters number them.
#ifndef PVRECXML_CODIGOS_INTERNAL_H
#define PVRECXML_CODIGOS_INTERNAL_H

#include "pvfields.h"

namespace pvcodigos {

struct DigitStr {
    int (*atob)(void *, const char *);
    char *(*btoa)(char *, const void *);
    int digitos;
};
inline constexpr DigitStr kBstr[] = {{BSTR38_atob, BSTR38_btoa, 38}, {BSTR35_atob, BSTR35_btoa, 35},
                                     {BSTR33_atob, BSTR33_btoa, 33}, {BSTR31_atob, BSTR31_btoa, 31},
                                     {BSTR28_atob, BSTR28_btoa, 28}, {BSTR26_atob, BSTR26_btoa, 26},
                                     {BSTR23_atob, BSTR23_btoa, 23}, {BSTR21_atob, BSTR21_btoa, 21}};

struct Codalf {
    int (*atob)(void *, const char *, int);
    char *(*btoa)(char *, const void *, int, int);
    int caracteres;
};
inline constexpr Codalf kCodalf[] = {
    {CODALF17_opc_atob, CODALF17_opc_btoa, 17}, {CODALF14_opc_atob, CODALF14_opc_btoa, 14},
    {CODALF32_opc_atob, CODALF32_opc_btoa, 32}, {CODALF12_opc_atob, CODALF12_opc_btoa, 12},
    {CODALF05_opc_atob, CODALF05_opc_btoa, 5},  {CODALF36_opc_atob, CODALF36_opc_btoa, 36},
    {CODALF40_opc_atob, CODALF40_opc_btoa, 40}, {CODALF20_opc_atob, CODALF20_opc_btoa, 20}};

// Both converters read and write the codes with these options: zero-filled on the left, rightmost kept.
constexpr int kOpcoesCodalf = 6;

}  // namespace pvcodigos

#endif

// Short dates (DDMMYY as one number): checks, day numbers and their edit; check of HHMM times.
#include "pvformat.h"

#include <cstdio>

namespace {

struct Data {
    long dia, mes, ano;
};

Data decompoe(long data) { return {data / 10000, data / 100 % 100, data % 100}; }

bool bissexto(long ano) { return ano % 4 == 0; }

long dias_no_mes(long mes, long ano) {
    static constexpr long kDias[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && bissexto(ano) ? 29 : kDias[mes];
}

char data_buffer[16];

}  // namespace

int Zdata_valida(long data) {
    if (data < 0) return 0;
    const Data d = decompoe(data);
    if (d.mes < 1 || d.mes > 12 || d.dia < 1) return 0;
    return d.dia <= dias_no_mes(d.mes, d.ano) ? 1 : 0;
}

// The day numbering of the system's clock, whose calendar treats every fourth year as a leap year.
int Zdias(long data) {
    if (!Zdata_valida(data)) return 0;
    const Data d = decompoe(data);
    if (d.ano < 80) return 0;
    static constexpr long kAntesDoMes[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long ano = 1900 + d.ano;
    long n = d.dia + kAntesDoMes[d.mes] + 365 * ano;
    n += ano == 1980 ? -722700 : (ano - 1981) / 4 - 722699;
    if (bissexto(ano) && d.mes > 2) ++n;
    return static_cast<int>(n);
}

int Zdifdata(long primeira, long segunda) { return Zdias(segunda) - Zdias(primeira); }

int Zhora_valida(int hhmm) {
    if (hhmm < 0) return 0;
    return hhmm / 100 <= 23 && hhmm % 100 <= 59 ? 1 : 0;
}

char *Zeddata(long data) {
    char digitos[24];
    std::snprintf(digitos, sizeof digitos, "%06ld", data);
    return Zformdata(data_buffer, digitos);
}

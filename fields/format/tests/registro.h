// A format record unlike the default one, and a guard that makes a record active for one test.
#ifndef PVFORMAT_TESTS_REGISTRO_H
#define PVFORMAT_TESTS_REGISTRO_H

#include "pvformat.h"

// Three float decimals, "." for decimals and "'" for thousands (none at the second boundary), the sign after
// the number with "+" shown as "p", the currency after it, "-" in dates and "h" in times with seconds, two
// check digits after "/", "#" for protected amounts.
inline ZFORMDEF registro_suico() {
    ZFORMDEF r{};
    r.casas_float = 3;
    r.sep_decimal = '.';
    r.flags_edicao = 1u << 2;
    r.sep_milhar = '\'';
    r.pos_sinal = 1;
    r.car_mais = 'p';
    r.mostra_moeda = 1;
    r.pos_moeda = 1;
    r.moeda = " CHF";
    r.sep_data = '-';
    r.sep_hora = 'h';
    r.mostra_segundos = 1;
    r.texto_segundo = ", ";
    r.digitos_verif = 2;
    r.sep_verif = '/';
    r.car_protecao = '#';
    r.car_eco = '?';
    return r;
}

// Makes a record active and selects the default one again at the end.
class RegistroAtivo {
public:
    explicit RegistroAtivo(ZFORMDEF *registro) { Zformdef(registro); }
    ~RegistroAtivo() { Zformdef(nullptr); }
    RegistroAtivo(const RegistroAtivo &) = delete;
    RegistroAtivo &operator=(const RegistroAtivo &) = delete;
};

#endif  // PVFORMAT_TESTS_REGISTRO_H

// Day numbers (1 January 1980 is day 1, every fourth year a leap year) and the reading of xsd dates.
#include "soapsrv_internal.h"

#define ZSOAP_FONTE "ZNo"

namespace {

constexpr int kInicioDoMes[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kDiasEmQuatroAnos = 4 * 365 + 1;
constexpr char kModelo[] = "CCYY-MM-DDThh:mm:ss";

int dias_no_ano(int ano) { return ano % 4 == 0 ? 366 : 365; }

[[noreturn]] void invalida() { ZSOAP_THROW(ZExcSoap_rtti, "DateTime inv\xE1lido."); }

}  // namespace

int tm_to_zuliano(const struct tm *t) {
    if (t == nullptr || t->tm_mon < 0 || t->tm_mon > 11) return 0;
    const int y = t->tm_year + 1900 - 1980;
    if (y < 0) return 0;
    int n = 365 * y + (y > 0 ? (y - 1) / 4 + 1 : 0) + kInicioDoMes[t->tm_mon] + t->tm_mday;
    if (y % 4 == 0 && t->tm_mon >= 2) ++n;
    return n;
}

int zuliano_to_tm(int zuliano, struct tm *t) {
    std::memset(t, 0, sizeof *t);
    if (zuliano < 1) {
        // No date: written back as "0000-00-00", which reads as day 0 again.
        t->tm_year = -1900;
        t->tm_mon = -1;
        return t->tm_year;
    }
    int resto = zuliano - 1;
    int ano = 1980 + 4 * (resto / kDiasEmQuatroAnos);
    resto %= kDiasEmQuatroAnos;
    while (resto >= dias_no_ano(ano)) {
        resto -= dias_no_ano(ano);
        ++ano;
    }
    const int bissexto = ano % 4 == 0 ? 1 : 0;
    int mes = 0;
    for (int m = 11; m >= 0; --m) {
        const int inicio = kInicioDoMes[m] + (m >= 2 ? bissexto : 0);
        if (inicio <= resto) {
            mes = m;
            break;
        }
    }
    t->tm_year = ano - 1900;
    t->tm_mon = mes;
    t->tm_mday = resto - (kInicioDoMes[mes] + (mes >= 2 ? bissexto : 0)) + 1;
    return t->tm_year;
}

namespace pvsoapsrv {

void le_data_hora(const char *texto, struct tm *t) {
    std::memset(t, 0, sizeof *t);
    if (texto == nullptr) return;
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    size_t i = 0;
    for (; texto[i] != '\0'; ++i) {
        if (i >= sizeof kModelo - 1) invalida();
        const char m = kModelo[i];
        const int digito = texto[i] - '0';
        // A field takes digits only: anything else would count as a wrong number, not as a bad date.
        if (m != '-' && m != 'T' && m != ':' && (digito < 0 || digito > 9)) invalida();
        switch (m) {
            case 'C':
            case 'Y': ano = ano * 10 + digito; break;
            case 'M': mes = mes * 10 + digito; break;
            case 'D': dia = dia * 10 + digito; break;
            case 'h': hora = hora * 10 + digito; break;
            case 'm': minuto = minuto * 10 + digito; break;
            case 's': segundo = segundo * 10 + digito; break;
            default:
                if (texto[i] != m) invalida();
        }
    }
    // A month outside the year would index past the month table of the day count ("0000-00-00" is no date).
    const bool sem_data = ano == 0 && mes == 0 && dia == 0;
    if (i > 5 && !sem_data && (mes < 1 || mes > 12)) invalida();
    t->tm_year = ano >= 1900 ? ano - 1900 : ano;
    t->tm_mon = mes - 1;
    t->tm_mday = dia;
    t->tm_hour = hora;
    t->tm_min = minuto;
    t->tm_sec = segundo;
}

}  // namespace pvsoapsrv

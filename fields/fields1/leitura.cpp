// Dates and times filled from the BIOS-style clock record.
#include "pvfields1.h"

#include "pvcalendar.h"
#include "pvclock.h"

namespace {

// The clock record: day, month, two-digit year, hour, minute, second, two BCD digits each.
struct Agora {
    int dia, mes, ano, hora, minuto, segundo;
};

int de_bcd(unsigned char b) { return (b >> 4) * 10 + (b & 15); }

Agora le_relogio() {
    unsigned char r[8] = {};  // the clock may write 8 bytes
    BIOSRTC_le(r);
    return {de_bcd(r[0]), de_bcd(r[1]), BIOSRTC_ano_com_quatro(de_bcd(r[2])), de_bcd(r[3]), de_bcd(r[4]), de_bcd(r[5])};
}

}  // namespace

void *DATAC_le(void *d) {
    const Agora a = le_relogio();
    return DATAC_monta(d, a.dia, a.mes, a.ano);
}

HORAC HORAC_le(void *h) {
    const Agora a = le_relogio();
    const auto valor = static_cast<HORAC>(a.hora * 100 + a.minuto);
    auto *p = static_cast<unsigned char *>(h);
    p[0] = static_cast<unsigned char>(valor & 0xFF);
    p[1] = static_cast<unsigned char>(valor >> 8);
    return valor;
}

void *HHMMSS_le(void *t) {
    const Agora a = le_relogio();
    auto *p = static_cast<unsigned char *>(t);
    p[0] = static_cast<unsigned char>(a.hora);
    p[1] = static_cast<unsigned char>(a.minuto);
    p[2] = static_cast<unsigned char>(a.segundo);
    return t;
}

void DATAC_acerta(void) {}
void HORAC_acerta(void) {}
void HHMMSS_acerta(void) {}

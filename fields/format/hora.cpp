// The current local time edited by the format record.
#include "pvformat.h"

#include "format_internal.h"
#include "pvclock.h"

namespace {

char hora_buffer[16];

}  // namespace

// With seconds shown the seconds are passed too, so that the edit does not end in blanks.
char *Zedhora(void) {
    unsigned char agora[BIOSRTC_TAMANHO_DATA] = {};
    BIOSRTC_le(agora);
    char digitos[7];
    int n = 0;
    static constexpr int kCampos[] = {BIOSRTC_HORA, BIOSRTC_MINUTO, BIOSRTC_SEGUNDO};
    for (const int campo : kCampos) {
        digitos[n++] = static_cast<char>('0' + (agora[campo] >> 4));
        digitos[n++] = static_cast<char>('0' + (agora[campo] & 0x0F));
    }
    digitos[pvformat::registro().mostra_segundos != 0 ? 6 : 4] = '\0';
    return Zformhora(hora_buffer, digitos);
}

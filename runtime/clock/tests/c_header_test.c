/* A C caller of the public header: the records and a few calls, compiled as C. */
#include "pvclock.h"

uint32_t pvclock_c_momento(unsigned char *data, int32_t *segundos_ftime);

/* Reads the date record and the ftime record; returns the moment of the record. */
uint32_t pvclock_c_momento(unsigned char *data, int32_t *segundos_ftime)
{
    BIOSRTC_FTIME t;
    BIOSRTC_RETARDO r;
    BIOSRTC_1MSTIMER ms;

    BIOSRTC_retardo_comeca(&r, 1);
    BIOSRTC_1mstimer_inicia(&ms, 2);
    BIOSRTC_le(data);
    BIOSRTC_ftime(&t);
    *segundos_ftime = t.segundos;
    return BIOSRTC_calc_momento(data);
}

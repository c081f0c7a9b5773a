/* A C caller of the public header: the records' sizes and a call, compiled as C. */
#include "pvrfid.h"

size_t pvrfid_c_tamanhos(void);
int pvrfid_c_transfere(MRVRFID_TAG *tag);

size_t pvrfid_c_tamanhos(void)
{
    return sizeof(MRVRFID_SERIAL) + sizeof(MRVRFID_TAG) + sizeof(MRVRFID_CONFIG);
}

int pvrfid_c_transfere(MRVRFID_TAG *tag)
{
    return MRVRFID_transfere(tag, NULL);
}

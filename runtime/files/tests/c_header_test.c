/* A C caller of the public header, compiled as C. */
#include "pvfiles.h"

int pvfiles_c_junta(char *out);

/* Splits a path and joins its parts again into out; returns what the split found. */
int pvfiles_c_junta(char *out)
{
    char drive[MVT_MAXDRIVE], dir[MVT_MAXDIR], name[MVT_MAXFILE], ext[MVT_MAXEXT];
    int bits = MvtSplitPath("/usr/data/NOTAS.TXT", drive, dir, name, ext);
    MvtMakePath(out, drive, dir, name, ext);
    return bits;
}

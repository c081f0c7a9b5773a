// Forcing written data to the disk, for a stdio file or a descriptor.
#include "pvfiles.h"

#include <unistd.h>

int MvtFlushEmArquivo(FILE *arquivo) {
    if (arquivo == nullptr || fflush(arquivo) != 0) return -1;
    fdatasync(fileno(arquivo));
    return 0;
}

int MvtFlushEmHandle(int descritor) {
    return fdatasync(descritor);
}

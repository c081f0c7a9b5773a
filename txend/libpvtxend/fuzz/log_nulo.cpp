// The library's log entry points, for the fuzz targets: the readers log what they refuse, and a target must
// not write a log file at every input.
#include "pvfimtrn.h"

int ZFIMTRN_log_print(const char *, ...) { return 0; }
int ZFIMTRN_log_dump(const char *, const void *, int) { return 0; }

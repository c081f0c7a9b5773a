// Wall-clock readings shared by the clock's sources (internal to libpvclock).
#ifndef PVCLOCK_RELOGIO_H
#define PVCLOCK_RELOGIO_H

#include <sys/time.h>

#include <ctime>

namespace pvclock {

// The wall clock now; false when it cannot be read.
bool le_relogio(timeval &agora);

// The wall clock now; a clock that cannot be read gives the seconds of time() and no microseconds.
timeval le_agora();

// le_agora broken down in local time, with its microseconds.
void le_local(std::tm &local, long &microssegundos);

}  // namespace pvclock

#endif
